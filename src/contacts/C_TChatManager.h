#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class C_TChatInstance;
class C_TRoomChat;
class C_TSynchChat;
class S_TAllChat;

// Every chat of the session: the contacts' private and group chats (owned,
// listed by chat id; chats of different owners may share an id) and the chat
// of the room the user is in (owned, replaced at each entry into a room,
// ended but kept when the user leaves so that its window can still show it).
// The core creates one and keeps it for its whole life.
//
// Threads: GUI thread.
class C_TChatManager : public QObject
{
    Q_OBJECT

public:
    // Calls into the components above, installed at start-up; an empty hook
    // is skipped.
    struct S_THooks
    {
        // The nickname the user knows for that user id (the participants met
        // at the table); empty when unknown.
        std::function<QString(unsigned long long uid)> userNick;
    };
    static void SetHooks(const S_THooks& hooks) { _hooks = hooks; }
    static const S_THooks& GetHooks() { return _hooks; }

    explicit C_TChatManager(QObject* parent = nullptr);
    ~C_TChatManager() override;
    C_TChatManager(const C_TChatManager&) = delete;
    C_TChatManager& operator=(const C_TChatManager&) = delete;

    // The manager alive, or null.
    static C_TChatManager* getInstance() { return _instance; }

    // Chat id 0 is the room chat, found only with its own owner.
    C_TChatInstance* FindChat(unsigned long long chatID, unsigned long long owner) const;
    C_TChatInstance* FindDuoChat(unsigned long long uid) const;
    C_TChatInstance* FindEmptyChat() const { return nullptr; }
    // The user opens a chat (with uid, or alone for 0); null without a
    // contact-server link.
    C_TChatInstance* CreateNewChat(unsigned long long uid, const QString& name, bool announce);
    // A contact message named a chat not known here; two members give the
    // private chat with the partner when there is one already.
    C_TChatInstance* AddChat(unsigned long long chatID, unsigned long long owner,
                             const QList<unsigned long long>& members);
    // Unlists the chat, whose object is the caller's from then on; false
    // when it was not listed (the room chat among them).
    bool EndOfChat(C_TChatInstance* chat);
    // A chat record a contact sent through the contact server: a line (0)
    // or an invitation (2) to a chat found or made for its recipients, the
    // recipients' nicknames (3), or the end of a known chat (4).
    void ContactMessage(unsigned long long chatID, unsigned long long owner, unsigned long long sender,
                        const QList<unsigned long long>& recipients, int action, const QString& text,
                        const QDateTime& sent);
    void NewRoomChat(unsigned long long owner);
    void JoinAMeeting(const QString& name, unsigned long long owner);
    virtual void LeaveAMeeting();
    bool LoadRoomChatFromServer(S_TAllChat* message);
    // The snapshot already read (null: the history comes later).
    bool LoadRoomChatFromServer(const C_TSynchChat* chat);
    // A new snapshot to hand to the logical server (the caller's), or null.
    S_TAllChat* LoadRoomChatFromSave(const QString& folder);
    void StatusChange(unsigned long long uid, bool cameOnline, bool leftMeeting);
    QString GetMemeberNick(unsigned long long uid) const;
    // Nicknames joined by "#|:|~", in the order of the uids.
    void SetMembersNick(const QList<unsigned long long>& uids, const QString& nicks);
    void EditRoomMemebers();

    // The room's chat; null before the first room.
    virtual C_TChatInstance* GetCurrentRoomChat();
    C_TRoomChat* GetRoomChat() const { return m_roomChat.get(); }
    QList<C_TChatInstance*> Chats() const;

    // The translated nickname of an unknown user.
    static QString UnknownNick();

signals:
    void NewChat(qint64 chatID, qint64 owner, const QString& name);

private:
    void List(C_TChatInstance* chat);
    void JoinIfTableStarted(C_TChatInstance* chat);

    std::multimap<unsigned long long, std::unique_ptr<C_TChatInstance>> m_chats;
    std::unique_ptr<C_TRoomChat> m_roomChat;
    QMap<unsigned long long, QString> m_memberNicks;

    inline static C_TChatManager* _instance = nullptr;
    inline static S_THooks _hooks;
};
