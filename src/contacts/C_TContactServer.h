#pragma once

#include "network/C_TThreadedNetworkClientTCP.h"
#include "utils/C_TByteArray.h"
#include "utils/C_TList.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>

class S_TAddContact;
class S_TContactMessage;
class S_TContactStatus;
class S_TMessage;
class S_TRemoveContact;
class S_TServerConnect;

// The user's link to the contact server (presence, friendships, private
// chat): a room-server link of kind 5 that lives from the login to the
// logout, one per process. Received records change the contact table and
// reach the chats; the contact table and the chats queue their records here.
// The core tick pumps it on the GUI thread: every complete record received is
// dispatched, and at most one queued record is written per tick, in order,
// none dropped while the link lives. Long transfers on the GUI thread pump it
// too, so presence and chat keep flowing while they wait. The socket thread
// is the base class's.
class C_TContactServer : public C_TThreadedNetworkClientTCP
{
    Q_OBJECT

public:
    // What the link reads of the room it cannot reach itself; installed at
    // start-up, an empty hook answers 0 or does nothing.
    struct S_THooks
    {
        // The user id of the room's owner, 0 outside a room.
        std::function<unsigned long long()> roomOwnerId;
        // The chats leave the meeting's chat (the server refused the log-in).
        std::function<void()> leaveMeetingChat;
    };
    static void SetHooks(const S_THooks& hooks);
    static const S_THooks& GetHooks();

    // The one link of the process; null when there is none.
    inline static C_TContactServer* m_myContactInstance = nullptr;

    // Bounds of a chat record from the server: beyond them it is dropped
    // with a warning instead of reaching the chats. A chat line holds at
    // most 4096 characters; the framing itself bounds a text to 64 KiB.
    static constexpr int kMaxChatRecipients = 1024;
    static constexpr int kMaxChatText = 16 * 1024;

    explicit C_TContactServer(const QString& ownerName);
    ~C_TContactServer() override;

    // Creates, configures and starts the link with the backend's cipher key
    // unless one exists; answers the link, an existing one unchanged.
    static C_TContactServer* CreateMyContactServer(const QString& ownerName, unsigned int ipv4,
                                                   const C_TList<unsigned short>& ports);
    static void DestroyAll();
    // The two pumps of the link; nothing without one.
    static void UpdateReadAll();
    static void UpdateSendAll();

    // Address, ports, kind and the session cipher (hexadecimal text; empty
    // leaves the protocol's scrambling alone).
    void Configure(unsigned int ipv4, const C_TList<unsigned short>& ports, const QString& cipherKey);
    // The nickname, and the owner id from the account's 24-digit id text
    // (its first and last 8 digits); an empty text keeps the id.
    void SetOwner(const QString& nickname, const QString& idText);
    QString GetOwnerName() const { return m_ownerName; }
    QString GetOwnerNickname() const { return m_ownerNickname; }
    unsigned long long GetOwnerID() const { return m_ownerId; }
    // "serverContact#" and the owner nickname.
    QString GetStringID() override;
    // Publishes the link's address and whether it is connected.
    void RefreshNetworkState();

    // The user's own status as the contact table reports it (2 until set).
    int GetContactStatus() const { return m_contactStatus; }
    void SetContactStatus(int status) { m_contactStatus = status; }

    // Senders: they queue, the send pump writes.
    void SendAddContact(unsigned long long uid, bool pending, bool blacklist);
    void SendRemoveContact(unsigned long long uid);
    void SendContactMessage(const QList<unsigned long long>& recipients, unsigned long long chatId,
                            unsigned long long owner, unsigned char action, const QString& text);
    // Queues the user's presence and tells the main window.
    void SendContactStatus(unsigned char status);

    // Records waiting to be written, the one being written included.
    int QueuedCount() const { return static_cast<int>(m_outgoing.size()) + (m_current ? 1 : 0); }

    void ProcessReadMessages();
    void ProcessTSendMessages();

signals:
    // A chat record of a contact to hand to the chats: a line (0), an
    // invitation (2), the recipients' nicknames (3) or the end of the chat
    // for the user (4). The room chat (id 0) only ever hears an end, from
    // the room's owner.
    void ContactChatReceived(unsigned long long chatId, unsigned long long owner, unsigned long long sender,
                             const QList<unsigned long long>& recipients, int action, const QString& text,
                             const QDateTime& sent);

private:
    // The records the read buffer holds, handed on one by one.
    void ReadRecords();
    void Dispatch(S_TMessage* record);
    void ServerConnect(const S_TServerConnect& record);
    void ContactAdded(const S_TAddContact& record);
    void ContactRemoved(const S_TRemoveContact& record);
    void ContactStatus(const S_TContactStatus& record);
    void ContactMessage(const S_TContactMessage& record);
    void Queue(std::unique_ptr<S_TMessage> record);

    const QString m_ownerName;
    std::atomic<int> m_contactStatus{2};
    QString m_ownerNickname;
    unsigned long long m_ownerId = 0;
    std::deque<std::unique_ptr<S_TMessage>> m_outgoing;
    std::unique_ptr<S_TMessage> m_current;
    C_TByteArray m_readBuffer;
    static constexpr unsigned int kPingCheckEvery = 32;
    unsigned int m_pumps = 0;
};

// "a.b.c.d:port" of a room-server link, as its log lines name it.
QString ServerIPPortToString(const C_TThreadedNetworkClientTCP& link);
