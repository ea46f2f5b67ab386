#!/usr/bin/env bash
# Builds everything and runs every test. With --asan, the sanitizer build too.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
presets=(debug)
[ "${1:-}" = "--asan" ] && presets+=(asan)
jobs=$(nproc)
for p in "${presets[@]}"; do
  cmake --preset "$p"
  cmake --build --preset "$p" -j "$jobs"
  ctest --preset "$p" -j "$jobs"
done
