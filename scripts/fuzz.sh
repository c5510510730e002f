#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer)
# and runs each for the given number of seconds (default 30): the scanners
# and PE mapping, the comparison-file reader and writer, the INI reader, the
# escape map and escaped lines, the memory and dictionary readers. Any crash,
# failed check or sanitizer report fails the run.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-30}"
shift || true
targets=("$@")
if ((${#targets[@]} == 0)); then
  targets=(fuzz_scan fuzz_comparison fuzz_ini fuzz_escape fuzz_memory)
fi
build="$root/build-fuzz"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTRALKIN_GUI=OFF -DTRALKIN_TESTS=OFF -DTRALKIN_FUZZ=ON
cmake --build "$build" --target "${targets[@]}" -j "$(nproc)"
for target in "${targets[@]}"; do
  corpus="$(mktemp -d)"
  echo "== $target for $seconds s"
  if ! (cd "$corpus" && "$build/bin/$target" -max_total_time="$seconds" -max_len=16384 -print_final_stats=1 \
          -artifact_prefix="$root/build-fuzz/$target-" "$corpus"); then
    rm -rf "$corpus"
    echo "fuzz: $target failed; the input is in $root/build-fuzz/" >&2
    exit 1
  fi
  rm -rf "$corpus"
done
echo "fuzz: no crash in ${#targets[@]} targets, $seconds s each"
