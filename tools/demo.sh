#!/usr/bin/env bash
# The demo: builds the programs and the demo data, makes a fresh program
# folder (build/demo, or $KV_DEMO_DIR) with the three programs and what the
# build puts beside them, and starts Kumovar three times against the demo data
# server (tools/demo-data-server.sh), under Xvfb (or Qt's offscreen
# platform when xvfb-run is missing), each start playing a script of user
# steps (afx/AfxScript.h):
#  1. the first start (tools/demo/first-start.steps): every category settings
#     dialog fetches its area list from the server and is saved as a picture;
#  2. the second (tools/demo/choose-areas.steps): the user picks an area on
#     each page;
#  3. the demo (tools/demo/tour.steps): the start-up batch retrieval fetches
#     every category, then each of the twelve pages and the main dialogs are
#     saved as pictures, and the program ends.
# The pictures are left in the program folder as page-*.png and dialog-*.png.
# With a display, Kumovar is then started there on the same folder to try.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash tools/setup.sh
cmake --preset release > /dev/null
cmake --build --preset release -j "${KV_JOBS:-$(nproc)}"
build=$root/build/release
for exe in kumovar/Kumovar kvtimer/KVtimer updater/Updater tests/peers/kv_fixture_server tests/peers/kv_ini_set; do
  [ -x "$build/$exe" ] || { echo "demo: $build/$exe has not been built" >&2; exit 1; }
done

# A fresh folder each time, so the demo is a first start. A folder of one's
# own choosing is cleared only when the demo made it (it holds .kv-demo) or
# it is empty.
demo=${KV_DEMO_DIR:-$root/build/demo}
if [ -n "${KV_DEMO_DIR:-}" ] && [ -d "$demo" ] && [ -n "$(ls -A "$demo")" ] && [ ! -e "$demo/.kv-demo" ]; then
  echo "demo: $demo is not empty and not a demo folder; choose another KV_DEMO_DIR" >&2
  exit 1
fi
bash tools/demo-data-server.sh stop "$demo"
rm -rf "$demo"
mkdir -p "$demo"
touch "$demo/.kv-demo"

# The three programs and every file the build puts beside them (the lists
# that ship with the programs), so the start-menu and resident-scheduler
# commands point at programs that are there.
for dir in kumovar kvtimer updater; do
  find "$build/$dir" -maxdepth 1 -type f ! -name '*.a' ! -name '*.cmake' -exec cp {} "$demo/" \;
done
[ -f "$demo/AnimeCmb1.cache" ] || echo "demo: no rain-animation region list (AnimeCmb1.cache) beside the program" >&2

# The demo data: pictures drawn by our own script, and the routes of the
# pictures whose names carry the date and time of the request.
data=$root/build/demo-data
/usr/bin/python3 tests/fixtures/demo/make-demo-data.py "$data" "$demo/AnimeCmb1.cache"

port=$(bash tools/demo-data-server.sh start "$demo" build/release "$data")
trap 'bash tools/demo-data-server.sh stop "$demo"' EXIT
echo "demo: data server on 127.0.0.1:$port"

iniset=$build/tests/peers/kv_ini_set
ini=$demo/Kumovar.ini
set_ini() { "$iniset" "$ini" "$@"; }

# Runs Kumovar on the demo folder with a script of steps, from that folder.
play() {
  local steps=$root/tools/demo/$1
  local status=0
  (
    cd "$demo"
    export KV_AFX_SCRIPT=$steps
    if command -v xvfb-run > /dev/null; then
      xvfb-run -a -s "-screen 0 1280x1024x24" "$demo/Kumovar"
    else
      QT_QPA_PLATFORM=offscreen "$demo/Kumovar"
    fi
  ) || status=$?
  if [ "$status" -ne 0 ]; then
    echo "demo: $1 stopped (exit $status); the window it waited on is $demo/script-error.png" >&2
    exit 1
  fi
}

# 1. The first start, without a batch retrieval: the area lists.
set_ini SYSTEM BootUpdateCheck 0
set_ini SYSTEM StartUpDataRec 0
play first-start.steps
# 2. The areas of the pages, picked from those lists.
play choose-areas.steps

# 3. The demo: the start-up batch retrieval of the version and of every
# category, then the pages and dialogs.
set_ini SYSTEM BootUpdateCheck 1
set_ini SYSTEM StartUpDataRec 1
set_ini SYSTEM StartUpAlreadyRec 0
set_ini SYSTEM LastUpdateTryDateTime ""
for category in WeatherTab JpegTab AnimeTab CyosekiTab AmedasTab PinpointTab SpasTab TyphoonTab ShisuTab \
  WarningTab KafunTab CyouipicTab; do
  set_ini SYSTEM "BatchLoad$category" 1
done
play tour.steps

missing=0
for f in $(sed -n 's/^\(shot\|ended [0-9]*\) \([^ ]*\)$/\2/p' tools/demo/first-start.steps tools/demo/tour.steps); do
  [ -f "$demo/$f" ] || { echo "demo: $f is missing" >&2; missing=1; }
done
if [ "$missing" -ne 0 ]; then
  echo "demo: is Kumovar already running for this user? (a second start only wakes the first)" >&2
  exit 1
fi
echo "demo: the pages and dialogs are in $demo:"
(cd "$demo" && ls page-*.png dialog-*.png | sed 's/^/  /')

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "demo: Kumovar runs on $demo until you close it"
  "$demo/Kumovar"
fi
