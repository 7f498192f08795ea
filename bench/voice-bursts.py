#!/usr/bin/env python3
"""Mouth-to-ear delay between two sound servers.

Plays tone bursts into a null sink of the speaker's PulseAudio server (the
sink whose monitor the speaking client records as its microphone), records
that monitor and the monitor of the listener's playback sink at once, and
prints, for each burst, the time from its onset at the speaker's microphone
to its onset at the listener's loudspeaker.

Both recordings run on this machine's monotonic clock: each chunk read is
stamped on arrival, and the time of a recording's first sample is the
earliest arrival less the audio it held (a chunk never arrives before its
last sample was rendered), so the two recordings line up to a millisecond
or two whatever their start-up times.

Usage: voice-bursts.py SPEAKER_SERVER SPEAKER_SINK LISTENER_SERVER LISTENER_SINK
                       [--bursts N] [--gap S] [--length MS] [--raw FOLDER]
"""

import argparse
import math
import os
import select
import statistics
import struct
import subprocess
import sys
import time

RATE = 48000
TONE_HZ = 1000
# Envelope blocks of one millisecond.
BLOCK = RATE // 1000


class Recording:
    """A parec process and what it delivered, stamped on arrival."""

    def __init__(self, server, source):
        self.process = subprocess.Popen(
            ["parec", "--server", server, "--device", source, "--raw", "--format=s16le",
             "--rate=%d" % RATE, "--channels=1", "--latency-msec=5"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        os.set_blocking(self.process.stdout.fileno(), False)
        self.data = bytearray()
        # The least of (arrival - seconds of audio received so far).
        self.start = math.inf

    def read(self):
        chunk = self.process.stdout.read()
        now = time.monotonic()
        if chunk:
            self.data += chunk
            self.start = min(self.start, now - (len(self.data) // 2) / RATE)

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=5)

    def samples(self):
        count = len(self.data) // 2
        return struct.unpack("<%dh" % count, bytes(self.data[:count * 2]))


def bursts(count, gap, length_ms):
    """The signal played: a second of silence, then the bursts."""
    tone = [int(16000 * math.sin(2 * math.pi * TONE_HZ * i / RATE)) for i in range(RATE * length_ms // 1000)]
    silence_between = [0] * (int(RATE * gap) - len(tone))
    signal = [0] * RATE
    for _ in range(count):
        signal += tone + silence_between
    signal += [0] * RATE
    return struct.pack("<%dh" % len(signal), *signal)


def envelope(samples):
    """Peak of each millisecond."""
    return [max(abs(s) for s in samples[i:i + BLOCK]) for i in range(0, len(samples) - BLOCK + 1, BLOCK)]


def onsets(samples, quiet_ms=300):
    """Milliseconds where the sound rises above a third of its loudest bursts
    after at least quiet_ms below it."""
    peaks = envelope(samples)
    if not peaks:
        return []
    loud = sorted(peaks)[int(len(peaks) * 0.97)]
    threshold = max(loud / 3, 500)
    found = []
    quiet = quiet_ms
    for ms, peak in enumerate(peaks):
        if peak >= threshold:
            if quiet >= quiet_ms:
                found.append(ms)
            quiet = 0
        else:
            quiet += 1
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("speaker_server")
    parser.add_argument("speaker_sink")
    parser.add_argument("listener_server")
    parser.add_argument("listener_sink")
    parser.add_argument("--bursts", type=int, default=20)
    parser.add_argument("--gap", type=float, default=1.5)
    parser.add_argument("--length", type=int, default=200)
    parser.add_argument("--raw", help="folder where both recordings are kept")
    args = parser.parse_args()

    mouth = Recording(args.speaker_server, args.speaker_sink + ".monitor")
    ear = Recording(args.listener_server, args.listener_sink + ".monitor")
    signal = bursts(args.bursts, args.gap, args.length)
    # Both recordings run before the first burst is played.
    time.sleep(0.5)
    player = subprocess.Popen(
        ["pacat", "--server", args.speaker_server, "--device", args.speaker_sink, "--raw", "--format=s16le",
         "--rate=%d" % RATE, "--channels=1", "--latency-msec=20"],
        stdin=subprocess.PIPE, stderr=subprocess.DEVNULL)
    os.set_blocking(player.stdin.fileno(), False)
    written = 0
    deadline = time.monotonic() + len(signal) / 2 / RATE + 10
    streams = {mouth.process.stdout.fileno(): mouth, ear.process.stdout.fileno(): ear}
    while time.monotonic() < deadline:
        writers = [player.stdin] if written < len(signal) else []
        readable, writable, _ = select.select(list(streams), writers, [], 0.1)
        for fd in readable:
            streams[fd].read()
        if writable:
            try:
                written += os.write(player.stdin.fileno(), signal[written:written + 9600])
            except BlockingIOError:
                pass
            if written >= len(signal):
                player.stdin.close()
        if written >= len(signal) and player.poll() is not None:
            break
    # What the listener still hears of the last burst.
    end = time.monotonic() + 1.5
    while time.monotonic() < end:
        readable, _, _ = select.select(list(streams), [], [], 0.1)
        for fd in readable:
            streams[fd].read()
    if player.poll() is None:
        player.terminate()
    mouth.stop()
    ear.stop()

    spoken = mouth.samples()
    heard = ear.samples()
    if args.raw:
        with open(os.path.join(args.raw, "mouth.raw"), "wb") as out:
            out.write(mouth.data)
        with open(os.path.join(args.raw, "ear.raw"), "wb") as out:
            out.write(ear.data)
    # Onsets on the common clock, in milliseconds.
    # Only the bursts played count: the player's stream may end on a click.
    said = [mouth.start * 1000 + ms for ms in onsets(spoken)][:args.bursts]
    came = [ear.start * 1000 + ms for ms in onsets(heard)]
    delays = []
    for index, at in enumerate(said):
        later = [c for c in came if at < c < at + 1000 * args.gap]
        if later:
            delays.append(later[0] - at)
            print("burst %2d: %4.0f ms" % (index + 1, later[0] - at))
        else:
            print("burst %2d: not heard" % (index + 1))
    if len(said) != args.bursts:
        print("%d bursts found at the speaker's microphone, %d played" % (len(said), args.bursts))
    if not delays:
        print("nothing heard")
        return 1
    print("heard %d of %d; median %.0f ms, spread %.0f ms (%.0f..%.0f), first five %.0f ms, last five %.0f ms"
          % (len(delays), len(said), statistics.median(delays), max(delays) - min(delays), min(delays),
             max(delays), statistics.mean(delays[:5]), statistics.mean(delays[-5:])))
    return 0 if len(delays) == len(said) == args.bursts else 1


if __name__ == "__main__":
    sys.exit(main())
