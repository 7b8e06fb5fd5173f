#!/usr/bin/env bash
# Installs, from Debian's packages, whatever of the build and test tools is
# missing. Safe to run again: installed packages are left alone.
set -euo pipefail

packages=(cmake ninja-build g++ libgtest-dev libgmock-dev googletest mingw-w64 wine64 xvfb xauth
          x11-utils imagemagick clang clang-format libclang-rt-dev file git strace)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
