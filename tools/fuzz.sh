#!/usr/bin/env bash
# Builds the fuzz targets natively (clang, AddressSanitizer, UndefinedBehavior-
# Sanitizer, libFuzzer) and runs each for SECONDS, all at once, from the
# checked-in seed corpus. Prints each target's executions, coverage and any
# report; fails when a target reports anything.
#   tools/fuzz.sh [SECONDS] [TARGET...]      (default 20 s, every target)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
seconds=${1:-20}
[ $# -gt 0 ] && shift
source=tests/fuzz
build=build/fuzz

command -v clang++ >/dev/null || bash tools/setup.sh
if [ ! -f "$build/build.ninja" ]; then
  CXX=clang++ cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
if ! output=$(cmake --build "$build" 2>&1); then
  printf '%s\n' "$output"
  echo "fuzz: the fuzz targets ($source) did not build" >&2
  exit 2
fi

targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
  mapfile -t targets < <(cd "$source/corpus" && ls -d fuzz_* | sort)
fi

# The count scan writes its input to a file for every run: a file in memory
# keeps that from being the whole cost.
scratch=$(mktemp -d "$( [ -d /dev/shm ] && echo /dev/shm || echo /tmp )/tuckrack-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

pids=()
for target in "${targets[@]}"; do
  [ -x "$build/$target" ] || { echo "fuzz: no target $target" >&2; exit 2; }
  # New inputs go to a corpus of the build's own; the seeds stay as checked in.
  work=$build/corpus/$target reports=$build/reports/$target
  rm -rf "$reports"
  mkdir -p "$work" "$reports"
  TMPDIR=$scratch "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$reports/" "$work" "$source/corpus/$target" >"$build/$target.log" 2>&1 &
  pids+=($!)
done

status=0
printf '%-22s %8s %12s %10s %8s %8s %7s  %s\n' target seconds executions "exec/s" cov ft corpus result
for n in "${!targets[@]}"; do
  target=${targets[$n]} log=$build/${targets[$n]}.log
  rc=0
  wait "${pids[$n]}" || rc=$?
  runs=$(sed -n -E 's/^stat::number_of_executed_units: *([0-9]+).*/\1/p' "$log" | tail -1)
  rate=$(sed -n -E 's/^stat::average_exec_per_sec: *([0-9]+).*/\1/p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  cov=$(sed -n -E 's/.* cov: ([0-9]+).*/\1/p' <<<"$last")
  ft=$(sed -n -E 's/.* ft: ([0-9]+).*/\1/p' <<<"$last")
  corp=$(sed -n -E 's/.* corp: ([0-9]+).*/\1/p' <<<"$last")
  reported=$(ls "$build/reports/$target" 2>/dev/null | wc -l)
  result=clean
  if [ "$rc" -ne 0 ] || [ "$reported" -gt 0 ]; then result="REPORT (exit $rc)"; status=1; fi
  printf '%-22s %8s %12s %10s %8s %8s %7s  %s\n' "$target" "$seconds" "${runs:--}" "${rate:--}" "${cov:--}" \
    "${ft:--}" "${corp:--}" "$result"
done
for target in "${targets[@]}"; do
  log=$build/$target.log
  if grep -qE '^(==[0-9]+==ERROR|SUMMARY:|invariant failed)|runtime error:' "$log"; then
    echo
    echo "---- $target reported (full log: $log):"
    grep -E -A12 '^(==[0-9]+==ERROR|invariant failed)|runtime error:' "$log" | head -40
    grep -E '^SUMMARY:|^artifact_prefix|Test unit written to' "$log" || true
  fi
done
exit $status
