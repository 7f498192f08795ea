#pragma once

#include "global/S_TSoundBuffer.h"
#include "media/AudioRtpHeader.h"
#include "network/I_TServersManager.h"
#include "support/QuietSequencerClient.h"

#include <QMap>

#include <atomic>

#include <mutex>
#include <vector>

// An audio client without link: the servers' stand-in below needs one to
// exist, and sends through itself. Its link's status is the one a test
// gives it (joined to the table unless told otherwise).
class IdleAudioClient : public QuietSequencerClient
{
public:
    IdleAudioClient()
        : QuietSequencerClient(QStringLiteral("IdleAudioClient"), false, true)
    {
    }
    I_TNetwork::eStatus GetLinkStatus() override { return linkStatus.load(); }

    std::atomic<I_TNetwork::eStatus> linkStatus{I_TNetwork::eTabbled};
};

// The session as the audio roads see it: the user count, the local slot,
// the slots of the other participants, and the sound records sent, read back.
class AudioTestServers : public I_TServersManager
{
public:
    struct S_TSent
    {
        S_TRtpHeader header;
        std::vector<uint8_t> payload;
        int filter = 0;
        unsigned long long session = 0;
    };

    // Installed as the instance; I_TServersManager::Destroy deletes it.
    static AudioTestServers* Install()
    {
        auto* servers = new AudioTestServers;
        SetInstance(servers);
        return servers;
    }

    unsigned int users = 2;
    bool hasAudioClient = true;
    signed char localSlot = 7;
    QMap<unsigned long long, int> userSlots;

    unsigned long long GetUserID() const override { return 1; }
    signed char GetSlotID() const override { return localSlot; }
    unsigned long long GetSessionIDValue() const override { return 4242; }
    unsigned int GetConnectedUsers() const override { return users; }
    int GetSlot(unsigned long long userId) const override { return userSlots.value(userId, -1); }
    I_TSequencerClient* GetSequencerClient(e_serverType kind) override
    {
        return kind == SERVER_AUDIO && hasAudioClient ? &m_client : nullptr;
    }
    bool SendThroughSequencer(e_serverType kind, S_TMessage* message) override
    {
        if (kind != SERVER_AUDIO || message->m_id != MSG_SOUND_BUFFER)
            return false;
        auto* sound = static_cast<S_TSoundBuffer*>(message);
        S_TSent sent;
        ReadAudioRTPHeaderBuff(sound->m_rtpHeader, sent.header);
        sent.payload.assign(sound->GetSamples(), sound->GetSamples() + sound->GetSampleSize());
        sent.filter = sound->m_deliveryFilter;
        sent.session = sound->m_sessionId;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sent.push_back(std::move(sent));
        return true;
    }
    // The status the audio client reports for its link.
    void SetAudioLinkStatus(I_TNetwork::eStatus status) { m_client.linkStatus = status; }
    std::vector<S_TSent> Take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::move(m_sent);
    }

private:
    IdleAudioClient m_client;
    std::mutex m_mutex;
    std::vector<S_TSent> m_sent;
};
