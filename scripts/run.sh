#!/usr/bin/env bash
# Installs what is missing, builds the client, its table packages and the
# local deployment, starts corvale-localserver in the background and the
# client pointed at it, and stops the server when the client ends.
#
#   bash scripts/run.sh                   the local deployment on 127.0.0.1
#   bash scripts/run.sh --backend HOST    a real deployment (HOST[:PORT])
#
# The client keeps its files for these runs in build/run/ (not in your own
# user folder), so its override file points there and nowhere else. Other
# arguments go to the client.
#
# Two variables serve those who already built elsewhere (the tests do):
#   CORVALE_RUN_BUILD_DIR   take the programs of that build folder as they
#                           are: nothing is installed or built
#   CORVALE_RUN_HOME        the folder of the run's files, for build/run/
set -euo pipefail
cd "$(dirname "$0")/.."

backend=""
client_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --backend) backend="${2:?--backend needs a host}"; shift 2 ;;
    --backend=*) backend="${1#--backend=}"; shift ;;
    *) client_args+=("$1"); shift ;;
  esac
done

if [ -n "${CORVALE_RUN_BUILD_DIR:-}" ]; then
  build="$CORVALE_RUN_BUILD_DIR"
else
  bash scripts/install-deps.sh
  preset="${CORVALE_RUN_PRESET:-release}"
  build="build/$preset"
  cmake --preset "$preset" -DCORVALE_BUILD_BENCH=OFF >/dev/null
  targets=(corvale)
  [ -n "$backend" ] || targets+=(corvale-localserver)
  cmake --build --preset "$preset" -j "$(nproc)" --target "${targets[@]}"
fi
client="$build/src/corvale"
server="$build/tools/localserver/corvale-localserver"

run="${CORVALE_RUN_HOME:-$PWD/build/run}"
export XDG_DATA_HOME="$run/data" XDG_CONFIG_HOME="$run/config" XDG_CACHE_HOME="$run/cache"
export CORVALE_MACHINE_DIR="$run/machine/"
custom="$XDG_DATA_HOME/corvale/CustomConf"
mkdir -p "$custom" "$CORVALE_MACHINE_DIR"

server_pid=""
client_pid=""
# Ends a process of this run: SIGTERM, then SIGKILL past five seconds.
stop() {
  local pid="$1"
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 0
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true
}
# The client first, so it never outlives the server it was pointed at.
trap 'stop "$client_pid"; stop "$server_pid"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if [ -n "$backend" ]; then
  printf '{ "hosts": "%s" }\n' "$backend" >"$custom/network.conf"
else
  server_data="$run/localserver"
  log="$run/localserver.log"
  rm -f "$server_data/network.conf"
  "$server" --data "$server_data" >"$log" 2>&1 &
  server_pid=$!
  # The server writes the client's override file once it listens.
  for _ in $(seq 300); do
    [ -f "$server_data/network.conf" ] && break
    kill -0 "$server_pid" 2>/dev/null || { cat "$log"; echo "corvale-localserver stopped" >&2; exit 1; }
    sleep 0.1
  done
  [ -f "$server_data/network.conf" ] || { cat "$log"; echo "corvale-localserver did not start" >&2; exit 1; }
  cp "$server_data/network.conf" "$custom/network.conf"
  echo "corvale-localserver runs (log: $log). Sign in as ann@corvale.local, password corvale."
fi

# In the background, so a signal to this script reaches the trap at once.
"$client" "${client_args[@]}" &
client_pid=$!
status=0
wait "$client_pid" || status=$?
client_pid=""
exit "$status"
