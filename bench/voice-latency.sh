#!/usr/bin/env bash
# Mouth-to-ear delay of the room's voice between two real clients seated at
# the sample table of corvale-localserver, each with a private PulseAudio
# daemon (see voice-room.sh). Tone bursts (1 kHz, 200 ms, 1.5 s apart) are
# played into ann's microphone; bob's loudspeaker is read back. Prints each
# burst's delay, the median and the spread, and the machine's load. Run on an X display with
# xdotool and pulseaudio, for example:
#   xvfb-run -a -s "-screen 0 1280x800x24" bash bench/voice-latency.sh [build dir] [bursts]
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build/release}"
bursts="${2:-20}"
work="$(mktemp -d)"
# shellcheck source=bench/voice-room.sh
source bench/voice-room.sh
trap 'status=$?; voice_room_stop; [ $status -eq 0 ] || tail -n 15 "$work"/client-*.log >&2; rm -rf "$work"' EXIT

start_pulse ann
start_pulse bob
start_server
seat bob bob@corvale.local off
seat ann ann@corvale.local on
# The room's sound settles: the entry sounds end, the jitter buffers start.
sleep 3

python3 bench/voice-bursts.py "$(pulse_server ann)" mouth "$(pulse_server bob)" speaker --bursts "$bursts"
echo "load: $(uptime | sed 's/.*load average: //')"
