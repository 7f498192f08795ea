#!/usr/bin/env bash
# CPU of the sound path at rest: ann seated at the sample table of
# corvale-localserver with bob beside her, each client with a private
# PulseAudio daemon (see voice-room.sh). Measures ann's client over the
# window: nobody speaking with her microphone on, bob speaking without a
# pause (a tone played into his microphone) while she listens, then nobody
# speaking with her microphone off. Prints the share of one core, the
# threads that took most, the context switches a second of each thread
# (voluntary and not) and their total, and the
# machine's load. Fails when a window with nobody speaking switches more
# often than CORVALE_REST_SWITCHES a second (default 250): at rest the sound
# path wakes at the device's pace and nothing else beside the tick wakes on
# a clock of its own. The count does not depend on the machine's speed; pin
# it to two cores with taskset on a busy machine. Run on an X display with
# xdotool and pulseaudio, for example:
#   xvfb-run -a -s "-screen 0 1280x800x24" bash bench/voice-rest-cpu.sh [build dir] [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build/release}"
seconds="${2:-60}"
work="$(mktemp -d)"
# shellcheck source=bench/voice-room.sh
source bench/voice-room.sh
player_pid=""
trap 'voice_stop_pid "$player_pid"; voice_room_stop; rm -rf "$work"' EXIT

switch_bound="${CORVALE_REST_SWITCHES:-250}"
failed=0

# Jiffies of user and system time of the process, and of each thread with
# its context switches (voluntary and not): name, tid, jiffies, switches.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
thread_ticks() {
  local pid="$1" task stat name switches
  for task in /proc/"$pid"/task/*; do
    stat=$(cat "$task/stat" 2>/dev/null) || continue
    switches=$(awk '/^(non)?voluntary_ctxt_switches:/ { n += $2 } END { print n + 0 }' "$task/status" 2>/dev/null) ||
      continue
    name=${stat#*(}
    name=${name%)*}
    # shellcheck disable=SC2086
    set -- ${stat##*) }
    printf '%s\t%s\t%d\t%d\n' "$name" "${task##*/}" $((${12} + ${13})) "$switches"
  done
}

# The label, the participant (ann by default), and "rest" when the window
# is held to the bound of context switches.
measure() {
  local label="$1" pid="${client_pids[${2:-ann}]}" rest="${3:-}" hz before after total
  hz=$(getconf CLK_TCK)
  sleep 3
  thread_ticks "$pid" | sort >"$work/threads-before"
  before=$(cpu_ticks "$pid")
  sleep "$seconds"
  after=$(cpu_ticks "$pid")
  thread_ticks "$pid" | sort >"$work/threads-after"
  awk -v l="$label" -v u="$((after - before))" -v hz="$hz" -v s="$seconds" \
    'BEGIN { printf "%-40s %6.2f %% of one core over %d s\n", l, 100 * u / hz / s, s }'
  # The busiest threads, by name (threads of one name summed).
  awk -F'\t' -v hz="$hz" -v s="$seconds" 'FNR == NR { t[$1] -= $3; next } { t[$1] += $3 }
    END { for (n in t) if (t[n] > 0) printf "    %6.2f %%  %s\n", 100 * t[n] / hz / s, n }' \
    "$work/threads-before" "$work/threads-after" | sort -rn | head -6
  # Context switches a second of each thread (its name and id) that woke
  # at least once a second; a thread that started within the window counts
  # from nothing, one that ended is left out.
  awk -F'\t' -v s="$seconds" 'FNR == NR { b[$2] = $4; next }
    { r = ($4 - b[$2]) / s; if (r >= 1) printf "    %7.1f /s  %s (%s)\n", r, $1, $2 }' \
    "$work/threads-before" "$work/threads-after" | sort -rn
  total=$(awk -F'\t' -v s="$seconds" 'FNR == NR { b[$2] = $4; next } { t += $4 - b[$2] }
    END { printf "%d", t / s + 0.5 }' "$work/threads-before" "$work/threads-after")
  echo "    context switches: $total /s over all threads"
  if [ "$rest" = rest ] && [ "$total" -gt "$switch_bound" ]; then
    echo "    FAIL: more than $switch_bound context switches a second at rest" >&2
    failed=1
  fi
  echo "    load: $(uptime | sed 's/.*load average: //')"
}

start_pulse ann
start_pulse bob
start_server
seat bob bob@corvale.local on
seat ann ann@corvale.local on
measure "microphone on, nobody speaking" ann rest

# Bob speaks without a pause: a tone into his microphone.
# The generator ends quietly when the player it feeds is stopped.
python3 -c '
import math, os, signal, struct, sys
signal.signal(signal.SIGPIPE, signal.SIG_DFL)
tone = struct.pack("<4800h", *[int(8000 * math.sin(2 * math.pi * 440 * i / 48000)) for i in range(4800)])
out = sys.stdout.buffer
while True:
    out.write(tone)
' | pacat --server "$(pulse_server bob)" --device mouth --raw --format=s16le --rate=48000 --channels=1 &
player_pid=$!
echo "road: $(voice_road bob ann)"
measure "microphone on, listening to bob"
voice_stop_pid "$player_pid"
player_pid=""

# Cleo takes ann's place (a client of its own, its microphone off).
voice_stop_pid "${client_pids[ann]}"
unset 'client_pids[ann]'
start_pulse cleo
seat cleo cleo@corvale.local off
measure "microphone off, nobody speaking" cleo rest
exit "$failed"
