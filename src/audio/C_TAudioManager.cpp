#include "audio/C_TAudioManager.h"

#include "utils/C_TDatetime.h"
#include "zek/C_ZEKUser.h"

void C_TAudioManager::SetAllowMic(bool allow)
{
    m_micAllowed.store(allow);
}

void C_TAudioManager::SetAllowSpeaker(bool allow)
{
    m_speakerAllowed.store(allow);
}

void C_TAudioManager::SpeakingNow()
{
    m_lastSpeakingMs.store(C_TDatetime::elapsedSinceStart());
    if (!m_hooks.localParticipant)
        return;
    if (C_ZEKUser* me = m_hooks.localParticipant())
        me->SetSpeaking(true);
}
