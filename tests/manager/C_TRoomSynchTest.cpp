/*
 * Drives C_TRoom through SynchTheRoom, the tick that compares the participants' current state with
 * what was last published. Tests seat participants, start the room, change something, tick, and
 * read the outcome from the recorded server messages, contact calls, events and Qt signals.
 * Several tick twice, because a change must be used up by the first tick and leave the next one
 * silent.
 */
#include "manager/RoomFixture.h"
#include "support/TestClock.h"

#include <QSignalSpy>

namespace {

using RoomSynch = RoomFixture;

TEST_F(RoomSynch, MovingToAnotherZoneIsSentOnceAndMeetsThePeopleThere)
{
    // The contact delay is measured on a clock the test moves by hand, so no real second has to
    // pass.
    TestClock clock;
    C_ZEKUser* me = SeatMe(false);
    me->SetContactRoom(QStringLiteral("me"));
    C_ZEKUser* bob = Seat(2, 0x22, QStringLiteral("Bob"));
    m_room->SetZoneName(3, QStringLiteral("Three"));
    m_room->SetZoneName(4, QStringLiteral("Four"));
    me->SetActionZone(3);
    bob->SetActionZone(4);
    m_room->_RoomStart();
    // Emptied after the start so that the exact comparisons below cover only what the zone change
    // causes.
    m_servers.Clear();
    m_contacts.m_calls.clear();

    QSignalSpy meChanged(m_room.get(), &C_TRoom::meChanged);
    QSignalSpy zoneChanged(m_room.get(), &C_TRoom::zoneChanged);
    me->SetActionZone(4);
    // The first tick sends the three lines; the second must find nothing pending, or the list
    // would hold six.
    m_room->SynchTheRoom();
    m_room->SynchTheRoom();
    EXPECT_EQ(m_servers.Sent(), QStringList({"0:79 user a zone 4", "1:79 user a zone 4", "2:79 user a zone 4"}));
    EXPECT_EQ(meChanged.count(), 1);
    ASSERT_EQ(zoneChanged.count(), 1);
    EXPECT_EQ(zoneChanged.at(0).at(0).value<unsigned char>(), 4);
    EXPECT_EQ(C_TRoom::MyActionZone, 4);
    EXPECT_TRUE(m_room->GetAllUsersFromZone(4).contains(QStringLiteral("Me (me)")));

    // The contacts of the new zone are added a second later, not at once.
    EXPECT_TRUE(m_contacts.m_calls.isEmpty());
    clock.Advance(1001);
    m_room->SynchTheRoom();
    EXPECT_EQ(m_contacts.m_calls, QStringList({"add bob"}));
    // Even much later a further tick must not add Bob again: the delayed add fires once per move.
    clock.Advance(5000);
    m_room->SynchTheRoom();
    EXPECT_EQ(m_contacts.m_calls.size(), 1);
}

TEST_F(RoomSynch, TheHallAndNowhereMeetNobody)
{
    C_ZEKUser* me = SeatMe(false);
    me->SetActionZone(5);
    m_room->_RoomStart();
    // The signal spy is created anew for each zone, so its count of 1 belongs to that move alone.
    for (unsigned char zone : {1, 255}) {
        QSignalSpy zoneChanged(m_room.get(), &C_TRoom::zoneChanged);
        me->SetActionZone(zone);
        m_room->SynchTheRoom();
        EXPECT_EQ(C_TRoom::MyActionZone, zone);
        EXPECT_EQ(zoneChanged.count(), 1) << int(zone);
        EXPECT_TRUE(m_room->GetAllUsersFromZone(zone).isEmpty()) << int(zone);
    }
}

TEST_F(RoomSynch, OnlyAMastersRightsChangesReachTheServers)
{
    C_ZEKUser* me = SeatMe(false);
    C_ZEKUser* bob = Seat(2, 0x22, QStringLiteral("Bob"));
    m_room->_RoomStart();
    m_servers.Clear();

    bob->setMicEnabled(false);
    m_room->SynchTheRoom();
    EXPECT_TRUE(m_servers.Sent().isEmpty());
    // Without master rights the tick sends nothing but keeps the change pending, which lets it go
    // out once the flag is set below.
    EXPECT_TRUE(bob->IsRightsChanged());

    me->setMasterFlag(true);
    m_room->SynchTheRoom();
    m_room->SynchTheRoom();
    EXPECT_EQ(m_servers.Sent(), QStringList({"0:80 user 22 mic 0", "1:80 user 22 mic 0", "2:80 user 22 mic 0"}));
    EXPECT_EQ(m_events.Count(47), 1);
    EXPECT_FALSE(bob->IsRightsChanged());
}

TEST_F(RoomSynch, RightsFromTheServerAreNotEchoed)
{
    SeatMe(true);
    C_ZEKUser* bob = Seat(2, 0x22, QStringLiteral("Bob"));
    m_room->_RoomStart();
    m_servers.Clear();
    S_TUserRights rights;
    rights.slot = 2;
    rights.m_user_isMaster = false;
    rights.m_allowMic = false;
    rights.m_allowSpeaker = rights.m_allowCam = rights.m_allowChat = rights.m_allowHand = rights.m_allowAvatar = true;
    // The mic really changes here, yet it must not be marked as a local change, or the next tick
    // would send the servers their own message back.
    m_room->UserRights(&rights);
    EXPECT_FALSE(bob->getMicEnabled());
    m_room->SynchTheRoom();
    EXPECT_TRUE(m_servers.Sent().isEmpty());
}

TEST_F(RoomSynch, ADoorClosedBeforeTheStartLeavesOnTheFirstTick)
{
    SeatMe(true);
    m_room->OpenTheDoor(false);
    // Before the start a tick sends nothing, and the closed door must stay pending rather than be
    // lost.
    m_room->SynchTheRoom();
    EXPECT_TRUE(m_servers.Sent().isEmpty());
    m_events.m_events.clear();

    m_room->_RoomStart();
    m_room->SynchTheRoom();
    // The recorder was not cleared after the start, so the filter keeps other start-up messages
    // out of the comparison.
    EXPECT_EQ(
        m_servers.Sent().filter(QStringLiteral(":81")),
        QStringList({"0:81 open 0 max 120", "1:81 open 0 max 120", "2:81 open 0 max 120", "4:81 open 0 max 120"}));
    EXPECT_FALSE(m_room->IsChangedByMaster());
    EXPECT_GE(m_events.Count(53), 1);
    EXPECT_TRUE(m_events.m_events.contains(QStringLiteral("55 0 0 0 0")));
}

TEST_F(RoomSynch, SpeakingIsPublishedOnceAndQuietSlotsSendNothing)
{
    C_ZEKUser* me = SeatMe(false);
    Seat(2, 0x22, QStringLiteral("Bob"))->SetSpeaking(true);
    m_room->_RoomStart();
    m_servers.Clear();
    QSignalSpy users(m_room.get(), &C_TRoom::userChanged);
    m_room->SynchTheRoom();
    // Bob was already speaking before the start, so this tick has no change to announce for him.
    EXPECT_EQ(users.count(), 0);
    me->SetSpeaking(true);
    m_room->SynchTheRoom();
    m_room->SynchTheRoom();
    EXPECT_EQ(users.count(), 1);
    EXPECT_TRUE(m_servers.Sent().isEmpty());
}

TEST_F(RoomSynch, AFollowedParticipantWhoLeftIsUnfollowed)
{
    SeatMe(true);
    Seat(2, 0x22, QStringLiteral("Bob"));
    m_room->_RoomStart();
    m_room->ForceViewFollow(0x22);
    m_room->SynchTheRoom();
    // The servers confirm the forced view: it is published.
    S_TSessionDescription forced;
    Session(forced, 120, 2, {0, 2});
    forced.m_uidToViewFollow = 0x22;
    m_room->SessionDescription(&forced);
    ASSERT_TRUE(m_events.m_events.contains(QStringLiteral("53 22 0 0 0")));

    // Created after the confirmed follow, so the spies count only what the second description
    // triggers.
    QSignalSpy follow(m_room.get(), &C_TRoom::forceFollowChanged);
    QSignalSpy door(m_room.get(), &C_TRoom::roomDoorChanged);
    S_TSessionDescription session;
    Session(session, 120, 1, {0});
    // The description still names 0x22 as followed but no longer lists slot 2, where Bob sat; the
    // room must drop the follow by itself and publish 0.
    session.m_uidToViewFollow = 0x22;
    m_room->SessionDescription(&session);
    EXPECT_EQ(m_room->GetUserIDViewFollow(), 0U);
    ASSERT_EQ(follow.count(), 1);
    EXPECT_EQ(follow.at(0).at(0).toULongLong(), 0U);
    EXPECT_EQ(door.count(), 1);
    EXPECT_TRUE(m_events.m_events.contains(QStringLiteral("53 0 0 0 0")));
}

} // namespace
