#pragma once

#include "audio/C_TSequencerAudioAdd.h"

#include <atomic>
#include <functional>

class C_ZEKUser;

// The local audio part: the microphone and speaker permissions the room's
// rights give the local participant, and the voice reports of the capture.
// Without an audio engine the permissions have nothing to switch.
//
// Threads: the permissions run on the GUI thread; SpeakingNow runs on the
// audio capture thread and touches only atomics and the participant's
// speaking latch.
class C_TAudioManager
{
public:
    struct S_THooks
    {
        // The local participant's record (the room's GetMe); null when none.
        std::function<C_ZEKUser*()> localParticipant;
    };
    // Installed at start-up, before the capture thread runs.
    void SetHooks(const S_THooks& hooks) { m_hooks = hooks; }
    const S_THooks& GetHooks() const { return m_hooks; }

    virtual ~C_TAudioManager() = default;

    virtual void SetAllowMic(bool allow);
    virtual void SetAllowSpeaker(bool allow);
    bool IsMicAllowed() const { return m_micAllowed.load(); }
    bool IsSpeakerAllowed() const { return m_speakerAllowed.load(); }

    // The room's mixer: the participant slots whose voices it adds.
    virtual C_TSequencerAudioAdd* GetAudioAdd() { return &m_mixer; }

    // The room's audio life: the configuration read again before a join
    // (reset: the devices too), the mixer sized for the room's participants,
    // the streams started once the join succeeded and stopped and reset when
    // the table ends. Without an audio engine there is nothing to drive.
    virtual void ReInitConf(bool /*reset*/) {}
    virtual void CreateRoomAdditioner(int /*participants*/) {}
    virtual void Start() {}
    virtual void Stop() {}
    virtual void Reset() {}

    // A captured frame counted as voice: the local participant speaks.
    virtual void SpeakingNow();
    // The process-time stamp (ms since the origin) of the last voice frame; 0 before any.
    unsigned int LastSpeakingMs() const { return m_lastSpeakingMs.load(); }

private:
    S_THooks m_hooks;
    C_TSequencerAudioAdd m_mixer;
    std::atomic<bool> m_micAllowed{true};
    std::atomic<bool> m_speakerAllowed{true};
    std::atomic<unsigned int> m_lastSpeakingMs{0};
};
