#!/usr/bin/env bash
# Installs what is missing, builds every configuration and runs every test:
# the native unit tests (also under the sanitizers), the release i686 build, and the x86_64 build's
# tests under Wine on a virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

echo "== format"
scripts/check-format.sh

echo "== native"
cmake --preset native >/dev/null
cmake --build --preset native
ctest --preset native

echo "== native with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset native-asan >/dev/null
cmake --build --preset native-asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --preset native-asan

echo "== win32 (i686 release)"
cmake --preset win32 >/dev/null
cmake --build --preset win32
file build/win32/tarvex.exe | grep -q 'PE32 executable (GUI) Intel 80386' ||
  { echo "build/win32/tarvex.exe is not a 32-bit GUI program"; exit 1; }

echo "== win64 (under Wine)"
cmake --preset win64 >/dev/null
cmake --build --preset win64
xvfb-run -a -s "-screen 0 1024x768x24" ctest --preset win64

echo "== fuzz (libFuzzer, about a minute per target)"
scripts/fuzz.sh
