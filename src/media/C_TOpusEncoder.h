#pragma once

#include <cstdint>
#include <vector>

struct OpusEncoder;

// Opus at 48 kHz mono: two 10 ms frames make one 20 ms packet, stamped with
// the first frame's RTP timestamp. In-band FEC is on, so a packet carries a
// copy of its predecessor once a loss rate is set. Not thread-safe.
class C_TOpusEncoder
{
public:
    static constexpr int kMinBitrate = 6000;
    static constexpr int kMaxBitrate = 510000;

    C_TOpusEncoder();
    ~C_TOpusEncoder();
    C_TOpusEncoder(const C_TOpusEncoder&) = delete;
    C_TOpusEncoder& operator=(const C_TOpusEncoder&) = delete;

    bool IsValid() const { return m_encoder != nullptr; }

    // Takes one 10 ms frame (480 samples). True with packet and packetTimestamp
    // filled when the frame completed a packet; false otherwise (first half of
    // a packet, or an encoder failure, which is logged).
    bool Encode(const int16_t* frame, uint32_t timestamp, std::vector<uint8_t>& packet, uint32_t& packetTimestamp);
    // Takes a whole 20 ms packet (960 samples) at once, for a caller that
    // keeps the frames itself and never leaves Encode half a packet. True
    // with packet filled; false on an encoder failure, which is logged.
    bool EncodePacket(const int16_t* samples, std::vector<uint8_t>& packet);

    // Packets that the encoders of this process made or tried to make: what
    // the sending of sound has cost the codec. Any thread.
    static uint64_t Encodes();

    // Expected loss in percent (0..100), which sizes the FEC.
    void SetPacketLoss(int percent);
    // Target bitrate in bit/s, clamped to 6–510 kbit/s; returns the value set.
    int SetBitrate(int bitsPerSecond);

private:
    OpusEncoder* m_encoder = nullptr;
    std::vector<int16_t> m_pending;
    uint32_t m_pendingTimestamp = 0;
};
