/*
 * Stands in for a room-server link in memory: what the code under test sends is cloned into a
 * list, and what it reads comes from a byte buffer the test fills. Tests set the session values
 * and status directly and look at the results afterwards. Calls with no bearing on this do nothing
 * or return a fixed value.
 */
#pragma once

#include "global/S_TMessage.h"
#include "network/C_TRtt.h"
#include "network/I_TNetworkMessaging.h"
#include "utils/C_TByteArray.h"
#include "utils/C_TCryptoAES.h"

#include <QList>
#include <QString>

#include <memory>

// A room-server link without sockets: records handed to it are kept (as
// copies), received bytes are whatever the test puts in Incoming, and the
// session values are plain members. For the sequencer-client and round-trip
// tests; one thread.
class FakeLink : public I_TNetworkMessaging
{
public:
    FakeLink() = default;
    // The link owns the clones in sent, so tests must not delete them or use them after it is
    // gone.
    ~FakeLink() override { qDeleteAll(sent); }

    void EnableRtt(I_TNetworkObserver* observer, unsigned long long delay = C_TRtt::DefaultPingDelayMs)
    {
        // GetRtt returns null until this is called. A second call replaces the first object.
        rtt = std::make_unique<C_TRtt>(this, observer, delay);
    }
    // Frames records as the server would and queues them for the next read.
    void Receive(S_TMessage* record) { incoming.append(record->ToByte()); }
    // Lists the ids in sending order, repeats included.
    QList<unsigned short> SentIds() const
    {
        QList<unsigned short> ids;
        for (S_TMessage* record : sent)
            ids.append(record->m_id);
        return ids;
    }

    // I_TNetwork
    bool Connect(bool) override { return true; }
    bool Disconnect() override
    {
        // Only counts the call: status keeps its value, so a test that wants a dropped link has to
        // set it.
        ++disconnects;
        return true;
    }
    eStatus GetStatus() override { return static_cast<eStatus>(status); }
    void SetStatus(eStatus value) override { status = value; }
    void Flush() override {}
    int GetPendingCount() override { return 0; }
    int GetServerType() const override { return 0; }
    void SetServerType(int) override {}
    // I_TMessageSender
    bool TSendMessage(S_TMessage* message) override { return AddMessage(message); }
    // I_TClient
    unsigned long long GetUserID() const override { return userId; }
    void SetUserID(unsigned long long id) override { userId = id; }
    signed char GetSlotID() const override { return slot; }
    void SetSlotID(signed char value) override { slot = value; }
    unsigned long long GetSessionID() const override { return sessionId; }
    void SetSessionID(unsigned long long id) override { sessionId = id; }
    // I_TMessageReader
    bool ReadMessageTCP(C_TByteArray& out) override
    {
        // While busy, the queued bytes stay in place for a later read.
        if (busy || incoming.isEmpty())
            return false;
        // Appends to what the caller already holds and hands over everything queued at once, so
        // several records can arrive in one read.
        out.append(incoming);
        incoming.clear();
        return true;
    }
    bool ReadMessageUDP(C_TByteArray&) override { return false; }
    void ClearMessage() override {}
    // I_TNetworkMessaging
    bool AddMessage(S_TMessage* message) override
    {
        // Null is refused and leaves no trace in sent. TSendMessage comes through here too.
        if (message == nullptr)
            return false;
        sent.append(message->Clone());
        return true;
    }
    // Raw data is accepted and dropped; it does not appear in sent.
    bool AddData(const C_TByteArray&) override { return true; }
    bool SendAll() override { return true; }
    void SetBufferHint(int) override {}
    void SetCryptKey(const QByteArray&) override {}
    C_TCryptoAES* GetCrypto() override { return &aes; }
    QString GetStringID() override { return QStringLiteral("fakeLink"); }
    C_TRtt* GetRtt() override { return rtt.get(); }

    QList<S_TMessage*> sent;
    C_TByteArray incoming;
    bool busy = false;
    int status = eConnected;
    // Disconnect calls.
    int disconnects = 0;
    unsigned long long userId = 0;
    unsigned long long sessionId = 0;
    signed char slot = -1;
    C_TCryptoAES aes;
    // Declared last and so destroyed first among the members, while the rest of the link it points
    // back to still exists.
    std::unique_ptr<C_TRtt> rtt;
};
