#pragma once

#include "synch/C_TSequencerClientConnect.h"

#include <QString>

// A server's client without a link, for the session stand-ins of tests: it
// receives nothing, has no frames, and takes every record sent through it
// (a test overrides TSendMessage to read them back).
class QuietSequencerClient : public C_TSequencerClientConnect
{
public:
    QuietSequencerClient(const QString& name, bool logical, bool updatedByLink)
        : C_TSequencerClientConnect(nullptr, logical)
        , m_name(name)
        , m_updatedByLink(updatedByLink)
    {
    }
    void ReceiveMessage(S_TMessage*) override {}
    bool IsUpdatedByLink() override { return m_updatedByLink; }
    unsigned int GetFrameID(unsigned int& ms) override { return ms = 0; }
    long long GetEllapsedMsec() override { return 0; }
    bool UpdateFrame(bool) override { return true; }
    void Reconnect() override {}
    void Stop() override {}
    void SetOffline() override {}
    QString GetStringID() override { return m_name; }
    bool TSendMessage(S_TMessage*) override { return true; }

private:
    const QString m_name;
    const bool m_updatedByLink;
};
