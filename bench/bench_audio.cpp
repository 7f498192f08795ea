// The room's audio against the raw library work it cannot avoid:
// - a mixing pass over 120 talking slots (their packets handed in through
//   RtpData, two 10 ms frames mixed per 20 ms packet) against 120 plain
//   opus_decode calls of the same packet plus the sums and the saturation;
// - one packet through a jitter buffer (insert, two 10 ms frames out) against
//   opus_decode of it;
// - a 10 ms frame written into and read from the sound buffer against two memcpy.
#include "audio/AudioMath.h"
#include "audio/C_TSequencerAudioAdd.h"
#include "audio/C_TSoundBuffer.h"
#include "media/C_TJitterBuffer.h"
#include "media/C_TOpusEncoder.h"

#include <benchmark/benchmark.h>

#include "BenchRatios.h"

#include <webrtc/modules/interface/module_common_types.h>

#include <opus.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Sizes both sides of the mixer's ratio, the slots added to the mixer and the plain decoders; a
// different number on one side would make the ratio compare unlike amounts of work.
constexpr int kSlots = 120;

// One 20 ms packet of a speaking voice's worth of tone.
std::vector<uint8_t> OnePacket()
{
    // Four frames of 480 samples go through one encoder, and what the last call leaves in packet
    // is returned. The benchmarks below expect it to decode to 960 samples, the length of two such
    // frames.
    C_TOpusEncoder encoder;
    encoder.SetBitrate(32000);
    std::vector<int16_t> frame(480);
    std::vector<uint8_t> packet;
    uint32_t stamp = 0;
    for (int f = 0; f < 4; ++f) {
        // The phase runs on across frames: frame 1 starts at sample 480, right after frame 0 ended
        // at 479, so the tone has no jump at a frame's edge. Its peak of 6000 fits an int16_t.
        for (int i = 0; i < 480; ++i)
            frame[static_cast<size_t>(i)] = static_cast<int16_t>(6000.0 * std::sin(0.05 * (f * 480 + i)));
        encoder.Encode(frame.data(), static_cast<uint32_t>(f * 480), packet, stamp);
    }
    return packet;
}

void BM_GetAudio_Mixer120(benchmark::State& state)
{
    const std::vector<uint8_t> packet = OnePacket();
    C_TSequencerAudioAdd mixer;
    mixer.Create(kSlots);
    for (int slot = 0; slot < kSlots; ++slot)
        mixer.AddClient(slot);
    webrtc::AudioFrame frame;
    S_TRtpHeader header;
    header.payloadType = S_TRtpHeader::kPayloadOpus;
    uint16_t sequence = 0;
    // One round hands the same packet to each slot, with the slot number as ssrc. The sequence
    // moves on only after the whole round, so each slot sees consecutive numbers, with timestamps
    // 960 samples apart: sequence 3 carries 2880.
    const auto feed = [&] {
        for (int slot = 0; slot < kSlots; ++slot) {
            header.ssrc = static_cast<uint32_t>(slot);
            header.sequence = sequence;
            header.timestamp = static_cast<uint32_t>(sequence) * 960u;
            mixer.RtpData(packet.data(), static_cast<int>(packet.size()), header, 0);
        }
        ++sequence;
    };
    // Four untimed rounds come first, so the timed loop goes on from sequence 4 with slots that
    // have already been fed and mixed. Two GetAudio calls follow each feed because a packet brings
    // 960 samples and a frame takes 480; with one call, input would outrun output.
    for (int warm = 0; warm < 4; ++warm) {
        feed();
        mixer.GetAudio(&frame);
        mixer.GetAudio(&frame);
    }
    for (auto _ : state) {
        feed();
        mixer.GetAudio(&frame);
        mixer.GetAudio(&frame);
        benchmark::DoNotOptimize(frame.data_[17]);
    }
    // Looks at the last mixed frame. One nonzero sample is enough, since a tone also passes
    // through zero.
    corvale_bench::Produced(state, std::any_of(frame.data_, frame.data_ + 480, [](int16_t s) { return s != 0; }),
                            "the mixer mixed no sound");
}
BENCHMARK(BM_GetAudio_Mixer120);

void BM_GetAudio_OpusDecodes120(benchmark::State& state)
{
    const std::vector<uint8_t> packet = OnePacket();
    std::vector<OpusDecoder*> decoders;
    // An Opus decoder carries state from packet to packet, so each slot has its own, as separate
    // voices would.
    for (int slot = 0; slot < kSlots; ++slot)
        decoders.push_back(opus_decoder_create(48000, 1, nullptr));
    std::vector<int16_t> pcm(960);
    // Sums need 32 bits: 120 voices peaking near 6000 add up to about 720000, far beyond an
    // int16_t.
    std::vector<int32_t> sums(960);
    std::vector<int16_t> mixed(960);
    for (auto _ : state) {
        std::fill(sums.begin(), sums.end(), 0);
        for (OpusDecoder* decoder : decoders) {
            // 960 is both the room in pcm and the only result accepted; opus_decode reports errors
            // as negative numbers, which fail the same test.
            if (opus_decode(decoder, packet.data(), static_cast<opus_int32>(packet.size()), pcm.data(), 960, 0)
                != 960) {
                state.SkipWithError("opus_decode failed");
                break;
            }
            for (size_t i = 0; i < 960; ++i)
                sums[i] += pcm[i];
        }
        for (size_t i = 0; i < 960; ++i)
            mixed[i] = Add16(sums[i], 0);
        benchmark::DoNotOptimize(mixed.data());
    }
    for (OpusDecoder* decoder : decoders)
        opus_decoder_destroy(decoder);
}
BENCHMARK(BM_GetAudio_OpusDecodes120);

void BM_JitterBuffer_InsertGet(benchmark::State& state)
{
    const std::vector<uint8_t> packet = OnePacket();
    C_TJitterBuffer buffer;
    S_TRtpHeader header;
    header.payloadType = S_TRtpHeader::kPayloadOpus;
    S_TAudioFrame10ms frame;
    uint16_t sequence = 0;
    // Inserts one 20 ms packet and takes out two 10 ms frames, so the buffer's fill does not grow
    // from step to step. The warm-up and the timed loop share this lambda, and with it the running
    // sequence.
    const auto step = [&] {
        header.sequence = sequence;
        header.timestamp = static_cast<uint32_t>(sequence) * 960u;
        buffer.InsertPacket(header, packet.data(), packet.size(), header.timestamp);
        ++sequence;
        buffer.GetAudio(frame);
        buffer.GetAudio(frame);
    };
    for (int warm = 0; warm < 4; ++warm)
        step();
    for (auto _ : state) {
        step();
        benchmark::DoNotOptimize(frame.samples[17]);
    }
    // Judges the second frame of the last step, which must be unmuted as well as nonzero.
    corvale_bench::Produced(
        state, !frame.muted && std::any_of(frame.samples, frame.samples + 480, [](int16_t s) { return s != 0; }),
        "the jitter buffer served no sound");
}
BENCHMARK(BM_JitterBuffer_InsertGet);

void BM_JitterBuffer_OpusDecode(benchmark::State& state)
{
    const std::vector<uint8_t> packet = OnePacket();
    OpusDecoder* decoder = opus_decoder_create(48000, 1, nullptr);
    std::vector<int16_t> pcm(960);
    for (auto _ : state) {
        if (opus_decode(decoder, packet.data(), static_cast<opus_int32>(packet.size()), pcm.data(), 960, 0) != 960) {
            // SkipWithError does not leave the loop by itself; the break does, and the decoder is
            // still destroyed below.
            state.SkipWithError("opus_decode failed");
            break;
        }
        benchmark::DoNotOptimize(pcm.data());
    }
    opus_decoder_destroy(decoder);
}
BENCHMARK(BM_JitterBuffer_OpusDecode);

void BM_SoundBuffer_WriteRead(benchmark::State& state)
{
    C_TSoundBuffer ring(48000);
    std::vector<int16_t> in(480, 7);
    std::vector<int16_t> out(480);
    for (auto _ : state) {
        // Each write is followed by a read of the same 480 samples, so the ring never holds a
        // growing backlog.
        ring.write(in.data(), 480, nullptr);
        ring.read(out.data(), 480);
        benchmark::DoNotOptimize(out.data());
    }
    // out starts as zeros, so a 7 in its last place can only have come through the ring.
    corvale_bench::Produced(state, out[479] == 7, "the ring gave back no samples");
}
BENCHMARK(BM_SoundBuffer_WriteRead);

void BM_SoundBuffer_Memcpy(benchmark::State& state)
{
    std::vector<int16_t> storage(48000);
    std::vector<int16_t> in(480, 7);
    std::vector<int16_t> out(480);
    size_t at = 0;
    for (auto _ : state) {
        std::memcpy(storage.data() + at, in.data(), 480 * sizeof(int16_t));
        // A compiler barrier between the two copies, adding no copying of its own.
        benchmark::ClobberMemory();
        std::memcpy(out.data(), storage.data() + at, 480 * sizeof(int16_t));
        // 48000 is 100 times 480, so the offset goes from 47520 back to exactly 0 and no copy runs
        // past the end of storage.
        at = (at + 480) % storage.size();
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_SoundBuffer_Memcpy);

} // namespace

// Each pair is subject first, then reference, spelled as the functions registered above. None
// names a goal, so a high ratio is only printed; the run exits with 1 only when a benchmark
// reports an error or the command line is not recognized.
CORVALE_BENCHMARK_MAIN_WITH_RATIOS({"BM_GetAudio_Mixer120", "BM_GetAudio_OpusDecodes120"},
                                   {"BM_JitterBuffer_InsertGet", "BM_JitterBuffer_OpusDecode"},
                                   {"BM_SoundBuffer_WriteRead", "BM_SoundBuffer_Memcpy"})
