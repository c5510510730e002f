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
# Also the pointer-driven ASCII scan (mode 1) of a large PE32, mingw's i686
# libstdc++-6.dll (BENCH_PE32 names another), against the plain scan of the
# same file: target <= 2x. Each command runs RUNS times (default 5), the
# commands of one round one after another, and the medians are compared.
#
# Build Tralkin in Release first, or the ratios measure the debug build.
# The corpus is made of binaries of the installed Debian packages
# (/usr/lib, /usr/bin); BENCH_DIR chooses where it goes (default: a temp dir);
# BENCH_CORPUS names an existing corpus file to use instead.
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

if [ -n "${BENCH_CORPUS:-}" ]; then  # an existing corpus, e.g. kept from an earlier run
  ln -s "$(cd "$(dirname "$BENCH_CORPUS")" && pwd)/$(basename "$BENCH_CORPUS")" "$corpus"
else
# Regular files that start with the ELF magic, in a stable order, until the size is reached.
limit=$((megabytes * 1024 * 1024))
find /usr/lib /usr/bin -type f -size +16k 2>/dev/null | LC_ALL=C sort | while IFS= read -r f; do
  [ "$(head -c 4 "$f" 2>/dev/null | od -An -tx1 | tr -d ' ')" = "7f454c46" ] || continue
  cat "$f"
  size=$(stat -c %s "$corpus" 2>/dev/null || echo 0)
  [ "$size" -lt "$limit" ] || break
done > "$corpus" 2>/dev/null || true
truncate -s "$limit" "$corpus"
fi
size=$(stat -L -c %s "$corpus")
echo "corpus: $((size / 1048576)) MB of ELF binaries from /usr/lib and /usr/bin"

# measure <label> <command...>: sets secs and kb (peak resident set) of one run
measure_once() {
  cat "$corpus" > /dev/null  # the same page-cache state for every run
  /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" > /dev/null
  read -r secs kb < "$work/time.txt"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b <= 0) b = 0.01; printf "%.3f", a / b }'; }
median() { printf '%s\n' "$@" | LC_ALL=C sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# The machine may be busy: every command of a comparison runs in the same
# round, RUNS rounds, and the medians are compared.
runs=${RUNS:-5}
declare -A times peak
labels=()
add() {  # add <key> <label> <command...>
  local key=$1 label=$2
  shift 2
  labels+=("$key")
  eval "cmd_$key=(\"\$@\")"
  eval "label_$key=\$label"
}
add cat "cat (read floor)" cat "$corpus"
add strings_a "strings -a -n 2 -t d" sh -c 'strings -a -n 2 -t d "$1" > "$2"' sh "$corpus" "$work/strings.a"
add ascii "tralkin-cli scan ascii (mode 0)" "$cli" scan ascii "$corpus" -o "$work/corpus.a.txt"
add strings_u "strings -a -e l -n 1 -t d" sh -c 'strings -a -e l -n 1 -t d "$1" > "$2"' sh "$corpus" "$work/strings.u"
add unicode "tralkin-cli scan unicode (mode 0)" "$cli" scan unicode "$corpus" -o "$work/corpus.u.txt"

# A large PE32 for the pointer-driven scan: mingw's i686 libstdc++-6.dll.
dll=${BENCH_PE32:-$(find /usr/lib/gcc/i686-w64-mingw32 /usr -name 'libstdc++-6.dll' -path '*i686*' 2>/dev/null | head -n 1)}
if [ -n "$dll" ] && [ -f "$dll" ]; then
  cp "$dll" "$work/pe32.dll"
  add dll_plain "scan ascii PE32 (mode 0)" "$cli" scan ascii "$work/pe32.dll" -o "$work/dll.0.txt"
  add dll_pointers "scan ascii PE32 (mode 1, pointers)" "$cli" scan ascii "$work/pe32.dll" -o "$work/dll.1.txt" --mode 1
fi

for ((round = 1; round <= runs; round++)); do
  for key in "${labels[@]}"; do
    eval "measure_once \"\${cmd_$key[@]}\""
    times[$key]+="$secs "
    [ "${peak[$key]:-0}" -ge "$kb" ] || peak[$key]=$kb
    rm -f "$work"/*.txt "$work/strings.a" "$work/strings.u"  # every run writes a new file
  done
done

declare -A med
for key in "${labels[@]}"; do
  # shellcheck disable=SC2086
  med[$key]=$(median ${times[$key]})
  eval "label=\$label_$key"
  printf '  %-36s median %6.2f s  (runs: %s)  peak %5d MB\n' "$label" "${med[$key]}" "${times[$key]% }" $((peak[$key] / 1024))
done

echo "ASCII:   ratio to strings $(ratio "${med[ascii]}" "${med[strings_a]}") (target <= 0.15), to cat $(ratio "${med[ascii]}" "${med[cat]}") (target <= 8)"
echo "Unicode: ratio to strings $(ratio "${med[unicode]}" "${med[strings_u]}") (target <= 0.15), to cat $(ratio "${med[unicode]}" "${med[cat]}") (target <= 8)"
if [ -n "${med[dll_plain]:-}" ]; then
  echo "PE32 $(basename "$dll") ($(($(stat -c %s "$dll") / 1048576)) MB): pointer-driven / plain $(ratio "${med[dll_pointers]}" "${med[dll_plain]}") (target <= 2)"
else
  echo "PE32: no i686 libstdc++-6.dll found (apt-get install g++-mingw-w64-i686); pointer-driven scan not measured"
fi
limit_kb=$((size * 3 / 2 / 1024 + 64 * 1024))
echo "Peak memory: ascii $((peak[ascii] / 1024)) MB, unicode $((peak[unicode] / 1024)) MB; limit 1.5 x file + 64 MB = $((limit_kb / 1024)) MB"
