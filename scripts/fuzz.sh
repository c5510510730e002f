#!/usr/bin/env bash
# Builds the libFuzzer target (clang, AddressSanitizer + UndefinedBehaviorSanitizer)
# and runs it for the given number of seconds (default 60). Header reading,
# pointer collection and every scanner run on arbitrary bytes; any crash or
# sanitizer report fails the run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
build="$root/build-fuzz"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTRALKIN_GUI=OFF -DTRALKIN_TESTS=OFF -DTRALKIN_FUZZ=ON
cmake --build "$build" --target fuzz_scan -j "$(nproc)"
corpus="$(mktemp -d)"
trap 'rm -rf "$corpus"' EXIT
"$build/bin/fuzz_scan" -max_total_time="$seconds" -max_len=16384 -print_final_stats=1 "$corpus"
echo "fuzz: no crash in $seconds s"
