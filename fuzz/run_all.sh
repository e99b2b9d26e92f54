#!/usr/bin/env bash
# Runs every fuzz target of build-fuzz/ (see README "Fuzzing") for the given seconds each, a few
# at a time, and prints each target's executions and crashes. Usage: fuzz/run_all.sh [seconds] [jobs]
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${SPROUT_FUZZ_DIR:-$root/build-fuzz}/fuzz"
seconds="${1:-180}"
jobs="${2:-4}"
[ -d "$dir" ] || { echo "fuzz: no $dir; build with -DSPROUT_FUZZ=ON first" >&2; exit 1; }
cd "$dir"
run() {
  local target="$1" name="${1%_fuzz}"
  mkdir -p "corpus/$name" "found/$name" logs
  "./$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="found/$name/" "corpus/$name" >"logs/$name.log" 2>&1
  local execs crashes
  execs=$(grep -m1 'stat::number_of_executed_units' "logs/$name.log" | awk '{print $2}')
  crashes=$(find "found/$name" -type f | wc -l)
  echo "$name: ${execs:-?} execs, $crashes crash inputs"
}
export -f run
export seconds
ls ./*_fuzz | xargs -n1 basename | xargs -P "$jobs" -I{} bash -c 'run {}'
