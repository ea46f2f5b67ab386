#!/usr/bin/env bash
# Builds everything and runs every test, in the debug build and again in the
# AddressSanitizer + UndefinedBehaviorSanitizer build. --quick: the debug build only.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
presets=(debug asan)
[ "${1:-}" = "--quick" ] && presets=(debug)
jobs=$(nproc)
for p in "${presets[@]}"; do
  cmake --preset "$p"
  cmake --build --preset "$p" -j "$jobs"
  ctest --preset "$p" -j "$jobs"
done
