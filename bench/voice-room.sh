# Sourced by the voice benchmarks: corvale-localserver and real clients
# seated at the sample table, each client with a private PulseAudio daemon
# whose default source is the monitor of its null sink "mouth" (what is
# played into "mouth" is what the client's microphone hears) and whose
# default sink is the null sink "speaker" (read back from its monitor).
# The caller sets: build (the build folder) and work (an empty folder of its
# own), then calls voice_room_start; voice_room_stop ends everything.

client="$build/src/corvale"
server="$build/tools/localserver/corvale-localserver"
for tool in "$client" "$server"; do
  [ -x "$tool" ] || { echo "missing $tool: build the corvale and corvale-localserver targets" >&2; exit 1; }
done
for tool in xdotool pulseaudio pactl parec pacat python3; do
  command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 1; }
done
[ -n "${DISPLAY:-}" ] || { echo "no X display: run under xvfb-run" >&2; exit 1; }

declare -A client_pids=()
declare -A pulse_pids=()
server_pid=""

voice_stop_pid() {
  local pid="$1"
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 0
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true
}

voice_room_stop() {
  local name
  for name in "${!client_pids[@]}"; do voice_stop_pid "${client_pids[$name]}"; done
  voice_stop_pid "$server_pid"
  for name in "${!pulse_pids[@]}"; do voice_stop_pid "${pulse_pids[$name]}"; done
}

# The address of a participant's sound server.
pulse_server() { echo "unix:$work/pulse-$1/native"; }

# A private sound server for the participant: its socket, state and runtime
# folders in the work folder, nothing from the user's own daemon.
start_pulse() {
  local name="$1" folder="$work/pulse-$1"
  mkdir -p "$folder/run" "$folder/state"
  PULSE_RUNTIME_PATH="$folder/run" PULSE_STATE_PATH="$folder/state" \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$folder/native" \
    --load="module-null-sink sink_name=speaker" --load="module-null-sink sink_name=mouth" \
    >"$folder.log" 2>&1 &
  pulse_pids[$name]=$!
  local server_address
  server_address="$(pulse_server "$name")"
  for _ in $(seq 100); do pactl --server "$server_address" info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl --server "$server_address" info >/dev/null 2>&1 || { cat "$folder.log" >&2; exit 1; }
  pactl --server "$server_address" set-default-sink speaker
  pactl --server "$server_address" set-default-source mouth.monitor
}

# More arguments go to the server.
start_server() {
  "$server" --data "$work/server" "$@" >"$work/server.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 300); do [ -f "$work/server/network.conf" ] && break; sleep 0.1; done
  [ -f "$work/server/network.conf" ] || { cat "$work/server.log" >&2; exit 1; }
}

# Waits (bounded) until the server's log holds the text; false when it
# never does.
server_said() {
  local text="$1" seconds="${2:-20}"
  for _ in $(seq $((seconds * 10))); do
    grep -q -- "$text" "$work/server.log" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# The road the participants' sound takes: "UDP" once the server
# acknowledged a keep-alive on each one's audio link (a client opens its UDP
# road with its first keep-alive, five seconds after its link opened, and
# sends its sound by UDP from then on), "TCP" when it does not within the
# bound.
voice_road() {
  local name
  for name in "$@"; do
    server_said "audio link of $name@corvale.local: keep-alive acknowledged" 20 || { echo TCP; return 0; }
  done
  echo UDP
}

# Lines of the participant's log holding the text.
count_lines() {
  local count
  count=$(grep -c -- "$2" "$work/client-$1.log" 2>/dev/null) || true
  echo "${count:-0}"
}

# Waits (bounded) until the participant's log holds the text more than
# that many times.
wait_for() {
  local name="$1" text="$2" before="${3:-0}"
  for _ in $(seq 600); do
    [ "$(count_lines "$name" "$text")" -gt "$before" ] && return 0
    kill -0 "${client_pids[$name]}" 2>/dev/null || break
    sleep 0.1
  done
  echo "$name never printed \"$text\"" >&2
  tail -20 "$work/client-$name.log" >&2
  return 1
}

# Gives the keyboard to the participant's window whose title starts with
# the text, then types into it (keys given with --key are pressed).
type_in() {
  local name="$1" title="$2" window
  shift 2
  window=""
  for _ in $(seq 300); do
    window=$(xdotool search --all --onlyvisible --pid "${client_pids[$name]}" --name "^$title" 2>/dev/null | head -1)
    [ -n "$window" ] && break
    kill -0 "${client_pids[$name]}" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "$name shows no window \"$title\"" >&2; tail -20 "$work/client-$name.log" >&2; return 1; }
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  while [ $# -gt 0 ]; do
    if [ "$1" = --key ]; then
      xdotool key "$2"
      shift 2
    else
      xdotool type --delay 20 "$1"
      shift
    fi
  done
}

# Starts the participant's client with its own sound server, signs in with
# the address and joins the sample table; the microphone question is
# answered yes (on) or no (off).
seat() {
  local name="$1" address="$2" microphone="$3" home="$work/home-$1"
  mkdir -p "$home/data/corvale/CustomConf" "$home/machine"
  cp "$work/server/network.conf" "$home/data/corvale/CustomConf/network.conf"
  local logins panels sessions asked answered exists
  logins=$(count_lines "$name" "UI Vorlequin > login panel shown")
  panels=$(count_lines "$name" "UI Vorlequin > join panel shown")
  sessions=$(count_lines "$name" "Sample > session started")
  asked=$(count_lines "$name" "Sample > microphone asked")
  answered=$(count_lines "$name" "Sample > microphone $microphone")
  exists=$(count_lines "$name" "/api/users/exists > http result")
  env HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
    CORVALE_MACHINE_DIR="$home/machine/" QT_LOGGING_RULES="corvale.log.debug=true" \
    PULSE_SERVER="$(pulse_server "$name")" MESA_GL_VERSION_OVERRIDE=2.1 LC_ALL=C.UTF-8 LANG=C.UTF-8 \
    "$client" >>"$work/client-$name.log" 2>&1 &
  client_pids[$name]=$!
  wait_for "$name" "UI Vorlequin > login panel shown" "$logins"
  type_in "$name" corvale "$address" --key Return
  wait_for "$name" "/api/users/exists > http result" "$exists"
  type_in "$name" corvale corvale --key Return
  wait_for "$name" "UI Vorlequin > join panel shown" "$panels"
  type_in "$name" corvale SALON1 --key Return
  wait_for "$name" "Sample > session started" "$sessions"
  # The question comes when the settings ask for it; without it the
  # settings decided.
  sleep 1
  if [ "$(count_lines "$name" "Sample > microphone asked")" -gt "$asked" ]; then
    if [ "$microphone" = on ]; then
      type_in "$name" "corvale - Microphone" --key Return
    else
      type_in "$name" "corvale - Microphone" --key Escape
    fi
    wait_for "$name" "Sample > microphone $microphone" "$answered"
  fi
}
