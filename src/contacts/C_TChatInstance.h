#pragma once

#include "contacts/C_TChatHistory.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class C_TDatetime;
class S_TAllChat;
class QWidget;

// One conversation: a private chat with one contact, a group chat, or (the
// subclass C_TRoomChat) the chat of the room. It knows its members, keeps its
// lines in a history and tells the windows and the scripts what arrived.
// A chat is named by its chat id and its owner together.
//
// Threads: GUI thread; the history's lock guards the lines against the room
// chat's save and export threads.
class C_TChatInstance : public QObject
{
    Q_OBJECT

public:
    // Calls into the components above, installed at start-up; an empty hook
    // is skipped.
    struct S_THooks
    {
        // C_TRoom::MyActionZone: the zone the user stands in.
        std::function<unsigned char()> myActionZone;
        // Whether the meeting in progress was created by the user.
        std::function<bool()> inOwnMeeting;
        // The id of the room the user is in, 0 outside a room.
        std::function<unsigned long long()> roomId;
    };
    static void SetHooks(const S_THooks& hooks) { _hooks = hooks; }
    static const S_THooks& GetHooks() { return _hooks; }

    // Room status values.
    static constexpr int kNotInMeeting = 0;
    static constexpr int kInOwnMeeting = 1;
    static constexpr int kInOtherRoom = 2;

    // Actions of a chat's contact messages.
    static constexpr unsigned char kActionText = 0;
    static constexpr unsigned char kActionInvite = 2;
    static constexpr unsigned char kActionNicknames = 3;
    static constexpr unsigned char kActionEnd = 4;
    // How long an invitation's room link lets the members in.
    static constexpr int kInviteLinkSeconds = 35 * 60;

    explicit C_TChatInstance(unsigned long long owner = 0, QObject* parent = nullptr);
    ~C_TChatInstance() override;

    unsigned long long GetChatID() const { return m_chatID; }
    void SetChatID(unsigned long long id) { m_chatID = id; }
    unsigned long long GetOwner() const { return m_owner; }
    void SetOwner(unsigned long long owner) { m_owner = owner; }
    unsigned long long GetDuoOtherUID() const { return m_other; }
    void SetOther(unsigned long long uid) { m_other = uid; }
    QList<unsigned long long> GetMembers() const { return m_members; }
    void AssociateUI(QWidget* ui) { m_ui = ui; }
    QWidget* GetUI() const { return m_ui; }
    C_TChatHistory* GetHistory() const { return m_history.get(); }
    // The history for a worker thread that may outlive the chat (the auto-save).
    std::shared_ptr<const C_TChatHistory> ShareHistory() const { return m_history; }
    bool IsEnded() const { return m_ended; }
    void SetEnded() { m_ended = true; }
    bool IsRoomChat() const { return m_isRoomChat; }
    int GetRoomStatus() const { return m_roomStatus; }
    bool IsInvited() const { return m_invited; }
    QString GetInviteSession() const { return m_inviteSession; }
    QString GetInviteLink() const { return m_inviteLink; }
    unsigned long long GetInviter() const { return m_inviter; }
    bool HasMore() const { return m_hasMore; }

    // The room calls them as participants come and go.
    virtual void AddMember(unsigned long long uid);
    // Someone who was in the room before the user: a member without a notice
    // of arrival, which would tell the user of an entry that was not one.
    virtual void AddPresentMember(unsigned long long uid);
    virtual void RemoveMember(unsigned long long uid);
    // Newcomers first (in the list's order), then those who went (from the
    // last member); one MemberChanged when anything changed.
    void SetMembers(const QList<unsigned long long>& list);
    void JoinMembersFromAnotherChat(const C_TChatInstance* other);
    bool AreMembers(unsigned long long a, unsigned long long b) const;
    // Invites the members again while the user holds the meeting and has
    // invited them.
    void SendUpdateMembers();
    // Ends the chat for those users.
    void SendRemoveMembers(const QList<unsigned long long>& uids);
    void EmitMemeberChanged() { emit MemberChanged(); }

    virtual bool Save(const QString& folder);
    virtual bool Export(const QString& folder, unsigned char zone);
    // A new chat snapshot (the caller's), or null.
    virtual S_TAllChat* Load(const QString& folder);
    // Marks the caller's time as UTC, stores a local copy; signals only for
    // zone 255 or the user's zone.
    virtual void AddMessage(unsigned long long uid, const QString& text, C_TDatetime& time, unsigned char zone);
    virtual void SendChatMessage(const QString& text, unsigned char zone);
    virtual void SendNewMessageEvent() const;

    // "session#link": the session before the first "#", the link after it.
    void UserInviteToMeeting(unsigned long long sender, const QString& text, C_TDatetime& time);
    void UserAskToAdd(unsigned long long uid, const QString& text);

    // Invites the members to the user's room with a fresh room link; false
    // without a contact link, room or link.
    bool SendInvite();

    void JoinAMeeting(const QString& name);
    void LeaveAMeeting();
    void UserLeaveMeeting(unsigned long long uid);

    // Every month from January 2015 to this one; true when the previous and
    // the current month loaded.
    bool LoadAuto();
    bool LoadAll();
    virtual void ClearHistory(unsigned char zone);
    // Ends the chat; one the manager listed and no window shows is released
    // once the current event is handled.
    void End();

    // The process clock's time (tests set it through C_TDatetime).
    static QDateTime NowUtc();

    // First year of the history files.
    static constexpr int kFirstYear = 2015;

signals:
    void NewMessage();
    void Clear();
    void NewInvite(QString session, QString link, unsigned long long inviter);
    void MemberChanged();
    void EditMembers();
    void EndOfChat();
    void StatusRoomChanged(int status);
    void EnterMeeting();
    void LeaveMeeting();

protected:
    void AddNotificationNow(C_TChatLine::e_TChatType type, unsigned long long uid, const QString& text);
    // A room's chat holds those present, as the room describes them: the
    // session's owner, who may not have come yet, is not one until then, so
    // that her arrival is told like anyone's.
    void SetRoomChat();
    void SetStatus(int status);
    // The user's own id on the contact server; 0 without a link.
    static unsigned long long ContactUserID();
    static bool HasContactLink();

private:
    bool LoadMonths(int lastYear, int lastMonth);
    // Whether a member who comes back should be invited again.
    bool ShouldReinvite() const;

    unsigned long long m_chatID = 0;
    unsigned long long m_owner = 0;
    unsigned long long m_other = 0;
    QList<unsigned long long> m_members;
    QWidget* m_ui = nullptr;
    std::shared_ptr<C_TChatHistory> m_history;
    bool m_ended = false;
    QString m_inviteSession;
    QString m_inviteLink;
    unsigned long long m_inviter = 0;
    bool m_invited = false;
    int m_roomStatus = kNotInMeeting;
    bool m_hasMore = false;
    int m_loadedYear = 0;
    int m_loadedMonth = 0;
    bool m_isRoomChat = false;

    inline static int m_staticInc = 0;
    inline static S_THooks _hooks;
};
