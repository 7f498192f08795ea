#!/usr/bin/env python3
"""Mouth-to-ear delay between two sound servers.

Plays tone bursts into a null sink of the speaker's PulseAudio server (the
sink whose monitor the speaking client records as its microphone), records
that monitor and the monitor of the listener's playback sink at once, and
prints, for each burst, the time from its onset at the speaker's microphone
to its onset at the listener's loudspeaker, and the dips heard inside the
bursts (a playout that ran dry in the words).

Both recordings run on this machine's monotonic clock: each chunk read is
stamped on arrival, and the time of a recording's first sample is the
earliest arrival less the audio it held (a chunk never arrives before its
last sample was rendered), so the two recordings line up to a millisecond
or two whatever their start-up times.

With --server-log, the log of a corvale-localserver started with
--trace-voice, and --server-link, the speaker's audio link as that log names
it, each burst's delay is split where the server took the burst's first
loud sound record: from the microphone to the server (of which the wait for
the record's end, since a record leaves when it is full) and from the server
to the loudspeaker.

Usage: voice-bursts.py SPEAKER_SERVER SPEAKER_SINK LISTENER_SERVER LISTENER_SINK
                       [--bursts N] [--gap S] [--length MS] [--raw FOLDER]
                       [--server-log FILE --server-link TEXT]
"""

import argparse
import math
import os
import re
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
        # (arrival, samples received so far) of each chunk.
        self.arrivals = []
        # The time of the first sample and the sound server's rate as this
        # machine's clock counts it (see fit).
        self.start = math.inf
        self.rate = RATE

    def read(self):
        chunk = self.process.stdout.read()
        now = time.monotonic()
        if chunk:
            self.data += chunk
            self.arrivals.append((now, len(self.data) // 2))
            self.start = min(self.start, now - (len(self.data) // 2) / RATE)

    def fit(self):
        """The sound server's clock drifts against this machine's (a null
        sink runs on its own time base, a tenth of a percent off): a sample
        is placed on the line through the earliest arrivals of the first and
        the last third of the recording, each the least of (arrival - audio
        received) there, so that a long run reads as a short one."""
        if len(self.arrivals) < 6:
            return
        third = len(self.arrivals) // 3
        first = min(self.arrivals[:third], key=lambda a: a[0] - a[1] / RATE)
        last = min(self.arrivals[-third:], key=lambda a: a[0] - a[1] / RATE)
        if last[1] <= first[1]:
            return
        self.rate = (last[1] - first[1]) / (last[0] - first[0])
        self.start = first[0] - first[1] / self.rate

    def at_ms(self, ms):
        """A millisecond of the recording (at the nominal rate) on the
        machine's clock, in milliseconds."""
        return (self.start + ms / 1000 * RATE / self.rate) * 1000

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


def gaps(samples, starts, length_ms):
    """Dips inside the heard bursts: runs of at least 5 ms below a ninth of
    the onset threshold within length_ms of each onset (what a playout that
    ran dry in the words leaves). Returns (dips, their milliseconds, bursts
    with a dip)."""
    peaks = envelope(samples)
    if not peaks:
        return 0, 0, 0
    loud = sorted(peaks)[int(len(peaks) * 0.97)]
    low = max(loud / 3, 500) / 9
    count = total = hit = 0
    for start in starts:
        run = found = 0
        for peak in peaks[start:start + length_ms]:
            if peak < low:
                run += 1
                continue
            if run >= 5:
                found += 1
                total += run
            run = 0
        count += found
        hit += 1 if found else 0
    return count, total, hit


def server_onsets(path, link):
    """The onsets the server logged for the link: (seconds since local
    midnight when the record came, milliseconds of the record after the
    onset)."""
    line = re.compile(r"^(\d\d):(\d\d):(\d\d)\.(\d\d\d) voice: " + re.escape(link)
                      + r": onset at sample (\d+) of (\d+) in sound record")
    found = []
    with open(path, encoding="utf-8", errors="replace") as log:
        for text in log:
            match = line.match(text)
            if match:
                h, m, s, ms, sample, samples = (int(g) for g in match.groups())
                found.append((h * 3600 + m * 60 + s + ms / 1000, (samples - sample) * 1000 / RATE))
    return found


def local_seconds(monotonic, wall_offset):
    """A monotonic time as seconds since local midnight."""
    wall = monotonic + wall_offset
    local = time.localtime(wall)
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec + (wall % 1)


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
    parser.add_argument("--server-log", help="the log of a corvale-localserver tracing the voice")
    parser.add_argument("--server-link", help="the speaker's audio link as the server's log names it")
    args = parser.parse_args()
    wall_offset = time.time() - time.monotonic()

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
    # Onsets on the common clock, in milliseconds, each recording's drift
    # taken out. Only the bursts played count: the player's stream may end
    # on a click.
    mouth.fit()
    ear.fit()
    said = [mouth.at_ms(ms) for ms in onsets(spoken)][:args.bursts]
    heard_onsets = onsets(heard)
    came = [ear.at_ms(ms) for ms in heard_onsets]
    at_server = server_onsets(args.server_log, args.server_link) if args.server_log and args.server_link else None
    delays = []
    splits = []
    for index, at in enumerate(said):
        later = [c for c in came if at < c < at + 1000 * args.gap]
        split = ""
        if at_server is not None:
            spoken_at = local_seconds(at / 1000, wall_offset)
            taken = [t for t in at_server if spoken_at < t[0] < spoken_at + args.gap]
            if taken and later:
                to_server = (taken[0][0] - spoken_at) * 1000
                splits.append((to_server, taken[0][1], later[0] - at - to_server))
                split = " (to the server %4.0f ms, of which the record's end %2.0f ms; server to ear %4.0f ms)" \
                    % splits[-1]
        if later:
            delays.append(later[0] - at)
            print("burst %2d: %4.0f ms%s" % (index + 1, later[0] - at, split))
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
    dips, dip_ms, dipped = gaps(heard, heard_onsets, args.length)
    print("dips inside the heard bursts (the playout ran dry in the words): %d, %d ms, in %d bursts"
          % (dips, dip_ms, dipped))
    print("sound servers' clocks against this machine's: speaker %+.3f %%, listener %+.3f %%"
          % ((mouth.rate / RATE - 1) * 100, (ear.rate / RATE - 1) * 100))
    if splits:
        print("medians of %d bursts seen at the server: microphone to server %.0f ms (the record's end %.0f ms), "
              "server to loudspeaker %.0f ms" % (len(splits), statistics.median(s[0] for s in splits),
                                                  statistics.median(s[1] for s in splits),
                                                  statistics.median(s[2] for s in splits)))
    elif at_server is not None:
        print("the server's log shows no onset of %s" % args.server_link)
    return 0 if len(delays) == len(said) == args.bursts else 1


if __name__ == "__main__":
    sys.exit(main())
