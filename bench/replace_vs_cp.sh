#!/usr/bin/env bash
# Replace against cp: a 100 MB program file holding 100,000 ASCII strings and
# a comparison file translating every one of them (same lengths), then
#   tralkin-cli replace   (on a fresh copy of the program file every run)
#   cp                    (of the same file)
# timed by hyperfine in the same run. Prints both times and the ratio
# replace / cp. Target: at most 4. The comparison is not quite even, on
# purpose: replace fsyncs its new file before renaming it into place (the
# rewrite protocol), cp leaves its copy to the kernel's write-back.
#
#   bench/replace_vs_cp.sh [path/to/tralkin-cli] [strings] [megabytes]
#
# Build Tralkin in Release first, or the ratio measures the debug build.
# BENCH_DIR chooses where the files go (default: a temp dir).
set -euo pipefail

cli=${1:-build/bin/tralkin-cli}
strings=${2:-100000}
megabytes=${3:-100}
[ -x "$cli" ] || { echo "tralkin-cli not found at $cli" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "hyperfine not found (scripts/install-deps.sh bench)" >&2; exit 1; }
cli=$(cd "$(dirname "$cli")" && pwd)/$(basename "$cli")

work=$(mktemp -d "${BENCH_DIR:-${TMPDIR:-/tmp}}/tralkin-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The program file: one block per string, the string with its zero byte at
# the block's start, then filler bytes the scanners would not take for text.
# The comparison file: every string, translated by turning its letters round
# (same length, other bytes), in the file's CR LF lines.
echo "generating $megabytes MB with $strings strings in $work"
perl -e '
  my ($count, $size, $program, $comparison) = @ARGV;
  my $block = int($size / $count);
  open(my $p, ">:raw", $program) or die "$program: $!";
  open(my $c, ">:raw", $comparison) or die "$comparison: $!";
  my $filler = "\x01\x02\x03\x04\xfe\xff\x00\x80" x ($block / 8 + 1);
  for my $i (0 .. $count - 1) {
    my $text = sprintf("Benchmark string number %06d of the program file", $i);
    my $translated = $text;
    $translated =~ tr/A-Za-z/N-ZA-Mn-za-m/;
    my $position = $i * $block;
    print $p $text, "\0", substr($filler, 0, $block - length($text) - 1);
    print $c "\r\n$position:$text\r\n$translated\r\n";
  }
  print $p "\0" x ($size - $count * $block);
  close($p) or die; close($c) or die;
' "$strings" $((megabytes * 1000 * 1000)) "$work/base.exe" "$work/program.exe.a.txt"
ls -l "$work/base.exe" "$work/program.exe.a.txt"

# One trial run: the replacement must really write every entry.
cp "$work/base.exe" "$work/program.exe"
"$cli" --codepage 936 replace "$work/program.exe" "$work/program.exe.a.txt" --kind ascii
if cmp -s "$work/base.exe" "$work/program.exe"; then
  echo "replace changed nothing: the benchmark would measure nothing" >&2
  exit 1
fi

# Both commands get the same preparation: a fresh program file, no backup,
# no earlier copy, the source file in the page cache, nothing left to write
# back from the preparation (its write-back would land in either timing).
prepare="cp $work/base.exe $work/program.exe && rm -f $work/program.exe.bak $work/copy.exe && sync"
hyperfine --warmup 1 --runs "${RUNS:-10}" --prepare "$prepare" \
  --export-json "$work/times.json" \
  --command-name "tralkin-cli replace" "$cli --codepage 936 replace $work/program.exe $work/program.exe.a.txt --kind ascii" \
  --command-name "cp" "cp $work/program.exe $work/copy.exe"

# The median is the figure that counts: on a shared machine the mean follows
# the few runs that waited for someone else's disk writes.
perl -MJSON::PP -e '
  local $/; open(my $f, "<", $ARGV[0]) or die; my $r = decode_json(<$f>)->{results};
  my ($replace, $cp) = map { $_->{median} } @$r;
  my ($replace_mean, $cp_mean) = map { $_->{mean} } @$r;
  my ($replace_min, $cp_min) = map { $_->{min} } @$r;
  printf "median: replace %.3f s, cp %.3f s, ratio %.2f (target <= 4)\n", $replace, $cp, $replace / $cp;
  printf "mean:   replace %.3f s, cp %.3f s, ratio %.2f\n", $replace_mean, $cp_mean, $replace_mean / $cp_mean;
  # The fastest runs, less disturbed by other work on the machine.
  printf "fastest: replace %.3f s, cp %.3f s, ratio %.2f\n", $replace_min, $cp_min, $replace_min / $cp_min;
' "$work/times.json"
