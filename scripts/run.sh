#!/usr/bin/env bash
# The run command: installs what is missing, builds tarvex.exe and runs it
# under Wine, in a prefix of the project's own (build/run-prefix; ~/.wine is
# never used), with the arguments given. Exits with tarvex's exit status.
# It may be called from any folder, and through a symlink.
#
#   scripts/run.sh [arguments]
#       Where DISPLAY names a screen, tarvex shows its dialog (no argument)
#       or its message boxes there, to be used by hand. Where no DISPLAY is
#       set, it runs on a virtual display of its own (Xvfb, stopped again at
#       the end) and each message box is printed as it reads, in UTF-8, as
#       soon as it has been answered with OK; the dialog (no argument) needs
#       a real screen.
#   scripts/run.sh --print [arguments]
#       Prints and answers the boxes in the same way on the display that
#       DISPLAY names.
#
# A DISPLAY that names no X server it can reach is refused before anything
# is built or run. Interrupted (Ctrl-C, SIGINT; or SIGTERM, SIGHUP), it ends
# what it started (the Wine program running, the prefix's wineserver when
# none ran before, its virtual display) and exits with 128 + the signal's
# number (130 for SIGINT, 143 for SIGTERM); the boxes answered until then
# are printed.
#
# The release program is the 32-bit build/win32/tarvex.exe. Where the kernel
# cannot run 32-bit code (as on these build machines) the same sources built
# for x86_64 run instead.
set -euo pipefail
cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.."
# Before any Wine program runs: otherwise Wine makes and uses ~/.wine.
export WINEPREFIX="$PWD/build/run-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

print=0
if [ "${1:-}" = "--print" ]; then
  print=1
  shift
fi

# What the run starts, ended however it ends: the Wine program running now,
# the prefix's wineserver if none ran before, the virtual display.
wine_pid=
own_server=0
xvfb_pid=
display_file=
boxes=
stop_virtual_display() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  [ -z "$display_file" ] || rm -f "$display_file"
}
# interrupted STATUS: ends the run's Wine programs and exits with STATUS.
interrupted() {
  trap '' HUP INT TERM
  echo "tarvex: interrupted; ending what the run started" >&2 || true
  if [ -n "$wine_pid" ]; then
    kill "$wine_pid" 2>/dev/null || true
    wait "$wine_pid" 2>/dev/null || true
  fi
  # The boxes the driver printed that were not read yet.
  [ -z "$boxes" ] || timeout 5 cat <&"$boxes" || true
  if [ "$own_server" = 1 ]; then
    tools/wine/wine-server stop >/dev/null || true
  fi
  exit "$1"
}
trap stop_virtual_display EXIT
trap 'interrupted 129' HUP
trap 'interrupted 130' INT
trap 'interrupted 143' TERM

# run_wine COMMAND...: runs a Wine program in a session of its own and waits
# for it. A terminal's Ctrl-C then reaches this script alone, which ends the
# run's programs itself (Wine's programs would each end on SIGINT as they
# please, with exit code 0); and bash handles a signal only once a command
# in the foreground has ended.
run_wine() {
  setsid "$@" </dev/null &
  wine_pid=$!
  local status=0
  wait "$wine_pid" || status=$?
  wine_pid=
  return "$status"
}

scripts/install-deps.sh >&2

if [ "$#" = 0 ] && { [ "$print" = 1 ] || [ -z "${DISPLAY:-}" ]; }; then
  if [ -z "${DISPLAY:-}" ]; then
    echo "tarvex: the dialog (no argument) needs a screen, and no X display is set." >&2
  else
    echo "tarvex: the dialog (no argument) needs a screen to be used; --print is for arguments." >&2
  fi
  cat >&2 <<'MSG'
Show it on a screen:                   DISPLAY=:0 scripts/run.sh
or give arguments; their message boxes are printed here, for example:
                                       scripts/run.sh -c.qpi -h
MSG
  exit 1
fi

# Wine shows nothing on a display it cannot reach, and its programs run on
# regardless: refused before anything is built or run.
if [ -n "${DISPLAY:-}" ] && ! timeout 20 xdpyinfo >/dev/null 2>&1; then
  cat >&2 <<MSG
tarvex: cannot reach the X display "$DISPLAY" that DISPLAY names; nothing was built or run.
Start its X server, name a display that runs:   DISPLAY=:0 scripts/run.sh
or unset DISPLAY to have the boxes printed here: env -u DISPLAY scripts/run.sh -c.qpi -h
MSG
  exit 1
fi

cmake --preset win32 >/dev/null
cmake --build --preset win32 >&2
cmake --preset win64 >/dev/null
cmake --build --preset win64 --target tarvex tarvex-driver >&2

wine_run=tools/wine/wine-run

if [ -z "${DISPLAY:-}" ]; then
  # Xvfb picks a free display number itself and writes it to descriptor 3
  # once clients can connect.
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ ! -s "$display_file" ] && kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  number=$(tr -dc 0-9 <"$display_file")
  if [ -z "$number" ]; then
    echo "tarvex: Xvfb did not start a virtual display" >&2
    exit 1
  fi
  export DISPLAY=":$number"
  print=1
fi

# The first Wine program starts the prefix's wineserver unless one runs.
tools/wine/wine-server running || own_server=1
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "making the Wine prefix $WINEPREFIX (once, about 10-20 s)" >&2
  run_wine "$wine_run" wineboot -i >/dev/null 2>&1
fi

# Without a window manager (a virtual display), Wine waits about two seconds
# for one on every window it shows or hides, unless its windows are
# unmanaged; with one, unmanaged windows would lose their frames and
# placement. Window managers announce themselves on the root window.
x11_driver='HKCU\Software\Wine\X11 Driver'
if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
  if run_wine "$wine_run" reg query "$x11_driver" /v Managed >/dev/null 2>&1; then
    run_wine "$wine_run" reg delete "$x11_driver" /v Managed /f >/dev/null
  fi
else
  run_wine "$wine_run" reg add "$x11_driver" /v Managed /d N /f >/dev/null 2>&1
fi

exe=build/win64/tarvex.exe
loader=/usr/lib/wine/wine64
# Debian's 32-bit loader runs only where the kernel executes 32-bit code.
if [ -x /usr/lib/wine/wine ] && /usr/lib/wine/wine --version >/dev/null 2>&1; then
  exe=build/win32/tarvex.exe
  loader=/usr/lib/wine/wine
fi

status=0
if [ "$print" = 1 ]; then
  # Each box as the driver answers it, then "tarvex exited with status N";
  # the driver in a session of its own, as run_wine runs programs.
  exec {boxes}< <(setsid "$wine_run" build/win64/tools/driver/tarvex-driver.exe --readable \
    --timeout 600000 -- "$exe" "$@" </dev/null)
  wine_pid=$!
  last=
  while IFS= read -r line <&"$boxes"; do
    printf '%s\n' "$line"
    last=$line
  done
  wait "$wine_pid" || status=$?
  wine_pid=
  if [ "$status" = 0 ] && [[ $last =~ ^tarvex\ exited\ with\ status\ ([0-9]+)$ ]]; then
    # As a Unix process's status, the low byte of the exit code (as Wine's
    # loader reports it too).
    exit $((BASH_REMATCH[1] % 256))
  fi
  echo "tarvex: the run ended before tarvex did (tarvex-driver status $status)" >&2
  exit $((status == 0 ? 1 : status))
fi
run_wine "$loader" "$exe" "$@" || status=$?
echo "tarvex exited with status $status" >&2
exit $status
