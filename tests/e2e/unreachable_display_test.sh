#!/usr/bin/env bash
# tarvex.exe on a display it cannot reach: no box can be shown, so the run
# handles no argument past the first, removes nothing unseen and ends with a
# non-zero status, telling on its standard error what the box was to say;
# the dialog ends the same way. In a prefix of its own, made and run with
# no X server to reach, so that no desktop of another display stands in.
#
#   unreachable_display_test.sh TARVEX_EXE WORK_FOLDER
set -uo pipefail
exe=$1
export WINEPREFIX="$2/unreachable-display-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
here=$(dirname "$0")
tools="$here/../../tools/wine"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

unreachable=":$("$here/../../tools/x11/free-display")"

cleanup() {
  "$tools/wine-server" stop >/dev/null
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
"$tools/wine-server" stop >/dev/null
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"

# run DISPLAY_OR_- ARGS...: runs with that DISPLAY ("-": none set); sets
# status and err (its standard error).
run() {
  local display=$1
  shift
  local log
  log=$(mktemp)
  if [ "$display" = - ]; then
    env -u DISPLAY "$tools/wine-run" "$@" </dev/null >/dev/null 2>"$log"
  else
    DISPLAY=$display "$tools/wine-run" "$@" </dev/null >/dev/null 2>"$log"
  fi
  status=$?
  err=$(cat "$log")
  rm -f "$log"
}

run "$unreachable" wineboot -i
[ "$status" = 0 ] || { echo "wineboot failed in $WINEPREFIX"; exit 1; }
run "$unreachable" reg add 'HKCR\.qpi' /ve /d QuorvenProject /f
run "$unreachable" reg add 'HKCR\QuorvenProject\shell\open\command' /ve /d 'x.exe "%1"' /f

for display in "$unreachable" -; do
  what="DISPLAY=${display/#-/(unset)}"

  run "$display" "$exe" -c.qpi -u.qpi
  [ "$status" = 217 ] || fail "$what -c.qpi -u.qpi: status $status, not 217"
  grep -q "Extension '.qpi' is REGISTERED with Quorven IDE." <<<"$err" ||
    fail "$what: the unshown box's text is not on the standard error: $err"
  grep -q "could not be shown" <<<"$err" || fail "$what: no word of the unshown box: $err"
  run "$unreachable" reg query 'HKCR\QuorvenProject\shell\open\command' /ve
  [ "$status" = 0 ] || fail "$what: -u.qpi removed the association although no box was shown"

  run "$display" "$exe"
  [ "$status" = 217 ] || fail "$what, the dialog: status $status, not 217"
  grep -q "Cannot create the window" <<<"$err" || fail "$what, the dialog: no word of why: $err"
done

if [ "$failures" = 0 ]; then
  echo "unreachable display: every run ended non-zero, nothing removed"
fi
[ "$failures" = 0 ]
