#!/usr/bin/env bash
# Saves screenshots of the main window in English and in Simplified Chinese
# into docs/, by starting build/bin/tralkin under Xvfb. Each run works on a
# copy of the program folder, so the settings in build/bin stay as they are.
# Usage: scripts/screenshots.sh [build folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
"$root/scripts/install-deps.sh" screens

if [ ! -x "$build/bin/tralkin" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$build" --target tralkin tralkin_data
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$root/docs"

# Index into the delivered "Languages" list: English, ChineseSimplified, ...
shoot() {
  local index="$1" out="$2"
  rm -rf "$work/bin"
  cp -r "$build/bin" "$work/bin"
  sed -i "s/^CurLanguage=.*/CurLanguage=$index/" "$work/bin/Tralkin.ini"
  TRALKIN_SCREENSHOT="$out" xvfb-run -a -s "-screen 0 1024x768x24" "$work/bin/tralkin"
  echo "screenshots: $out ($(stat -c %s "$out") bytes)"
}

shoot 0 "$root/docs/main-window-en.png"
shoot 1 "$root/docs/main-window-zh-CN.png"
