/*
 * Feeds the room the records a server would send, such as session descriptions, newcomers,
 * participant information and rights, and checks the seats, counts, signals and events that
 * result. A participant enters through a newcomer record, is updated by later ones and is taken as
 * gone when a session description no longer lists the slot. Many signals are held back until
 * _RoomStart(), so whether a test calls it before or after seating people decides what it can
 * observe. Reset() ends the session and returns most of the state to its defaults.
 */
#include "manager/C_TMeeting.h"
#include "manager/RoomFixture.h"
#include "network/C_TProcotolServerManager.h"
#include "network/C_TVorlBE.h"
#include "support/LogCapture.h"

#include <QSignalSpy>

namespace {

using RoomModel = RoomFixture;

TEST_F(RoomModel, SessionDescriptionsLowerTheMaximumAndCapTheCounts)
{
    struct Row
    {
        unsigned short maxUsers;
        unsigned short users;
        int reserved;
        unsigned int maxAfter;
        unsigned int membersAfter;
        unsigned int connectedAfter;
    };
    // Applied in order to the same room.
    const Row rows[] = {
        {200, 3, 0, 120, 3, 3},
        {10, 3, 2, 10, 5, 3},
        {50, 3, 0, 10, 3, 3},
    };
    for (const Row& row : rows) {
        QList<unsigned char> reserved;
        // Reserved slots are numbered from 100 so that they stay clear of low slot numbers.
        for (int i = 0; i < row.reserved; ++i)
            reserved << static_cast<unsigned char>(100 + i);
        S_TSessionDescription session;
        Session(session, row.maxUsers, row.users, {}, reserved);
        m_room->SessionDescription(&session);
        EXPECT_EQ(m_room->GetMaxClient(), row.maxAfter) << row.maxUsers;
        EXPECT_EQ(m_room->GetNbMemebers(), row.membersAfter) << row.maxUsers;
        EXPECT_EQ(m_room->GetNbConnectedUser(), row.connectedAfter) << row.maxUsers;
    }
    // The backend names the room once per session.
    EXPECT_EQ(m_backend, QStringList({"info 77"}));
    EXPECT_EQ(m_room->GetRoomName(), QStringLiteral("Blue room"));

    m_room->Reset();
    QList<unsigned char> four = {1, 2, 3, 4};
    S_TSessionDescription crowded;
    // 118 users and 4 reserved seats would make 122, so the member count has to stop at 120.
    Session(crowded, 120, 118, {}, four);
    m_room->SessionDescription(&crowded);
    EXPECT_EQ(m_room->GetNbMemebers(), 120U);
    EXPECT_EQ(m_room->GetMaxClient(), 120U);
}

TEST_F(RoomModel, APermanentRoomKeepsASeatAndTenHours)
{
    S_TSessionDescription session;
    Session(session, 20, 5, {}, {7, 8});
    // A permanent room takes one seat away from each figure: the maximum goes from 20 to 19, the
    // members from 5 + 2 to 6 and the connected from 5 to 4. The inactivity limit is in
    // milliseconds, 10 × 3600 × 1000.
    session.m_permanent = true;
    m_room->SessionDescription(&session);
    EXPECT_TRUE(m_room->IsPermanent());
    EXPECT_EQ(m_room->GetMaxClient(), 19U);
    EXPECT_EQ(m_room->GetNbMemebers(), 6U);
    EXPECT_EQ(m_room->GetNbConnectedUser(), 4U);
    EXPECT_EQ(m_room->GetInactivityBeforeEndSession(), 36000000);
}

TEST_F(RoomModel, ANewcomerEntersOnceAndIsRefreshedAfterwards)
{
    // The local user is 0xA in slot 0, so Ann counts as somebody else.
    m_servers.SetMe(0xA, 0);
    S_TNewUserDescription ann;
    NewUser(ann, 5, 0x67, QStringLiteral("Ann"));
    m_room->NewUserDescription(&ann);
    // The same id in the same slot is an update: the name is replaced and passed to the contacts
    // again, but the arrival event and the chat entry are not repeated.
    ann.name = QStringLiteral("Anna");
    m_room->NewUserDescription(&ann);

    EXPECT_EQ(m_events.Count(44), 1);
    EXPECT_TRUE(m_events.m_events.contains(QStringLiteral("44 67 0 5 0")));
    const C_ZEKUser* user = m_room->GetUserBySlot(5);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->GetName(), QStringLiteral("Anna"));
    EXPECT_EQ(user->GetSlot(), 5);
    EXPECT_EQ(m_room->GetSlotStatus(5), C_TRoom::kSlotPresent);
    EXPECT_EQ(m_chats.m_chat.m_calls, QStringList({"present 67"})) << "described before the room started";
    EXPECT_EQ(m_contacts.m_calls, QStringList({"nick 67 Ann", "nick 67 Anna"}));
}

// Those the server describes before the room starts were there as the user
// arrived: the chat counts them without telling of an arrival. Whoever comes
// once it runs is announced, once.
TEST_F(RoomModel, TheChatAnnouncesOnlyThoseWhoComeOnceTheRoomRuns)
{
    SeatMe(false);
    Seat(2, 0x22, QStringLiteral("Dan"));
    m_room->_RoomStart();
    Seat(3, 0x33, QStringLiteral("Bob"));
    // Bob is described again after his arrival, which must not add a second "member" line.
    Seat(3, 0x33, QStringLiteral("Bobby"));
    EXPECT_EQ(m_chats.m_chat.m_calls, QStringList({"present a", "present 22", "member 33"}));
}

TEST_F(RoomModel, TheServerDescribingMeInSlotOneRemovesTheProvisionalRecord)
{
    C_TVorlBE::Create();
    // This key is how the room recognises the local user in the description that follows.
    C_TVorlBE::getInstance()->m_userKey = 0xA;
    m_room->CreateMe();
    // A second provisional record replaces the first instead of leaking it.
    m_room->CreateMe();
    ASSERT_NE(m_room->GetUserBySlot(0), nullptr);
    EXPECT_TRUE(m_room->GetUserBySlot(0)->IsOwner());
    EXPECT_EQ(m_room->GetUserBySlot(0)->GetSlot(), 0);

    // The same key arriving in slot 1 means that the server has given the local user a seat. The
    // record in slot 0 must go, or that person would be in the room twice.
    Seat(1, 0xA, QStringLiteral("Me"));
    EXPECT_EQ(m_room->GetUserBySlot(0), nullptr);
    ASSERT_NE(m_room->GetUserBySlot(1), nullptr);
    EXPECT_EQ(m_room->GetUserBySlot(1)->GetUserId(), 0xAU);
    C_TVorlBE::Destroy();
}

TEST_F(RoomModel, InformationAboutMeOrAnEmptySlotChangesNothing)
{
    SeatMe(false);
    S_TUserInformations info;
    // Slot 0 is the local user here. What a server reports about that user is not applied, so the
    // action zone stays 1 instead of becoming 9.
    info.slot = 0;
    info.m_user_actionZone = 9;
    info.listenZone = 0x0302;
    m_room->UserInformations(&info);
    EXPECT_EQ(m_room->GetUserBySlot(0)->GetActionZone(), 1);
    EXPECT_FALSE(m_room->GetUserBySlot(0)->IsInfoChanged());

    LogCapture log;
    // Nobody sits in slot 9: both records are dropped and leave a line in the log.
    info.slot = 9;
    m_room->UserInformations(&info);
    S_TUserRights rights;
    rights.slot = 9;
    m_room->UserRights(&rights);
    EXPECT_TRUE(log.Contains(
        QStringLiteral("C_TRoom::UserInformations() receive user informations for slot 9 but user is NULL")));
    EXPECT_TRUE(
        log.Contains(QStringLiteral("C_TRoom::UserRights() receive user informations for slot 9 but user is NULL")));

    // Another participant's information is unpacked, listening entry first.
    Seat(4, 0x44, QStringLiteral("Bob"));
    info.slot = 4;
    // The zones are packed one to a byte. A talk value of 0x00000005 therefore reads back as zone
    // 5 for entry 1. The action zone of 9 was set in the same record further up.
    info.listenZone = 0x04000302;
    info.talkZone = 0x00000005;
    m_room->UserInformations(&info);
    const C_ZEKUser* bob = m_room->GetUserBySlot(4);
    EXPECT_EQ(bob->GetListenZones(), 0x04000302U);
    EXPECT_EQ(bob->GetSpeakingZone(1), 5);
    EXPECT_EQ(bob->GetActionZone(), 9);
}

TEST_F(RoomModel, LookUpsStayInsideTheSlots)
{
    Seat(3, 0x1f, QStringLiteral("Cat"));
    EXPECT_EQ(m_room->GetUserBySlot(-1), nullptr);
    EXPECT_EQ(m_room->GetUserBySlot(120), nullptr);
    // All bits set means a slot outside the table, whereas 0 means an existing slot without a
    // user. The script versions give the same two answers as hexadecimal text.
    EXPECT_EQ(m_room->GetUserID(120), ~0ULL);
    EXPECT_EQ(m_room->GetUserID(-1), ~0ULL);
    EXPECT_EQ(m_room->GetUserID(2), 0U);
    EXPECT_EQ(m_room->LuaGetUserID(-1), QStringLiteral("ffffffffffffffff"));
    EXPECT_EQ(m_room->LuaGetUserID(2), QStringLiteral("0"));
    EXPECT_EQ(m_room->LuaGetUserID(3), QStringLiteral("1f"));
    // Ids from scripts are read without regard to case, and text that is not hexadecimal finds
    // nobody.
    EXPECT_EQ(m_room->LuaGetSlot(QStringLiteral("1F")), 3);
    EXPECT_EQ(m_room->LuaGetSlot(QStringLiteral("zz")), -1);
    EXPECT_EQ(m_room->LuaGetUserByID(QStringLiteral("1f")), m_room->GetUserBySlot(3));
    EXPECT_EQ(m_room->GetUserNickame(200), QString());
    EXPECT_EQ(m_room->GetUserNickame(3), QStringLiteral("Cat"));
    EXPECT_EQ(m_room->GetSlotStatus(120), 0U);
    EXPECT_EQ(m_room->GetSlotForWebCam(7), -1);
    m_room->GetUserBySlot(3)->SetWebcamID(7);
    EXPECT_EQ(m_room->GetSlotForWebCam(7), 3);
    EXPECT_FALSE(m_room->HasSpectator());
    m_room->GetUserBySlot(3)->SetVideoShowZone(2);
    EXPECT_TRUE(m_room->HasSpectator());
    // The largest 32-bit value must be cut to the 120 slots.
    m_room->SetMaxClient(4294967295U);
    EXPECT_EQ(m_room->GetMaxClient(), 120U);
}

// Records naming slots beyond the table, or repeated slots, touch nothing outside it.
TEST_F(RoomModel, HostileSlotsAreIgnored)
{
    S_TNewUserDescription far;
    NewUser(far, 200, 0x9, QStringLiteral("Far"));
    m_room->NewUserDescription(&far);
    S_TUserInformations info;
    // 120 is the first number past the last slot, so it catches a bound that is off by one.
    info.slot = 120;
    m_room->UserInformations(&info);
    S_TUserRights rights;
    rights.slot = 255;
    m_room->UserRights(&rights);
    m_room->NewUserDescription(nullptr);
    m_room->SessionDescription(nullptr);
    S_TSessionDescription session;
    // The first list has the occupied slots and the second the reserved ones. Of all these numbers
    // only 6 leaves a mark, as an absent member. Slot 5 is listed as occupied, but without a
    // newcomer record it gets neither a user nor a changed status.
    Session(session, 120, 3, {200, 5, 5, 255}, {130, 6, 6});
    m_room->SessionDescription(&session);
    for (int slot = 0; slot < C_TRoom::kSlotCount; ++slot)
        EXPECT_EQ(m_room->GetUserBySlot(slot), nullptr) << slot;
    EXPECT_EQ(m_room->GetSlotStatus(6), C_TRoom::kSlotMemberAway);
    EXPECT_EQ(m_room->GetSlotStatus(5), C_TRoom::kSlotNeverUsed);
    EXPECT_EQ(m_events.Count(44), 0);
}

TEST_F(RoomModel, ALeaverIsAnnouncedWithEveryDescriptionButQueuedOnce)
{
    SeatMe(false);
    Seat(2, 0x22, QStringLiteral("Dan"));
    m_room->_RoomStart();
    QSignalSpy slotSpy(m_room.get(), &C_TRoom::slotChanged);
    QSignalSpy users(m_room.get(), &C_TRoom::userChanged);
    S_TSessionDescription session;
    // Only slot 0 is listed as occupied, so Dan in slot 2 has left.
    Session(session, 120, 1, {0});
    m_room->SessionDescription(&session);
    m_room->SessionDescription(&session);
    // Applying the same description twice repeats the event, the chat line and the user signal.
    // The slot signal comes once, because the status changes only the first time.
    EXPECT_EQ(m_events.Count(46), 2);
    EXPECT_EQ(m_chats.m_chat.m_calls.count(QStringLiteral("gone 22")), 2);
    ASSERT_EQ(slotSpy.count(), 1);
    EXPECT_EQ(slotSpy.at(0).at(0).value<unsigned char>(), 2);
    EXPECT_EQ(users.count(), 2);
    // The record stays for a later description of the slot.
    EXPECT_NE(m_room->GetUserBySlot(2), nullptr);
    EXPECT_EQ(m_room->GetSlotStatus(2), C_TRoom::kSlotFree);
}

TEST_F(RoomModel, SignalsWaitForTheStart)
{
    SeatMe(false);
    QSignalSpy slotSpy(m_room.get(), &C_TRoom::slotChanged);
    QSignalSpy users(m_room.get(), &C_TRoom::userChanged);
    QSignalSpy door(m_room.get(), &C_TRoom::roomDoorChanged);
    QSignalSpy number(m_room.get(), &C_TRoom::UserNumberChanged);
    C_ZEKUser* bob = Seat(3, 0x33, QStringLiteral("Bob"));
    S_TUserRights rights;
    rights.slot = 3;
    rights.m_allowMic = false;
    m_room->UserRights(&rights);
    S_TSessionDescription session;
    Session(session, 120, 2, {0, 3});
    m_room->SessionDescription(&session);
    EXPECT_EQ(slotSpy.count(), 0);
    EXPECT_EQ(users.count(), 0);
    EXPECT_EQ(door.count(), 0);
    // The number of users is the exception and is signalled even before the start.
    EXPECT_EQ(number.count(), 1);
    // The change of rights stays marked on the user until the start, which clears the mark.
    EXPECT_TRUE(bob->IsRightsChanged());

    QSignalSpy started(m_room.get(), &C_TRoom::roomStarted);
    m_room->_RoomStart();
    EXPECT_EQ(started.count(), 1);
    // Every slot changed status: the present ones and the free ones.
    EXPECT_EQ(slotSpy.count(), C_TRoom::kSlotCount);
    EXPECT_EQ(door.count(), 1);
    EXPECT_FALSE(bob->IsRightsChanged());
    // Several changes were held back, and they come out as one user signal.
    EXPECT_EQ(users.count(), 1);
}

TEST_F(RoomModel, ResetKeepsTheSessionIndependentValues)
{
    C_ZEKUser* me = SeatMe(true);
    (void)me;
    // From here on nearly every value is moved away from its default, so that the checks after
    // Reset() tell a restored value from one that was never touched.
    m_room->LockWithPassword(true, QStringLiteral("pw"));
    m_room->SetRemainingSec(60);
    m_room->AddDocumentRef(5);
    S_TRooms entry;
    entry.m_name = QStringLiteral("Entry");
    m_room->SetRoomInfo(C_ZEKRoomItem(entry));
    m_room->SetZoneName(2, QStringLiteral("Two"));
    m_room->SetKey(QStringLiteral("KEY"));
    m_room->SetMaxClient(8);
    m_room->SetSequentialSit(true);
    m_room->SetZoneSlotCount(3);
    C_TRoom::MyActionZone = 4;
    m_room->_RoomStart();

    QSignalSpy ended(m_room.get(), &C_TRoom::roomEnded);
    m_room->Reset();
    // The end is signalled once, for a room that had been started.
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(m_room->GetUserBySlot(0), nullptr);
    EXPECT_EQ(m_room->GetSlotStatus(0), 0U);
    EXPECT_TRUE(m_room->GetKey().isEmpty());
    EXPECT_EQ(m_room->GetMaxClient(), 120U);
    EXPECT_FALSE(m_room->IsStarted());
    EXPECT_FALSE(m_room->IsPasswordLocked());
    EXPECT_FALSE(m_room->GetSequentialSit());
    // 12 is the default, where 3 had been set above.
    EXPECT_EQ(m_room->GetZoneSlotCount(), 12);
    EXPECT_EQ(m_room->GetZoneCount(), 0);
    // Being static, the action zone would otherwise carry over into the next session.
    EXPECT_EQ(C_TRoom::MyActionZone, 1);
    EXPECT_FALSE(m_room->IsChangedByMaster());
    // Kept: the name, the remaining time, the documents and the directory entry.
    EXPECT_EQ(m_room->GetRoomName(), QStringLiteral("Blue room"));
    EXPECT_EQ(m_room->GetRemainingSec(), 60U);
    EXPECT_EQ(m_room->GetDocsRefs(), QList<unsigned int>({5}));
    EXPECT_EQ(m_room->GetRoomInfo().m_room.m_name, QStringLiteral("Entry"));

    // Records arriving after the reset start a fresh session.
    Seat(1, 0x11, QStringLiteral("Eve"));
    EXPECT_EQ(m_room->GetSlotStatus(1), C_TRoom::kSlotPresent);
}

TEST_F(RoomModel, ADroppedZoneNoLongerKeepsTheTableFromThoseOutsideIt)
{
    SeatMe(true);
    m_room->_RoomStart();
    // With zone 2 named, somebody in zone 1 stands outside the work zones and cannot create
    // objects. Removing the last named zone has to lift that rule again.
    C_TRoom::MyActionZone = 1;
    m_room->SetZoneName(2, QStringLiteral("Two"));
    EXPECT_FALSE(m_room->CanCreateObject());

    QSignalSpy names(m_room.get(), &C_TRoom::ZoneNameChange);
    m_room->RemoveZoneName(2);
    // Removing the zone again, or one that was never named, signals nothing. The one signal
    // carries the zone and an empty name.
    m_room->RemoveZoneName(2);
    m_room->RemoveZoneName(7);
    ASSERT_EQ(names.count(), 1);
    EXPECT_EQ(names.at(0).at(0).value<unsigned char>(), 2);
    EXPECT_TRUE(names.at(0).at(1).toString().isEmpty());
    EXPECT_EQ(m_room->GetZoneCount(), 0);
    EXPECT_TRUE(m_room->CanCreateObject());
}

TEST_F(RoomModel, DocumentsAreAnnouncedOnce)
{
    QSignalSpy documents(m_room.get(), &C_TRoom::newDocument);
    m_room->AddDocumentRef(9);
    m_room->AddDocumentRef(9);
    m_room->RemoveDocRef(9);
    EXPECT_EQ(documents.count(), 1);
    // A single removal empties the list, so the repeated document had been stored once.
    EXPECT_TRUE(m_room->GetDocsRefs().isEmpty());
}

// The program's wiring hands the server manager's session records to the core's room.
TEST_F(RoomModel, TheServerManagersRecordsReachTheCoresRoom)
{
    // The core only borrows the fixture's room. What depends on the pointer is done first, and it
    // is cleared before the checks, so that it does not outlive the room.
    m_core->m_room = m_room.get();
    const C_TProcotolServerManager::S_TManagerHooks hooks = C_TProcotolServerManager::GetManagerHooks();
    ASSERT_TRUE(hooks.roomNewUserDescription && hooks.roomSessionDescription && hooks.roomUserInformations
                && hooks.roomUserRights && hooks.roomRemainingSeconds);
    S_TNewUserDescription ann;
    NewUser(ann, 4, 0x44, QStringLiteral("Ann"));
    // The record goes in through the hook alone, and finding Ann in slot 4 afterwards proves that
    // it leads to this room.
    hooks.roomNewUserDescription(&ann);
    hooks.roomRemainingSeconds(90);
    S_TRooms entry;
    entry.m_kind = 2;
    m_room->SetRoomInfo(C_ZEKRoomItem(entry));
    const int kind = m_core->CurrentRoomKind();
    m_core->m_room = nullptr;
    EXPECT_NE(m_room->GetUserBySlot(4), nullptr);
    EXPECT_EQ(m_room->GetRemainingSec(), 90U);
    EXPECT_EQ(kind, 2);
}

TEST(Meeting, ThereIsNeverAMeetingInProgress)
{
    EXPECT_EQ(C_TMeeting::GetCurrentMeeting(), nullptr);
    // Ending a meeting when there is none is allowed and changes nothing.
    C_TMeeting::EndMeeting();
    EXPECT_EQ(C_TMeeting::GetCurrentMeeting(), nullptr);
}

} // namespace
