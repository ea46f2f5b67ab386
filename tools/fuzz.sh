#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, the sources' narrow literals as their CP932
# bytes) and runs every target for MINUTES each (default 10), as many at once
# as the machine has cores.
#
#   tools/fuzz.sh [MINUTES]
#   tools/fuzz.sh --minimize CRASH-FILE   (writes CRASH-FILE.min)
#
# Environment:
#   KV_FUZZ_JOBS     targets run at once (default: the number of cores)
#   KV_FUZZ_TARGETS  names of the targets to run (default: all)
#   KV_FUZZ_OUT      the run folder (default: build/fuzz-run)
#
# In the run folder: crashes/ holds every finding of every target, named
# <target>-crash-..., -leak-, -timeout- or -oom-; <target>/corpus the inputs
# that reached new code (kept for the next run; the seeds are written afresh
# from tests/fixtures each run); logs/ libFuzzer's output; summary.md the
# figures per target (executions, executions per second, the coverage the
# corpus reaches as libFuzzer's cov and ft, findings).
# A crash does not end a target's run: each target runs in libFuzzer's fork
# mode, which keeps fuzzing after a finding until its time is up.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=${KV_FUZZ_OUT:-build/fuzz-run}
manifest=build/fuzz/fuzz-targets.tsv

build() {
  bash tools/setup.sh
  export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-$(command -v ccache || true)}
  export CMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER:-$(command -v ccache || true)}
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "${KV_FUZZ_JOBS:-$(nproc)}"
}

if [ "${1:-}" = "--minimize" ]; then
  crash=${2:?usage: tools/fuzz.sh --minimize CRASH-FILE}
  build
  name=$(basename "$crash" | sed -E 's/-(crash|leak|timeout|oom|slow-unit)-.*//')
  bin=$(awk -F'\t' -v n="$name" '$1 == n { print $2 }' "$manifest")
  [ -n "$bin" ] || { echo "fuzz.sh: no target named $name" >&2; exit 2; }
  "$bin" -minimize_crash=1 -runs=200000 -exact_artifact_path="$crash.min" "$crash" 2>&1 | tail -5
  echo "minimized: $crash.min"
  exit 0
fi

minutes=${1:-10}
case $minutes in '' | *[!0-9]*) echo "usage: tools/fuzz.sh [MINUTES]" >&2; exit 2 ;; esac
build
mkdir -p "$out/crashes" "$out/logs"
jobs=${KV_FUZZ_JOBS:-$(nproc)}

run_target() {  # NAME BINARY SEED-COMMAND
  local name=$1 bin=$2 seeds=$3
  rm -rf "$out/$name/seeds"
  mkdir -p "$out/$name/seeds" "$out/$name/corpus"
  # shellcheck disable=SC2086  # the seed command is a word list
  if ! $seeds "$out/$name/seeds" >"$out/logs/$name.seeds.log" 2>&1; then
    echo "fuzz.sh: $name not run: its seeds could not be written ($out/logs/$name.seeds.log)" >&2
    return
  fi
  (cd "$out/$name" && "$bin" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -max_total_time=$((minutes * 60)) -timeout=30 -rss_limit_mb=2048 \
    -artifact_prefix="$root/$out/crashes/$name-" corpus seeds) >"$out/logs/$name.log" 2>&1 || true
  # The coverage the inputs reach, in libFuzzer's usual measure: one pass over
  # the corpus and the seeds (fork mode's own status lines count otherwise).
  (cd "$out/$name" && "$bin" -runs=0 corpus seeds) >"$out/logs/$name.coverage.log" 2>&1 || true
}

names=()
while IFS=$'\t' read -r name bin seeds; do
  [ -n "$name" ] || continue
  if [ -n "${KV_FUZZ_TARGETS:-}" ] && [[ " $KV_FUZZ_TARGETS " != *" $name "* ]]; then continue; fi
  names+=("$name")
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  echo "fuzz.sh: $name for $minutes min"
  run_target "$name" "$bin" "$seeds" &
done <"$manifest"
wait

# Executions and time from the last status line of each run ("#N: cov: ...
# time: Ss"; its own exec/s is the last job's), coverage from the pass over
# the corpus ("INITED cov: C ft: F corp: K/...").
{
  echo "| target | executions | exec/s | cov | ft | corpus | findings |"
  echo "|---|---:|---:|---:|---:|---:|---|"
  for name in "${names[@]}"; do
    read -r runs secs < <(grep -sE '^#[0-9]+: cov: ' "$out/logs/$name.log" | tail -1 |
      sed -E 's/^#([0-9]+): .* time: ([0-9]+)s.*/\1 \2/;t;s/.*/- -/' | grep . || echo "- -")
    read -r cov ft corp < <(grep -sE 'INITED cov: ' "$out/logs/$name.coverage.log" | tail -1 |
      sed -E 's/.*INITED cov: ([0-9]+) ft: ([0-9]+) corp: ([0-9]+).*/\1 \2 \3/;t;s/.*/- - -/' | grep . || echo "- - -")
    eps=-
    [ "$secs" != - ] && [ "$secs" -gt 0 ] && eps=$((runs / secs))
    found=$(find "$out/crashes" -maxdepth 1 -name "$name-*" ! -name '*.min' -printf '%f\n' |
      sed -E "s/^$name-([a-z-]+)-.*/\\1/" | sort | uniq -c | awk '{ printf "%s%d %s", sep, $1, $2; sep=", " }')
    echo "| $name | $runs | $eps | $cov | $ft | $corp | ${found:-none} |"
  done
} | tee "$out/summary.md"
echo "fuzz.sh: findings in $out/crashes, figures in $out/summary.md"
