#!/usr/bin/env bash
# Memory of a client seated at the sample table of corvale-localserver with
# the software board: ann, whose synthetic camera sends her video, and bob
# beside her (see voice-room.sh; its clients draw the board without OpenGL).
# Prints each client's resident memory (VmRSS), its proportional share (Pss)
# and the OpenGL driver's libraries it maps, some seconds after both sat
# down. Fails when a client maps the driver: the software board draws
# nothing with it. Run on
# an X display with xdotool and pulseaudio, for example:
#   xvfb-run -a -s "-screen 0 1280x800x24" bash bench/seated-memory.sh [build dir] [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build/release}"
seconds="${2:-20}"
work="$(mktemp -d)"
# shellcheck source=bench/voice-room.sh
source bench/voice-room.sh
trap 'voice_room_stop; rm -rf "$work"' EXIT

# The camera is read from the user folder's override folder at the start.
camera() {
  local folder="$work/home-$1/data/corvale/CustomConf"
  mkdir -p "$folder"
  printf '{"video_device": "synthetic", "video_colour": "%s", "video_name": "Test camera", "video_id": "synthetic:test", "video_fps": 30}' \
    "$2" >"$folder/media.conf"
}

report() {
  local name="$1" pid="${client_pids[$1]}" rss pss driver
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")
  pss=$(awk '/^Pss:/ { print $2 }' "/proc/$pid/smaps_rollup")
  driver=$(awk '{ print $6 }' "/proc/$pid/maps" |
    grep -E '/(libGLX_mesa|libEGL_mesa|libgallium|libglapi|libLLVM|[a-z0-9_]+_dri\.so)[^/]*$' | sort -u | tr '\n' ' ' || true)
  printf '%s: VmRSS %d kB, Pss %d kB, OpenGL driver mapped: %s\n' "$name" "$rss" "$pss" "${driver:-none}"
  [ -z "$driver" ]
}

start_server
camera ann '#e02020'
seat ann ann@corvale.local off
seat bob bob@corvale.local off
grep -q "Renderer Soft" "$work/client-ann.log" || { echo "ann's board is drawn with OpenGL" >&2; exit 1; }
sleep "$seconds"
status=0
report ann || status=1
report bob || status=1
exit "$status"
