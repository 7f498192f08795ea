#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class C_TVorlBE;

// Presence of a person as the contact table reports it; the contact server
// sends the same numbers, and values beyond 5 travel unchanged.
enum e_TContactStatus : int
{
    CONTACT_ONLINE = 1,
    CONTACT_OFFLINE = 2,
    CONTACT_IN_MEETING = 3,
    CONTACT_NOT_CONFIRMED = 4, // pending, blacklisted, invited, or unknown
    CONTACT_REMOVED_ME = 5,
};

// One contact; a work-queue record carries the contact name in `nick`.
struct s_TContactInfo
{
    unsigned long long uid = 0;
    QString nick;
    int status = CONTACT_OFFLINE;
    bool pending = true;
    bool blacklist = false;
    bool validated = false;
};

// The user's address book: the contacts by contact name (the name the
// backend knows a contact by: its contact room, or an invited e-mail) with
// presence and nickname, the people invited by e-mail, and the queues through
// which every change reaches the backend and the contact server, one element
// per queue and tick so that a burst (a whole table entering) is spread out.
// Invitations and the user's own nicknames for contacts outlive the process
// in the core's settings. GUI thread only; the backend calls block the tick.
class C_TContactManager
{
public:
    C_TContactManager();
    virtual ~C_TContactManager();
    C_TContactManager(const C_TContactManager&) = delete;
    C_TContactManager& operator=(const C_TContactManager&) = delete;

    // The table the core owns; null before it is made and after it is deleted.
    static C_TContactManager* getInstance() { return _instance; }

    // Friendship requests: queued unless the name is empty or already a
    // contact; an invitation of that name goes either way.
    void Add(const QString& name);
    void Confirm(const QString& name);
    // Added without asking (people met at a table, people who added the
    // user); a burst is held until 5 s pass without another.
    virtual void AutoAdd(const QString& name);
    void AddInvite(const QString& email, const QString& message);
    void RemoveInvite(const QString& name);
    void Delete(const QString& name);
    // The contact removed the user.
    void RemovedBy(const QString& name);
    // The contact server reports that `name` added the user: a pending entry
    // is confirmed at the backend; a confirmed one is asked for no more.
    void Validate(const QString& name);
    // Somebody who is not a contact asks to become one: the request waits,
    // with its answers, in a private chat with the requester until the user
    // accepts it (Confirm) or refuses it.
    void AskedBy(unsigned long long uid, const QString& name);
    // The user refuses the request of `name`: the backend forgets it, and
    // the contact server tells the requester, whose table drops the user.
    // A name already in the table is a contact, deleted rather than refused.
    void Refuse(const QString& name);
    // One entry of the backend's list; a name already present keeps its entry.
    void Append(const QString& name, const s_TContactInfo& info);
    // The backend's list is complete: the main window hears it once per login.
    void ContactsLoaded();
    void SetContactStatus(unsigned long long uid, int status);
    // The link is lost: every confirmed contact goes offline.
    void ResetContactStatus();
    void SetContactNick(const QString& name, const QString& nick);
    void SetContactID(const QString& name, unsigned long long uid);
    virtual void SetTableContactNick(unsigned long long uid, const QString& nick);
    void AddTemporaryInfo(unsigned long long uid, const QString& name);
    // One step of every queue; the core calls it each tick while the link
    // is logged in.
    void Update();
    // Forgets the account's contacts (logout).
    virtual void Reset();
    // Update works only while enabled; the core enables it once the link
    // has logged in.
    void SetEnabled(bool enabled) { m_enabled = enabled; }

    // Backend and contact-server steps. Every backend request of the table
    // (addition, confirmation, account check, invitation, deletion) is sent
    // without waiting (the window thread runs Update); its answer comes back
    // on this thread, and the next request leaves only once it came, so the
    // backend sees them, and the table their answers, in the order asked.
    void Req_AddAContact(const QString& name, bool pending, bool blacklist);
    void Req_ConfirmContact(const QString& name, bool pending, bool blacklist);
    // A backend request is out or waits for its turn.
    bool Asking() const { return m_calling || !m_calls.isEmpty(); }
    void Req_RemoveAContact(const QString& name);
    void ServerRT_AddAContact(const QString& name);
    void ServerRT_RemoveAContact(const QString& name);

    // Queries.
    bool Exists(const QString& name) const { return m_contacts.contains(name); }
    s_TContactInfo GetContact(const QString& name) const { return m_contacts.value(name); }
    QList<s_TContactInfo> GetAllContacts() const { return m_contacts.values(); }
    QStringList GetcontactsName() const { return m_contacts.keys(); }
    unsigned long long GetContactID(const QString& name) const;
    QString GetContactName(unsigned long long uid) const;
    QString GetContactNick(unsigned long long uid, bool skipOverride) const;
    // The nickname for a contact name ("Inconnu" for a name not in the table).
    virtual QString GetContactNick(const QString& name) const;
    int GetContactStatus(unsigned long long uid) const;
    int GetContactStatus(const QString& name) const;
    // The user's own id: the contact link's owner id, 0 without a link.
    virtual unsigned long long GetMyUID() const;
    QStringList GetInvites() const { return m_invites; }

    // Queue lengths, for the tests of the timing rules.
    int PendingAdds() const { return m_addRequests.size(); }
    int PendingRetries() const { return m_retryRequests.size(); }
    int PendingAutoAdds() const { return m_autoAddRequests.size(); }

private:
    static s_TContactInfo Request(const QString& name, bool pending, bool blacklist);
    // Whether a request for the name waits in the list.
    static bool Queued(const QList<s_TContactInfo>& requests, const QString& name);
    // The name known for uid alone (a requester, a participant met by name); empty when none.
    QString TemporaryName(unsigned long long uid) const;
    // The answer's handler for the request sent now: dropped when the table
    // is gone or was reset (a logout) meanwhile.
    std::function<void(int, const QString&, const QString&)> AnswerFor(const QString& name, bool pending,
                                                                       bool blacklist);
    // One backend request: it starts the call and runs finished once the
    // answer was handled.
    using BackendCall = std::function<void(C_TVorlBE& backend, std::function<void()> finished)>;
    // Queues the request behind those already asked; without a backend it is dropped.
    void Ask(BackendCall call);
    void AskNext();
    // The friendship's end at the backend; its answer is not used.
    void AskRemoval(const QString& name);
    // Answer of the backend to an add or confirm request.
    void Answered(int result, const QString& name, bool pending, bool blacklist, const QString& nick,
                  const QString& uidText);
    // The "#|:|~" fields of core messages: a text holding it would split
    // into extra fields.
    static QString Field(const QString& text);
    static long long NowMs();
    static void Notify(int id, long long value, const QString& text);
    void WriteInvites(bool save);

    inline static C_TContactManager* _instance = nullptr;

    QHash<QString, s_TContactInfo> m_contacts;
    QHash<QString, unsigned long long> m_temporaryInfos;
    QStringList m_invites;
    QList<s_TContactInfo> m_addRequests;
    // Names whose addition was sent and is not answered yet.
    QSet<QString> m_addsOut;
    QList<s_TContactInfo> m_confirmRequests;
    QList<s_TContactInfo> m_retryRequests;
    QList<s_TContactInfo> m_autoAddRequests;
    QStringList m_deletions;
    QStringList m_serverAnnouncements;
    QStringList m_serverRemovals;
    QMap<unsigned long long, QString> m_tableNicks;
    unsigned int m_lastRetrySeconds = 0;
    bool m_enabled = true;
    bool m_loaded = false;
    QList<BackendCall> m_calls;
    bool m_calling = false;
    // Bumped by Reset and the destructor: an answer to an older request is dropped.
    std::shared_ptr<int> m_generation = std::make_shared<int>(0);
    long long m_lastAutoAddMs = 0;
};
