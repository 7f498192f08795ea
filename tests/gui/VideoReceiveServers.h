#pragma once

// Servers whose video client records what the room asks of video reception,
// for the tests of who receives webcam pictures when.
#include "global/S_TVideoReceive.h"
#include "network/I_TServersManager.h"
#include "support/QuietSequencerClient.h"

#include <QList>

class VideoReceiveClient : public QuietSequencerClient
{
public:
    VideoReceiveClient()
        : QuietSequencerClient(QStringLiteral("VideoReceiveClient"), false, true)
    {
    }
    bool TSendMessage(S_TMessage* message) override
    {
        if (const auto* record = dynamic_cast<S_TVideoReceive*>(message))
            m_asked << record->m_receive;
        return true;
    }
    // What was asked since the last call, oldest first.
    QList<bool> Take()
    {
        QList<bool> asked;
        asked.swap(m_asked);
        return asked;
    }

private:
    QList<bool> m_asked;
};

class VideoServers : public I_TServersManager
{
public:
    unsigned long long GetUserID() const override { return 1; }
    signed char GetSlotID() const override { return 0; }
    I_TSequencerClient* GetSequencerClient(e_serverType kind) override
    {
        return kind == SERVER_VIDEO ? &m_client : nullptr;
    }
    // Installed as the instance; I_TServersManager::Destroy deletes it.
    static VideoServers* Install()
    {
        auto* servers = new VideoServers;
        SetInstance(servers);
        return servers;
    }
    VideoReceiveClient m_client;
};
