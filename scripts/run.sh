#!/usr/bin/env bash
# Builds tarvex.exe and runs it under Wine, in a prefix of the project's own
# (build/run-prefix), with the arguments given: none shows the dialog.
#
#   scripts/run.sh [arguments]            on a screen (DISPLAY set)
#   scripts/run.sh --print [arguments]    prints each message box and answers
#                                         it with OK, for a machine without a
#                                         screen: xvfb-run -a scripts/run.sh --print -h
#
# The release program is the 32-bit build/win32/tarvex.exe. Where the kernel
# cannot run 32-bit code (as on these build machines) the same sources built
# for x86_64 run instead.
set -euo pipefail
cd "$(dirname "$0")/.."

print=0
if [ "${1:-}" = "--print" ]; then
  print=1
  shift
fi

if [ -z "${DISPLAY:-}" ]; then
  cat >&2 <<'MSG'
tarvex: no X display is set, so its windows and message boxes could not be seen.
Run it where DISPLAY names a display, or on a virtual one with the boxes printed:
  xvfb-run -a scripts/run.sh --print -c.qpi -h
MSG
  exit 1
fi
if [ "$print" = 1 ] && [ "$#" = 0 ]; then
  echo "tarvex: the dialog (no argument) needs a screen to be used; --print is for arguments" >&2
  exit 1
fi

scripts/install-deps.sh >&2
cmake --preset win32 >/dev/null && cmake --build --preset win32 >&2
cmake --preset win64 >/dev/null && cmake --build --preset win64 --target tarvex tarvex-driver >&2

export WINEPREFIX="$PWD/build/run-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "making the Wine prefix $WINEPREFIX (once, about 10-20 s)" >&2
  tests/wine/wine-run wineboot -i </dev/null >/dev/null 2>&1
fi

exe=build/win64/tarvex.exe
loader=/usr/lib/wine/wine64
# Debian's 32-bit loader runs only where the kernel executes 32-bit code.
if [ -x /usr/lib/wine/wine ] && /usr/lib/wine/wine --version >/dev/null 2>&1; then
  exe=build/win32/tarvex.exe
  loader=/usr/lib/wine/wine
fi

if [ "$print" = 1 ]; then
  # One line per box, then EXIT and tarvex's exit status.
  exec tests/wine/wine-run build/win64/tests/e2e/tarvex-driver.exe -- "$exe" "$@"
fi
set +e
"$loader" "$exe" "$@"
status=$?
echo "tarvex exited with status $status" >&2
exit $status
