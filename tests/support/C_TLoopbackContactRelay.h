#pragma once

#include "support/C_TLoopbackProbes.h"
#include "utils/C_TByteArray.h"
#include "utils/C_TCryptoAES.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class QTcpServer;
class QTcpSocket;
class S_TMessage;

// A contact server on 127.0.0.1 for the tests and the local deployment: TCP,
// records through the real framing under the contact cipher key. Each login
// token is an account (user id, contact name). It answers the log-in with 43
// (error 0, or 7 for an unknown token), answers the round-trip pings (130),
// and relays between logged accounts, the sender always stamped with the
// account of the link it came from:
//   11 add      -> to the added account, unchanged, or at its next log-in
//                  when it is away; the two become contacts and each gets
//                  the other's last status (13) at once
//   12 remove   -> to the removed account, naming the remover; no longer contacts
//   13 status   -> kept as the account's last status, to its connected contacts
//   14 chat     -> unchanged to each connected recipient
// A newcomer gets the last status of each of its connected contacts; when a
// link closes, its contacts get a status 2 (offline) for it. Records before
// the log-in are ignored. Contacts can also be given in advance (the
// backend's friendships). Lives on the thread that creates it, served by
// that thread's event loop.
class C_TLoopbackContactRelay : public QObject
{
public:
    // An unknown token's answer: "INFO_USER_INVALID".
    static constexpr unsigned char kUnknownToken = 7;

    // hexKey: the contact cipher key; empty: the framing's scrambling alone.
    explicit C_TLoopbackContactRelay(const QByteArray& hexKey = QByteArray());
    ~C_TLoopbackContactRelay() override;

    bool Start(unsigned short port = 0);
    unsigned short Port() const { return m_port; }

    void AddAccount(const QString& token, unsigned long long user, const QString& name);
    void AddContacts(unsigned long long a, unsigned long long b);
    // Receives a line per accepted log-in ("log-in <name>") and per account
    // whose link closed ("left <name>").
    void SetLog(std::function<void(const QString&)> log) { m_log = std::move(log); }
    // Answers the log-ins with this error id instead (0: accept).
    void SetLoginError(unsigned char error) { m_loginError = error; }

    // Writes a record from the server to the account's link (sender kept);
    // false when the account is not connected.
    bool SendTo(unsigned long long user, S_TMessage* record);
    // Writes raw bytes to the account's link; after WriteRecordStart, the
    // rest of that record, then what the relay held back meanwhile.
    bool WriteRaw(unsigned long long user, const QByteArray& bytes);
    // Writes the first part of a record to the account's link, as a slow
    // network delivers it. Until WriteRaw brings the rest, the relay's own
    // records to that link (answers to the client's pings, relayed records)
    // wait: a server never writes into the middle of a record it is sending.
    bool WriteRecordStart(unsigned long long user, const QByteArray& bytes);
    // Writes raw bytes to every link not logged in yet; answers how many.
    int WriteToNewcomers(const QByteArray& bytes);
    // The record's bytes as this relay frames them.
    QByteArray Frame(S_TMessage* record);

    // What the relay saw.
    int Received(unsigned short id) const { return m_received.value(id); }
    int ReceivedFrom(unsigned long long user, unsigned short id) const;
    // Successful log-ins so far, by account.
    int LoginsOf(unsigned long long user) const { return m_logins.value(user); }
    bool IsConnected(unsigned long long user) const { return LinkOf(user) != nullptr; }
    // The statuses (13) of the account, in the order it sent them.
    QList<int> StatusesOf(unsigned long long user) const { return m_statusHistory.value(user); }
    // The texts of the chat records (14) the account sent.
    QStringList ChatsOf(unsigned long long user) const { return m_chats.value(user); }
    // Statuses (13) that named another account than their sender's; they
    // are not relayed.
    int ForgedStatuses() const { return m_forgedStatuses; }

private:
    struct S_TAccount
    {
        unsigned long long user = 0;
        QString name;
    };
    struct S_TPeer
    {
        QTcpSocket* socket = nullptr;
        C_TByteArray buffer;
        unsigned long long user = 0; // 0 until logged in
        C_TLoopbackProbes probes;
        // While a record written in parts is open: the relay's own records,
        // sent once it is complete.
        bool recordOpen = false;
        QByteArray heldBack;
    };

    void OnNewConnection();
    void OnData(S_TPeer* peer);
    void Drop(S_TPeer* peer);
    void Handle(S_TPeer* peer, S_TMessage* record);
    void Login(S_TPeer* peer, S_TMessage* record);
    void Write(S_TPeer* peer, S_TMessage* record);
    S_TPeer* LinkOf(unsigned long long user) const;
    QString NameOf(unsigned long long user) const;
    bool AreContacts(unsigned long long a, unsigned long long b) const;
    // The account's last status to the other, when both are connected.
    void ShareStatus(unsigned long long of, unsigned long long to);
    void StatusToContacts(unsigned long long user, unsigned char status);

    C_TCryptoAES m_aes;
    std::function<void(const QString&)> m_log;
    QTcpServer* m_server = nullptr;
    unsigned short m_port = 0;
    unsigned char m_loginError = 0;
    int m_forgedStatuses = 0;
    QHash<QString, S_TAccount> m_accounts;
    std::set<std::pair<unsigned long long, unsigned long long>> m_contacts; // (smaller, larger)
    QHash<unsigned long long, int> m_lastStatus;
    // Adds (11) waiting for their addressee's log-in, by addressee.
    std::map<unsigned long long, std::vector<std::unique_ptr<S_TMessage>>> m_waitingAdds;
    QHash<unsigned long long, QList<int>> m_statusHistory;
    QHash<unsigned long long, QStringList> m_chats;
    QHash<unsigned long long, int> m_logins;
    QHash<int, int> m_received;
    std::map<std::pair<unsigned long long, unsigned short>, int> m_receivedFrom;
    std::vector<std::unique_ptr<S_TPeer>> m_peers;
};
