#!/usr/bin/env bash
# Installs what is missing, builds the client, its table packages and the
# local deployment, starts corvale-localserver in the background and the
# client pointed at it, and stops the server when the client ends. A client
# that restarts itself (its Sign out starts "corvale /restart" and ends) has
# not ended: the script follows the instance that took its place.
#
# The client keeps its files for these runs in build/run/ (not in your own
# user folder, documents included), so its override file points there and
# nowhere else; each participant seated with --client has a folder of its
# own in build/run/clients/NAME/.
#
# Two variables serve those who already built elsewhere (the tests do):
#   CORVALE_RUN_BUILD_DIR   take the programs of that build folder as they
#                           are: nothing is installed or built
#   CORVALE_RUN_HOME        the folder of the run's files, for build/run/
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  cat <<'EOF'
Usage: bash scripts/run.sh [OPTION]... [-- CLIENT-ARGUMENT...]

Without an option: builds what is needed, starts the local deployment
(corvale-localserver) on 127.0.0.1 and a client pointed at it; the
deployment stops when that client ends, and so do the participants seated
beside it. Sign in as ann@corvale.local, bob@corvale.local or
cleo@corvale.local, password corvale. After the sign-in the deployment's
home package shows the rooms as tiles on a board: a click on one enters it.

  --client NAME     seat another participant: a client with a user folder
                    of its own (build/run/clients/NAME/) against the local
                    deployment a first run.sh started; nothing is built
  --backend HOST    a client against another deployment (HOST[:PORT]);
                    no local deployment is started
  --authority FILE  with --backend: trust this authority (PEM) for a
                    deployment on 127.0.0.1, as the local one writes it;
                    by default the local deployment's own authority
  --rooms FILE      the local deployment serves the accounts and rooms of
                    this file (tools/localserver/rooms.json shows the format)
  --network FILE    a poor network on demand: while FILE holds a number the
                    local deployment answers the media links' round trips
                    that many milliseconds late, while it holds "drop" never
  --no-home-package the local deployment offers no home package: the window
                    shows its own join panel, where a join code enters a room
  -h, --help        this text

Arguments after "--" go to the client.
EOF
}

fail() {
  echo "run.sh: $*" >&2
  echo "Try 'bash scripts/run.sh --help'." >&2
  exit 2
}

backend=""
authority=""
client_name=""
rooms=""
network=""
home_package=1
client_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    -h | --help) usage; exit 0 ;;
    --backend) [ $# -ge 2 ] || fail "--backend needs a host"; backend="$2"; shift 2 ;;
    --backend=*) backend="${1#--backend=}"; shift ;;
    --authority) [ $# -ge 2 ] || fail "--authority needs a file"; authority="$2"; shift 2 ;;
    --authority=*) authority="${1#--authority=}"; shift ;;
    --client) [ $# -ge 2 ] || fail "--client needs a name"; client_name="$2"; shift 2 ;;
    --client=*) client_name="${1#--client=}"; shift ;;
    --rooms) [ $# -ge 2 ] || fail "--rooms needs a file"; rooms="$2"; shift 2 ;;
    --rooms=*) rooms="${1#--rooms=}"; shift ;;
    --network) [ $# -ge 2 ] || fail "--network needs a file"; network="$2"; shift 2 ;;
    --network=*) network="${1#--network=}"; shift ;;
    --no-home-package) home_package=0; shift ;;
    --) shift; client_args+=("$@"); break ;;
    *) fail "unknown argument '$1'" ;;
  esac
done

# The host and the name end up in a JSON file and a folder's name.
if [ -n "$backend" ] && ! [[ "$backend" =~ ^[A-Za-z0-9.-]+(:[0-9]+)?$ ]]; then
  fail "--backend takes HOST or HOST:PORT, not '$backend'"
fi
if [ -n "$client_name" ] && ! [[ "$client_name" =~ ^[A-Za-z0-9_-]+$ ]]; then
  fail "--client takes a name of letters, digits, '-' and '_', not '$client_name'"
fi
[ -z "$client_name" ] || [ -z "$backend" ] || fail "--client and --backend do not go together"
[ -z "$rooms" ] || [ -z "$client_name$backend" ] || fail "--rooms is for the local deployment a first run.sh starts"
[ -z "$authority" ] || [ -n "$backend" ] || fail "--authority goes with --backend"
[ -z "$authority" ] || [ -f "$authority" ] || fail "no authority file '$authority'"
[ -z "$rooms" ] || [ -f "$rooms" ] || fail "no rooms file '$rooms'"
# The server is started from this folder: a relative path must still name
# the file the person meant once the script changed folder.
[ -z "$rooms" ] || rooms="$(cd "$(dirname "$rooms")" && pwd)/$(basename "$rooms")"
[ -z "$network" ] || [ -z "$client_name$backend" ] || fail "--network is for the local deployment a first run.sh starts"
[ -z "$network" ] || network="$(cd "$(dirname "$network")" && pwd)/$(basename "$network")"
[ "$home_package" = 1 ] || [ -z "$client_name$backend" ] || fail "--no-home-package is for the local deployment a first run.sh starts"
[ -z "$authority" ] || authority="$(cd "$(dirname "$authority")" && pwd)/$(basename "$authority")"

if [ -n "${CORVALE_RUN_BUILD_DIR:-}" ]; then
  build="$CORVALE_RUN_BUILD_DIR"
else
  preset="${CORVALE_RUN_PRESET:-release}"
  build="build/$preset"
  # A participant seated beside a running deployment uses the programs that
  # deployment's run built: a second build would fight the first.
  if [ -z "$client_name" ]; then
    bash scripts/install-deps.sh
    cmake --preset "$preset" -DCORVALE_BUILD_BENCH=OFF >/dev/null
    targets=(corvale)
    [ -n "$backend" ] || targets+=(corvale-localserver)
    cmake --build --preset "$preset" -j "$(nproc)" --target "${targets[@]}"
  fi
fi
client="$build/src/corvale"
server="$build/tools/localserver/corvale-localserver"
[ -x "$client" ] || fail "no client at $client: run 'bash scripts/run.sh' once first"

run="${CORVALE_RUN_HOME:-$PWD/build/run}"
server_data="$run/localserver"
server_pid_file="$run/localserver.pid"
home="$run"
[ -z "$client_name" ] || home="$run/clients/$client_name"
export XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache"
export CORVALE_MACHINE_DIR="$home/machine/"
custom="$XDG_DATA_HOME/corvale/CustomConf"
mkdir -p "$custom" "$CORVALE_MACHINE_DIR"
# The client writes its exports, saved meetings and customisation into the
# desktop's documents folder and takes pictures from its pictures folder,
# which the settings folder's user-dirs.dirs names, else HOME's own: this
# person's folder of the run holds its own two, so no run reaches into the
# user's documents and no two participants share a folder.
mkdir -p "$home/Documents" "$home/Pictures" "$XDG_CONFIG_HOME"
printf 'XDG_DOCUMENTS_DIR="%s"\nXDG_PICTURES_DIR="%s"\n' "$home/Documents" "$home/Pictures" \
  >"$XDG_CONFIG_HOME/user-dirs.dirs"

server_pid=""
client_pid=""
# Every client of this run carries the run's mark in its environment, and so
# does the instance a client starts in its own place on Sign out: that is how
# the script knows the run's client from any other corvale on the machine.
mark="$$-$(date +%s%N)"
export CORVALE_RUN_MARK="$mark"
client_exe="$(readlink -f "$client")"
# Why the local deployment ended, for the participants seated beside it.
ended_file="$run/localserver.ended"
ending="its run.sh ended"
# Ends a process of this run: SIGTERM, then SIGKILL past five seconds.
stop() {
  local pid="$1"
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 0
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true
}
# The processes of the run's client that still run (no zombie): the one the
# script started, or the instance that took its place.
run_clients() {
  local pid
  for pid in /proc/[0-9]*; do
    pid="${pid#/proc/}"
    # A test of the file itself: no process started per process listed.
    [ "/proc/$pid/exe" -ef "$client_exe" ] || continue
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "CORVALE_RUN_MARK=$mark" && echo "$pid"
  done
  return 0
}
# Whether that process is still the run's client and not a zombie.
client_runs() {
  [ -n "$1" ] && [ "/proc/$1/exe" -ef "$client_exe" ]
}
stop_clients() {
  local pid
  stop "$client_pid"
  for pid in $(run_clients); do stop "$pid"; done
}
finish() {
  # The clients first, so none outlives the server it was pointed at.
  stop_clients
  if [ -n "$server_pid" ]; then
    echo "$ending" >"$ended_file"
    stop "$server_pid"
    rm -f "$server_pid_file"
  fi
}
trap finish EXIT
trap 'ending="its run.sh was interrupted"; exit 130' INT
trap 'ending="its run.sh was stopped"; exit 143' TERM

# Whether the deployment offers its home package, for the participants seated
# beside it.
home_offered_file="$run/localserver.home-package"
# A client folder keeps the home package it fetched once as its main
# package, and would show it again against a deployment that offers none:
# such a run starts the client on the main package the build ships, which
# the client copies back in place of the one removed.
keep_shipped_main_package() {
  local fetched="$XDG_DATA_HOME/corvale/vrzek.dat"
  local shipped="$build/src/vrzek.dat"
  if [ -f "$fetched" ] && [ -f "$shipped" ] && ! cmp -s "$fetched" "$shipped"; then
    rm -f "$fetched"
    echo "run.sh: no home package: this client's folder goes back to the main package the build ships."
  fi
}

# Whether the local deployment a first run.sh started still runs.
deployment_runs() {
  local pid
  pid="$(cat "$server_pid_file" 2>/dev/null || true)"
  [ -n "$pid" ] && [ -f "$server_data/network.conf" ] && kill -0 "$pid" 2>/dev/null \
    && [ "$(readlink -f "/proc/$pid/exe" 2>/dev/null)" = "$(readlink -f "$server")" ]
}

if [ -n "$backend" ]; then
  # A deployment on this machine is reached over TLS through its own
  # authority, which the client trusts for 127.0.0.1 alone.
  case "$backend" in
    127.0.0.1:* | 127.0.0.1 | localhost:* | localhost)
      [ -n "$authority" ] || [ ! -f "$server_data/ca.pem" ] || authority="$server_data/ca.pem" ;;
  esac
  if [ -n "$authority" ]; then
    printf '{ "hosts": "%s", "local_authority": "%s" }\n' "$backend" "$authority" >"$custom/network.conf"
  else
    printf '{ "hosts": "%s" }\n' "$backend" >"$custom/network.conf"
  fi
elif [ -n "$client_name" ]; then
  deployment_runs || fail "no local deployment runs: start 'bash scripts/run.sh' in another terminal first"
  cp "$server_data/network.conf" "$custom/network.conf"
  [ "$(cat "$home_offered_file" 2>/dev/null || echo 1)" = 1 ] || keep_shipped_main_package
  echo "A client for $client_name beside the local deployment (files in $home)."
else
  deployment_runs && fail "a local deployment already runs: seat another participant with --client NAME"
  [ -x "$server" ] || fail "no corvale-localserver at $server"
  log="$run/localserver.log"
  rm -f "$server_data/network.conf" "$ended_file"
  server_args=(--data "$server_data")
  [ -z "$rooms" ] || server_args+=(--rooms "$rooms")
  [ -z "$network" ] || server_args+=(--network "$network")
  [ "$home_package" = 0 ] || server_args+=(--home-package)
  "$server" "${server_args[@]}" >"$log" 2>&1 &
  server_pid=$!
  echo "$server_pid" >"$server_pid_file"
  # The server writes the client's override file once it listens, and says
  # it is ready once it has listed its rooms.
  for _ in $(seq 300); do
    [ -f "$server_data/network.conf" ] && grep -q "ready: backend" "$log" && break
    kill -0 "$server_pid" 2>/dev/null || { cat "$log"; echo "corvale-localserver stopped" >&2; exit 1; }
    sleep 0.1
  done
  [ -f "$server_data/network.conf" ] || { cat "$log"; echo "corvale-localserver did not start" >&2; exit 1; }
  cp "$server_data/network.conf" "$custom/network.conf"
  echo "$home_package" >"$home_offered_file"
  [ "$home_package" = 1 ] || keep_shipped_main_package
  echo "corvale-localserver runs (log: $log). Sign in as ann@corvale.local, password corvale."
  echo "Rooms and join codes:"
  sed -n 's/^[0-9:.]* room \([^ ]*\) join code \([^ ]*\) .*/  \2  (\1)/p' "$log"
  echo "Seat another participant with: bash scripts/run.sh --client bob"
fi

# In the background, so a signal to this script reaches the trap at once.
"$client" "${client_args[@]}" &
client_pid=$!
# A participant seated beside the deployment learns when it ends: a window
# left at a deployment that is gone would only fail.
if [ -n "$client_name" ]; then
  (
    # The client started is followed until its program runs, then any
    # client of the run.
    while deployment_runs && { kill -0 "$client_pid" 2>/dev/null || [ -n "$(run_clients)" ]; }; do sleep 1; done
    clients="$(run_clients)"
    if [ -n "$clients" ]; then
      why="$(cat "$ended_file" 2>/dev/null || true)"
      [ -n "$why" ] || why="corvale-localserver stopped"
      echo "run.sh: the local deployment ended ($why); this client stops too." >&2
      for pid in $clients; do kill -TERM "$pid" 2>/dev/null || true; done
    fi
  ) &
fi
status=0
wait "$client_pid" || status=$?
# A client that restarted itself started its successor before it ended: the
# run goes on with that one, which is not this script's child (its status
# is not known).
while :; do
  # The first of them, taken without a pipe: a client starts a second
  # process of its program (its OpenGL probe) as it starts, and "head"
  # leaving before the list's second line would end the list by SIGPIPE,
  # and with it, under pipefail, this script and the run.
  next="$(run_clients)"
  next="${next%%$'\n'*}"
  [ -n "$next" ] || break
  echo "run.sh: the client restarted itself (process $next); the run goes on with it."
  client_pid="$next"
  status=0
  while client_runs "$client_pid"; do sleep 0.5; done
done
client_pid=""
if [ -z "$client_name$backend" ]; then
  ending="its first client was closed"
  echo "run.sh: the client ended; the local deployment stops."
fi
exit "$status"
