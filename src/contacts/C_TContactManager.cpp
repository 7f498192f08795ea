/*
 * Keeps the user's contact table in step with the backend and the contact server. Wishes to add,
 * confirm or delete go into queues that Update drains a little on each call; backend calls then
 * pass one by one through Ask and AskNext, and an answer changes the table and queues the news for
 * the contact server. Answers check the value of m_generation, which Reset and the destructor
 * raise, so those from before a logout are ignored. Names are looked up in a fixed order: the
 * user's own link, the table, then nicknames and ids learnt in passing.
 */
#include "contacts/C_TContactManager.h"

#include "contacts/C_TChatInstance.h"
#include "contacts/C_TChatManager.h"
#include "contacts/C_TContactServer.h"
#include "global/CoreMessageIds.h"
#include "global/I_TCore.h"
#include "global/ResultCodes.h"
#include "network/C_TVorlBE.h"
#include "utils/C_TDatetime.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

const QString kSeparator = QStringLiteral("#|:|~");
const QString kPseudoKey = QStringLiteral("CONTACT_PSEUDO_");
const QString kInviteKey = QStringLiteral("INVITE_");
const QString kInviteCount = QStringLiteral("NB_INVITE");
// Quiet time after the last automatic addition before the burst is asked.
constexpr long long kAutoAddQuietMs = 5000;
// A refused request is asked again at most once in this many seconds.
constexpr unsigned int kRetrySeconds = 900;
constexpr int kNotFound = 404;

QString Conf(const QString& key)
{
    const I_TCore* core = I_TCore::getInstance();
    return core != nullptr ? core->GetConf(key) : QString();
}

void SetConf(const QString& key, const QString& value, bool save)
{
    if (I_TCore* core = I_TCore::getInstance())
        core->SetConf(key, value, save);
}

void RemoveConf(const QString& key)
{
    if (I_TCore* core = I_TCore::getInstance())
        core->RemoveConf(key);
}

// The contact link when it is logged in.
C_TContactServer* LoggedLink()
{
    C_TContactServer* link = C_TContactServer::m_myContactInstance;
    return link != nullptr && link->GetStatus() == I_TNetwork::eLogged ? link : nullptr;
}

} // namespace

C_TContactManager::C_TContactManager()
{
    _instance = this;
}

C_TContactManager::~C_TContactManager()
{
    // Answers still out hold only a weak reference to the counter, so after destruction they find
    // it gone and do not touch this object.
    ++*m_generation;
    if (_instance == this)
        _instance = nullptr;
}

long long C_TContactManager::NowMs()
{
    // The clock counts milliseconds from the NTP epoch; the offset brings them to the Unix epoch.
    return static_cast<long long>(C_TDatetime::currentTimestamp() - C_TDatetime::kNtpToUnixMs);
}

void C_TContactManager::Notify(int id, long long value, const QString& text)
{
    if (I_TCore* core = I_TCore::getInstance())
        core->CoreCallToGUI(id, value, text);
}

QString C_TContactManager::Field(const QString& text)
{
    // Names and nicknames travel in one separated string, so a separator inside one would shift
    // the fields after it: "a#|:|~b" becomes "a b".
    QString field = text;
    return field.replace(kSeparator, QStringLiteral(" "));
}

s_TContactInfo C_TContactManager::Request(const QString& name, bool pending, bool blacklist)
{
    s_TContactInfo request;
    request.nick = name;
    request.pending = pending;
    request.blacklist = blacklist;
    return request;
}

// ---------------------------------------------------------------------------
// Requests

void C_TContactManager::Add(const QString& name)
{
    // The request carries pending as true here and as false in Confirm and AutoAdd; the answer
    // copies it into the table entry. The invitation is dropped even when the name is already a
    // contact.
    if (!name.isEmpty() && !Exists(name))
        m_addRequests.append(Request(name, true, false));
    RemoveInvite(name);
}

void C_TContactManager::Confirm(const QString& name)
{
    if (!name.isEmpty() && !Exists(name))
        m_confirmRequests.append(Request(name, false, false));
    RemoveInvite(name);
}

void C_TContactManager::AutoAdd(const QString& name)
{
    if (!name.isEmpty() && !Exists(name)) {
        // Every announcement of the same participant (each arrival repeats
        // the table's, the contact server echoes each addition) asks once.
        if (!Queued(m_autoAddRequests, name) && !Queued(m_addRequests, name) && !m_addsOut.contains(name))
            m_autoAddRequests.append(Request(name, false, false));
        // A repeated announcement moves the quiet time too: with announcements at 0 and 3 seconds
        // nothing is asked until just after 8 seconds.
        m_lastAutoAddMs = NowMs();
    }
    RemoveInvite(name);
}

bool C_TContactManager::Queued(const QList<s_TContactInfo>& requests, const QString& name)
{
    return std::any_of(requests.begin(), requests.end(),
                       [&name](const s_TContactInfo& request) { return request.nick == name; });
}

void C_TContactManager::Ask(BackendCall call)
{
    // While a call is out the new one only waits; the answer to the current one moves the queue
    // on.
    m_calls.append(std::move(call));
    if (!m_calling)
        AskNext();
}

void C_TContactManager::AskNext()
{
    C_TVorlBE* backend = C_TVorlBE::getInstance();
    if (m_calls.isEmpty() || backend == nullptr) {
        // Without a backend the waiting calls are dropped, not kept for later.
        m_calls.clear();
        m_calling = false;
        return;
    }
    // Set before the call, so that an Ask made from inside it queues up and does not start a
    // second call.
    m_calling = true;
    const BackendCall call = m_calls.takeFirst();
    // A reset (a logout) drops what waits; the answer of what is out then
    // starts nothing more.
    std::weak_ptr<int> generation = m_generation;
    // A call has to run this callback whatever its result, or m_calling stays true and nothing
    // behind it is sent until a reset.
    call(*backend, [this, generation, sent = *m_generation] {
        const std::shared_ptr<int> current = generation.lock();
        if (current != nullptr && *current == sent)
            AskNext();
    });
}

void C_TContactManager::AskRemoval(const QString& name)
{
    Ask([name](C_TVorlBE& backend, std::function<void()> finished) {
        backend.RemoveContactThen(name, [finished](int) { finished(); });
    });
}

std::function<void(int, const QString&, const QString&)> C_TContactManager::AnswerFor(const QString& name, bool pending,
                                                                                      bool blacklist)
{
    // The generation is taken when the request is queued, not when it is sent, so a Reset at any
    // time before the answer voids it.
    std::weak_ptr<int> generation = m_generation;
    return [this, generation, sent = *m_generation, name, pending, blacklist](int result, const QString& nick,
                                                                              const QString& uidText) {
        const std::shared_ptr<int> current = generation.lock();
        if (current == nullptr || *current != sent)
            return;
        // Cleared whatever the result, so a refused name can be announced and asked again.
        m_addsOut.remove(name);
        Answered(result, name, pending, blacklist, nick, uidText);
    };
}

void C_TContactManager::Req_AddAContact(const QString& name, bool pending, bool blacklist)
{
    // Marked before queuing, so AutoAdd and Update pass over the name until its answer is in.
    m_addsOut.insert(name);
    Ask([name, pending, answered = AnswerFor(name, pending, blacklist)](C_TVorlBE& backend,
                                                                        std::function<void()> finished) {
        backend.AddContactThen(name, !pending,
                               [answered, finished](int result, const QString& nick, const QString& uidText) {
                                   // The table is updated before finished starts the next call, so
                                   // that call sees the new state.
                                   answered(result, nick, uidText);
                                   finished();
                               });
    });
}

void C_TContactManager::Req_ConfirmContact(const QString& name, bool pending, bool blacklist)
{
    Ask([name, answered = AnswerFor(name, pending, blacklist)](C_TVorlBE& backend, std::function<void()> finished) {
        backend.ConfirmContactThen(name, [answered, finished](int result, const QString& nick, const QString& uidText) {
            answered(result, nick, uidText);
            finished();
        });
    });
}

void C_TContactManager::Answered(int result, const QString& name, bool pending, bool blacklist, const QString& nick,
                                 const QString& uidText)
{
    if (result == kNotFound) {
        Notify(CORE_MSG_OFFER_INVITATION, 0, name);
        Delete(name);
        return;
    }
    if (result != 0) {
        // A refusal keeps its flags and goes to Update's slow retry. It comes back through the add
        // queue even if it began as a confirmation.
        m_retryRequests.append(Request(name, pending, blacklist));
        return;
    }
    // A name new to the table gets its row on screen before its details.
    const bool known = m_contacts.contains(name);
    s_TContactInfo& entry = m_contacts[name];
    entry.pending = pending;
    entry.blacklist = blacklist;
    entry.nick = nick;
    // The id comes as hexadecimal text: "1f" gives 31, and text that does not convert gives 0.
    entry.uid = uidText.toULongLong(nullptr, 16);
    // A blacklisted name is in the table at this point, so Delete queues its removal; it is not
    // announced as a contact.
    if (entry.blacklist) {
        Delete(name);
        return;
    }
    if (!known)
        Notify(CORE_MSG_AUTO_CONTACT_ADD, 0, name);
    Notify(CORE_MSG_CONTACT_CHANGED, 0, Field(name) + kSeparator + Field(nick));
    m_serverAnnouncements.append(name);
}

void C_TContactManager::Req_RemoveAContact(const QString& name)
{
    AskRemoval(name);
    // The entry stays in the table until Update takes this name, since the message to the contact
    // server needs its id.
    m_serverRemovals.append(name);
}

void C_TContactManager::ServerRT_AddAContact(const QString& name)
{
    C_TContactServer* link = LoggedLink();
    if (link == nullptr)
        return;
    const s_TContactInfo& entry = m_contacts[name];
    link->SendAddContact(entry.uid, entry.pending, entry.blacklist);
}

void C_TContactManager::ServerRT_RemoveAContact(const QString& name)
{
    if (C_TContactServer* link = LoggedLink())
        link->SendRemoveContact(GetContactID(name));
    // Removed last because GetContactID reads the entry, and removed even when no link is logged
    // in.
    m_contacts.remove(name);
}

void C_TContactManager::Update()
{
    // A call takes at most one name from a queue, apart from the automatic additions. Additions
    // come before confirmations and those before deletions, so a deletion waits while requests
    // keep coming.
    if (!m_enabled)
        return;
    const unsigned int nowSeconds = static_cast<unsigned int>(NowMs() / 1000);
    // The first call only starts the clock, so the first retry comes more than 900 seconds later:
    // started at 1000, at 1901.
    if (m_lastRetrySeconds == 0)
        m_lastRetrySeconds = nowSeconds;
    if (!m_serverAnnouncements.isEmpty())
        ServerRT_AddAContact(m_serverAnnouncements.takeFirst());
    if (!m_serverRemovals.isEmpty())
        ServerRT_RemoveAContact(m_serverRemovals.takeFirst());
    // One backend request at a time: the next waits for the answer.
    if (!Asking() && !m_addRequests.isEmpty()) {
        const s_TContactInfo request = m_addRequests.takeFirst();
        Req_AddAContact(request.nick, request.pending, request.blacklist);
    }
    if (!Asking() && !m_confirmRequests.isEmpty()) {
        const s_TContactInfo request = m_confirmRequests.takeFirst();
        Req_ConfirmContact(request.nick, request.pending, request.blacklist);
    }
    if (!Asking() && !m_deletions.isEmpty())
        Req_RemoveAContact(m_deletions.takeFirst());
    if (nowSeconds > m_lastRetrySeconds + kRetrySeconds) {
        // One refused name per period goes back. The add queue was served above, so the name is
        // sent by a later call at the earliest, and a third refused name waits three periods.
        if (!m_retryRequests.isEmpty())
            m_addRequests.append(m_retryRequests.takeFirst());
        m_lastRetrySeconds = nowSeconds;
    }
    // A participant who became a contact while waiting (its own request
    // reached the backend first) is not asked for again.
    while (!m_autoAddRequests.isEmpty() && NowMs() > m_lastAutoAddMs + kAutoAddQuietMs) {
        // m_lastAutoAddMs does not change here, so once the quiet time is over the whole burst
        // moves in one go.
        const s_TContactInfo request = m_autoAddRequests.takeFirst();
        if (!Exists(request.nick) && !m_addsOut.contains(request.nick))
            m_addRequests.append(request);
    }
}

// ---------------------------------------------------------------------------
// Deletions and invitations

void C_TContactManager::Delete(const QString& name)
{
    // A contact is queued, since its removal must also reach the contact server. A name outside
    // the table has no entry to announce, so only the backend is asked and the invitation is
    // dropped.
    if (Exists(name) && !m_deletions.contains(name)) {
        m_deletions.append(name);
    } else {
        RemoveInvite(name);
        AskRemoval(name);
    }
    // Without this a contact added again under the same name would show the old overriding
    // nickname.
    RemoveConf(kPseudoKey + name);
}

void C_TContactManager::RemovedBy(const QString& name)
{
    if (name.isEmpty() || !Exists(name))
        return;
    // No message to the contact server is queued, unlike in Delete: the removal came from the
    // other side.
    m_contacts.remove(name);
    AskRemoval(name);
    Notify(CORE_MSG_CONTACT_STATUS, CONTACT_REMOVED_ME, name);
}

void C_TContactManager::Validate(const QString& name)
{
    if (!Exists(name)) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" contact ") + name + QStringLiteral(" not present"));
        return;
    }
    s_TContactInfo& entry = m_contacts[name];
    // A confirmed entry is a friendship the backend already holds (the
    // user's own addition of a participant met, the contact server echoing
    // it back): asking for it again would only repeat the request.
    const bool confirmed = !entry.pending;
    if (confirmed) {
        // A second validation of a confirmed entry ends here; the first goes on to announce it to
        // the contact server.
        if (entry.validated)
            return;
        entry.validated = true;
    }
    entry.pending = false;
    // Copied so that nothing below relies on the entry reference once the request is out, when the
    // table may change; the last step looks the name up again for the same reason.
    const bool blacklist = entry.blacklist;
    if (!confirmed || blacklist)
        Req_AddAContact(name, false, blacklist);
    ServerRT_AddAContact(name);
    if (Exists(name) && !m_contacts.value(name).blacklist)
        Notify(CORE_MSG_CONTACT_STATUS, m_contacts.value(name).status, name);
}

void C_TContactManager::AskedBy(unsigned long long uid, const QString& name)
{
    if (uid == 0 || name.isEmpty() || Exists(name))
        return;
    // The chats, the answer and the refusal know the requester by this pair.
    AddTemporaryInfo(uid, name);
    C_TChatManager* chats = C_TChatManager::getInstance();
    if (chats == nullptr)
        return;
    // A private chat that exists is reused, so a repeated request does not open a second one.
    C_TChatInstance* chat = chats->FindDuoChat(uid);
    if (chat == nullptr)
        chat = chats->CreateNewChat(uid, name, true);
    if (chat != nullptr)
        chat->UserAskToAdd(uid, name);
}

void C_TContactManager::Refuse(const QString& name)
{
    if (name.isEmpty() || Exists(name))
        return;
    AskRemoval(name);
    // The requester's id came with the request; without it nobody can be told.
    if (GetContactID(name) != 0)
        m_serverRemovals.append(name);
}

void C_TContactManager::AddInvite(const QString& email, const QString& message)
{
    if (!m_invites.contains(email)) {
        m_invites.append(email);
        Ask([email, message](C_TVorlBE& backend, std::function<void()> finished) {
            backend.InviteContactThen(email, message, [finished](int) { finished(); });
        });
        // The address was just appended, so the list size is its number: the third one goes under
        // INVITE_3. Only the count below asks for a save.
        SetConf(kInviteKey + QString::number(m_invites.size()), email, false);
    }
    SetConf(kInviteCount, QString::number(m_invites.size()), true);
}

void C_TContactManager::RemoveInvite(const QString& name)
{
    if (!m_invites.contains(name))
        return;
    m_invites.removeAll(name);
    WriteInvites(true);
}

void C_TContactManager::WriteInvites(bool save)
{
    // Removing one shifts those after it, so the list is written again from 1. With the second of
    // three gone, INVITE_1 and INVITE_2 are written, INVITE_3 is removed and the count becomes 2.
    for (int i = 0; i < m_invites.size(); ++i)
        SetConf(kInviteKey + QString::number(i + 1), m_invites.at(i), false);
    RemoveConf(kInviteKey + QString::number(m_invites.size() + 1));
    SetConf(kInviteCount, QString::number(m_invites.size()), save);
}

// ---------------------------------------------------------------------------
// The backend's list

void C_TContactManager::Append(const QString& name, const s_TContactInfo& info)
{
    if (Exists(name))
        return;
    m_contacts.insert(name, info);
    RemoveInvite(name);
}

void C_TContactManager::ContactsLoaded()
{
    LOG1(QStringLiteral("ContactsLoaded - GO"));
    // Runs once until Reset clears the flag; a second run would append the invitations again.
    if (m_loaded)
        return;
    m_loaded = true;
    const int invited = Conf(kInviteCount).toInt();
    QStringList invitations;
    for (int i = 1; i <= invited; ++i)
        invitations.append(Conf(kInviteKey + QString::number(i)));
    m_invites.append(invitations);

    // One string of separated fields: a number, then a name and a nickname per row. An invitation
    // has an empty nickname, which keeps the fields in pairs.
    QString list = QString::number(m_contacts.size() + invited) + kSeparator;
    // A snapshot of the names; the second loop checks each one again because the table may have
    // changed while messages went out.
    const QStringList names = m_contacts.keys();
    for (const QString& name : names) {
        const s_TContactInfo entry = m_contacts.value(name);
        if (entry.blacklist) {
            Delete(name);
            continue;
        }
        const QString override = Conf(kPseudoKey + name);
        list += Field(name) + kSeparator + Field(override.isEmpty() ? entry.nick : override) + kSeparator;
    }
    for (const QString& email : invitations)
        list += Field(email) + kSeparator + kSeparator;
    Notify(CORE_MSG_CONTACTS_LOADED, 0, list);
    for (const QString& email : invitations)
        Notify(CORE_MSG_CONTACT_STATUS, CONTACT_NOT_CONFIRMED, email);
    for (const QString& name : names) {
        if (!Exists(name))
            continue;
        const s_TContactInfo entry = m_contacts.value(name);
        if (entry.pending)
            Notify(CORE_MSG_CONTACT_STATUS, CONTACT_NOT_CONFIRMED, name);
        else if (entry.status != CONTACT_OFFLINE)
            Notify(CORE_MSG_CONTACT_STATUS, entry.status, name);
    }
    LOG1(QStringLiteral("ContactsLoaded - END"));
}

// ---------------------------------------------------------------------------
// Presence

void C_TContactManager::SetContactStatus(unsigned long long uid, int status)
{
    bool matched = false;
    for (s_TContactInfo& entry : m_contacts) {
        if (entry.uid != uid)
            continue;
        matched = true;
        // The chats need the change, not the state: offline to online means the contact came
        // online, in a meeting to online means it left the meeting. The previous value must be
        // read before it is overwritten.
        const int previous = entry.status;
        // A pending or blacklisted entry is stored as not confirmed whatever presence arrives.
        entry.status = entry.blacklist || entry.pending ? CONTACT_NOT_CONFIRMED : status;
        if (C_TChatManager* chats = C_TChatManager::getInstance())
            chats->StatusChange(uid, previous == CONTACT_OFFLINE && status == CONTACT_ONLINE,
                                previous == CONTACT_IN_MEETING && status == CONTACT_ONLINE);
    }
    if (matched)
        return;
    // Someone invited by e-mail who has since opened an account.
    const QStringList invitations = m_invites;
    // Works on a copy, since an answer may remove its address from m_invites while the loop runs.
    for (const QString& email : invitations) {
        std::weak_ptr<int> generation = m_generation;
        Ask([this, generation, sent = *m_generation, email, uid, status](C_TVorlBE& backend,
                                                                         std::function<void()> finished) {
            backend.UserExistsThen(email, [this, generation, sent, email, uid, status,
                                           finished](int result, const QString& nick, const QString& idText) {
                const std::shared_ptr<int> current = generation.lock();
                // finished is not needed here: Reset has already emptied the queue and made it
                // idle.
                if (current == nullptr || *current != sent)
                    return;
                // A second presence of the same person asked again before this answer.
                if (result == 0 && idText.toULongLong(nullptr, 16) == uid && !Exists(email)) {
                    // The backend knows the address and gave the very id whose presence came in,
                    // so the address becomes a contact directly; Append also drops its invitation.
                    // The status is the one from when the question was queued.
                    s_TContactInfo info;
                    info.uid = uid;
                    info.nick = nick;
                    info.status = status;
                    info.pending = false;
                    Append(email, info);
                    ServerRT_AddAContact(email);
                    Notify(CORE_MSG_CONTACT_CHANGED, 0, Field(email) + kSeparator + Field(nick));
                }
                finished();
            });
        });
    }
}

void C_TContactManager::ResetContactStatus()
{
    for (auto it = m_contacts.begin(); it != m_contacts.end(); ++it) {
        if (it->pending || it->status == CONTACT_OFFLINE)
            continue;
        // Set before the GUI and the chats are told, so that a status they ask for is already
        // offline.
        it->status = CONTACT_OFFLINE;
        Notify(CORE_MSG_CONTACT_STATUS, CONTACT_OFFLINE, it.key());
        if (C_TChatManager* chats = C_TChatManager::getInstance())
            chats->StatusChange(it->uid, false, false);
    }
}

// ---------------------------------------------------------------------------
// Names

void C_TContactManager::SetContactNick(const QString& name, const QString& nick)
{
    // find does not insert, so an unknown name is ignored and no empty contact appears.
    const auto found = m_contacts.find(name);
    if (found != m_contacts.end())
        found->nick = nick;
}

void C_TContactManager::SetContactID(const QString& name, unsigned long long uid)
{
    const auto found = m_contacts.find(name);
    if (found != m_contacts.end())
        found->uid = uid;
}

void C_TContactManager::SetTableContactNick(unsigned long long uid, const QString& nick)
{
    // Consulted by GetContactNick for an id that no contact has.
    m_tableNicks.insert(uid, nick);
}

void C_TContactManager::AddTemporaryInfo(unsigned long long uid, const QString& name)
{
    // Keyed by name: a second id for the same name replaces the first.
    m_temporaryInfos.insert(name, uid);
}

void C_TContactManager::Reset()
{
    // Raised first, so the answer to a call still out is ignored. That answer will no longer start
    // the next call, hence m_calling must be cleared here or the queue would stay blocked.
    ++*m_generation;
    m_calls.clear();
    m_calling = false;
    m_contacts.clear();
    m_invites.clear();
    m_addRequests.clear();
    m_addsOut.clear();
    m_retryRequests.clear();
    m_deletions.clear();
    m_serverAnnouncements.clear();
    m_serverRemovals.clear();
    m_tableNicks.clear();
    m_enabled = false;
    m_loaded = false;
}

unsigned long long C_TContactManager::GetContactID(const QString& name) const
{
    // The table comes before the temporary pairs; 0 means the name is in neither.
    const auto found = m_contacts.constFind(name);
    if (found != m_contacts.constEnd())
        return found->uid;
    return m_temporaryInfos.value(name, 0);
}

QString C_TContactManager::GetContactName(unsigned long long uid) const
{
    const C_TContactServer* link = C_TContactServer::m_myContactInstance;
    if (link != nullptr && link->GetOwnerID() == uid)
        return link->GetOwnerName();
    // The table is keyed by name, so an id needs a scan, and the first match wins.
    for (auto it = m_contacts.constBegin(); it != m_contacts.constEnd(); ++it)
        if (it->uid == uid)
            return it.key();
    return TemporaryName(uid);
}

QString C_TContactManager::TemporaryName(unsigned long long uid) const
{
    for (auto it = m_temporaryInfos.constBegin(); it != m_temporaryInfos.constEnd(); ++it)
        if (it.value() == uid)
            return it.key();
    return QString();
}

QString C_TContactManager::GetContactNick(unsigned long long uid, bool skipOverride) const
{
    const C_TContactServer* link = C_TContactServer::m_myContactInstance;
    if (link != nullptr && link->GetOwnerID() == uid)
        return link->GetOwnerNickname();
    for (auto it = m_contacts.constBegin(); it != m_contacts.constEnd(); ++it) {
        if (it->uid != uid)
            continue;
        // skipOverride gives the contact's own nickname even when the configuration holds another.
        const QString override = skipOverride ? QString() : Conf(kPseudoKey + it.key());
        return override.isEmpty() ? it->nick : override;
    }
    const auto table = m_tableNicks.constFind(uid);
    if (table != m_tableNicks.constEnd())
        return table.value();
    // Somebody known by name alone, a requester: the name says who it is.
    const QString temporary = TemporaryName(uid);
    return !temporary.isEmpty() ? temporary : QCoreApplication::translate("ChatClass", "Inconnu");
}

QString C_TContactManager::GetContactNick(const QString& name) const
{
    const C_TContactServer* link = C_TContactServer::m_myContactInstance;
    if (link != nullptr && link->GetOwnerName() == name)
        return link->GetOwnerNickname();
    const auto found = m_contacts.constFind(name);
    // Unlike the lookup by id, this one does not try m_tableNicks or the temporary pairs.
    if (found == m_contacts.constEnd())
        return QCoreApplication::translate("ChatClass", "Inconnu");
    const QString override = Conf(kPseudoKey + name);
    return override.isEmpty() ? found->nick : override;
}

int C_TContactManager::GetContactStatus(unsigned long long uid) const
{
    const C_TContactServer* link = C_TContactServer::m_myContactInstance;
    if (link != nullptr && link->GetOwnerID() == uid)
        return link->GetContactStatus();
    // An id that no contact has counts as not confirmed, the same as a pending one, so callers
    // cannot tell the two apart.
    for (const s_TContactInfo& entry : m_contacts)
        if (entry.uid == uid)
            return entry.pending ? CONTACT_NOT_CONFIRMED : entry.status;
    return CONTACT_NOT_CONFIRMED;
}

int C_TContactManager::GetContactStatus(const QString& name) const
{
    const C_TContactServer* link = C_TContactServer::m_myContactInstance;
    if (link != nullptr && link->GetOwnerName() == name)
        return link->GetContactStatus();
    const auto found = m_contacts.constFind(name);
    if (found == m_contacts.constEnd() || found->pending)
        return CONTACT_NOT_CONFIRMED;
    return found->status;
}

unsigned long long C_TContactManager::GetMyUID() const
{
    const C_TContactServer* link = C_TContactServer::m_myContactInstance;
    // 0 means there is no link; whether the link is logged in is not looked at.
    return link != nullptr ? link->GetOwnerID() : 0;
}
