#pragma once

#include "C_TLocalRooms.h"

#include "support/C_TLoopbackBackend.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <utility>

class C_TLoopbackContactRelay;

// The contact side of the local deployment: the contact server (a loopback
// contact relay every account logs in to, with a token and a cipher key made
// for each run) and the backend's friendship and picture calls. Friendships
// are kept in a file of the data folder, so they outlive a restart.
//
// Threads: the relay lives on the thread that calls Start and is served by
// its event loop; Answer runs on the backend's thread, under a lock, and
// hands new friendships to the relay through that event loop.
class C_TLocalContacts
{
public:
    // log receives the contact server's lines ("contact server: log-in <e-mail>").
    C_TLocalContacts(const QList<C_TLocalRooms::S_TAccount>& accounts, const QString& friendshipsFile,
                     std::function<void(const QString&)> log);
    ~C_TLocalContacts();

    bool Start(QString* reason);
    unsigned short RelayPort() const;

    // Answers a contact call of the signed-in account (index); false for a
    // path it does not serve.
    bool Answer(const QByteArray& path, const QJsonObject& body, int account, C_TLoopbackBackend::S_TAnswer& answer);

    // An account's avatar: a small PNG square of a colour of its own.
    static QByteArray Avatar(unsigned long long user);

private:
    struct S_TFriendship
    {
        bool pending = true; // asked, not confirmed yet
        // The account that asked (-1: not known, a file of an older run):
        // only it lists a pending request; the other learns of it from the
        // contact server and answers it.
        int asker = -1;
    };
    using Pair = std::pair<int, int>; // account indices, smaller first

    int AccountOfEmail(const QString& email) const;
    QJsonObject JoinContactJson(int account) const;
    void Load();
    void Save() const;
    // Both accounts hear each other's presence on the relay.
    void TellRelay(int a, int b);

    const QList<C_TLocalRooms::S_TAccount> m_accounts;
    const QString m_file;
    const std::function<void(const QString&)> m_log;
    const QByteArray m_hexKey;
    QStringList m_tokens; // by account, made for each run
    std::unique_ptr<C_TLoopbackContactRelay> m_relay;
    unsigned short m_relayPort = 0;
    mutable QMutex m_mutex;
    std::map<Pair, S_TFriendship> m_friendships; // under m_mutex
};
