#!/usr/bin/env bash
# Installs the Debian 12 packages Tralkin needs to build, test and run.
# Idempotent: installs only what is missing. Needs root (or sudo).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libicu-dev libcli11-dev qt6-base-dev qt6-qpa-plugins
  libgtest-dev libgmock-dev libbenchmark-dev
  opencc libopencc-data
)
# Extra groups: "fuzz" (clang for libFuzzer), "screens" (Xvfb for screenshots),
# "fixtures" (mingw-w64: the Win32 test programs, PE32 and PE32+;
# fp-compiler, the part of fpc needed, and fpc-source: the Free Pascal test
# program, whose Windows units and i386 compiler the build makes from the
# sources),
# "e2e" (mingw-w64 and wine, 64- and 32-bit: the end-to-end test runs the
# patched test programs; adds the i386 architecture on amd64 for wine32),
# "bench" (hyperfine, gettext, time and python3 for the scripts in bench/).
need_i386=0
for group in "$@"; do
  case "$group" in
    fuzz) packages+=(clang libclang-rt-14-dev) ;;
    fixtures) packages+=(mingw-w64 fp-compiler fpc-source) ;;
    e2e)
      packages+=(mingw-w64 wine wine64)
      if [ "$(dpkg --print-architecture)" = amd64 ]; then
        packages+=(wine32:i386)
        need_i386=1
      fi
      ;;
    bench) packages+=(hyperfine gettext time python3) ;;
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
  # wine32 comes from the i386 architecture; adding it twice is harmless,
  # the check only saves a dpkg call.
  if ((need_i386)) && ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo_cmd[@]}" dpkg --add-architecture i386
  fi
  echo "install-deps: installing ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
