#!/usr/bin/env bash
# Builds the programs and runs the main program on a demo program folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
demo=${KV_DEMO_DIR:-$PWD/build/demo}
mkdir -p "$demo"
if [ -x build/release/kumovar/Kumovar ]; then
  cp build/release/kumovar/Kumovar "$demo/"
  exec "$demo/Kumovar"
else
  echo "demo: the main program has not been built yet" >&2
  exit 1
fi
