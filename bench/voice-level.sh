#!/usr/bin/env bash
# How loud a spoken voice reaches the listener: two real clients seated at
# the sample table of corvale-localserver, each with a private PulseAudio
# daemon (see voice-room.sh). A sentence spoken by espeak-ng, its loudest
# sample at -6 dBFS, is played into ann's microphone; ann's microphone and
# bob's loudspeaker are read back, and the level of each is printed (energy
# over the whole recording, and the loudest millisecond peaks) with the
# loudspeaker's against the microphone's in dB. With the default volumes
# (70 %, 3.1 dB each) the loudspeaker is about 6.5 dB below the
# microphone; the processing and the codec take a few tenths. Run on an X display
# with xdotool, pulseaudio, espeak-ng and sox, for example:
#   xvfb-run -a -s "-screen 0 1280x800x24" bash bench/voice-level.sh [build dir] [keep folder]
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build/release}"
keep="${2:-}"
work="$(mktemp -d)"
for tool in espeak-ng sox parec; do
  command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 1; }
done
# shellcheck source=bench/voice-room.sh
source bench/voice-room.sh
recorders=()
stop_all() {
  local pid
  for pid in "${recorders[@]}"; do voice_stop_pid "$pid"; done
  voice_room_stop
}
keep_files() {
  [ -n "$keep" ] || return 0
  mkdir -p "$keep"
  cp "$work"/client-*.log "$work"/server.log "$work"/*.raw "$keep"/ 2>/dev/null || true
}
trap 'status=$?; stop_all; keep_files; [ $status -eq 0 ] || tail -n 15 "$work"/client-*.log >&2; rm -rf "$work"' EXIT

espeak-ng -w "$work/spoken.wav" "Every word is heard whole when the voice arrives at its level. \
The listener hears the talker about as loud as the talker spoke, in a quiet room or a busy one, \
from the first word of the meeting to the last."
sox "$work/spoken.wav" -r 48000 -c 1 -b 16 -e signed-integer -t raw "$work/voice.raw" gain -n -6 pad 1 2

start_pulse ann
start_pulse bob
start_server
seat bob bob@corvale.local off
seat ann ann@corvale.local on
# The room's sound settles: the entry sounds end and the jitter buffers start.
sleep 3

parec --server "$(pulse_server ann)" --device mouth.monitor --raw --format=s16le --rate=48000 --channels=1 \
  >"$work/mouth.raw" &
recorders+=($!)
parec --server "$(pulse_server bob)" --device speaker.monitor --raw --format=s16le --rate=48000 --channels=1 \
  >"$work/ear.raw" &
recorders+=($!)
sleep 0.5
pacat --server "$(pulse_server ann)" --device mouth --raw --format=s16le --rate=48000 --channels=1 <"$work/voice.raw"
# What the listener still hears of the last words.
sleep 1.5
for pid in "${recorders[@]}"; do voice_stop_pid "$pid"; done
recorders=()

python3 - "$work/mouth.raw" "$work/ear.raw" <<'LEVELS'
import array, math, sys

def level(path):
    samples = array.array("h")
    with open(path, "rb") as raw:
        data = raw.read()
    samples.frombytes(data[:len(data) // 2 * 2])
    energy = sum(s * s for s in samples)
    peaks = sorted(max(abs(s) for s in samples[i:i + 48]) for i in range(0, len(samples) - 47, 48))
    loud = peaks[int(len(peaks) * 0.99)] if peaks else 0
    return energy, max((abs(s) for s in samples), default=0), loud

mouth = level(sys.argv[1])
ear = level(sys.argv[2])
for name, (energy, peak, loud) in (("microphone", mouth), ("loudspeaker", ear)):
    print("%s: peak %d, 99th percentile of the millisecond peaks %d" % (name, peak, loud))
if mouth[0] > 0 and ear[0] > 0:
    print("loudspeaker against microphone: %.1f dB" % (10 * math.log10(ear[0] / mouth[0])))
else:
    print("nothing heard")
LEVELS
echo "load: $(uptime | sed 's/.*load average: //')"
