#!/usr/bin/env bash
# Mouth-to-ear delay of the room's voice between two real clients seated at
# the sample table of corvale-localserver, each with a private PulseAudio
# daemon (see voice-room.sh). Tone bursts (1 kHz, 200 ms, 1.5 s apart) are
# played into ann's microphone; bob's loudspeaker is read back. Prints each
# burst's delay, the median and the spread, and the machine's load. Run on an X display with
# xdotool and pulseaudio, for example:
#   xvfb-run -a -s "-screen 0 1280x800x24" bash bench/voice-latency.sh [build dir] [bursts] [keep folder]
# With a keep folder, the clients' and the server's logs and both recordings
# (mouth.raw, ear.raw: 48 kHz mono 16-bit) are copied there. VOICE_ROAD=tcp
# measures the road of a network that blocks UDP (the server answers no
# keep-alive, the sound goes over TCP), for a comparison under the same load.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build/release}"
bursts="${2:-20}"
keep="${3:-}"
work="$(mktemp -d)"
# shellcheck source=bench/voice-room.sh
source bench/voice-room.sh
keep_logs() {
  [ -n "$keep" ] || return 0
  mkdir -p "$keep"
  cp "$work"/client-*.log "$work"/server.log "$work"/*.raw "$keep"/ 2>/dev/null || true
}
trap 'status=$?; voice_room_stop; keep_logs; [ $status -eq 0 ] || tail -n 15 "$work"/client-*.log >&2; rm -rf "$work"' EXIT

start_pulse ann
start_pulse bob
road="${VOICE_ROAD:-udp}"
if [ "$road" = tcp ]; then
  start_server --trace-voice --tcp-media
else
  start_server --trace-voice
fi
seat bob bob@corvale.local off
seat ann ann@corvale.local on
# The room's sound settles: the entry sounds end, the jitter buffers start,
# and the sound takes the road it keeps (by UDP once it opened).
sleep 3
if [ "$road" = tcp ]; then
  echo "road: TCP (asked)"
else
  echo "road: $(voice_road ann bob)"
fi

# What the sound servers hold while the bursts play: ann's capture stream
# and bob's playback stream, their own buffer and the device's, sampled.
sample_latency() {
  while :; do
    pactl --server "$(pulse_server ann)" list source-outputs 2>/dev/null | grep -E 'Buffer Latency|Source Latency' \
      | sed 's/^/ann capture /'
    pactl --server "$(pulse_server bob)" list sink-inputs 2>/dev/null | grep -E 'Buffer Latency|Sink Latency' \
      | sed 's/^/bob playback /'
    sleep 0.5
  done >"$work/latency.txt"
}
sample_latency &
sampler_pid=$!

python3 bench/voice-bursts.py "$(pulse_server ann)" mouth "$(pulse_server bob)" speaker --bursts "$bursts" \
  --raw "$work" --server-log "$work/server.log" --server-link "Salon audio link of ann@corvale.local"
voice_stop_pid "$sampler_pid"
# The median of each figure, in milliseconds.
python3 - "$work/latency.txt" <<'MEDIANS'
import collections, statistics, sys
figures = collections.defaultdict(list)
for line in open(sys.argv[1]):
    words = line.split()
    if len(words) >= 5 and words[4].isdigit():
        figures[" ".join(words[:4]).rstrip(":")].append(int(words[4]) / 1000)
for name in sorted(figures):
    print("%s: median %.1f ms over %d samples" % (name, statistics.median(figures[name]), len(figures[name])))
MEDIANS
echo "load: $(uptime | sed 's/.*load average: //')"
