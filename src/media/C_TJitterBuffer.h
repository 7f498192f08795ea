#pragma once

#include "media/S_TAudioFrame10ms.h"
#include "media/S_TRtpHeader.h"

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

struct OpusDecoder;

// One talker's Opus packets between the network and the playout: reordered by
// sequence number (16-bit wrap), late and duplicate packets dropped, served as
// 10 ms frames. A lost packet is concealed with the FEC copy the next packet
// carries, else with Opus's own loss concealment. The target delay follows the
// arrival jitter of the last 50 packets, the latest 5 % of them left out (a
// burst of packets reaching a buffer at rest counts once);
// a talk spurt starts once the talker's pre-roll is all in, and the frames
// of silence held above the target are left out at once, the pre-roll's
// up to the first sound. Sound is never left out: a surplus held in speech
// goes in the next pause. A spurt that ran dry plays on from its next
// packet as soon as it comes, within 100 ms.
// At most 75 packets or 2000 ms are held: more flushes the buffer.
//
// Threads: insertion (network side) and GetAudio (playout thread) may run at
// the same time; one mutex guards everything.
class C_TJitterBuffer
{
public:
    static constexpr int kMaxPackets = 75;
    static constexpr int kMaxDelayMs = 2000;
    // Larger than any Opus packet a 1500-byte datagram can bring.
    static constexpr size_t kMaxPayloadBytes = 4000;

    enum class e_InsertResult
    {
        Inserted,
        Duplicate,
        Late,
        WrongPayloadType,
        Empty,
        TooLarge,
        // The buffer overflowed (packets or delay) and was flushed; the packet was kept.
        Flushed,
        // The packet's sequence or timestamp broke with the stream: the buffer
        // started again from it.
        Resynchronised,
    };

    C_TJitterBuffer();
    ~C_TJitterBuffer();
    C_TJitterBuffer(const C_TJitterBuffer&) = delete;
    C_TJitterBuffer& operator=(const C_TJitterBuffer&) = delete;

    // receiveTime: the arrival in 48 kHz sample units, for the delay estimate.
    e_InsertResult InsertPacket(const S_TRtpHeader& header, const uint8_t* payload, size_t length,
                                uint32_t receiveTime);
    // One 10 ms frame into out; false (out unchanged) when the decoder is missing.
    bool GetAudio(S_TAudioFrame10ms& out);
    void Flush();

    // The audio held: queued packets and decoded samples not yet served.
    int CurrentBufferMs() const;
    int TargetDelayMs() const;
    int PacketCount() const;
    // No talk spurt under way and too little held to start one: every frame
    // asked for now is silence, until a packet arrives. A playout that rests
    // meanwhile starts the spurt from the packet that fills the buffer, not
    // from silence it queued while the first packets trickled in.
    bool IsIdle() const;
    // Frames of silence left out to bring the delay back to the target.
    unsigned int AcceleratedFrames() const;

private:
    struct S_TPacket
    {
        uint32_t timestamp = 0;
        int duration = 0; // samples
        std::vector<uint8_t> payload;
    };

    void FlushLocked();
    int BufferedSamplesLocked() const;
    // Enough held to start a talk spurt, and no pre-roll still on its way.
    bool CanStartLocked() const;
    // The spurt ran dry a moment ago and the packet it waits for is in.
    bool ResumesLocked() const;
    bool BreaksStreamLocked(int64_t sequence, uint32_t timestamp) const;
    void UpdateDelayLocked(uint32_t timestamp, uint32_t receiveTime);
    bool ProduceLocked();
    void StageLocked(const int16_t* samples, int count, uint32_t timestamp);

    mutable std::mutex m_mutex;
    OpusDecoder* m_decoder = nullptr;
    // By extended sequence number (the 16-bit number unwrapped).
    std::map<int64_t, S_TPacket> m_packets;
    bool m_haveSequence = false;
    int64_t m_highestSequence = 0;
    bool m_playing = false;
    bool m_havePlayed = false;
    int64_t m_lastPlayedSequence = 0;
    uint32_t m_lastPlayedTimestamp = 0;
    int m_lastDuration = 2 * kAudioFrameSamples;
    // Decoded samples waiting to be served, and the timestamp of the first.
    std::vector<int16_t> m_staged;
    uint32_t m_stagedTimestamp = 0;
    std::vector<int16_t> m_decodeScratch;
    // Arrival minus timestamp of the recent packets (sample units), for the jitter.
    std::deque<int32_t> m_relativeDelays;
    struct S_TArrival
    {
        uint32_t receiveTime = 0;
        uint32_t timestamp = 0;
        // Newer than every packet before it.
        bool inOrder = false;
    };
    // The packets behind the window's latest entries that came while the
    // buffer was at rest, oldest first.
    std::deque<S_TArrival> m_restArrivals;
    // Scratch of the target's computation.
    std::vector<int32_t> m_sortedDelays;
    uint32_t m_lastArrival = 0;
    bool m_haveArrival = false;
    // Packets of the latest burst, the one packet of a single arrival included.
    int m_burstPackets = 0;
    // The latest burst's first packet found the buffer at rest.
    bool m_burstAtRest = false;
    int m_targetMs = 0;
    unsigned int m_accelerated = 0;
    // Frames of silence served since the spurt ran dry, counted from 1;
    // 0 once its next packet is no longer waited for.
    int m_lateFrames = 0;
};
