// The room's per-tick records reach real links: the program's server manager
// and sequencer clients connected to loopback room servers for the logical,
// audio, video and file kinds, which count what arrives.

#include "manager/RoomFixture.h"

#include <QSignalSpy>

#include <map>

namespace {

class RoomOnLoopbackServers : public RoomFixture
{
protected:
    // The local user 0xA in slot 0, as the logical server said, and Bob in slot 2.
    C_ZEKUser* SeatMeOnTheLinks(bool master)
    {
        m_servers.SetMe(0xA, 0);
        S_TSessionDescription session;
        Session(session, 120, 2, {0, 2});
        m_room->SessionDescription(&session);
        S_TNewUserDescription me;
        NewUser(me, 0, 0xA, QStringLiteral("Me"));
        m_room->NewUserDescription(&me);
        Seat(2, 0x22, QStringLiteral("Bob"));
        C_ZEKUser* record = m_room->GetUserBySlot(0);
        if (master) {
            record->setMasterFlag(true);
            record->ClearRightsChanged();
        }
        return record;
    }

    // A core tick's room step and send.
    void Tick()
    {
        m_room->SynchTheRoom();
        m_servers.Flush();
    }

    // Once nothing more is on its way: whether each kind's server counted
    // the record as expected.
    bool Counted(unsigned short id, const std::map<e_serverType, int>& expected)
    {
        m_servers.Sent();
        for (const auto& entry : expected)
            if (m_servers.Count(entry.first, id) != entry.second)
                return false;
        return true;
    }
    std::string Counts(unsigned short id) { return m_servers.Counts(id); }
};

TEST_F(RoomOnLoopbackServers, AZoneChangeLeavesOnceForTheLogicalAndMediaServers)
{
    C_ZEKUser* me = SeatMeOnTheLinks(false);
    m_room->SetZoneName(3, QStringLiteral("Three"));
    m_room->SetZoneName(4, QStringLiteral("Four"));
    me->SetActionZone(3);
    m_room->_RoomStart();
    Tick();
    // The start sends the first zone.
    ASSERT_TRUE(Counted(MSG_CLIENT_SELF_CHANGE_INFO,
                        {{SERVER_LOGICAL, 1}, {SERVER_AUDIO, 1}, {SERVER_VIDEO, 1}, {SERVER_FILE, 0}}))
        << Counts(MSG_CLIENT_SELF_CHANGE_INFO);

    QSignalSpy zoneChanged(m_room.get(), &C_TRoom::zoneChanged);
    me->SetActionZone(4);
    Tick();
    Tick();
    const std::map<e_serverType, int> once{{SERVER_LOGICAL, 2}, {SERVER_AUDIO, 2}, {SERVER_VIDEO, 2}, {SERVER_FILE, 0}};
    EXPECT_TRUE(Counted(MSG_CLIENT_SELF_CHANGE_INFO, once)) << Counts(MSG_CLIENT_SELF_CHANGE_INFO);
    EXPECT_EQ(zoneChanged.count(), 1);
    EXPECT_EQ(C_TRoom::MyActionZone, 4);
}

TEST_F(RoomOnLoopbackServers, AMastersRightsChangeLeavesOnceAndAnotherParticipantsStaysHere)
{
    SeatMeOnTheLinks(false);
    m_room->_RoomStart();
    Tick();
    C_ZEKUser* bob = m_room->GetUserBySlot(2);
    bob->setMicEnabled(false);
    Tick();
    EXPECT_TRUE(bob->IsRightsChanged()) << "pending until this participant is a master";

    m_room->GetUserBySlot(0)->setMasterFlag(true);
    Tick();
    Tick();
    const std::map<e_serverType, int> once{{SERVER_LOGICAL, 1}, {SERVER_AUDIO, 1}, {SERVER_VIDEO, 1}, {SERVER_FILE, 0}};
    EXPECT_TRUE(Counted(MSG_CLIENT_RIGHTS_CHANGE_INFO, once)) << Counts(MSG_CLIENT_RIGHTS_CHANGE_INFO);
    EXPECT_FALSE(bob->IsRightsChanged());
}

TEST_F(RoomOnLoopbackServers, ADoorClosedBeforeTheStartLeavesOnTheFirstStartedTick)
{
    SeatMeOnTheLinks(true);
    m_room->OpenTheDoor(false);
    Tick();
    m_events.m_events.clear();
    m_room->_RoomStart();
    Tick();
    Tick();
    const std::map<e_serverType, int> once{{SERVER_LOGICAL, 1}, {SERVER_AUDIO, 1}, {SERVER_VIDEO, 1}, {SERVER_FILE, 1}};
    EXPECT_TRUE(Counted(MSG_SESSION_UPDATE_BY_MASTER, once)) << Counts(MSG_SESSION_UPDATE_BY_MASTER);
    EXPECT_GE(m_events.Count(53), 1);
    EXPECT_TRUE(m_events.m_events.contains(QStringLiteral("55 0 0 0 0")));
}

} // namespace
