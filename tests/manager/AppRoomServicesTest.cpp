// What the scripts' application object reads of the room through the core's
// services: the participants of the local user's zone for the caption of
// exported images, and the room's objects.

#include "manager/C_TCoreScriptServices.h"
#include "manager/RoomFixture.h"

namespace {

using AppRoomServices = RoomFixture;

TEST_F(AppRoomServices, TheCaptionNamesThePresentParticipantsOfMyZoneInSlotOrder)
{
    C_ZEKUser* me = SeatMe(false);
    ASSERT_NE(me, nullptr);
    S_TSessionDescription session;
    Session(session, 8, 4, {0, 2, 3, 5});
    m_room->SessionDescription(&session);
    C_ZEKUser* bob = Seat(5, 0xC, QStringLiteral("Bob"));
    C_ZEKUser* ann = Seat(2, 0xB, QStringLiteral("Ann"));
    C_ZEKUser* eve = Seat(3, 0xD, QStringLiteral("Eve"));
    ASSERT_TRUE(bob != nullptr && ann != nullptr && eve != nullptr);
    C_TRoom::MyActionZone = 4;
    me->SetActionZone(4);
    ann->SetActionZone(4);
    bob->SetActionZone(4);
    eve->SetActionZone(2);

    C_TCoreScriptServices services;
    EXPECT_TRUE(services.ZoneParticipants().isEmpty()); // the core has no room yet
    m_core->m_room = m_room.get();
    EXPECT_EQ(services.ZoneParticipants(), (QStringList{"Me", "Ann", "Bob"}));
    EXPECT_EQ(services.Room(), m_room.get());
    m_core->m_room = nullptr;
}

} // namespace
