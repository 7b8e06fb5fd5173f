#!/bin/sh
# Takes a picture of tarvex.exe's main dialog, as the program shows it with
# no arguments, on a private X display:
#
#   tools/screenshot.sh [--tick EXT]... OUTPUT.png [BUILD_DIR]
#                                               (BUILD_DIR: build/win64)
#
# Starts Xvfb (24-bit) on a free display, runs tarvex.exe under Wine in a
# prefix of its own inside the build folder (never one a test run is using),
# waits for the window titled "Tarvex", grabs it with ImageMagick's import
# (the whole screen when the window cannot be grabbed alone), then ends
# tarvex, that prefix's wineserver and Xvfb.
#
# The boxes show that prefix's registry: first the seven extension keys are
# removed, then each EXT given with --tick (".qpi", ".pas", ...) is associated
# with a program of its own, so that exactly those boxes are ticked.
# docs/dialog.png is made with: --tick .qpi --tick .pas docs/dialog.png
set -eu

usage() {
  echo "usage: $0 [--tick EXT]... OUTPUT.png [BUILD_DIR]" >&2
  exit 2
}
ticks=
while [ $# -gt 0 ] && [ "$1" = --tick ]; do
  [ $# -ge 2 ] || usage
  case $2 in
    .qpi | .qpr | .qpk | .qfm | .pas | .pp | .inc) ticks="$ticks $2" ;;
    *) echo "$0: --tick $2: not one of the dialog's extensions" >&2; exit 2 ;;
  esac
  shift 2
done
[ $# -ge 1 ] && [ $# -le 2 ] || usage
out=$1
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${2:-$root/build/win64}" && pwd)
exe="$build/tarvex.exe"
[ -f "$exe" ] || { echo "$0: no $exe: build it first" >&2; exit 1; }
wine_run="$root/tools/wine/wine-run"
wine_server="$root/tools/wine/wine-server"
title=Tarvex

WINEPREFIX="$build/screenshot-prefix"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

display=90
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do
  display=$((display + 1))
done
Xvfb ":$display" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
tarvex_pid=
# Ending the prefix's server ends tarvex with it; then the display goes.
cleanup() {
  status=$?
  if [ -n "$tarvex_pid" ] && kill -0 "$tarvex_pid" 2>/dev/null; then
    kill "$tarvex_pid"
  fi
  "$wine_server" stop >/dev/null || status=1
  if kill -0 "$xvfb_pid" 2>/dev/null; then
    kill "$xvfb_pid"
  fi
  exit "$status"
}
trap cleanup EXIT INT TERM
export DISPLAY=":$display"

# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
  tries=$1
  shift
  while ! "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

wait_for 100 xdpyinfo || { echo "$0: Xvfb did not start on :$display" >&2; exit 1; }

# Without a window manager, Wine draws the windows' frames itself only for
# unmanaged windows; the first start also makes the prefix (about 10 s).
mkdir -p "$WINEPREFIX"
"$wine_server" start
"$wine_run" reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /d N /f >/dev/null 2>&1

for ext in .qpi .qpr .qpk .qfm .pas .pp .inc; do
  if "$wine_run" reg query "HKCR\\$ext" >/dev/null 2>&1; then
    "$wine_run" reg delete "HKCR\\$ext" /f >/dev/null
  fi
done
if [ -n "$ticks" ]; then
  "$wine_run" reg add "HKCR\\TarvexScreenshot.File\\shell\\open\\command" /ve \
    /d 'notepad.exe "%1"' /f >/dev/null
  for ext in $ticks; do
    "$wine_run" reg add "HKCR\\$ext" /ve /d TarvexScreenshot.File /f >/dev/null
  done
fi

# Xvfb keeps the pointer in the middle of the screen, where the centred
# dialog is: a box under it is drawn hot. Moving it away once the window is
# there (through Xlib: no tool for it is needed) makes the box cold again;
# where that fails the pointer stays, and a warning says so.
park_pointer() {
  if ! python3 - <<'EOF' >/dev/null 2>&1; then
import ctypes
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XWarpPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                           ctypes.c_int, ctypes.c_uint, ctypes.c_uint, ctypes.c_int, ctypes.c_int]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
display = x.XOpenDisplay(None)
x.XWarpPointer(display, 0, x.XDefaultRootWindow(display), 0, 0, 0, 0, 0, 0)
x.XCloseDisplay(display)
EOF
    echo "$0: the pointer could not be moved away; the box under it may look hot" >&2
  fi
}

"$wine_run" "$exe" </dev/null >/dev/null 2>&1 &
tarvex_pid=$!

if ! wait_for 300 xwininfo -name "$title"; then
  echo "$0: no window titled \"$title\" appeared" >&2
  exit 1
fi
park_pointer
sleep 1 # let it paint

if ! import -window "$title" "$out" 2>/dev/null; then
  import -window root "$out"
fi
echo "$out: $(identify -format '%wx%h' "$out")"
