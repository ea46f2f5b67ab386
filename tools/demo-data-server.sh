#!/usr/bin/env bash
# The demo data server: the fixture data server on loopback, serving every
# fixture tree of tests/fixtures and then the demo data trees given (their
# routes replace fixture routes of the same path), with the demo program
# folder's proxy settings pointed at it (all data requests then arrive as
# proxy requests).
#
#   tools/demo-data-server.sh start DEMO_DIR [BUILD_DIR [DATA_DIR...]]   prints the port
#   tools/demo-data-server.sh stop DEMO_DIR
#
# BUILD_DIR is the build folder holding tests/peers (default build/release);
# tools/demo.sh makes its DATA_DIR with tests/fixtures/demo/make-demo-data.py.
# The server's process id and port are kept in DEMO_DIR/data-server.pid and
# DEMO_DIR/data-server.port, its request log in DEMO_DIR/data-server.log.
set -euo pipefail
cd "$(dirname "$0")/.."
cmd=${1:-}
demo=${2:-}
build=${3:-build/release}
shift $(($# < 3 ? $# : 3))
data=("$@")
if [ -z "$cmd" ] || [ -z "$demo" ]; then
  echo "usage: $0 start|stop DEMO_DIR [BUILD_DIR [DATA_DIR...]]" >&2
  exit 2
fi
pidfile=$demo/data-server.pid
portfile=$demo/data-server.port

# Ends the recorded server by its id, only while that id is still the server
# (a stale file of an earlier run may name a process that reused the id).
stop() {
  if [ -f "$pidfile" ]; then
    pid=$(cat "$pidfile")
    if { tr '\0' ' ' < "/proc/$pid/cmdline"; } 2>/dev/null | grep -q kv_fixture_server; then
      kill "$pid" 2>/dev/null || true
    fi
    rm -f "$pidfile" "$portfile"
  fi
}

case "$cmd" in
  start)
    mkdir -p "$demo"
    stop
    server=$build/tests/peers/kv_fixture_server
    iniset=$build/tests/peers/kv_ini_set
    for exe in "$server" "$iniset"; do
      [ -x "$exe" ] || { echo "demo-data-server: $exe has not been built" >&2; exit 1; }
    done
    rm -f "$portfile"
    "$server" --bind 127.0.0.1 --port 0 --port-file "$portfile" --log "$demo/data-server.log" \
      tests/fixtures "${data[@]}" >/dev/null &
    echo $! > "$pidfile"
    for _ in $(seq 100); do
      [ -s "$portfile" ] && break
      kill -0 "$(cat "$pidfile")" 2>/dev/null || { echo "demo-data-server: the server did not start" >&2; exit 1; }
      sleep 0.05
    done
    [ -s "$portfile" ] || { echo "demo-data-server: no port after 5 s" >&2; stop; exit 1; }
    port=$(cat "$portfile")
    ini=$demo/Kumovar.ini
    "$iniset" "$ini" PROXY UseProxyFlag 1
    "$iniset" "$ini" PROXY ProxyServerName 127.0.0.1
    "$iniset" "$ini" PROXY ProxyServerPort "$port"
    "$iniset" "$ini" PROXY ProxyUserId ""
    echo "$port"
    ;;
  stop)
    stop
    ;;
  *)
    echo "usage: $0 start|stop DEMO_DIR [BUILD_DIR [DATA_DIR...]]" >&2
    exit 2
    ;;
esac
