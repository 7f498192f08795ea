#include "audio/C_TAudioManager.h"

#include "media/I_TAudioDevice.h"
#include "utils/C_TDatetime.h"
#include "utils/LogMacros.h"
#include "zek/C_ZEKUser.h"

C_TAudioManager::C_TAudioManager()
{
    // Nothing can join the mix before the first room sizes it.
    m_mixer.Create(0);
}

C_TAudioManager::~C_TAudioManager()
{
    if (m_device)
        m_device->Terminate();
}

void C_TAudioManager::CreateRoomAdditioner(int participants)
{
    m_mixer.Reset(participants);
}

void C_TAudioManager::Start()
{
    if (!m_device && m_hooks.createDevice) {
        std::unique_ptr<I_TAudioDevice> device = m_hooks.createDevice();
        if (device && device->Init() != 0) {
            // A machine without sound still takes part; the next Start tries again.
            LOG_WARNING(QStringLiteral("C_TAudioManager::Start() > the audio device \"") + device->Name()
                        + QStringLiteral("\" did not open"));
            return;
        }
        m_device = std::move(device);
    }
    if (!m_device || m_device->Playing())
        return;
    m_device->RegisterAudioCallback(&m_playout);
    if (m_device->InitPlayout() != 0 || m_device->StartPlayout() != 0) {
        LOG_ERROR(QStringLiteral("C_TAudioManager::Start() > playout did not start on \"") + m_device->Name()
                  + QStringLiteral("\""));
        return;
    }
    LOG2(QStringLiteral("C_TAudioManager::Start() > playing the room through \"") + m_device->Name()
         + QStringLiteral("\""));
}

void C_TAudioManager::Stop()
{
    if (m_device)
        m_device->StopPlayout();
}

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
