/*
 * Makes Opus test streams from a sine tone and provides the means to judge them: a plain libopus
 * decode as reference and a loudness measure. The encoder takes 10 ms frames and gives a packet
 * for every second one, so the packet loop runs on finished packets and not on frames.
 */
#include "OpusStream.h"

#include "media/C_TOpusEncoder.h"

#include <opus.h>

#include <cmath>

std::vector<S_TOpusPacket> MakeOpusStream(int packets, uint32_t ssrc, double hz, int lossPercent, double amplitude,
                                          uint16_t firstSequence, uint32_t firstTimestamp)
{
    C_TOpusEncoder encoder;
    encoder.SetBitrate(32000);
    if (lossPercent > 0)
        encoder.SetPacketLoss(lossPercent);
    std::vector<S_TOpusPacket> stream;
    std::vector<int16_t> frame(480);
    // Runs on across frames, so the sine has no phase jump, and thus no click, at a frame border.
    long sample = 0;
    for (int f = 0; static_cast<int>(stream.size()) < packets; ++f) {
        for (int16_t& s : frame) {
            s = static_cast<int16_t>(amplitude * std::sin(2.0 * M_PI * hz * static_cast<double>(sample) / 48000.0));
            ++sample;
        }
        S_TOpusPacket packet;
        uint32_t timestamp = 0;
        // False means that the frame was only held back. On success the timestamp is that of the
        // packet's first frame, so packets lie 960 apart: 0, 960, 1920 from a start of 0.
        if (!encoder.Encode(frame.data(), firstTimestamp + static_cast<uint32_t>(f * 480), packet.payload, timestamp))
            continue;
        packet.header.payloadType = S_TRtpHeader::kPayloadOpus;
        packet.header.ssrc = ssrc;
        // Wraps as RTP sequence numbers do: a stream starting at 65535 goes on with 0.
        packet.header.sequence = static_cast<uint16_t>(firstSequence + stream.size());
        packet.header.timestamp = timestamp;
        stream.push_back(std::move(packet));
    }
    return stream;
}

std::vector<int16_t> DecodeDirectly(const std::vector<S_TOpusPacket>& packets)
{
    int error = 0;
    // One decoder serves the whole list, because each packet is decoded with the state left by
    // those before it.
    OpusDecoder* decoder = opus_decoder_create(48000, 1, &error);
    std::vector<int16_t> pcm;
    // 5760 samples are 120 ms at 48 kHz, the longest duration an Opus packet can have.
    std::vector<int16_t> out(5760);
    for (const auto& packet : packets) {
        const int n = opus_decode(decoder, packet.payload.data(), static_cast<opus_int32>(packet.payload.size()),
                                  out.data(), 5760, 0);
        // A negative result is an error code; it is held at 0, so a packet that fails to decode
        // adds no samples.
        pcm.insert(pcm.end(), out.begin(), out.begin() + std::max(n, 0));
    }
    opus_decoder_destroy(decoder);
    return pcm;
}

// Root mean square, 0 for no samples. A sine of amplitude 6000 gives about 6000 / 1.414 = 4243.
double Rms(const int16_t* samples, size_t count)
{
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return count == 0 ? 0.0 : std::sqrt(sum / static_cast<double>(count));
}
