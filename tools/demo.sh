#!/usr/bin/env bash
# Builds the programs and runs the main program on a demo program folder
# (build/demo, or $KV_DEMO_DIR) against the demo data server. A screenshot of the main window is saved as
# build/demo/screenshot.png. Without a display the program runs under Xvfb
# (or Qt's offscreen platform when xvfb-run is missing) and closes itself once
# the screenshot is taken.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
demo=${KV_DEMO_DIR:-$PWD/build/demo}
mkdir -p "$demo"
if [ ! -x build/release/kumovar/Kumovar ]; then
  echo "demo: the main program has not been built yet" >&2
  exit 1
fi
cp build/release/kumovar/Kumovar "$demo/"
# The data files that ship with the program lie beside it.
cp build/release/kumovar/AnimeCmb1.cache "$demo/"
# The demo starts with the start-up batch retrieval: the version check and the
# weekly forecast of the area 東京都 (entry 10 of the bundled area list), fetched
# from the demo data server; the pinpoint page gets its bundled place lists.
iniset=build/release/tests/peers/kv_ini_set
ini=$demo/Kumovar.ini
cp tests/fixtures/weekly/expected/WeatherDlg.cache "$demo/"
cp tests/fixtures/pinpoint/expected/PinpointDlg*.cache "$demo/"
"$iniset" "$ini" SYSTEM BootUpdateCheck 1
"$iniset" "$ini" SYSTEM StartUpDataRec 1
"$iniset" "$ini" SYSTEM StartUpAlreadyRec 0
"$iniset" "$ini" SYSTEM LastUpdateTryDateTime ""
"$iniset" "$ini" SYSTEM BatchLoadWeatherTab 1
"$iniset" "$ini" WEATHER_TAB ComboIndex00 10
# The bundled demo data server answers the program's requests (as its proxy).
if [ -x build/release/tests/peers/kv_fixture_server ]; then
  port=$(bash tools/demo-data-server.sh start "$demo" build/release)
  trap 'bash tools/demo-data-server.sh stop "$demo"' EXIT
  echo "demo: data server on 127.0.0.1:$port"
fi
shot="$demo/screenshot.png"
rm -f "$demo"/screenshot*.png
export KV_AFX_SCREENSHOT="$shot"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  "$demo/Kumovar"
else
  export KV_AFX_SCREENSHOT_EXIT=1
  if command -v xvfb-run > /dev/null; then
    xvfb-run -a -s "-screen 0 1280x1024x24" "$demo/Kumovar"
  else
    QT_QPA_PLATFORM=offscreen "$demo/Kumovar"
  fi
fi
for f in "$demo"/screenshot-*.png; do
  [ -f "$f" ] && echo "demo: screenshot of a dialog as it closed in $f"
done
if [ -f "$shot" ]; then
  echo "demo: screenshot of the main window in $shot"
else
  echo "demo: no screenshot; is Kumovar already running for this user? (a second start only wakes the first)" >&2
fi
