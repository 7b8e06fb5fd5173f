#!/usr/bin/env bash
# End-to-end tests of the run command: the real scripts/run.sh, building and
# running the real tarvex.exe and tarvex-driver.exe under Wine, on the
# virtual display it makes itself (DISPLAY is unset for every run but those
# that name a display that does not exist, or one the test runs). Prints
# "ok - WHAT" or "FAIL - WHAT" with what went wrong for each check, then
# "run command: P passed, F failed"; the status is non-zero when any failed.
#
# Each run is given an environment variable of its own, which every process
# it starts inherits (Wine's programs, the wineserver they start, Xvfb): the
# processes a run left behind are those still alive that hold it.
set -uo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
run_sh=$repo/scripts/run.sh
prefix=$repo/build/run-prefix
work=$(mktemp -d)
xvfb_pid=
trap '[ -z "$xvfb_pid" ] || kill "$xvfb_pid"; rm -rf "$work"' EXIT

passed=0
failed=0
problems=0
# check WHAT COMMAND...: one check, passed when the command succeeds and
# found no problem; the command says what went wrong (fail).
check() {
  local what=$1
  shift
  problems=0
  if "$@" && [ "$problems" = 0 ]; then
    echo "ok - $what"
    passed=$((passed + 1))
  else
    echo "FAIL - $what"
    failed=$((failed + 1))
  fi
}

# fail WHY: a problem the check found: says what, and fails.
fail() {
  echo "  $*"
  problems=$((problems + 1))
  return 1
}

runs=0
token=
# new_run: a new token for the next run; its output goes to $out and $err.
new_run() {
  runs=$((runs + 1))
  token="TARVEX_RUN_TEST=$$-$runs"
  out=$work/out$runs
  err=$work/err$runs
}

# run_once ARGS...: runs the run command without a display, from the current
# folder, as "$run_sh" or as $via when set; sets status.
run_once() {
  new_run
  status=0
  env -u DISPLAY "$token" timeout 1200 "${via:-$run_sh}" "$@" </dev/null >"$out" 2>"$err" ||
    status=$?
}

# Processes alive (not zombies) that hold the current run's token: "pid
# command line".
left_by_run() {
  local dir state
  for dir in /proc/[0-9]*; do
    state=$(awk '{print $3}' "$dir/stat" 2>/dev/null) || continue
    [ "$state" != Z ] || continue
    if tr '\0' '\n' 2>/dev/null <"$dir/environ" | grep -qxF "$token"; then
      echo "${dir#/proc/} $(tr '\0' ' ' 2>/dev/null <"$dir/cmdline")"
    fi
  done
}

server_running() {
  WINEPREFIX=$prefix "$repo/tools/wine/wine-server" running
}

# The prefix's wineserver ends by itself about two seconds after its last
# program.
wait_for_no_server() {
  for _ in $(seq 600); do
    server_running || return 0
    sleep 0.1
  done
  fail "the wineserver of $prefix is still running, in use by another run"
}

# ---- a DISPLAY that names no X server: refused before anything is built or run

display=$("$repo/tools/x11/free-display" 77)

refused_naming_display() {
  [ "$status" != 0 ] || fail "status 0"
  grep -qF "tarvex: cannot reach the X display \":$display\" that DISPLAY names" "$err" ||
    fail "no message naming the display :$display on stderr: $(cat "$err")"
  [ ! -s "$out" ] || fail "printed on stdout: $(cat "$out")"
}

# Every program the run started, as strace saw it executed.
ran_nothing_of_wine() {
  local ran
  ran=$(grep -o 'execve("[^"]*"' "$trace" | sed 's/.*\///; s/"$//' | sort -u)
  grep -qx xdpyinfo <<<"$ran" || fail "the display was not asked (no xdpyinfo among: $ran)"
  local started
  started=$(grep -xE 'cmake|ninja|Xvfb|xvfb-run|setsid|xprop|wine.*' <<<"$ran")
  [ -z "$started" ] || fail "started: $started"
}

for args in -h "" "-c.qpi -u.qpi"; do
  new_run
  trace=$work/trace$runs
  status=0
  # shellcheck disable=SC2086 # the arguments of each case, split
  DISPLAY=":$display" strace -f -qq -e trace=execve -e signal=none -o "$trace" \
    "$run_sh" $args </dev/null >"$out" 2>"$err" || status=$?
  what="DISPLAY=:$display run.sh ${args:-(no argument)}"
  check "$what: refused, naming the display" refused_naming_display
  check "$what: nothing built, no Wine or X program started" ran_nothing_of_wine
done

# ---- the boxes' texts printed in UTF-8, as the boxes show them

# printed_in_utf8 QUOTED: the run printed one box holding QUOTED and ended
# with tarvex's status 0; all it printed is UTF-8, without a byte 0xEF (the
# code page's "ï").
printed_in_utf8() {
  [ "$status" = 0 ] || fail "status $status: $(tail -3 "$err")"
  [ "$(tail -1 "$out")" = "tarvex exited with status 0" ] || fail "last line: $(tail -1 "$out")"
  [ "$(grep -cF "$1" "$out")" = 1 ] || fail "not one line with $1 in: $(cat "$out")"
  iconv -f UTF-8 -t UTF-8 "$out" >/dev/null 2>&1 || fail "not UTF-8: $(od -c "$out" | head)"
  ! LC_ALL=C grep -q $'\xEF' "$out" || fail "holds the byte 0xEF: $(od -c "$out" | head)"
}

# Arguments, and the text the box shows: ANSI characters as themselves,
# one the code page lacks as the "?" the program gets for it.
while IFS='|' read -r arg quoted; do
  run_once "$arg"
  check "run.sh $arg prints $quoted in UTF-8" printed_in_utf8 "$quoted"
done <<'CASES'
-c.qpï|'.qpï'
-c.QPÉ|'.QPÉ'
-c.pās|'.p?s'
CASES

# ---- from a symlink, from any folder

mkdir -p "$work/bin" "$work/elsewhere"
ln -s "$run_sh" "$work/bin/tv"
ln -s tv "$work/bin/tv-again"

shows_help() {
  [ "$status" = 0 ] || fail "status $status: $(tail -3 "$err")"
  grep -qx 'Help: (question icon)' "$out" || fail "no help box in: $(cat "$out")"
  [ "$(tail -1 "$out")" = "tarvex exited with status 0" ] || fail "last line: $(tail -1 "$out")"
  [ -z "$(ls -A "$work/elsewhere")" ] || fail "wrote into the working folder: $(ls -A "$work/elsewhere")"
}

cd "$work/elsewhere" || exit 1
while IFS='|' read -r called via; do
  run_once -h
  check "$called -h, run from another folder, shows the help box" shows_help
done <<CASES
the script by its path|$run_sh
a symlink to it in another folder|$work/bin/tv
a symlink to that symlink|$work/bin/tv-again
CASES
unset via
cd "$repo" || exit 1

# ---- interrupted: the boxes answered so far printed, everything ended

many_h=()
for _ in $(seq 200); do many_h+=(-h); done

# interrupted_as STATUS: the run ended with STATUS, having printed whole
# boxes, at least one, and not the end of a run.
interrupted_as() {
  [ "$status" = "$1" ] || fail "status $status, not $1: $(tail -3 "$err")"
  local answered helps
  answered=$(grep -cx '\[OK\]' "$out")
  helps=$(grep -cx 'Help: (question icon)' "$out")
  [ "$answered" -ge 1 ] || fail "no box printed: $(cat "$out")"
  [ "$answered" = "$helps" ] || fail "$helps boxes begun, $answered answered: $(cat "$out")"
  [ "$answered" -lt ${#many_h[@]} ] || fail "the run was not interrupted"
  ! grep -q 'exited with status' "$out" || fail "printed the end of a run: $(tail -1 "$out")"
}

# started_all SERVER DISPLAY: while it ran, the run had started the driver,
# tarvex.exe, and as the case has it the prefix's wineserver and a virtual
# display, all seen through the token.
started_all() {
  local programs=(tarvex-driver.exe tarvex.exe)
  [ "$1" = running ] || programs+=(wineserver64)
  [ "$2" = screen ] || programs+=(Xvfb)
  for program in "${programs[@]}"; do
    grep -qE "^[0-9]+ ([^ ]*/)?$program " <<<"$during" || fail "no $program among: $during"
  done
}

# nothing_left SERVER: nothing the run started is alive; a server that ran
# before the run still does, and the prefix's own programs with it.
nothing_left() {
  local left
  left=$(left_by_run)
  if [ "$1" = new ]; then
    [ -z "$left" ] || fail "left running: $left"
    ! server_running || fail "the wineserver of $prefix still runs"
  else
    left=$(grep -E '^[0-9]+ ([^ ]*/)?(tarvex-driver\.exe|tarvex\.exe|Xvfb) ' <<<"$left")
    [ -z "$left" ] || fail "left running: $left"
    server_running || fail "the wineserver that ran before the run was stopped"
  fi
}

# The signal; sent to the run's process group (as a terminal's Ctrl-C) or
# to the script alone; the status expected; the prefix's wineserver started
# by the run ("new") or running before it; the display: the run's own
# virtual one, or a screen that stays (--print on a display the test runs),
# where only the run itself can end tarvex.exe.
while read -r signal target expected server where; do
  what="$signal to the $target, wineserver $server, $where display"
  if ! wait_for_no_server; then
    check "$what" false
    continue
  fi
  [ "$server" = new ] || WINEPREFIX=$prefix "$repo/tools/wine/wine-server" start
  on_screen=()
  print=()
  if [ "$where" = screen ]; then
    number=$("$repo/tools/x11/free-display" 80)
    Xvfb ":$number" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
      [ -e "/tmp/.X11-unix/X$number" ] && break
      sleep 0.1
    done
    on_screen=("DISPLAY=:$number")
    print=(--print)
  fi
  new_run
  # As a shell at a terminal runs a command: in a process group of its own,
  # SIGINT not ignored.
  set -m
  env -u DISPLAY "$token" "${on_screen[@]}" "$run_sh" "${print[@]}" "${many_h[@]}" \
    </dev/null >"$out" 2>"$err" &
  pid=$!
  set +m
  for _ in $(seq 6000); do
    grep -qx '\[OK\]' "$out" || ! kill -0 "$pid" 2>/dev/null && break
    sleep 0.1
  done
  during=$(left_by_run)
  if [ "$target" = group ]; then kill "-$signal" -- "-$pid"; else kill "-$signal" "$pid"; fi
  status=0
  wait "$pid" || status=$?
  check "$what: ends with $expected, printing the boxes answered" interrupted_as "$expected"
  check "$what: had started its programs" started_all "$server" "$where"
  check "$what: leaves nothing running" nothing_left "$server"
  [ "$server" = new ] || WINEPREFIX=$prefix "$repo/tools/wine/wine-server" stop >/dev/null
  if [ "$where" = screen ]; then
    kill "$xvfb_pid"
    wait "$xvfb_pid"
    xvfb_pid=
  fi
done <<'CASES'
INT group 130 new virtual
TERM script 143 new virtual
INT group 130 running screen
CASES

echo "run command: $passed passed, $failed failed"
[ "$failed" = 0 ]
