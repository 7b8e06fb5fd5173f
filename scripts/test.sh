#!/usr/bin/env bash
# Installs what is missing, builds every configuration and runs every test:
# the format check, the native unit tests (also under the sanitizers), the
# release i686 build, the x86_64 build's tests under Wine on a virtual
# display, the run command's tests and the fuzz targets. A suite that fails
# does not stop the others; the last line sums them all up and the status is
# non-zero when anything failed.
#
# What the last line, "N passed, N failed", counts:
#   - each CTest test of the native, sanitizer and Wine runs (as CTest counts
#     them, the Wine prefix's set-up and clean-up included);
#   - each check of the run command's tests (tests/run_command) as one;
#   - each fuzz target run as one;
#   - the format check and the check that tarvex.exe is a 32-bit GUI program
#     as one each;
#   - a step that fails before its tests can run (installing the tools, a
#     configure or build step of a workflow, a CTest run that ends without
#     its summary) as one failure.
#
# Each configuration is one `cmake --workflow` of CMakePresets.json:
# configure, build and, where it has tests, CTest.
set -uo pipefail
cd "$(dirname "$0")/.."

passed=0
failed=0
failures=()
# count PASSED FAILED WHAT
count() {
  passed=$((passed + $1))
  failed=$((failed + $2))
  [ "$2" -eq 0 ] || failures+=("$3")
}

# check WHAT COMMAND...: one test, passed when the command succeeds.
check() {
  local what=$1
  shift
  if "$@"; then count 1 0 "$what"; else count 0 1 "$what"; fi
}

# step WHAT COMMAND...: a step the tests need; only its failure is counted.
step() {
  local what=$1
  shift
  "$@" || { count 0 1 "$what"; return 1; }
}

# run_ctest WHAT COMMAND...: runs a workflow that ends in CTest and counts
# its tests from CTest's summary ("83% tests passed, 1 tests failed out of
# 6"). A workflow that stops at its configure or build step prints none.
run_ctest() {
  local what=$1 log
  shift
  log=$(mktemp)
  "$@" 2>&1 | tee "$log"
  local summary
  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -1)
  rm -f "$log"
  if [[ $summary =~ ([0-9]+)\ tests\ failed\ out\ of\ ([0-9]+) ]]; then
    count $((BASH_REMATCH[2] - BASH_REMATCH[1])) "${BASH_REMATCH[1]}" "$what"
  else
    echo "$what: ended without CTest's summary (configure, build or CTest failed)"
    count 0 1 "$what"
  fi
}

is_i686_gui_program() {
  file build/win32/tarvex.exe | grep -q 'PE32 executable (GUI) Intel 80386' ||
    { echo "build/win32/tarvex.exe is not a 32-bit GUI program"; return 1; }
}

# run_summed WHAT COMMAND...: runs a script that ends with
# "WHAT: P passed, F failed" over its own tests and counts them.
run_summed() {
  local what=$1 log summary
  shift
  log=$(mktemp)
  "$@" 2>&1 | tee "$log"
  summary=$(grep -aE "^$what: [0-9]+ passed, [0-9]+ failed\$" "$log" | tail -1)
  rm -f "$log"
  if [[ $summary =~ ([0-9]+)\ passed,\ ([0-9]+)\ failed ]]; then
    count "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" "$what"
  else
    echo "$what: ended without its summary"
    count 0 1 "$what"
  fi
}

step "installing the tools" scripts/install-deps.sh

echo "== format"
check format scripts/check-format.sh

echo "== native"
run_ctest native cmake --workflow --preset native

echo "== native with AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_ctest sanitizers cmake --workflow --preset native-asan

echo "== win32 (i686 release)"
step "win32 build" cmake --workflow --preset win32 &&
  check "win32 program kind" is_i686_gui_program

echo "== win64 (under Wine)"
run_ctest Wine xvfb-run -a -s "-screen 0 1024x768x24" cmake --workflow --preset win64

echo "== the run command (scripts/run.sh, under Wine)"
run_summed "run command" tests/run_command/run_command_test.sh

echo "== fuzz (libFuzzer, about a minute per target)"
run_summed fuzz scripts/fuzz.sh

echo
if ((${#failures[@]})); then
  list=${failures[0]}
  for what in "${failures[@]:1}"; do list+=", $what"; done
  echo "failed in: $list"
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
