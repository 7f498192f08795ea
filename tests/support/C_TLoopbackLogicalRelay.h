#pragma once

#include "utils/C_TByteArray.h"
#include "utils/C_TCryptoAES.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class C_TSynchItem;
class QTcpServer;
class QTcpSocket;
class S_TMessage;

// A logical server for several participants of one session, for the
// end-to-end tests: TCP on 127.0.0.1, records through the real framing. Each
// login token is a participant (user id, slot); the creator is answered with a
// session create (62), the others with a session connect (44). It keeps a copy
// of every announced item and its owner, answers the item requests and relays
// the answers in numbered logical frames (87) to every participant:
//   110 add            -> 111 (an id already known is refused)
//   103 acquire        -> 104 granted when every item is free or the asker's;
//                         a refusal goes to the asker only
//   105 release        -> 106 (owner only)
//   112 update         -> 113 (owner only)
//   116 ask table      -> 117 snapshot of the copies, to the asker only
//   100 dispatch       -> 100 from the sender to everybody; a system
//                         message (kind 2) to its addressee alone
// Refused requests get no relay and are counted. Lives on the thread that
// creates it: its sockets are served while that thread processes events (the
// tests' bounded waits do), so it needs no lock.
class C_TLoopbackLogicalRelay : public QObject
{
public:
    // hexKey: the session key of the framing; empty: no AES layer.
    explicit C_TLoopbackLogicalRelay(const QByteArray& hexKey = QByteArray(), unsigned long long sessionId = 0x5E55);
    ~C_TLoopbackLogicalRelay() override;

    bool Start();
    unsigned short Port() const { return m_port; }

    // A participant known by its login token; unknown tokens are refused
    // (record 43 with error 8).
    void AddParticipant(const QString& token, unsigned long long user, unsigned char slot, bool creator);

    // What the relay saw.
    int Received(unsigned short id) const { return m_received.value(id); }
    int Refused(unsigned short id) const { return m_refused.value(id); }
    bool HasItem(unsigned int id) const { return m_items.count(id) != 0; }
    // The owner of the relay's copy; 0 for a free or unknown item.
    unsigned long long Owner(unsigned int id) const;
    unsigned int LastFrame() const { return m_frame; }

private:
    struct S_TParticipant
    {
        unsigned long long user = 0;
        unsigned char slot = 0;
        bool creator = false;
    };
    struct S_TPeer
    {
        QTcpSocket* socket = nullptr;
        C_TByteArray buffer;
        unsigned long long user = 0;  // 0 until logged in
    };

    void OnNewConnection();
    void OnData(S_TPeer* peer);
    void Handle(S_TPeer* peer, S_TMessage* record);
    void Login(S_TPeer* peer, S_TMessage* record);
    void Add(S_TPeer* peer, S_TMessage* record);
    void Acquire(S_TPeer* peer, S_TMessage* record);
    void Release(S_TPeer* peer, S_TMessage* record);
    void Update(S_TPeer* peer, S_TMessage* record);
    void Snapshot(S_TPeer* peer);
    void Dispatch(S_TPeer* peer, S_TMessage* record);
    // The record in the next logical frame, to every logged-in peer or to one.
    void Relay(S_TMessage* record, S_TPeer* only = nullptr);
    void Write(S_TPeer* peer, S_TMessage* record);
    C_TSynchItem* Copy(unsigned int id) const;

    QTcpServer* m_server = nullptr;
    unsigned short m_port = 0;
    C_TCryptoAES m_aes;
    unsigned long long m_sessionId;
    unsigned int m_frame = 0;
    QHash<QString, S_TParticipant> m_participants;
    unsigned long long m_creator = 0;
    std::vector<std::unique_ptr<S_TPeer>> m_peers;
    std::map<unsigned int, std::unique_ptr<C_TSynchItem>> m_items;
    QHash<unsigned short, int> m_received;
    QHash<unsigned short, int> m_refused;
};
