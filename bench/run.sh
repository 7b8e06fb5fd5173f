#!/usr/bin/env bash
# Benchmarks tarvex.exe under Wine and prints one table:
#  - tarvex.exe with seven -c arguments against bench_floor.exe 7 (a program
#    that only shows seven boxes), and a -s/-c/-u cycle of the seven types
#    (21 boxes, 14 shell notifications) against bench_floor.exe 7n 7 7n
#    (the same boxes and notifications, nothing else): wall-clock medians,
#    measured in turn in the same run, the boxes answered by
#    tarvex-driver.exe; once as Wine starts (about 2 s per window without a
#    window manager) and once with Managed=N, where seven -s and seven -u
#    are also measured against bench_floor.exe 7n;
#  - DeleteKeyTree against RegDeleteTreeW on trees of four shapes: chains
#    25 and 200 keys deep, 10 x 10 x 100 keys and 1 x 10,000 keys;
#  - the remove routine with 5,000 extension keys in HKEY_CLASSES_ROOT, and
#    Apply removing all seven types and -u of one type among them, against
#    one plain pass over those keys (the floor);
#  - the size of the release build/win32/tarvex.exe and the peak working
#    set of tarvex.exe.
# The Wine prefix (build/bench-prefix) is made for the run and thrown away.
# BENCH_RUNS sets the number of runs per wall-clock measure (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs="${BENCH_RUNS:-5}"
export WINEPREFIX="$root/build/bench-prefix"

if [ "${1:-}" != "--measure" ]; then
  echo "== build win32 (i686 release)" >&2
  cmake --preset win32 >/dev/null
  cmake --build --preset win32 >&2
  echo "== build win64" >&2
  cmake --preset win64 >/dev/null
  cmake --build --preset win64 --target tarvex tarvex-driver bench_floor bench_remove bench_peak >&2
  # shellcheck disable=SC2317 # called by the trap
  cleanup() {
    # The server writes into its prefix until it has ended: the prefix goes
    # only after it.
    if tools/wine/wine-server stop >/dev/null; then
      rm -rf "$WINEPREFIX" "$root/build/bench-prefix-setup.log"
    else
      echo "bench: the wineserver of $WINEPREFIX did not stop; the prefix stays" >&2
    fi
  }
  trap cleanup EXIT
  xvfb-run -a -s "-screen 0 1024x768x24" "$0" --measure
  exit
fi

# --- under the virtual display ------------------------------------------
# The prefix's wineserver outlives this script: it must not hold our output.
setup_log="$root/build/bench-prefix-setup.log"
tools/wine/prefix-setup >"$setup_log" 2>&1 || { cat "$setup_log" >&2; exit 1; }
run() { tools/wine/wine-run "$@"; }
winpath() { printf 'Z:%s' "${1//\//\\}"; }

driver="$root/build/win64/tools/driver/tarvex-driver.exe"
tarvex=$(winpath "$root/build/win64/tarvex.exe")
floor=$(winpath "$root/build/win64/bench/bench_floor.exe")
peak="$root/build/win64/bench/bench_peak.exe"

types=(qpi qpr qpk qfm pas pp inc)
checks=()
cycle=()
sets=()
unsets=()
for t in "${types[@]}"; do
  checks+=("-c.$t")
  sets+=("-s.$t")
  unsets+=("-u.$t")
done
cycle=("${sets[@]}" "${checks[@]}" "${unsets[@]}")

# Milliseconds of one driven run; fails unless it showed the expected boxes.
timed() {
  local boxes=$1
  shift
  local start end out
  start=$(date +%s%N)
  out=$(run "$driver" --timeout 300000 -- "$@")
  end=$(date +%s%N)
  local shown
  shown=$(awk '/^BOX/ { n++ } END { print n + 0 }' <<<"$out")
  if [ "$shown" != "$boxes" ]; then
    echo "bench: expected $boxes boxes from $*, saw $shown:" >&2
    echo "$out" >&2
    exit 1
  fi
  echo $(((end - start) / 1000000))
}
median() { tr ' ' '\n' | sort -n | awk '{v[NR]=$1} END {m=int((NR+1)/2); if (NR%2) print v[m]; else print (v[m]+v[m+1])/2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

# Sets mt7 mf7 mt21 mf21: the medians of the four wall-clock measures;
# with --each also mts mtu mfn: seven -s, seven -u (each after the seven
# -s, so that there is something to remove) and bench_floor 7n.
wall_clock() {
  timed 7 "$tarvex" "${checks[@]}" >/dev/null # warm-up: the first start in a prefix is slower
  timed 7 "$floor" 7 >/dev/null
  local t7=() f7=() t21=() f21=() ts=() tu=() fn=()
  for _ in $(seq "$runs"); do
    t7+=("$(timed 7 "$tarvex" "${checks[@]}")")
    f7+=("$(timed 7 "$floor" 7)")
    t21+=("$(timed 21 "$tarvex" "${cycle[@]}")")
    f21+=("$(timed 21 "$floor" 7n 7 7n)")
    if [ "${1:-}" = --each ]; then
      ts+=("$(timed 7 "$tarvex" "${sets[@]}")")
      fn+=("$(timed 7 "$floor" 7n)")
      tu+=("$(timed 7 "$tarvex" "${unsets[@]}")")
    fi
  done
  mt7=$(echo "${t7[*]}" | median)
  mf7=$(echo "${f7[*]}" | median)
  mt21=$(echo "${t21[*]}" | median)
  mf21=$(echo "${f21[*]}" | median)
  if [ "${1:-}" = --each ]; then
    mts=$(echo "${ts[*]}" | median)
    mtu=$(echo "${tu[*]}" | median)
    mfn=$(echo "${fn[*]}" | median)
  fi
}

echo "== wall clock, $runs runs each" >&2
wall_clock
wt7=$mt7 wf7=$mf7 wt21=$mt21 wf21=$mf21
# Without a window manager Wine waits about 2 s for each new window; with
# Managed=N it does not, and the rows measure the programs themselves.
echo "== wall clock with Managed=N, $runs runs each" >&2
run reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
wall_clock --each

echo "== registry" >&2
removal=$(run "$root/build/win64/bench/bench_remove.exe" --throwaway-prefix | tr -d '\r')
value() { awk -F'\t' -v k="$1" '$1 == k { print $2 }' <<<"$removal"; }
# delete_row LABEL SHAPE: DeleteKeyTree against RegDeleteTreeW on one shape.
delete_row() {
  local ours api
  ours=$(value "delete_tree_$2_tarvex_ms")
  api=$(value "delete_tree_$2_api_ms")
  echo "| Delete $1 (goal ≤ 1.2) | DeleteKeyTree: $ours ms | RegDeleteTreeW: $api ms | $(ratio "$ours" "$api") |"
}
rm_plain=$(value remove_association_plain_ms)
rm_many=$(value remove_association_5000_extensions_ms)
floor_pass=$(value floor_pass_5000_extensions_ms)
apply_all=$(value apply_remove_all_5000_extensions_ms)
unset_one=$(value unset_one_5000_extensions_ms)

echo "== size and memory" >&2
size=$(stat -c %s build/win32/tarvex.exe)
peak_of() { run "$peak" "$@" | tr -d '\r' | awk -F'\t' '$1 == "peak_working_set_kib" { print $2 }'; }
peak_checks=$(peak_of "$tarvex" "${checks[@]}")
peak_dialog=$(peak_of --window Tarvex "$tarvex")
peak_floor=$(peak_of "$floor" 7)

# Ends the prefix's server (and any program left) while the display is
# still there.
tools/wine/wine-server stop >/dev/null

cat <<EOF

| Measure | tarvex | reference | ratio |
|---|---|---|---|
| 7 × -c (7 boxes), wall clock, median of $runs | $wt7 ms | bench_floor 7: $wf7 ms | $(ratio "$wt7" "$wf7") |
| the same with Managed=N (no 2 s wait per window) | $mt7 ms | bench_floor 7: $mf7 ms | $(ratio "$mt7" "$mf7") |
| -s, -c, -u × 7 types (21 boxes, 14 notifications), wall clock, median of $runs | $wt21 ms | bench_floor 7n 7 7n: $wf21 ms | $(ratio "$wt21" "$wf21") |
| the same with Managed=N (goal ≤ 1.10) | $mt21 ms | bench_floor 7n 7 7n: $mf21 ms | $(ratio "$mt21" "$mf21") |
| 7 × -s with Managed=N | $mts ms | bench_floor 7n: $mfn ms | $(ratio "$mts" "$mfn") |
| 7 × -u with Managed=N | $mtu ms | bench_floor 7n: $mfn ms | $(ratio "$mtu" "$mfn") |
$(delete_row "a chain 25 keys deep (median of 15)" chain25)
$(delete_row "a chain 200 keys deep (median of 15)" chain200)
$(delete_row "a tree of 10 × 10 × 100 keys (median of 3)" 10x10x100)
$(delete_row "one key with 10,000 subkeys (median of 3)" 1x10000)
| RemoveAssociation (median of 3) | 5,000 extra extension keys: $rm_many ms | without them: $rm_plain ms | $(ratio "$rm_many" "$rm_plain") |
| Apply removing all seven, 5,000 other extension keys (median of 3; goal ≤ 1.5) | $apply_all ms | one plain pass: $floor_pass ms | $(ratio "$apply_all" "$floor_pass") |
| -u.qpi, 5,000 other extension keys (median of 3; goal ≤ 1.1) | $unset_one ms | one plain pass: $floor_pass ms | $(ratio "$unset_one" "$floor_pass") |
| Size of build/win32/tarvex.exe (i686, MinSizeRel) | $size bytes ($((size / 1024)) KiB) | | |
| Peak working set of tarvex.exe (x86_64 build under Wine) | 7 × -c: $peak_checks KiB; dialog: $peak_dialog KiB | bench_floor 7: $peak_floor KiB | $(ratio "$peak_checks" "$peak_floor") |
EOF
