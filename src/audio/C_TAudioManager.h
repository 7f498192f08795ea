#pragma once

#include "audio/C_TMixPlayout.h"
#include "audio/C_TSequencerAudioAdd.h"

#include <atomic>
#include <functional>
#include <memory>

class C_ZEKUser;
class I_TAudioDevice;

// The local audio part: the microphone and speaker permissions the room's
// rights give the local participant, and the voice reports of the capture.
// Without an audio engine the permissions have nothing to switch. The room's
// mixer plays through the device module once the streams start.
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
        // The device module to play with (the start-up unit's choice: the
        // machine's sound or the fake one); asked on the first Start.
        std::function<std::unique_ptr<I_TAudioDevice>()> createDevice;
    };
    // Installed at start-up, before the capture thread runs.
    void SetHooks(const S_THooks& hooks) { m_hooks = hooks; }
    const S_THooks& GetHooks() const { return m_hooks; }

    C_TAudioManager();
    virtual ~C_TAudioManager();

    virtual void SetAllowMic(bool allow);
    virtual void SetAllowSpeaker(bool allow);
    bool IsMicAllowed() const { return m_micAllowed.load(); }
    bool IsSpeakerAllowed() const { return m_speakerAllowed.load(); }

    // The room's mixer: the participant slots whose voices it adds.
    virtual C_TSequencerAudioAdd* GetAudioAdd() { return &m_mixer; }

    // The room's audio life: the configuration read again before a join
    // (reset: the devices too), the mixer sized for the room's participants,
    // the streams started once the join succeeded and stopped and reset when
    // the table ends.
    virtual void ReInitConf(bool /*reset*/) {}
    // The mixer emptied and sized for this many participant slots.
    virtual void CreateRoomAdditioner(int participants);
    // Plays the mix through the device module (made on the first call); a
    // device that will not open is logged and tried again on the next Start.
    virtual void Start();
    virtual void Stop();
    virtual void Reset() {}
    // The device module, null before the first Start or when none opened.
    I_TAudioDevice* Device() const { return m_device.get(); }

    // A captured frame counted as voice: the local participant speaks.
    virtual void SpeakingNow();
    // The process-time stamp (ms since the origin) of the last voice frame; 0 before any.
    unsigned int LastSpeakingMs() const { return m_lastSpeakingMs.load(); }

private:
    S_THooks m_hooks;
    C_TSequencerAudioAdd m_mixer;
    C_TMixPlayout m_playout{m_mixer};
    // Declared after the mixer and the playout: it stops (its threads end) first.
    std::unique_ptr<I_TAudioDevice> m_device;
    std::atomic<bool> m_micAllowed{true};
    std::atomic<bool> m_speakerAllowed{true};
    std::atomic<unsigned int> m_lastSpeakingMs{0};
};
