#!/usr/bin/env bash
# Builds tarvex.exe and runs it under Wine, in a prefix of the project's own
# (build/run-prefix), with the arguments given: none shows the dialog.
#
# The release program is the 32-bit build/win32/tarvex.exe. Where the kernel
# cannot run 32-bit code (as on these build machines) the same sources built
# for x86_64 run instead.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh >&2

if [ -z "${DISPLAY:-}" ]; then
  cat >&2 <<'MSG'
tarvex: no X display is set, so no window or message box could be seen.
Run it where DISPLAY names a display, or on a virtual one:
  xvfb-run -a scripts/run.sh [arguments]
MSG
  exit 1
fi

cmake --preset win32 >/dev/null && cmake --build --preset win32 >&2
cmake --preset win64 >/dev/null && cmake --build --preset win64 --target tarvex >&2

export WINEPREFIX="$PWD/build/run-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "making the Wine prefix $WINEPREFIX (once, about 10-20 s)" >&2
  tests/wine/wine-run wineboot -i >/dev/null 2>&1
fi
exe=build/win64/tarvex.exe
loader=/usr/lib/wine/wine64
# Debian's 32-bit loader runs only where the kernel executes 32-bit code.
if [ -x /usr/lib/wine/wine ] && /usr/lib/wine/wine --version >/dev/null 2>&1; then
  exe=build/win32/tarvex.exe
  loader=/usr/lib/wine/wine
fi
set +e
"$loader" "$exe" "$@"
status=$?
echo "tarvex exited with status $status" >&2
exit $status
