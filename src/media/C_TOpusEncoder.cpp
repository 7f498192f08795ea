/*
 * Turns 10 ms frames of 48 kHz mono sound into 20 ms Opus packets. Encode gathers two frames in
 * m_pending and hands them to EncodePacket, which also takes a whole packet directly and leaves
 * m_pending alone. If the encoder could not be created, m_encoder stays null: both then return
 * false and the setters send nothing to Opus.
 */
#include "media/C_TOpusEncoder.h"

#include "media/AudioFormat.h"
#include "media/C_TMediaLogSink.h"

#include <opus.h>

#include <algorithm>
#include <atomic>

namespace {
// The largest packet a 20 ms Opus frame can produce.
constexpr int kMaxPacketBytes = 1275;

std::atomic<uint64_t> g_encodes{0};
} // namespace

C_TOpusEncoder::C_TOpusEncoder()
{
    int error = OPUS_OK;
    m_encoder = opus_encoder_create(kAudioRate, 1, OPUS_APPLICATION_VOIP, &error);
    if (error != OPUS_OK) {
        C_TMediaLogSink::Log(QStringLiteral("C_TOpusEncoder::C_TOpusEncoder > opus_encoder_create failed: ")
                             + QString::fromLatin1(opus_strerror(error)));
        m_encoder = nullptr;
        return;
    }
    opus_encoder_ctl(m_encoder, OPUS_SET_INBAND_FEC(1));
    m_pending.reserve(2 * kAudioFrameSamples);
}

C_TOpusEncoder::~C_TOpusEncoder()
{
    if (m_encoder != nullptr)
        opus_encoder_destroy(m_encoder);
}

bool C_TOpusEncoder::Encode(const int16_t* frame, uint32_t timestamp, std::vector<uint8_t>& packet,
                            uint32_t& packetTimestamp)
{
    if (m_encoder == nullptr || frame == nullptr)
        return false;
    if (m_pending.empty())
        m_pendingTimestamp = timestamp;
    m_pending.insert(m_pending.end(), frame, frame + kAudioFrameSamples);
    if (m_pending.size() < 2 * static_cast<size_t>(kAudioFrameSamples))
        return false;

    const bool made = EncodePacket(m_pending.data(), packet);
    // Emptied even when encoding failed: those 20 ms are dropped, and the next frame starts a new
    // packet with its own timestamp.
    m_pending.clear();
    if (made)
        packetTimestamp = m_pendingTimestamp;
    return made;
}

bool C_TOpusEncoder::EncodePacket(const int16_t* samples, std::vector<uint8_t>& packet)
{
    if (m_encoder == nullptr || samples == nullptr)
        return false;
    // Counted before the call, so failures count too; relaxed is enough, as the count orders no
    // other data.
    g_encodes.fetch_add(1, std::memory_order_relaxed);
    // opus_encode writes straight into the buffer, so it gets room for the largest packet first
    // and is cut to the bytes written afterwards.
    packet.resize(kMaxPacketBytes);
    const int bytes = opus_encode(m_encoder, samples, 2 * kAudioFrameSamples, packet.data(), kMaxPacketBytes);
    if (bytes < 0) {
        C_TMediaLogSink::Log(QStringLiteral("C_TOpusEncoder::Encode > opus_encode failed: ")
                             + QString::fromLatin1(opus_strerror(bytes)));
        packet.clear();
        return false;
    }
    packet.resize(static_cast<size_t>(bytes));
    return true;
}

uint64_t C_TOpusEncoder::Encodes()
{
    return g_encodes.load(std::memory_order_relaxed);
}

void C_TOpusEncoder::SetPacketLoss(int percent)
{
    if (m_encoder != nullptr)
        opus_encoder_ctl(m_encoder, OPUS_SET_PACKET_LOSS_PERC(std::clamp(percent, 0, 100)));
}

int C_TOpusEncoder::SetBitrate(int bitsPerSecond)
{
    // The clamped value is returned even without an encoder: 1000 comes back as 6000.
    const int bitrate = std::clamp(bitsPerSecond, kMinBitrate, kMaxBitrate);
    if (m_encoder != nullptr)
        opus_encoder_ctl(m_encoder, OPUS_SET_BITRATE(bitrate));
    return bitrate;
}
