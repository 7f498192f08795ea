/*
 * Keeps the state of a room: one participant record per slot, the door, secrecy and follow
 * settings, and the zones. Server records come in through SessionDescription, NewUserDescription,
 * UserInformations and UserRights, while local changes only leave marks that SynchTheRoom sends on
 * its next tick. The Emit functions and SynchTheRoom do nothing until _RoomStart has run, so
 * earlier slot changes wait in a queue. Records are put into and taken out of the slots under
 * m_recordsMutex, which the functions meant for other threads hold while they read.
 */
#include "manager/C_TRoom.h"

#include "audio/C_TAudioManager.h"
#include "audio/C_TSequencerAudioAdd.h"
#include "contacts/C_TChatInstance.h"
#include "contacts/C_TChatManager.h"
#include "contacts/C_TContactManager.h"
#include "global/CoreMessageIds.h"
#include "global/ResultCodes.h"
#include "global/S_TClientRightsChangeInfo.h"
#include "global/S_TClientSelfChangeInfo.h"
#include "global/S_TNewUserDescription.h"
#include "global/S_TSessionDescription.h"
#include "global/S_TSessionKick.h"
#include "global/S_TSessionUpdateByMaster.h"
#include "global/S_TUserInformations.h"
#include "global/S_TUserRights.h"
#include "global/S_TVideoReceive.h"
#include "items/C_TItemManager.h"
#include "items/I_TItem.h"
#include "manager/C_TMain.h"
#include "manager/C_TSave.h"
#include "manager/C_TSaveManager.h"
#include "network/C_TVorlBE.h"
#include "network/I_TServersManager.h"
#include "renderer/C_TRendererView2DM.h"
#include "resources/C_TResourceManager.h"
#include "synch/I_TSequencerClient.h"
#include "utils/C_TDatetime.h"
#include "utils/LogMacros.h"
#include "video/C_TVideoManager.h"
#include "video/I_TVideoCaptureDevice.h"
#include "zek/C_TEventManager.h"
#include "zek/C_ZEKUser.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageManager.h"
#include "zek/I_TScriptBridge.h"
#include "zek/S_TEvent.h"
#include "zek/ZEK.h"

#include <QDateTime>

#include <algorithm>

namespace {

// One set for the whole process, not one per room. Each hook may be unset, so it is tested before
// it is called.
C_TRoom::S_THooks _hooks;

// Ticks before the webcam's next key frame once a participant arrives.
constexpr int kNewcomerKeyFrameTicks = 20;

// The board's system item that carries the room key, and its property.
constexpr unsigned int kRoomItemId = 20;
constexpr unsigned short kPropertyRoomKey = 30;
// Zones that count nobody as met: the hall and "nowhere".
constexpr unsigned char kHallZone = 1;
constexpr unsigned char kNoZone = 255;
// The wait between a move of mine to another zone and the adding of the people there as contacts;
// a further move starts it again.
constexpr unsigned long long kContactDelayMs = 1000;

C_TMain* Core()
{
    return C_TMain::getInstance();
}

// The board item of an id, or null when the table holds none.
I_TItem* BoardItem(unsigned int id)
{
    const C_TMain* core = Core();
    C_TItemManager* items = core != nullptr ? core->m_itemManager : nullptr;
    return items != nullptr && items->ItemExists(id) ? items->GetClientItem(id) : nullptr;
}

// Whether a tick has anything to send or signal: my own information, the
// rights a master sends, or somebody's speaking. The common quiet tick reads
// one mark per occupied slot (two for a master) without branching on each.
// The walks are unrolled: a slot costs a few instructions, and the loop's own
// count, compare and jump per slot made the quiet tick half again as long.
bool AnyMarked(const std::array<std::unique_ptr<C_ZEKUser>, C_TRoom::kSlotCount>& seats, const C_ZEKUser* me,
               bool master)
{
    bool marked = me != nullptr && me->IsInfoChanged();
    if (master) {
#pragma GCC unroll 8
        for (const auto& slot : seats) {
            if (const C_ZEKUser* user = slot.get()) {
                // The |= reads both marks without a branch between them. My own rights mark counts
                // as well, though SynchTheRoom sends nothing for it; a needless yes only costs one
                // walk over the slots.
                marked |= user->IsSpeakingChanged();
                marked |= user->IsRightsChanged();
            }
        }
        return marked;
    }
#pragma GCC unroll 8
    for (const auto& slot : seats) {
        if (const C_ZEKUser* user = slot.get())
            marked |= user->IsSpeakingChanged();
    }
    return marked;
}

C_TChatInstance* CurrentRoomChat()
{
    const C_TMain* core = Core();
    return core != nullptr && core->m_chatManager != nullptr ? core->m_chatManager->GetCurrentRoomChat() : nullptr;
}

bool ExternalGuest()
{
    const C_TMain* core = Core();
    return core != nullptr && core->m_externalGuest;
}

void CoreMessage(int id, long long value, const QString& text)
{
    if (C_TMain* core = Core())
        core->CoreCallToGUI(id, value, text);
}

void CoreMessageAsynch(int id)
{
    if (C_TMain* core = Core())
        core->CoreCallToGUIForceAsynch(id, 0, QString());
}

// A hexadecimal user id; text that is not one reads as 0, which no participant has.
unsigned long long ParseUserId(const QString& text)
{
    bool ok = false;
    // "1f" gives 31. Text such as "xyz", or a number too long for 64 bits, clears ok.
    const unsigned long long id = text.toULongLong(&ok, 16);
    return ok ? id : 0ULL;
}

QString MetName(const C_ZEKUser& user)
{
    // The contact room is part of the text so that two people with the same name stay apart in the
    // lists of those met.
    return user.GetName() + QStringLiteral(" (") + user.GetContactRoom() + QLatin1Char(')');
}

} // namespace

void C_TRoom::SetHooks(const S_THooks& hooks)
{
    _hooks = hooks;
}

const C_TRoom::S_THooks& C_TRoom::GetHooks()
{
    return _hooks;
}

C_TRoom::C_TRoom() = default;

C_TRoom::~C_TRoom()
{
    // Reset emits roomEnded, so destroying a room announces its end too.
    Reset();
}

// --- Reset ---------------------------------------------------------------------

void C_TRoom::Reset()
{
    // Destroyed outside the lock: a record's destructor may call out.
    std::array<std::unique_ptr<C_ZEKUser>, kSlotCount> gone;
    {
        const std::lock_guard<std::mutex> lock(m_recordsMutex);
        // The swap leaves empty slots behind, so a thread that takes the lock next finds no record
        // rather than one being destroyed.
        gone.swap(m_slots);
    }
    for (auto& record : gone)
        record.reset();
    m_slotStatus.fill(kSlotNeverUsed);
    m_key.clear();
    m_roomId = 0;
    m_ownerId = 0;
    m_createdTime = 0;
    m_duration = 0;
    m_memberCount = 0;
    m_connectedCount = 0;
    m_viewFollow = m_mediaFollow = m_mediaFollowGiven = 0;
    // EmitSessionChange compares the live follows with these copies. Both are cleared together, so
    // the next room does not start by announcing the end of a follow from this one.
    m_publishedViewFollow = m_publishedMediaFollow = m_publishedMediaGiven = 0;
    m_zoneChangeMs = 0;
    // Makes the next SessionDescription ask for the room's name again.
    m_firstDescription = true;
    m_roomInfoAskedMs = 0;
    m_open = true;
    m_passwordLock = false;
    m_confidential = false;
    m_sequentialSit = false;
    // Has to be raised again here, because SessionDescription can only lower it: it takes the
    // minimum with the value already held.
    m_maxClient = kMaxClients;
    m_secrecy = 0;
    m_selfCamRemove = true;
    m_zoneSlotCount = kDefaultZoneSlotCount;
    m_inactivityBeforeEndSession = kDefaultInactivityMs;
    MyActionZone = 1;
    m_changedByMaster = false;
    m_started = false;
    m_magnet = false;
    m_viewFollowOnMe = false;
    m_zoneNames.clear();
    m_metPerZone.clear();
    m_metInRoom.clear();
    m_pendingSlots.clear();
    C_TMain* core = Core();
    // The drag containers are board items set through SetDragContainer; every index is emptied
    // along with the room.
    if (core != nullptr && core->m_eventManager != nullptr)
        for (int index = 0; index < C_TEventManager::kSlotCount; ++index)
            core->m_eventManager->SetDragContainer(nullptr, index);
    emit roomEnded();
}

// --- Records from the room servers ------------------------------------------

void C_TRoom::SessionDescription(S_TSessionDescription* record)
{
    if (record == nullptr)
        return;
    m_roomId = record->room_id;
    if (m_firstDescription) {
        m_firstDescription = false;
        // The name is asked for once per room. The noted time lets NewUserDescription skip its own
        // query while this answer is still fresh.
        S_TRooms info;
        if (_hooks.roomInfo) {
            _hooks.roomInfo(QString::number(m_roomId), info);
            m_roomInfoAskedMs = NowMs();
        }
        m_roomName = info.m_name;
    }
    // The limit never grows here: if 50 is held and a record says 30 it becomes 30, and a later
    // record saying 40 leaves it there. SetMaxClient can raise it again, up to kMaxClients.
    m_maxClient = std::min({m_maxClient, static_cast<unsigned int>(record->max_user), kMaxClients});
    m_createdTime = record->created_time;
    m_ownerId = record->owner_id;
    m_duration = record->duration;
    // Members are the people connected plus the slots kept for those who are away: 12 connected
    // and 3 reserved give 15 members, of whom 12 are connected. Both counts are capped.
    m_memberCount = std::min(static_cast<unsigned int>(record->nb_user + record->reserved_slots.size()), kMaxClients);
    m_connectedCount = std::min(static_cast<unsigned int>(record->nb_user), kMaxClients);
    m_viewFollow = record->m_uidToViewFollow;
    m_mediaFollow = record->m_uidToMediaFollow;
    m_mediaFollowGiven = record->m_uidMediaFollowGiven;
    m_open = record->open;
    m_passwordLock = record->m_roomPwdLock;
    m_confidential = record->m_roomConfidential;
    m_secrecy = record->m_roomSecrecy;
    m_permanent = record->m_permanent;
    const QList<unsigned char> present = record->taken_slots;
    // A room that is not permanent keeps the delay it has, be it the default or one set since.
    if (m_permanent)
        m_inactivityBeforeEndSession = kPermanentInactivityMs;
    emit UserNumberChanged();

    C_TMain* core = Core();
    for (int slot = 0; slot < static_cast<int>(m_maxClient); ++slot) {
        C_ZEKUser* user = m_slots[slot].get();
        // A taken slot keeps its status here. NewUserDescription is what sets it to present, and
        // it needs to see the old status to recognise an arrival.
        if (present.contains(static_cast<unsigned char>(slot))) {
            if (core != nullptr && core->m_resourceManager != nullptr)
                core->m_resourceManager->CreateResourceForUser(user);
            continue;
        }
        const unsigned int status =
            record->reserved_slots.contains(static_cast<unsigned char>(slot)) ? kSlotMemberAway : kSlotFree;
        // Only a real change is queued, so repeated descriptions do not announce the same slot
        // again and again.
        if (status != m_slotStatus[slot]) {
            m_slotStatus[slot] = status;
            QueueSlot(slot);
        }
        // The record of somebody who left is not freed; only the slot status tells that they are
        // gone. That is also how EmitSessionChange recognises a followed person who has left.
        if (user == nullptr)
            continue;
        // A departed participant is announced again with every description.
        emit userChanged(user->GetUserId());
        UserEvent(S_TEvent::UserLeave, user->GetUserId());
        if (C_TChatInstance* chat = CurrentRoomChat())
            chat->RemoveMember(user->GetUserId());
    }
    // Comes last, since it drops follows according to the slot statuses set in the loop above.
    EmitSessionChange();
}

void C_TRoom::NewUserDescription(S_TNewUserDescription* record)
{
    if (record == nullptr || record->slot >= kSlotCount)
        return;
    const int slot = record->slot;
    C_TMain* core = Core();
    // The record and its place in the audio mixer are made on the slot's first use; a later
    // occupant gets the same record, filled in again below. It is built before the lock is taken,
    // so other threads wait only for the move.
    if (!m_slots[slot]) {
        auto made = std::make_unique<C_ZEKUser>();
        {
            const std::lock_guard<std::mutex> lock(m_recordsMutex);
            m_slots[slot] = std::move(made);
        }
        if (core != nullptr && core->m_audioManager != nullptr)
            if (C_TSequencerAudioAdd* mixer = core->m_audioManager->GetAudioAdd())
                mixer->AddClient(slot);
    }
    // CreateMe puts a provisional record of the local user in slot 0. When the server seats that
    // user in slot 1, the provisional one has to go: FindRecord searches from slot 0 upwards and
    // would keep returning it. The record is destroyed after the lock is released.
    if (slot == 1 && m_slots[0] && m_slots[0]->GetUserId() == record->m_user_ids) {
        std::unique_ptr<C_ZEKUser> provisional;
        {
            const std::lock_guard<std::mutex> lock(m_recordsMutex);
            provisional.swap(m_slots[0]);
        }
    }

    C_ZEKUser& user = *m_slots[slot];
    user.SetUserId(record->m_user_ids);
    user.SetName(record->name);
    user.SetContactRoom(record->contact);
    user.SetSlot(slot);
    user.setRights(record->m_user_rights);
    user.SetBot(record->m_user_bot);
    user.SetDevice(record->m_user_is_device);
    user.SetGuest(record->m_user_guest);
    // Compares with the owner that SessionDescription stored, so that record has to come first for
    // the flag to be set.
    user.setOwnerFlag(record->m_user_ids == m_ownerId);
    const bool local = IsLocal(&user);
    if (!local && core != nullptr && core->m_contactManager != nullptr)
        core->m_contactManager->SetTableContactNick(user.GetUserId(), user.GetName());

    // This test makes the arrival work run once per arrival. A repeated description of somebody
    // present only refreshes the fields above, while somebody who left and came back goes through
    // it again.
    if (m_slotStatus[slot] != kSlotPresent) {
        m_slotStatus[slot] = kSlotPresent;
        QueueSlot(slot);
        if (!user.IsBot() && !user.IsDevice() && !m_metInRoom.contains(MetName(user)))
            m_metInRoom.append(MetName(user));
        // Until the room starts, the descriptions are of those already there
        // as the user arrives, the user included: no arrival to announce.
        if (C_TChatInstance* chat = CurrentRoomChat()) {
            if (m_started)
                chat->AddMember(user.GetUserId());
            else
                chat->AddPresentMember(user.GetUserId());
        }
        if (core != nullptr && core->m_saveManager != nullptr)
            if (C_TSave* save = core->m_saveManager->GetCurrentSave())
                save->AddMember(user.GetUserId(), user.GetName(), user.GetContactRoom());
        // The answer is not used: the call refreshes the backend's view of
        // the room, which an answer of the last minutes still gives.
        const unsigned long long now = NowMs();
        // Stale means never asked, asked too long ago, or asked at a time later than now. The last
        // happens when the clock is set back, and would otherwise hold up the next query until the
        // clock had caught up.
        const bool stale =
            m_roomInfoAskedMs == 0 || now < m_roomInfoAskedMs || now >= m_roomInfoAskedMs + kRoomInfoLifetimeMs;
        if (_hooks.roomInfo && stale) {
            S_TRooms ignored;
            _hooks.roomInfo(QString::number(m_roomId), ignored);
            m_roomInfoAskedMs = now;
        }
        if (core != nullptr && core->m_resourceManager != nullptr)
            core->m_resourceManager->CreateResourceForUser(&user);
        UserEvent(S_TEvent::UserEnter, user.GetUserId(), static_cast<unsigned int>(slot));
        // The newcomer gets a whole picture of the local webcam soon.
        if (!local && core != nullptr && core->m_videoManager != nullptr)
            if (I_TVideoCaptureDevice* webcam =
                    core->m_videoManager->GetVideoSourceDevice(C_TVideoManager::kWebcamSource))
                webcam->SetNextKeyFrameCpt(kNewcomerKeyFrameTicks);
    }
    // With at most one named zone the whole room is one group, so a newcomer is added at once.
    // With more, AutoAddTableContacts chooses by zone. Those already there when the room starts
    // are left to _RoomStart.
    if (m_started && !local && !ExternalGuest() && m_zoneNames.size() <= 1)
        AutoAdd(user);
    // Before the room starts this does nothing and the slot stays queued until _RoomStart
    // announces it.
    EmitNewUserChange();
}

void C_TRoom::UserInformations(S_TUserInformations* record)
{
    if (record == nullptr || record->slot >= kSlotCount)
        return;
    C_ZEKUser* user = m_slots[record->slot].get();
    if (user == nullptr) {
        LOG_WARNING(QStringLiteral("C_TRoom::UserInformations() receive user informations for slot ")
                    + QString::number(record->slot) + QStringLiteral(" but user is NULL"));
        return;
    }
    // My own state is set on this side and sent by SynchTheRoom; taking it back from a server
    // could overwrite a newer local change.
    if (IsLocal(user)) {
        LOG1(QStringLiteral("C_TRoom::UserInformations() Server send a user change on me !"));
        return;
    }
    // Four zones travel in one number, a byte each, lowest byte first: 0x00000302 gives zone 2 for
    // k = 1, zone 3 for k = 2 and zone 0 for the other two.
    for (int k = 1; k <= 4; ++k) {
        const int shift = 8 * (k - 1);
        user->SetListeningZone(k, static_cast<unsigned char>(record->listenZone >> shift));
        user->SetSpeakingZone(k, static_cast<unsigned char>(record->talkZone >> shift));
    }
    user->SetVideoShowZone(record->m_user_videoShowZone);
    user->SetVideoReceiveZone(record->m_user_videoReceiveZone);
    user->SetActionZone(record->m_user_actionZone);
    user->SetWebcamID(static_cast<int>(record->m_user_webcamId));
    user->SetHandUp(record->m_user_handUp);
    user->SetAnimator(record->m_user_animator);
    // The record may have brought this participant into my zone, so the contacts are looked at
    // again before the change is announced.
    AutoAddTableContacts(false);
    EmitUserInfoChange();
}

void C_TRoom::UserRights(S_TUserRights* record)
{
    if (record == nullptr || record->slot >= kSlotCount)
        return;
    C_ZEKUser* user = m_slots[record->slot].get();
    if (user == nullptr) {
        LOG_WARNING(QStringLiteral("C_TRoom::UserRights() receive user informations for slot ")
                    + QString::number(record->slot) + QStringLiteral(" but user is NULL"));
        return;
    }
    // Unlike UserInformations, this accepts a record about the local user: rights are given by a
    // master, so they do come from outside.
    user->setMasterFlag(record->m_user_isMaster);
    user->setChatEnabled(record->m_allowChat);
    user->setHandEnabled(record->m_allowHand);
    user->setWebcamEnabled(record->m_allowCam);
    user->setMicEnabled(record->m_allowMic);
    user->setSpeakerEnabled(record->m_allowSpeaker);
    user->setAvatarEnabled(record->m_allowAvatar);
    EmitUserRightChange();
}

// Gives the local user a record in slot 0 from the backend's login data, without waiting for a
// server's description. The owner flag is set in advance; NewUserDescription later corrects it
// when it fills this record, or drops the record when the user is seated in slot 1.
void C_TRoom::CreateMe()
{
    // A record slot 0 already holds is replaced, not leaked.
    auto me = std::make_unique<C_ZEKUser>();
    if (const C_TVorlBE* backend = C_TVorlBE::getInstance()) {
        me->SetUserId(backend->m_userKey);
        me->SetName(backend->m_nickname);
        me->SetContactRoom(backend->m_contactRoom);
        me->setRights(static_cast<unsigned char>(backend->m_userRights));
    }
    me->SetSlot(0);
    me->setOwnerFlag(true);
    {
        // After the swap, me holds the record that was replaced, and it is destroyed on return,
        // once the lock has been released.
        const std::lock_guard<std::mutex> lock(m_recordsMutex);
        me.swap(m_slots[0]);
    }
}

// --- Other threads -------------------------------------------------------------------

void C_TRoom::MarkSpeaking(unsigned long long userId)
{
    // The lock keeps Reset, CreateMe and NewUserDescription from taking a record away in the
    // middle of the walk. An id without a record is ignored.
    const std::lock_guard<std::mutex> lock(m_recordsMutex);
    for (const auto& record : m_slots)
        if (record && record->GetUserId() == userId) {
            record->SetSpeaking(true);
            return;
        }
}

void C_TRoom::ClearQuietSpeakers()
{
    const std::lock_guard<std::mutex> lock(m_recordsMutex);
    for (const auto& record : m_slots)
        if (record)
            record->SetSpeaking(false);
}

void C_TRoom::MarkLocalSpeaking()
{
    const I_TServersManager* session = I_TServersManager::getInstance();
    // Without a session the slot is -1. The range test has to come before the cast to size_t,
    // which would turn -1 into a huge index.
    const int slot = session != nullptr ? session->GetSlotID() : -1;
    if (slot < 0 || slot >= kSlotCount)
        return;
    const std::lock_guard<std::mutex> lock(m_recordsMutex);
    if (m_slots[static_cast<size_t>(slot)])
        m_slots[static_cast<size_t>(slot)]->SetSpeaking(true);
}

bool C_TRoom::ShowsWebcam(unsigned long long userId, int webcamId) const
{
    // The first record with this id decides; an id without a record shows no webcam.
    const std::lock_guard<std::mutex> lock(m_recordsMutex);
    for (const auto& record : m_slots)
        if (record && record->GetUserId() == userId)
            return record->GetWebcamID() == webcamId;
    return false;
}

// --- Look-ups -------------------------------------------------------------------------

C_ZEKUser* C_TRoom::GetUserBySlot(int slot) const
{
    // One unsigned comparison covers both ends of the range: -1 turns into the largest unsigned
    // value and fails it, so a caller may pass a slot that is not known yet and gets null.
    return static_cast<unsigned int>(slot) < static_cast<unsigned int>(kSlotCount) ? m_slots[slot].get() : nullptr;
}

C_ZEKUser* C_TRoom::GetMe()
{
    return Me();
}

C_ZEKUser* C_TRoom::Me() const
{
    // My record is whatever stands in the slot the session names at this moment, so the answer can
    // change when the server gives another slot. It is null without a session or while that slot
    // is empty, and callers have to test it.
    const I_TServersManager* session = I_TServersManager::getInstance();
    return session != nullptr ? GetUserBySlot(session->GetSlotID()) : nullptr;
}

bool C_TRoom::IsLocal(const C_ZEKUser* user) const
{
    // Compares the record itself, not the user id. The null test matters because Me() can be null
    // too, and two nulls would count as equal.
    return user != nullptr && user == Me();
}

bool C_TRoom::IsMeOwner() const
{
    const C_ZEKUser* me = Me();
    return me != nullptr && me->IsOwner();
}

bool C_TRoom::IsMeMaster() const
{
    const C_ZEKUser* me = Me();
    return me != nullptr && me->IsMaster();
}

C_ZEKUser* C_TRoom::FindRecord(unsigned long long userId) const
{
    // Only slots below the room's limit are searched, so a record in a higher slot is not found.
    // People who have left are found as long as their record stands; a caller that needs somebody
    // present has to check the slot status as well.
    const int count = std::min(static_cast<int>(m_maxClient), kSlotCount);
    for (int slot = 0; slot < count; ++slot)
        if (m_slots[slot] && m_slots[slot]->GetUserId() == userId)
            return m_slots[slot].get();
    return nullptr;
}

C_ZEKUser* C_TRoom::GetUserByID(unsigned long long userId) const
{
    const C_ZEKUser* found = FindRecord(userId);
    return found != nullptr ? GetUserBySlot(found->GetSlot()) : nullptr;
}

C_ZEKUser* C_TRoom::LuaGetUserByID(const QString& hexId) const
{
    return GetUserByID(ParseUserId(hexId));
}

int C_TRoom::GetSlot(unsigned long long userId) const
{
    const C_ZEKUser* found = FindRecord(userId);
    // -1 stands for an unknown user, since 0 is a valid slot.
    return found != nullptr ? found->GetSlot() : -1;
}

int C_TRoom::LuaGetSlot(const QString& hexId)
{
    return GetSlot(ParseUserId(hexId));
}

int C_TRoom::GetSlotForWebCam(long long webcamId) const
{
    const int count = std::min(static_cast<int>(m_maxClient), kSlotCount);
    for (int slot = 0; slot < count; ++slot)
        if (m_slots[slot] && static_cast<long long>(m_slots[slot]->GetWebcamID()) == webcamId)
            return m_slots[slot]->GetSlot();
    return -1;
}

unsigned int C_TRoom::GetSlotStatus(int slot) const
{
    return static_cast<unsigned int>(slot) < static_cast<unsigned int>(kSlotCount) ? m_slotStatus[slot] : 0U;
}

unsigned long long C_TRoom::GetUserID(int slot) const
{
    // The two kinds of "nobody" differ: a slot out of range gives all bits set, an empty one gives
    // 0. LuaGetUserID turns them into "ffffffffffffffff" and "0".
    if (static_cast<unsigned int>(slot) >= static_cast<unsigned int>(kSlotCount))
        return ~0ULL;
    return m_slots[slot] ? m_slots[slot]->GetUserId() : 0ULL;
}

QString C_TRoom::LuaGetUserID(signed char slot) const
{
    return QString::number(GetUserID(slot), 16);
}

QString C_TRoom::GetUserNickame(int slot) const
{
    const C_ZEKUser* user = GetUserBySlot(slot);
    return user != nullptr ? user->GetName() : QString();
}

QString C_TRoom::LuaGetUserOwnerID()
{
    return QString::number(m_ownerId, 16);
}

void C_TRoom::SetMaxClient(unsigned int count)
{
    m_maxClient = std::min(count, kMaxClients);
    // Only leaves the mark: SynchTheRoom sends the new limit on a tick where the local user is a
    // master.
    m_changedByMaster = true;
}

bool C_TRoom::HasSpectator()
{
    // A spectator is a participant whose video zone is 0; empty slots do not count.
    return std::any_of(m_slots.begin(), m_slots.end(),
                       [](const std::unique_ptr<C_ZEKUser>& user) { return user && user->GetVideoZone() == 0; });
}

void C_TRoom::AddDocumentRef(unsigned int id)
{
    // Each id is stored once, so newDocument is emitted only when an id is new to the list.
    if (m_documents.contains(id))
        return;
    m_documents.append(id);
    emit newDocument(id);
}

// --- Owner and master commands ---------------------------------------------------

void C_TRoom::LogBackend(const QString& key, const QString& value)
{
    if (_hooks.backendLog)
        _hooks.backendLog(key, value);
}

void C_TRoom::Confidential(bool on)
{
    // The test for an unchanged value keeps repeated calls from sending and logging again. The new
    // value goes out with the next SynchTheRoom, which also requires the master flag.
    if (!IsMeOwner() || on == m_confidential)
        return;
    m_confidential = on;
    m_changedByMaster = true;
    // The logged key has the opposite sense: a confidential room is logged as not allowing a save.
    LogBackend(QStringLiteral("ALLOW_SAVE"), on ? QStringLiteral("FALSE") : QStringLiteral("TRUE"));
}

void C_TRoom::Secrecy(unsigned char level)
{
    if (!IsMeOwner() || level == m_secrecy)
        return;
    m_secrecy = level;
    m_changedByMaster = true;
    LogBackend(QStringLiteral("CONFIDENTIAL"), QString::number(level));
}

void C_TRoom::LockWithPassword(bool lock, const QString& password)
{
    // A different password counts as a change even while the lock stays on.
    if (!IsMeMaster() || (lock == m_passwordLock && password == m_password))
        return;
    // Turning the lock on also opens the door, and OpenTheDoor in turn removes the lock, so
    // neither command leaves a closed door together with a password.
    if (lock)
        m_open = true;
    m_passwordLock = lock;
    m_password = password;
    m_changedByMaster = true;
}

void C_TRoom::OpenTheDoor(bool open)
{
    // While a password lock is on, asking for the door state that already holds still has an
    // effect, as the call removes the lock.
    if (!IsMeMaster() || (open == m_open && !m_passwordLock))
        return;
    m_open = open;
    m_passwordLock = false;
    m_changedByMaster = true;
    LogBackend(QStringLiteral("LOCK_ROOM"), open ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

void C_TRoom::ForceViewFollow(unsigned long long userId)
{
    if (!IsMeMaster() || userId == m_viewFollow)
        return;
    m_viewFollow = userId;
    // The flag remembers that the view was on me. Following a third person leaves it as it is, so
    // GiveMediaFollow can bring the view back to me later. Me() is not null here, because
    // IsMeMaster has just found the record.
    if (userId == 0)
        m_viewFollowOnMe = false;
    else if (userId == Me()->GetUserId())
        m_viewFollowOnMe = true;
    m_changedByMaster = true;
    LogBackend(QStringLiteral("FORCE_VIEW_FOLLOW"), userId != 0 ? QStringLiteral("ON") : QStringLiteral("OFF"));
}

void C_TRoom::ForceMediaFollow(unsigned long long userId)
{
    if (!IsMeMaster() || userId == m_mediaFollow)
        return;
    m_mediaFollow = userId;
    m_changedByMaster = true;
    LogBackend(QStringLiteral("FORCE_MEDIA_FOLLOW"), userId != 0 ? QStringLiteral("ON") : QStringLiteral("OFF"));
    // Ending the media follow, or setting it on the very person it was given to, takes the gift
    // back. GiveMediaFollow(0) returns at once when nothing was given.
    if (userId == 0 || userId == m_mediaFollowGiven)
        GiveMediaFollow(0);
}

void C_TRoom::GiveMediaFollow(unsigned long long userId)
{
    if (!IsMeMaster() || userId == m_mediaFollowGiven)
        return;
    unsigned long long view = userId;
    // The view moves with the media. If the view was on me and the media is given to user 7, the
    // view goes to 7; giving it to 0 afterwards returns the view to me. Had it not been on me, it
    // would go to nobody.
    if (userId == 0)
        view = m_viewFollowOnMe ? Me()->GetUserId() : 0ULL;
    ForceViewFollow(view);
    m_mediaFollowGiven = userId;
    m_changedByMaster = true;
}

void C_TRoom::LuaViewForceFollow(C_ZEKUser* user)
{
    ForceViewFollow(user != nullptr ? user->GetUserId() : 0ULL);
}

void C_TRoom::LuaMediaForceFollow(C_ZEKUser* user)
{
    ForceMediaFollow(user != nullptr ? user->GetUserId() : 0ULL);
}

C_ZEKUser* C_TRoom::FollowedRecord(unsigned long long userId) const
{
    return m_maxClient == 0 ? nullptr : FindRecord(userId);
}

// --- Participants, zones, board and links --------------------------------------------

void C_TRoom::KickUSer(unsigned long long userId)
{
    // This only asks the logical server. The record and its slot status stay until a
    // SessionDescription no longer lists the slot as taken.
    UserEvent(S_TEvent::KickUser, userId);
    S_TSessionKick kick;
    kick.m_uidToKick = userId;
    SendToKinds(kick, {SERVER_LOGICAL});
}

void C_TRoom::LuaKickUser(C_ZEKUser* user)
{
    if (user != nullptr)
        KickUSer(user->GetUserId());
}

void C_TRoom::ChangeAllOtherMic(bool on)
{
    const C_ZEKUser* me = Me();
    for (auto& user : m_slots)
        if (user && user.get() != me && user->GetActionZone() == MyActionZone)
            user->setMicEnabled(on);
}

void C_TRoom::SetVideoReceive(bool receive)
{
    S_TVideoReceive record;
    record.m_receive = receive;
    SendToKinds(record, {SERVER_VIDEO});
    if (receive)
        CoreMessage(CORE_MSG_VIDEO_RECEIVE, 0, QString());
}

void C_TRoom::SetZoneName(unsigned char zone, const QString& name)
{
    QString& stored = m_zoneNames[zone];
    if (stored == name)
        return;
    // The number of named zones matters beyond display: from two on, contacts are added by zone
    // instead of for the whole room.
    stored = name;
    emit ZoneNameChange(zone, name);
}

void C_TRoom::RemoveZoneName(unsigned char zone)
{
    if (m_zoneNames.remove(zone) == 0)
        return;
    emit ZoneNameChange(zone, QString());
}

void C_TRoom::SetZoneOpenStatus(unsigned char zone, bool open)
{
    PostEvent(S_TEvent::SetZoneOpen, 0, 0, open, zone);
}

bool C_TRoom::IsZoneOpened(unsigned char zone)
{
    // Each link of this chain may be absent, and with no script to ask the zone counts as open.
    I_TPackageManager* packages = I_TPackageManager::getInstance();
    I_TPackage* current = packages != nullptr ? packages->GetCurrentPackage() : nullptr;
    I_TScriptBridge* bridge = current != nullptr ? current->GetScriptBridge() : nullptr;
    return bridge == nullptr || bridge->IsTableOpen(zone);
}

bool C_TRoom::CanCreateObject()
{
    if (!m_started)
        return false;
    // Once zones have names, objects belong to the zones from 2 upwards, so nothing can be created
    // from the hall. In a room without named zones my zone does not matter.
    if (!m_zoneNames.isEmpty() && MyActionZone < 2)
        return false;
    const C_TRendererView2DM* view = C_TRendererView2DM::getInstance();
    return view == nullptr || !view->FollowInProgress();
}

void C_TRoom::SetDragContainer(unsigned int itemId, int index)
{
    C_TMain* core = Core();
    // An id the board does not hold is passed on as null, just as Reset does for every index.
    if (core != nullptr && core->m_eventManager != nullptr)
        core->m_eventManager->SetDragContainer(BoardItem(itemId), index);
}

void C_TRoom::SetCameraSynchObject(unsigned int itemId)
{
    if (C_TRendererView2DM* view = C_TRendererView2DM::getInstance())
        view->SetCameraSynch(BoardItem(itemId));
}

void C_TRoom::SetMagnet(bool on)
{
    // The signal goes out before the field changes: a directly connected listener gets the new
    // value as its argument but would still read the old one from the room.
    if (on != m_magnet)
        emit magnetChanged(on);
    m_magnet = on;
}

QString C_TRoom::CreateLink(const QString& start, int seconds, const QString& name)
{
    // In the pattern MM is the month and mm the minutes. The link ends the given number of seconds
    // after its start, so 3600 gives one hour. Text that does not fit gives invalid dates, which
    // are handed to the hook as they are.
    const QDateTime begin = QDateTime::fromString(start, QStringLiteral("yyyy.MM.dd hh:mm"));
    const QDateTime end = begin.addSecs(seconds);
    QString link;
    const int result =
        _hooks.createLink ? _hooks.createLink(QString::number(m_roomId), name, begin, end, link) : ERR_INTERNAL_ERROR;
    // 0 means success. A hook that is not set takes this path too, so the GUI gets an error code
    // and the caller an empty text.
    if (result != 0) {
        CoreMessage(CORE_MSG_ROOM_LINK, result, QString());
        return QString();
    }
    const QString host = _hooks.linkHost ? _hooks.linkHost() : QString();
    return QStringLiteral("https://") + host + QStringLiteral("/weblink?link=") + link;
}

void C_TRoom::Join(const QString& code)
{
    if (C_TMain* core = Core())
        core->m_codeToJoin = code.trimmed();
}

QString C_TRoom::GetCode()
{
    const C_TVorlBE* backend = C_TVorlBE::getInstance();
    return backend != nullptr ? backend->m_sessionCode : QString();
}

void C_TRoom::JoinByLink()
{
    CoreMessageAsynch(CORE_MSG_JOIN_BY_LINK);
}

void C_TRoom::AskToSave()
{
    CoreMessageAsynch(CORE_MSG_ASK_TO_SAVE);
}

void C_TRoom::CreateWebcamSnapshot()
{
    if (C_TMain* core = Core())
        core->WebcamSnapshot();
}

// --- Start and per-tick synchronisation ------------------------------------------

void C_TRoom::_RoomStart()
{
    // Set before anything else, because SynchTheRoom and the Emit functions called below return at
    // once while it is false.
    m_started = true;
    C_TMain* core = Core();
    if (core != nullptr && core->GetConf(C_TMain::WEBCAM_ENABLE) != 0)
        core->ShareWebcam(true, 0, 0, 0);
    // The room key is read from a property of a board item, so the board has to hold that item by
    // now; otherwise m_key stays as it was.
    if (core != nullptr && core->m_itemManager != nullptr)
        if (const I_TItem* item = core->m_itemManager->GetClientItem(kRoomItemId)) {
            QString key;
            if (item->GetPropertyValue(kPropertyRoomKey, 0, &key))
                m_key = key.toUpper();
        }
    if (IsMeOwner() && core != nullptr) {
        // The setting can turn confidentiality on but not off: a room that is already confidential
        // stays so whatever the setting says.
        if (!m_confidential)
            Confidential(core->GetConf(C_TMain::CONFIDENTIAL_ROOM) != 0);
        // A meeting resumed from a loaded save takes over the secrecy level kept in that save.
        C_TSave* save = core->m_saveManager != nullptr ? core->m_saveManager->GetCurrentSave() : nullptr;
        if (save != nullptr && save->HasBeenLoad())
            Secrecy(save->GetSecrecy());
        if (core->GetConf(C_TMain::LOCK_ROOM_PWD) != 0) {
            // The stored text may go on after a NUL character, and only the part before it is the
            // password. Without a NUL, indexOf gives -1, and left(-1) returns the whole text.
            const QString password = core->GetConf(QStringLiteral("RoomPswd"));
            LockWithPassword(true, password.left(password.indexOf(QChar(0))));
        }
    }
    emit roomStarted();
    if (core != nullptr && core->IsDeviceVisio())
        if (C_ZEKUser* me = Me())
            me->SetAnimator(true);
    SynchTheRoom();
    EmitSessionChange();
    EmitUserInfoChange();
    EmitUserRightChange();
    if (m_zoneNames.size() <= 1)
        AutoAddContacts();
}

void C_TRoom::SynchTheRoom()
{
    if (!m_started)
        return;
    const C_ZEKUser* me = Me();
    const bool master = me != nullptr && me->IsMaster();
    // A speaking mark set by the audio thread after this look waits for the
    // next tick, as one set after the walk below would.
    if (AnyMarked(m_slots, me, master)) {
        for (auto& slot : m_slots) {
            C_ZEKUser* user = slot.get();
            if (user == nullptr)
                continue;
            // Each record falls into one case: my own changed state is sent, a master sends the
            // changed rights of somebody else, and a record that only began or stopped speaking is
            // announced without being sent. A record with none of these is skipped.
            if (user == me && user->IsInfoChanged()) {
                SendSelfChange(*user);
            } else if (user != me && master && user->IsRightsChanged()) {
                SendRights(*user);
            } else if (!user->IsSpeakingChanged()) {
                continue;
            }
            // All three cases end here, so one signal and one event cover whatever changed in the
            // record during this tick.
            emit userChanged(user->GetUserId());
            UserEvent(S_TEvent::UserChanged, user->GetUserId());
            user->ClearSpeakingChanged();
        }
    }
    // The mark can also be set by somebody who is no master, through SetMaxClient or as the owner;
    // it then waits until the local user is one.
    if (master && m_changedByMaster) {
        SendSessionUpdate();
        PostEvent(S_TEvent::SessionForceFollow, m_viewFollow, m_mediaFollow, false, 0);
        PostEvent(S_TEvent::RoomOpened, 0, 0, m_open, 0);
        m_changedByMaster = false;
    }
    // 0 means that no move is pending. After a move at 5000 ms the contacts are added on the first
    // tick later than 6000 ms.
    if (m_zoneChangeMs != 0 && NowMs() > m_zoneChangeMs + kContactDelayMs) {
        AutoAddTableContacts(false);
        m_zoneChangeMs = 0;
    }
}

// Sends my state to the servers and carries out its local side as well: MyActionZone, the list of
// people met and the signals change here. A new zone set on my record therefore takes effect for
// the rest of the room only with the next tick.
void C_TRoom::SendSelfChange(const C_ZEKUser& me)
{
    S_TClientSelfChangeInfo record;
    record.m_sender = me.GetUserId();
    record.talkZone = me.GetSpeakingZones();
    record.listenZone = me.GetListenZones();
    record.m_user_videoShowZone = me.GetVideoShowZone();
    record.m_user_videoReceiveZone = me.GetVideoReceiveZone();
    record.actionZone = me.GetActionZone();
    record.webcamID = static_cast<unsigned int>(me.GetWebcamID());
    record.m_user_handUp = me.GetHandUp();
    record.m_user_animator = me.IsAnimator();

    // The old zone is kept to tell a move from any other change. MyActionZone is updated before
    // the signals, so listeners already see the new zone.
    const unsigned char previous = MyActionZone;
    const unsigned char zone = me.GetActionZone();
    MyActionZone = zone;
    emit meChanged();
    if (zone != previous) {
        m_zoneChangeMs = NowMs();
        if (!me.IsBot())
            AddMet(me, zone);
        emit zoneChanged(zone);
    }
    // Without this the same state would be sent on every tick. The cast is needed because the
    // record arrives as const.
    const_cast<C_ZEKUser&>(me).ClearInfoChanged();
    SendToKinds(record, {SERVER_LOGICAL, SERVER_AUDIO, SERVER_VIDEO});
}

void C_TRoom::SendRights(const C_ZEKUser& user)
{
    S_TClientRightsChangeInfo record;
    record.m_sender = user.GetUserId();
    record.m_master = user.IsMaster();
    record.m_allowMic = user.getMicEnabled();
    record.m_allowSpeaker = user.getSpeakerEnabled();
    record.m_allowCam = user.getWebcamEnabled();
    record.m_allowChat = user.getChatEnabled();
    record.m_allowHand = user.getHandEnabled();
    record.m_allowAvatar = user.getAvatarEnabled();
    // Clears the mark for the same reason as SendSelfChange does: it is what keeps the rights from
    // going out again on the next tick.
    const_cast<C_ZEKUser&>(user).ClearRightsChanged();
    SendToKinds(record, {SERVER_LOGICAL, SERVER_AUDIO, SERVER_VIDEO});
}

// Sends the whole set of session settings, not just the one that changed, so each field has to
// hold its current value when a master changes any of them. The file server gets this record too,
// unlike the records about participants.
void C_TRoom::SendSessionUpdate()
{
    S_TSessionUpdateByMaster record;
    record.m_uidToViewFollow = m_viewFollow;
    record.m_uidToMediaFollow = m_mediaFollow;
    record.m_uidMediaFollowGiven = m_mediaFollowGiven;
    record.m_session_max_client = static_cast<unsigned short>(m_maxClient);
    record.m_roomOpen = m_open;
    record.m_roomConfidential = m_confidential;
    record.m_roomPwdLock = m_passwordLock;
    record.m_roomPwd = C_TByteArray(m_password.toUtf8());
    record.m_roomSecrecy = m_secrecy;
    SendToKinds(record, {SERVER_LOGICAL, SERVER_AUDIO, SERVER_VIDEO, SERVER_FILE});
}

void C_TRoom::SendToKinds(S_TMessage& record, std::initializer_list<int> kinds)
{
    I_TServersManager* session = I_TServersManager::getInstance();
    if (session == nullptr)
        return;
    // The same record goes to each kind in the order given. A kind without a client is passed
    // over, and the callers are not told.
    for (int kind : kinds)
        if (I_TSequencerClient* client = session->GetSequencerClient(static_cast<e_serverType>(kind)))
            client->TSendMessage(&record);
}

void C_TRoom::EmitSessionChange()
{
    if (!m_started)
        return;
    EmitNewUserChange();
    // Pairs a follow id with the command that clears it, so that one loop can treat the three
    // follows alike.
    struct Follow
    {
        unsigned long long* id;
        void (C_TRoom::*clear)(unsigned long long);
    };
    const Follow follows[] = {{&m_viewFollow, &C_TRoom::ForceViewFollow},
                              {&m_mediaFollow, &C_TRoom::ForceMediaFollow},
                              {&m_mediaFollowGiven, &C_TRoom::GiveMediaFollow}};
    // The command runs first, because for a master it also marks the change for sending. For
    // anybody else it returns at once, and the plain assignment after it does the clearing.
    for (const Follow& follow : follows) {
        if (*follow.id == 0)
            continue;
        // A follow ends only when the person is known and no longer present. An id without a
        // record is kept, since that person's description may still be on its way.
        const C_ZEKUser* followed = FindRecord(*follow.id);
        if (followed != nullptr && GetSlotStatus(followed->GetSlot()) != kSlotPresent) {
            (this->*follow.clear)(0);
            *follow.id = 0;
        }
    }
    // Compared with what was last published, so that a repeated session description raises no new
    // event while the follows stay the same.
    if (m_viewFollow != m_publishedViewFollow || m_mediaFollow != m_publishedMediaFollow) {
        PostEvent(S_TEvent::SessionForceFollow, m_viewFollow, m_mediaFollow, false, 0);
        emit forceFollowChanged(m_viewFollow, m_mediaFollow);
        m_publishedViewFollow = m_viewFollow;
        m_publishedMediaFollow = m_mediaFollow;
    }
    if (m_mediaFollowGiven != m_publishedMediaGiven) {
        PostEvent(S_TEvent::SessionMediaGiven, m_mediaFollowGiven, 0, false, 0);
        emit GiveMediaFollowChanged(m_mediaFollowGiven);
        m_publishedMediaGiven = m_mediaFollowGiven;
    }
    // From here on the state is announced at every call, changed or not, so listeners have to cope
    // with repeated values.
    emit roomDoorChanged(m_open);
    emit roomPwdChanged(m_passwordLock);
    emit confidentialChanged(m_confidential);
    emit secrecyChanged(static_cast<signed char>(m_secrecy));
    PostEvent(S_TEvent::RoomSecrecy, 0, 0, false, m_secrecy);
    PostEvent(S_TEvent::RoomOpened, 0, 0, m_open, 0);
}

void C_TRoom::EmitUserInfoChange()
{
    if (!m_started)
        return;
    const C_ZEKUser* me = Me();
    for (auto& slot : m_slots) {
        C_ZEKUser* user = slot.get();
        // The mark decides who is announced, and clearing it below keeps the next call from
        // announcing the same change of another participant again.
        if (user == nullptr || !user->IsInfoChanged())
            continue;
        emit userChanged(user->GetUserId());
        // The local participant's mark stays: the next tick sends its state.
        if (user == me)
            emit meChanged();
        else
            user->ClearInfoChanged();
        UserEvent(S_TEvent::UserChanged, user->GetUserId());
        const unsigned char zone = user->GetActionZone();
        // The hall and "nowhere" are places where nobody counts as met, and bots are not people to
        // list.
        if (zone != kNoZone && zone != kHallZone && !user->IsBot())
            AddMet(*user, zone);
    }
}

void C_TRoom::EmitUserRightChange()
{
    if (!m_started)
        return;
    const C_ZEKUser* me = Me();
    for (auto& slot : m_slots) {
        C_ZEKUser* user = slot.get();
        if (user == nullptr || !user->IsRightsChanged())
            continue;
        emit userChanged(user->GetUserId());
        if (user == me)
            emit meChanged();
        // Cleared for my own record as well, unlike the information mark: SynchTheRoom does not
        // send my own rights, so no later step needs it.
        user->ClearRightsChanged();
        UserEvent(S_TEvent::UserChanged, user->GetUserId());
    }
}

void C_TRoom::EmitNewUserChange()
{
    if (!m_started)
        return;
    // Each slot leaves the queue before its signal goes out, so a listener that leads back here
    // does not announce it twice.
    while (!m_pendingSlots.isEmpty())
        emit slotChanged(m_pendingSlots.takeFirst());
}

void C_TRoom::AutoAdd(const C_ZEKUser& user)
{
    // The GUI is told of the contact room even when there is no contact manager to add it.
    CoreMessage(CORE_MSG_AUTO_CONTACT_ADD, 0, user.GetContactRoom());
    const C_TMain* core = Core();
    if (core != nullptr && core->m_contactManager != nullptr)
        core->m_contactManager->AutoAdd(user.GetContactRoom());
}

void C_TRoom::AutoAddContacts()
{
    if (ExternalGuest())
        return;
    const C_ZEKUser* me = Me();
    // Bots and devices are left out, as they are not people to keep as contacts.
    for (const auto& user : m_slots)
        if (user && user.get() != me && !user->IsBot() && !user->IsDevice())
            AutoAdd(*user);
}

void C_TRoom::AutoAddTableContacts(bool /*unused*/)
{
    if (ExternalGuest() || m_zoneNames.size() < 2 || MyActionZone <= 1)
        return;
    const C_ZEKUser* me = Me();
    for (const auto& user : m_slots)
        if (user && user.get() != me && !user->IsBot() && !user->IsDevice() && user->GetActionZone() == MyActionZone)
            AutoAdd(*user);
}

void C_TRoom::AddMet(const C_ZEKUser& user, unsigned char zone)
{
    if (zone == kNoZone || zone == kHallZone)
        return;
    // operator[] starts an empty list for a zone where nobody has been met yet.
    QStringList& met = m_metPerZone[zone];
    const QString name = MetName(user);
    if (!met.contains(name))
        met.append(name);
}

void C_TRoom::QueueSlot(int slot)
{
    const auto value = static_cast<unsigned char>(slot);
    // A slot waits in the queue once, however often its status changes. The signal carries only
    // the slot number, so a listener reads the latest status.
    if (!m_pendingSlots.contains(value))
        m_pendingSlots.append(value);
}

void C_TRoom::UserEvent(int type, unsigned long long userId, unsigned int id32)
{
    PostEvent(type, userId, 0, false, id32);
}

// Builds one event for the many types, and the type decides which fields count: a forced follow
// uses both 64-bit ids, the door uses the flag, and secrecy and zones use id32. Without an event
// manager the event is dropped.
void C_TRoom::PostEvent(int type, unsigned long long id64, unsigned long long id64Second, bool flag, unsigned int id32)
{
    const C_TMain* core = Core();
    if (core == nullptr || core->m_eventManager == nullptr)
        return;
    S_TEvent event(static_cast<S_TEvent::eventsType>(type));
    event.m_ID64 = id64;
    event.m_ID64Second = id64Second;
    event.m_bValue = flag;
    event.m_ID32 = id32;
    core->m_eventManager->AddEvent(event);
}

unsigned long long C_TRoom::NowMs()
{
    return C_TDatetime::currentTimestamp();
}

void C_TRoom::RegisterZEKClass()
{
    // The texts are the names scripts call, so changing one breaks the scripts that use it, while
    // the methods beside them can be renamed freely. Where a setter is bound to a command, such as
    // "SetOpen" to OpenTheDoor, its owner or master test holds for scripts too. User ids pass as
    // hexadecimal text, which keeps all 64 bits whatever number type the script has.
    ZEK::Class<C_TRoom, ZEK::Instance::NoCopyNoDestroy>("Room")
        .set("SetDragContainer", &C_TRoom::SetDragContainer)
        .set("SetCameraSynchObject", &C_TRoom::SetCameraSynchObject)
        .set("GetMaxUser", &C_TRoom::GetMaxClient)
        .set("SetMaxUser", &C_TRoom::SetMaxClient)
        .set("GetMagnet", &C_TRoom::GetMagnet)
        .set("SetMagnet", &C_TRoom::SetMagnet)
        .set("GetSequentialSit", &C_TRoom::GetSequentialSit)
        .set("SetSequentialSit", &C_TRoom::SetSequentialSit)
        .set("AllowSelfCamRemove", &C_TRoom::AllowSelfCamRemove)
        .set("GetNbUser", &C_TRoom::GetNbConnectedUser)
        .set("GetSlotStatus", &C_TRoom::LuaGetSlotStatus)
        .set("GetMe", &C_TRoom::GetMe)
        .set("SetMe", &C_TRoom::SetMe)
        .set("CanCreateObject", &C_TRoom::CanCreateObject)
        .set("IsStarted", &C_TRoom::IsStarted)
        .set("IsPermanent", &C_TRoom::IsPermanent)
        .set("HasSpectator", &C_TRoom::HasSpectator)
        .set("GetOpen", &C_TRoom::IsOpen)
        .set("SetOpen", &C_TRoom::OpenTheDoor)
        .set("GetConfidential", &C_TRoom::IsConfidential)
        .set("SetConfidential", &C_TRoom::Confidential)
        .set("GetSecrecy", &C_TRoom::GetSecrecy)
        .set("SetSecrecy", &C_TRoom::Secrecy)
        .set("GetInactivityBeforeEndSession", &C_TRoom::GetInactivityBeforeEndSession)
        .set("SetInactivityBeforeEndSession", &C_TRoom::SetInactivityBeforeEndSession)
        .set("GetZoneName", &C_TRoom::GetZoneName)
        .set("SetZoneName", &C_TRoom::SetZoneName)
        .set("RemoveZoneName", &C_TRoom::RemoveZoneName)
        .set("GetZoneSlotCount", &C_TRoom::GetZoneSlotCount)
        .set("SetZoneSlotCount", &C_TRoom::SetZoneSlotCount)
        .set("emitZoneOpenStatus", &C_TRoom::emitZoneOpenStatus)
        .set("GetUserToViewFollow", &C_TRoom::LuaGetUserToViewFollow)
        .set("GetUserToMediaFollow", &C_TRoom::LuaGetUserToMediaFollow)
        .set("GetUserToMediaGiven", &C_TRoom::LuaGetUserToMediaGiven)
        .set("SetUserToViewFollow", &C_TRoom::LuaViewForceFollow)
        .set("SetUserToMediaFollow", &C_TRoom::LuaMediaForceFollow)
        .set("CreateLink", &C_TRoom::CreateLink)
        .set("Kick", &C_TRoom::LuaKickUser)
        .set("GetUserSlot", &C_TRoom::LuaGetSlot)
        .set("GetUserID", &C_TRoom::LuaGetUserID)
        .set("GetUserNickame", &C_TRoom::GetUserNickame)
        .set("GetOwnerId", &C_TRoom::LuaGetUserOwnerID)
        .set("GetDuration", &C_TRoom::GetDuration)
        .set("GetUserBySlot", &C_TRoom::GetUserBySlot)
        .set("GetUserByID", &C_TRoom::LuaGetUserByID)
        .set("GetInfo", &C_TRoom::GetRoomInfo)
        .set("SetInfo", &C_TRoom::SetRoomInfo)
        .set("Join", &C_TRoom::Join)
        .set("GetCode", &C_TRoom::GetCode)
        .set("JoinByLink", &C_TRoom::JoinByLink)
        .set("CreateWebcamSnapshot", &C_TRoom::CreateWebcamSnapshot)
        .set("AskToSave", &C_TRoom::AskToSave)
        .set("GetKey", &C_TRoom::GetKey)
        .set("GetRemainingSec", &C_TRoom::GetRemainingSec)
        .set("SetRemainingSec", &C_TRoom::SetRemainingSec)
        .set("AddDocumentRef", &C_TRoom::AddDocumentRef)
        .set("RemoveDocRef", &C_TRoom::RemoveDocRef);
}
