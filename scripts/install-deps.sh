#!/usr/bin/env bash
# Installs the Debian 12 packages Tralkin needs to build, test and run.
# Idempotent: installs only what is missing. Needs root (or sudo).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libicu-dev libcli11-dev qt6-base-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  opencc libopencc-data
)
# Extra groups: "fuzz" (clang for libFuzzer), "screens" (Xvfb for screenshots),
# "fixtures" (mingw-w64: the Win32 test programs, PE32 and PE32+).
for group in "$@"; do
  case "$group" in
    fuzz) packages+=(clang libclang-rt-14-dev) ;;
    fixtures) packages+=(mingw-w64) ;;
    screens) packages+=(xvfb xauth fonts-noto-cjk fonts-dejavu-core) ;;
    *) echo "install-deps: unknown group $group" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  echo "install-deps: installing ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
