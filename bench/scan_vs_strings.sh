#!/usr/bin/env bash
# The plain scans against GNU strings on the same ~300 MB of real binaries,
# in the same run, with cat as the read floor:
#   tralkin-cli scan ascii   (mode 0)  vs  strings -a -n 2 -t d
#   tralkin-cli scan unicode (mode 0)  vs  strings -a -e l -n 1 -t d
# Prints wall times, the ratios Tralkin / strings and Tralkin / cat, and peak
# memory against the file size. Targets: <= 0.15 of strings, <= 8x cat,
# peak memory <= 1.5x the file + 64 MB.
#
#   bench/scan_vs_strings.sh [path/to/tralkin-cli] [corpus MB]
#
# Build Tralkin in Release first, or the ratios measure the debug build.
# The corpus is made of binaries of the installed Debian packages
# (/usr/lib, /usr/bin); BENCH_DIR chooses where it goes (default: a temp dir).
set -euo pipefail

cli=${1:-build/bin/tralkin-cli}
megabytes=${2:-300}
[ -x "$cli" ] || { echo "tralkin-cli not found at $cli" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time not found (apt-get install time)" >&2; exit 1; }
command -v strings >/dev/null || { echo "strings not found (apt-get install binutils)" >&2; exit 1; }
cli=$(cd "$(dirname "$cli")" && pwd)/$(basename "$cli")

work=$(mktemp -d "${BENCH_DIR:-${TMPDIR:-/tmp}}/tralkin-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
corpus=$work/corpus.bin

# Regular files that start with the ELF magic, in a stable order, until the size is reached.
limit=$((megabytes * 1024 * 1024))
find /usr/lib /usr/bin -type f -size +16k 2>/dev/null | LC_ALL=C sort | while IFS= read -r f; do
  [ "$(head -c 4 "$f" 2>/dev/null | od -An -tx1 | tr -d ' ')" = "7f454c46" ] || continue
  cat "$f"
  size=$(stat -c %s "$corpus" 2>/dev/null || echo 0)
  [ "$size" -lt "$limit" ] || break
done > "$corpus" 2>/dev/null || true
truncate -s "$limit" "$corpus"
size=$(stat -c %s "$corpus")
echo "corpus: $((size / 1048576)) MB of ELF binaries from /usr/lib and /usr/bin"

# measure <label> <command...>: sets secs and kb (peak resident set)
measure() {
  local label=$1
  shift
  cat "$corpus" > /dev/null  # the same page-cache state for every run
  /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" > /dev/null
  read -r secs kb < "$work/time.txt"
  printf '  %-34s %7.2f s  %8d MB peak\n' "$label" "$secs" $((kb / 1024))
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b <= 0) b = 0.01; printf "%.3f", a / b }'; }

measure "cat (read floor)" cat "$corpus"
cat_secs=$secs

echo "ASCII"
measure "strings -a -n 2 -t d" sh -c 'strings -a -n 2 -t d "$1" > "$2"' sh "$corpus" "$work/strings.a"
strings_secs=$secs
rm -f "$work/strings.a"
measure "tralkin-cli scan ascii (mode 0)" "$cli" scan ascii "$corpus" -o "$work/corpus.a.txt"
ascii_secs=$secs ascii_kb=$kb
echo "    entries: $(grep -c '^$' < <(tr -d '\r' < "$work/corpus.a.txt")) ; ratio to strings $(ratio "$ascii_secs" "$strings_secs") (target <= 0.15), to cat $(ratio "$ascii_secs" "$cat_secs") (target <= 8)"
rm -f "$work/corpus.a.txt"

echo "Unicode"
measure "strings -a -e l -n 1 -t d" sh -c 'strings -a -e l -n 1 -t d "$1" > "$2"' sh "$corpus" "$work/strings.u"
strings_u_secs=$secs
rm -f "$work/strings.u"
measure "tralkin-cli scan unicode (mode 0)" "$cli" scan unicode "$corpus" -o "$work/corpus.u.txt"
unicode_secs=$secs unicode_kb=$kb
echo "    ratio to strings $(ratio "$unicode_secs" "$strings_u_secs") (target <= 0.15), to cat $(ratio "$unicode_secs" "$cat_secs") (target <= 8)"
rm -f "$work/corpus.u.txt"

limit_kb=$((size * 3 / 2 / 1024 + 64 * 1024))
echo "Peak memory: ascii $((ascii_kb / 1024)) MB, unicode $((unicode_kb / 1024)) MB; limit 1.5 x file + 64 MB = $((limit_kb / 1024)) MB"
