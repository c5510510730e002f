#!/usr/bin/env bash
# Builds everything and runs every test: the full build (core, CLI, GUI on the
# offscreen platform), then the core suites again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then a short fuzzing run when clang is there.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
"$root/scripts/install-deps.sh" fuzz fixtures e2e || exit 1

passed=0
failed=0
# Adds the counts of a ctest log to the totals.
count() {
  local line
  line="$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -1)"
  local total fails
  total="$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")"
  fails="$(sed -E 's/.*, ([0-9]+) tests? failed.*/\1/' <<<"$line")"
  if [ -z "$line" ]; then failed=$((failed + 1)); return; fi
  passed=$((passed + total - fails))
  failed=$((failed + fails))
}

export QT_QPA_PLATFORM=offscreen
# Keep the per-user settings copy of the tests away from the user's own.
XDG_CONFIG_HOME="$(mktemp -d)"
export XDG_CONFIG_HOME

echo "== full build and tests"
if cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRALKIN_BENCH=ON &&
   cmake --build "$root/build" -j "$jobs"; then
  (cd "$root/build" && ctest --output-on-failure -j "$jobs" --timeout 600) 2>&1 | tee "$root/build/ctest.log"
  count "$root/build/ctest.log"
else
  echo "build failed"; failed=$((failed + 1))
fi

echo "== core tests under AddressSanitizer + UndefinedBehaviorSanitizer"
asan="$root/build-asan"
if cmake -S "$root" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTRALKIN_GUI=OFF -DTRALKIN_SANITIZE=ON &&
   cmake --build "$asan" -j "$jobs"; then
  (cd "$asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
     ctest --output-on-failure -j "$jobs" --timeout 900) 2>&1 | tee "$asan/ctest.log"
  count "$asan/ctest.log"
else
  echo "sanitizer build failed"; failed=$((failed + 1))
fi

if [ -x "$root/scripts/fuzz.sh" ] && command -v clang++ >/dev/null; then
  echo "== fuzzing"
  if "$root/scripts/fuzz.sh" 30; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
fi

echo "summary: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
