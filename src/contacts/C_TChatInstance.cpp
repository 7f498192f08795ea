/*
 * Runs one chat conversation: its member list, its link to meetings and its message history.
 * Incoming and typed messages both pass through AddMessage, which stores the line in the shared
 * history and then raises an application event and a Qt signal for the interface. Outgoing
 * messages and invitations go through the contact server instance and are refused without it or
 * once the chat has ended. A successful SendInvite is remembered, so that members joining during
 * the owner's meeting are invited too; leaving the meeting forgets it. History loading starts with
 * LoadAuto, which fixes the month that LoadAll reuses.
 */
#include "contacts/C_TChatInstance.h"

#include "contacts/C_TChatManager.h"
#include "contacts/C_TContactServer.h"
#include "global/I_TCore.h"
#include "global/ResultCodes.h"
#include "global/ScriptEventTypes.h"
#include "network/C_TVorlBE.h"
#include "network/I_TServersManager.h"
#include "utils/C_TDatetime.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "zek/C_TEventManager.h"
#include "zek/S_TEvent.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QWidget>

namespace {

} // namespace

QDateTime C_TChatInstance::NowUtc()
{
    // The stamp is unsigned, so one at or below the offset is mapped to the Unix epoch instead of
    // wrapping round to a huge value.
    const unsigned long long stamp = C_TDatetime::currentTimestamp();
    return QDateTime::fromMSecsSinceEpoch(
        static_cast<qint64>(stamp > C_TDatetime::kNtpToUnixMs ? stamp - C_TDatetime::kNtpToUnixMs : 0), Qt::UTC);
}

// The counter added to the clock keeps ids apart for chats created in the same millisecond: at
// 1000 ms, counters 4 and 5 give 1004 and 1005. The owner starts as the sole member.
C_TChatInstance::C_TChatInstance(unsigned long long owner, QObject* parent)
    : QObject(parent)
    , m_chatID(static_cast<unsigned long long>(NowUtc().toMSecsSinceEpoch())
               + static_cast<unsigned long long>(m_staticInc++))
    , m_owner(owner)
    , m_members{owner}
    , m_history(std::make_shared<C_TChatHistory>())
{
}

C_TChatInstance::~C_TChatInstance() = default;

// 0 stands for no contact server instance.
unsigned long long C_TChatInstance::ContactUserID()
{
    return C_TContactServer::m_myContactInstance != nullptr ? C_TContactServer::m_myContactInstance->GetUserID() : 0;
}

bool C_TChatInstance::HasContactLink()
{
    return C_TContactServer::m_myContactInstance != nullptr;
}

void C_TChatInstance::AddNotificationNow(C_TChatLine::e_TChatType type, unsigned long long uid, const QString& text)
{
    m_history->AddNotification(type, uid, text, NowUtc().toLocalTime(), C_TChatLine::kNoZone);
}

// Empties the list, so the owner put there by the constructor goes too; no MemberChanged is
// emitted.
void C_TChatInstance::SetRoomChat()
{
    m_isRoomChat = true;
    m_members.clear();
}

void C_TChatInstance::AddMember(unsigned long long uid)
{
    if (m_members.contains(uid))
        return;
    // The notification and NewMessage come before the list changes, so a directly connected slot
    // still sees the old members; MemberChanged follows once the list is up to date.
    AddNotificationNow(C_TChatLine::USER_ENTERED, uid, QString());
    emit NewMessage();
    m_members.append(uid);
    emit MemberChanged();
}

// Silent counterpart of AddMember: the list grows without a line in the history.
void C_TChatInstance::AddPresentMember(unsigned long long uid)
{
    if (m_members.contains(uid))
        return;
    m_members.append(uid);
    emit MemberChanged();
}

void C_TChatInstance::RemoveMember(unsigned long long uid)
{
    if (!m_members.contains(uid))
        return;
    AddNotificationNow(C_TChatLine::USER_LEFT, uid, QString());
    emit NewMessage();
    m_members.removeAll(uid);
    emit MemberChanged();
}

// Newcomers are appended first, then those absent from the new list are removed. With members 1, 2
// and a new list 2, 3, user 3 enters, then user 1 leaves, which gives 2, 3. Each arrival or
// departure gets its own notification, but MemberChanged is emitted once at the end, and not at
// all when nothing changed.
void C_TChatInstance::SetMembers(const QList<unsigned long long>& list)
{
    bool changed = false;
    for (const unsigned long long uid : list) {
        if (m_members.contains(uid))
            continue;
        AddNotificationNow(C_TChatLine::USER_ENTERED, uid, QString());
        emit NewMessage();
        m_members.append(uid);
        changed = true;
    }
    // Walks backwards because removeAt shifts the later entries; the indexes still to visit stay
    // valid.
    for (int i = m_members.size() - 1; i >= 0; --i) {
        const unsigned long long uid = m_members.at(i);
        if (list.contains(uid))
            continue;
        AddNotificationNow(C_TChatLine::USER_LEFT, uid, QString());
        emit NewMessage();
        m_members.removeAt(i);
        changed = true;
    }
    if (changed)
        emit MemberChanged();
}

// Merges without notifications, and invites once after the whole merge, so the single invitation
// reaches the complete list.
void C_TChatInstance::JoinMembersFromAnotherChat(const C_TChatInstance* other)
{
    if (other == nullptr)
        return;
    bool added = false;
    for (const unsigned long long uid : other->m_members) {
        if (m_members.contains(uid))
            continue;
        m_members.append(uid);
        added = true;
    }
    if (!added)
        return;
    emit MemberChanged();
    if (ShouldReinvite())
        SendInvite();
}

// True only while an invitation already sent still holds: SendInvite sets m_invited, and
// LeaveAMeeting or UserLeaveMeeting clears it.
bool C_TChatInstance::ShouldReinvite() const
{
    return HasContactLink() && !m_ended && m_roomStatus == kInOwnMeeting && m_invited;
}

void C_TChatInstance::SendUpdateMembers()
{
    if (ShouldReinvite())
        SendInvite();
}

// Tells these users that the chat is over for them; m_members is left as it is, so the list must
// be updated separately.
void C_TChatInstance::SendRemoveMembers(const QList<unsigned long long>& uids)
{
    if (!HasContactLink() || m_ended || uids.isEmpty())
        return;
    C_TContactServer::m_myContactInstance->SendContactMessage(uids, m_chatID, m_owner, kActionEnd, QString());
}

bool C_TChatInstance::AreMembers(unsigned long long a, unsigned long long b) const
{
    return m_members.contains(a) && m_members.contains(b);
}

bool C_TChatInstance::Save(const QString& /*folder*/)
{
    return false;
}

bool C_TChatInstance::Export(const QString& /*folder*/, unsigned char /*zone*/)
{
    return false;
}

S_TAllChat* C_TChatInstance::Load(const QString& /*folder*/)
{
    return nullptr;
}

// Stores the line whatever its zone, but announces it only when it has no zone or belongs to the
// user's current one. A line for zone 3 received while in zone 2 is kept without event or signal.
void C_TChatInstance::AddMessage(unsigned long long uid, const QString& text, C_TDatetime& time, unsigned char zone)
{
    // The caller's object is changed here and stays marked as UTC after the call.
    time.setTimeSpec(Qt::UTC);
    // The person learns, in the chat itself, that this line is missing from
    // the history on disk and which file could not take it.
    if (!m_history->AddMessage(uid, text, time.toLocalTime(), zone, m_other))
        m_history->AddNotification(C_TChatLine::NOT_KEPT, uid, m_history->NotKeptPath(), time.toLocalTime(), zone);
    // Without the hook the user counts as being in no zone, so lines carrying a zone are stored
    // unannounced.
    const unsigned char myZone = _hooks.myActionZone ? _hooks.myActionZone() : C_TChatLine::kNoZone;
    if (zone != C_TChatLine::kNoZone && zone != myZone)
        return;
    SendNewMessageEvent();
    emit NewMessage();
}

void C_TChatInstance::SendChatMessage(const QString& text, unsigned char /*zone*/)
{
    if (!HasContactLink() || m_ended)
        return;
    C_TContactServer::m_myContactInstance->SendContactMessage(m_members, m_chatID, m_owner, kActionText, text);
    // The user's own line takes the same path as a received one, so it is saved and announced
    // alike.
    C_TDatetime now(NowUtc());
    AddMessage(ContactUserID(), text, now, C_TChatLine::kNoZone);
}

void C_TChatInstance::SendNewMessageEvent() const
{
    I_TCore* core = I_TCore::getInstance();
    if (C_TEventManager* events = core != nullptr ? core->EventManager() : nullptr)
        events->AddEvent(S_TEvent(S_TEvent::ChatPrivateReceive));
}

void C_TChatInstance::UserInviteToMeeting(unsigned long long sender, const QString& text, C_TDatetime& time)
{
    // Reads the "session#link" text built by SendInvite. The first '#' separates, so "DEMO#a#b"
    // gives session "DEMO" and link "a#b"; without one, the whole text is the session and the link
    // is empty.
    const int hash = text.indexOf(QLatin1Char('#'));
    m_inviteSession = hash < 0 ? text : text.left(hash);
    m_inviteLink = hash < 0 ? QString() : text.mid(hash + 1);
    m_inviter = sender;
    time.setTimeSpec(Qt::UTC);
    m_history->AddNotification(C_TChatLine::INVITATION_RECEIVED, sender, text, time.toLocalTime(),
                               C_TChatLine::kNoZone);
    SendNewMessageEvent();
    emit NewMessage();
}

void C_TChatInstance::UserAskToAdd(unsigned long long uid, const QString& text)
{
    LOG2(QStringLiteral("C_TChatInstance::UserAskToAdd(") + QStringLiteral(" Uid 0x") + QString::number(uid, 16)
         + QStringLiteral(", ") + text + QStringLiteral(")"));
    AddNotificationNow(C_TChatLine::ASK_TO_ADD, uid, text);
    SendNewMessageEvent();
    emit NewMessage();
}

// Creates a time-limited room link and sends it to every member. The notification and m_invited
// come last, so a failed link leaves no trace in the chat and false is returned.
bool C_TChatInstance::SendInvite()
{
    const I_TServersManager* session = I_TServersManager::getInstance();
    if (!HasContactLink() || m_ended || session == nullptr)
        return false;
    if (m_roomStatus == kNotInMeeting) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" cannot invite if not in a room"));
        return false;
    }
    if (m_roomStatus != kInOwnMeeting && m_roomStatus != kInOtherRoom)
        return false;
    C_TVorlBE* backend = C_TVorlBE::getInstance();
    const unsigned long long roomId = _hooks.roomId ? _hooks.roomId() : 0;
    const QDateTime now = NowUtc();
    QString link;
    // A missing backend is turned into an error code, so it shares the failure path below; 0 means
    // success.
    const int result = backend != nullptr
                           ? backend->RoomCreateLink(QString::number(roomId),
                                                     QCoreApplication::translate("VorlCore", "Invitation immédiate"),
                                                     now, true, now.addSecs(kInviteLinkSeconds), link)
                           : static_cast<int>(ERR_INTERNAL_ERROR);
    if (result != 0) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" Room create link failed : ") + QString::number(result));
        return false;
    }
    const QString sessionName = session->GetSessionName();
    C_TContactServer::m_myContactInstance->SendContactMessage(m_members, m_chatID, m_owner, kActionInvite,
                                                              sessionName + QLatin1Char('#') + link);
    AddNotificationNow(C_TChatLine::INVITATION_SENT, m_other, sessionName.toUpper());
    SendNewMessageEvent();
    emit NewMessage();
    LOG1(CORVALE_FUNC + QStringLiteral(" ask user 0x") + QString::number(m_other, 16)
         + QStringLiteral(" to join session ") + sessionName);
    m_invited = true;
    return true;
}

// Emits even when the status is unchanged.
void C_TChatInstance::SetStatus(int status)
{
    m_roomStatus = status;
    emit StatusRoomChanged(status);
}

void C_TChatInstance::JoinAMeeting(const QString& /*name*/)
{
    // Emitted while m_roomStatus still holds the previous state.
    emit EnterMeeting();
    // Without the hook, the meeting is taken to be another room.
    const int wanted = _hooks.inOwnMeeting && _hooks.inOwnMeeting() ? kInOwnMeeting : kInOtherRoom;
    switch (m_roomStatus) {
    case kNotInMeeting: SetStatus(wanted); return;
    case kInOwnMeeting:
        if (wanted == kInOwnMeeting) {
            LOG_WARNING(CORVALE_FUNC + QStringLiteral(" two times in my room ???"));
            return;
        }
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" quick room switch ? (was in my room then in another room)"));
        SetStatus(kInOtherRoom);
        return;
    case kInOtherRoom:
        if (wanted == kInOwnMeeting)
            LOG_WARNING(CORVALE_FUNC + QStringLiteral(" quick room switch ? (was in another room then in my room)"));
        else
            LOG_WARNING(CORVALE_FUNC + QStringLiteral(" two times in another room ???"));
        SetStatus(wanted);
        return;
    default: return;
    }
}

void C_TChatInstance::LeaveAMeeting()
{
    if (m_ui != nullptr)
        m_ui->raise();
    emit LeaveMeeting();
    // Cleared before the status signal, so a slot reacting to it no longer finds an invitation to
    // renew.
    m_invited = false;
    if (m_roomStatus == kInOwnMeeting || m_roomStatus == kInOtherRoom)
        SetStatus(kNotInMeeting);
}

// Any user's departure ends the automatic renewal of invitations until SendInvite succeeds again.
void C_TChatInstance::UserLeaveMeeting(unsigned long long uid)
{
    LOG2(CORVALE_FUNC + QStringLiteral(" 0x") + QString::number(uid, 16));
    m_invited = false;
}

// Reloads from January of kFirstYear up to the given month. Only the last two months decide the
// result; a failure in an older one is ignored. For January 2024 these are 2023/12 and 2024/1.
bool C_TChatInstance::LoadMonths(int lastYear, int lastMonth)
{
    m_history->Clear(0);
    bool previousOk = true;
    bool currentOk = true;
    const int previousYear = lastMonth == 1 ? lastYear - 1 : lastYear;
    const int previousMonth = lastMonth == 1 ? 12 : lastMonth - 1;
    // Oldest month first, because each load puts its lines in front of the held ones and the most
    // recent must end up first.
    for (int year = kFirstYear; year <= lastYear; ++year) {
        const int months = year == lastYear ? lastMonth : 12;
        for (int month = 1; month <= months; ++month) {
            const bool ok = m_history->Load(year, month, m_other);
            if (year == previousYear && month == previousMonth)
                previousOk = ok;
            if (year == lastYear && month == lastMonth)
                currentOk = ok;
        }
    }
    return previousOk && currentOk;
}

bool C_TChatInstance::LoadAuto()
{
    // The local date decides the month, so it turns at local midnight, not at UTC midnight.
    const QDate today = NowUtc().toLocalTime().date();
    const int previousYear = today.month() == 1 ? today.year() - 1 : today.year();
    const int previousMonth = today.month() == 1 ? 12 : today.month() - 1;
    m_hasMore = m_history->HasMore(previousYear, previousMonth, m_other);
    m_loadedYear = today.year();
    m_loadedMonth = today.month();
    return LoadMonths(m_loadedYear, m_loadedMonth);
}

bool C_TChatInstance::LoadAll()
{
    // Year 0 means LoadAuto has not run yet. Otherwise the month it recorded is reused, even if
    // the calendar has moved on, and true says the reload ran, not that the files could be read.
    if (m_loadedYear == 0)
        return false;
    LoadMonths(m_loadedYear, m_loadedMonth);
    return true;
}

// The zone narrows only the lines dropped from memory; the files of m_other are deleted whatever
// the zone. The month file is closed first, since Windows does not remove an open one.
void C_TChatInstance::ClearHistory(unsigned char zone)
{
    m_history->Clear(zone);
    m_history->CloseSave();
    m_history->DeleteSavedFiles(m_other);
    emit Clear();
}

void C_TChatInstance::End()
{
    // Set before the manager and the slots are called, so anything they try to send through this
    // chat is already refused.
    m_ended = true;
    C_TChatManager* manager = C_TChatManager::getInstance();
    const bool unlisted = manager != nullptr && manager->EndOfChat(this);
    emit EndOfChat();
    // With a window still attached, or when the manager did not unlist the chat, the object stays
    // alive. Deletion is deferred to the event loop because callers and slots may still be using
    // it.
    if (unlisted && m_ui == nullptr)
        deleteLater();
}
