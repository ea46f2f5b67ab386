#!/usr/bin/env bash
# Runs the whole test suite of a build ROUNDS times in a row while every core
# is kept busy (one `sha256sum /dev/zero` per core), as CI meets it on a shared
# machine right after a stop. The load is ended by its own process ids however
# the run ends. Exit status 1 when any round failed; each round's log is
# kept in BUILD/under-load-N.log.
#   tests/under-load.sh [BUILD_DIR (build/debug)] [ROUNDS (3)] [JOBS (6)]
set -uo pipefail
build=${1:-build/debug}
rounds=${2:-3}
jobs=${3:-6}
load=()
stop_load() { [ ${#load[@]} -gt 0 ] && kill "${load[@]}" 2>/dev/null; wait 2>/dev/null; load=(); }
trap stop_load EXIT
for _ in $(seq "$(nproc)"); do
  timeout 3600 sha256sum /dev/zero &
  load+=($!)
done
failed=0
for r in $(seq "$rounds"); do
  log="$build/under-load-$r.log"
  start=$(date +%s)
  if ctest --test-dir "$build" -j "$jobs" --output-on-failure >"$log" 2>&1; then result=passed; else result=FAILED; failed=1; fi
  echo "round $r: $result in $(( $(date +%s) - start )) s ($(grep -o '[0-9]*% tests passed.*' "$log"))"
done
stop_load
exit $failed
