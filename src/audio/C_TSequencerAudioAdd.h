#pragma once

#include "media/I_TRtpDataRenderer.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <shared_mutex>
#include <vector>

class C_TJitterBuffer;
namespace webrtc {
class AudioFrame;
}

// The room's mixer: one jitter buffer per participant slot, fed by RtpData
// with every received sound packet (matched by SSRC = the sender's slot), and
// mixed into one 48 kHz mono 10 ms frame each time the playout asks.
//
// Threads: Reset, AddClient and RemoveClient run on the core thread,
// RtpData on the media links' threads, GetAudio on the playout thread. Slot ids and jitter-buffer pointers
// are atomics written in an order that keeps a slot's buffer alive while it
// is visible (the buffer first, the id last; the id cleared before a flush).
// A jitter buffer replaced in a refilled slot is retired, not deleted, until
// the next Reset. Reset takes the table lock exclusively; a mixing pass and
// the core-thread calls hold it shared, so Reset never overlaps a pass.
class C_TSequencerAudioAdd : public I_TRtpDataRenderer
{
public:
    static constexpr int kMaxSamplesToSend = 24000;

    C_TSequencerAudioAdd();
    ~C_TSequencerAudioAdd() override;
    C_TSequencerAudioAdd(const C_TSequencerAudioAdd&) = delete;
    C_TSequencerAudioAdd& operator=(const C_TSequencerAudioAdd&) = delete;

    void Create(int max);
    void Delete();
    void Reset(int max);

    virtual void AddClient(int id);
    void RemoveClient(int id);
    int GetClientIdx(int id) const;
    int GetAnotherClientIdx(int id) const;
    int MaxClients() const;
    int ActiveClients() const { return m_active.load(); }

    void SetComplexity(int complexity);
    int Complexity() const { return m_complexity.load(); }

    // The sending clock, counting 10 ms frames from its first call.
    int GetTimeInNbSample(unsigned long long ms);
    int GetNbSampleToSend(unsigned long long ms, int slot);
    void ClearAll(unsigned long long) {}
    void Update(unsigned long long) {}

    void LogEnque();
    // One mixed frame into out: 0, or -1 when out is null.
    int GetAudio(webrtc::AudioFrame* out);
    // Whether some participant's jitter buffer holds audio or plays a spurt.
    bool HasAudio() const;
    // Called on the network thread after each packet reaches a jitter
    // buffer (under the table's shared lock: it must not call back in).
    // Empty to stop; Reset keeps it.
    void SetPacketListener(std::function<void()> listener);
    void RtpData(const uint8_t* payload, int length, const S_TRtpHeader& header, int arrival) override;

    // The slot's jitter buffer, null when none was made (for the tests' checks).
    C_TJitterBuffer* JitterBuffer(int slot) const;

private:
    void DeleteLocked();
    void CreateLocked(int max);

    mutable std::shared_mutex m_tableMutex;
    int m_maxClients = 0;
    std::unique_ptr<std::atomic<int>[]> m_ids;
    std::unique_ptr<std::atomic<C_TJitterBuffer*>[]> m_buffers;
    // Every jitter buffer made since the last Reset, the retired ones included.
    std::vector<std::unique_ptr<C_TJitterBuffer>> m_owned;
    std::atomic<int> m_active{0};
    std::atomic<int> m_complexity{1};
    std::function<void()> m_packetListener;

    unsigned long long m_lastTime = 0;
    unsigned long long m_startTime = 0;
    int m_framesCounted = 0;
    uint16_t m_lastStep = 0;
};
