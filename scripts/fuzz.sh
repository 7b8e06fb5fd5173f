#!/usr/bin/env bash
# Builds the libFuzzer targets (preset fuzz, clang with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a bounded time, starting from
# the committed seeds in tests/fuzz/corpus/. The fuzzers write new inputs to
# build/fuzz/corpus-work/, never to the committed corpus; findings (crash-*,
# timeout-*, oom-*, leak-*) land in build/fuzz/findings/<target>/.
# Fails when any target reports a finding.
#   FUZZ_SECONDS  seconds per target (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-60}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

passed=0
failed=0
for target in command_line dialog; do
  work="build/fuzz/corpus-work/$target"
  findings="build/fuzz/findings/$target"
  log="build/fuzz/fuzz_$target.log"
  mkdir -p "$work" "$findings"
  cp tests/fuzz/corpus/"$target"/* "$work"/
  echo "== fuzz_$target for ${seconds}s"
  if build/fuzz/tests/fuzz/fuzz_"$target" "$work" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$findings/" -print_final_stats=1 >"$log" 2>&1; then
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
    passed=$((passed + 1))
  else
    echo "fuzz_$target found a fault; its report ($log):"
    grep -E -A20 'invariant violated|ERROR: (AddressSanitizer|libFuzzer|LeakSanitizer)|runtime error' \
      "$log" | head -30 || tail -40 "$log"
    echo "inputs: $(ls "$findings")"
    echo "replay: TARVEX_FUZZ_VERBOSE=1 build/fuzz/tests/fuzz/fuzz_$target $findings/<input>"
    failed=$((failed + 1))
  fi
done

echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
