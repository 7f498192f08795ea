#!/usr/bin/env bash
# CPU an idle client spends, beside corvale-localserver, on the sign-in panel,
# on the home board with the directory's tiles and at the sample table, with
# the OpenGL board (asked for with CORVALE_OPENGL=1, which a software
# rasterizer needs) and with the software one (Mesa refusing the OpenGL
# version the client asks for). A private PulseAudio daemon runs beside it,
# as on a desktop, its default source and sink null sinks: the sound path is
# measured at rest, not missing. Run on an X display with xdotool and
# pulseaudio, for example:
#   xvfb-run -a -s "-screen 0 1280x800x24" bash bench/idle-cpu.sh [build dir] [seconds]
# Prints two lines per case: the share of one core used over the window, and
# over its seconds in which the machine was not stalled; the resident memory.
# CORVALE_BENCH_BOARDS chooses the boards ("opengl software" by default).
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build/debug}"
seconds="${2:-20}"
client="$build/src/corvale"
server="$build/tools/localserver/corvale-localserver"
for tool in "$client" "$server"; do
  [ -x "$tool" ] || { echo "missing $tool: build the corvale and corvale-localserver targets" >&2; exit 1; }
done
for tool in xdotool pulseaudio pactl; do
  command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 1; }
done
[ -n "${DISPLAY:-}" ] || { echo "no X display: run under xvfb-run" >&2; exit 1; }

work="$(mktemp -d)"
server_pid=""
client_pid=""
pulse_pid=""
stop() {
  local pid="$1"
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 0
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true
}
trap 'stop "$client_pid"; stop "$server_pid"; stop "$pulse_pid"; rm -rf "$work"' EXIT

# The private sound server: its socket, state and runtime folders in the
# work folder, nothing from the user's own daemon.
mkdir -p "$work/pulse/run" "$work/pulse/state"
export PULSE_RUNTIME_PATH="$work/pulse/run" PULSE_STATE_PATH="$work/pulse/state"
export PULSE_SERVER="unix:$work/pulse/native"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
  --load="module-native-protocol-unix auth-anonymous=1 socket=$work/pulse/native" \
  --load="module-null-sink sink_name=speaker" --load="module-null-sink sink_name=mouth" \
  >"$work/pulse.log" 2>&1 &
pulse_pid=$!
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null 2>&1 || { cat "$work/pulse.log" >&2; exit 1; }
pactl set-default-sink speaker
pactl set-default-source mouth.monitor

"$server" --data "$work/server" >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 300); do [ -f "$work/server/network.conf" ] && break; sleep 0.1; done
[ -f "$work/server/network.conf" ] || { cat "$work/server.log" >&2; exit 1; }

# Waits until the client printed the text (bounded).
wait_for() {
  for _ in $(seq 300); do
    grep -q "$1" "$work/client.log" && return 0
    kill -0 "$client_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "the client never printed \"$1\"" >&2
  tail -20 "$work/client.log" >&2
  return 1
}

# Jiffies of user and system time of the process.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Jiffies the hypervisor stole from this machine, over all its processors.
steal_ticks() { awk '$1 == "cpu" { print $9; exit }' /proc/stat; }

# Samples the client once a second. On a virtual machine a stalled second is
# charged to the process that resumes, so a second in which the machine lost
# more than a tenth of a processor to steal is dropped from the second figure.
measure() {
  local label="$1" hz second before after stolen_before stolen_after used=0 kept=0 kept_seconds=0
  hz=$(getconf CLK_TCK)
  sleep 3
  before=$(cpu_ticks "$client_pid")
  stolen_before=$(steal_ticks)
  for ((second = 0; second < seconds; second++)); do
    sleep 1
    after=$(cpu_ticks "$client_pid")
    stolen_after=$(steal_ticks)
    used=$((used + after - before))
    if [ $((stolen_after - stolen_before)) -le $((hz / 10)) ]; then
      kept=$((kept + after - before))
      kept_seconds=$((kept_seconds + 1))
    fi
    before=$after
    stolen_before=$stolen_after
  done
  awk -v l="$label" -v u="$used" -v k="$kept" -v ks="$kept_seconds" -v hz="$hz" -v s="$seconds" \
    'BEGIN { printf "%-28s %6.2f %% of one core over %d s; %6.2f %% over the %d s without steal\n", l, 100 * u / hz / s, s, (ks ? 100 * k / hz / ks : 0), ks }'
  memory "$label"
}

# The client's resident memory, its proportional share, its threads and
# whether Mesa's OpenGL driver is mapped into it.
memory() {
  local rss pss threads mesa="no"
  rss=$(awk '$1 == "VmRSS:" { print $2 }' "/proc/$client_pid/status")
  threads=$(awk '$1 == "Threads:" { print $2 }' "/proc/$client_pid/status")
  pss=$(awk '$1 == "Pss:" { print $2 }' "/proc/$client_pid/smaps_rollup")
  grep -qE 'libLLVM|_dri\.so|libgallium|libGLX_mesa' "/proc/$client_pid/maps" && mesa="yes"
  awk -v l="$1" -v r="$rss" -v p="$pss" -v t="$threads" -v m="$mesa" \
    'BEGIN { printf "%-28s %6.1f MB resident, %6.1f MB proportional, %d threads, Mesa mapped: %s\n", l, r / 1024, p / 1024, t, m }'
}

type_in() {
  local window
  window=$(xdotool search --sync --onlyvisible --pid "$client_pid" --name '^corvale' | head -1)
  xdotool windowfocus --sync "$window"
  xdotool type --delay 20 "$1"
  xdotool key Return
}

for board in ${CORVALE_BENCH_BOARDS:-opengl software}; do
  home="$work/home-$board"
  mkdir -p "$home/data/corvale/CustomConf" "$home/machine"
  cp "$work/server/network.conf" "$home/data/corvale/CustomConf/network.conf"
  extra=()
  [ "$board" = opengl ] && extra=(CORVALE_OPENGL=1)
  [ "$board" = software ] && extra=(MESA_GL_VERSION_OVERRIDE=2.1)
  env HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
    CORVALE_MACHINE_DIR="$home/machine/" QT_LOGGING_RULES="corvale.log.debug=true" \
    "${extra[@]}" "$client" >"$work/client.log" 2>&1 &
  client_pid=$!
  wait_for "UI Vorlequin > login panel shown"
  measure "$board, sign-in panel"
  type_in "ann@corvale.local"
  sleep 1
  type_in "corvale"
  wait_for "UI Vorlequin > join panel shown"
  measure "$board, home board"
  type_in "SALON1"
  wait_for "Sample > session started"
  measure "$board, sample table"
  stop "$client_pid"
  client_pid=""
done
