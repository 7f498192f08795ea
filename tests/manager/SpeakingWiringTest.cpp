#include "manager/C_TMain.h"
#include "manager/RoomFixture.h"
#include "network/C_TRTPSequencerClient.h"
#include "support/TestClock.h"
#include "zek/C_ZEKUser.h"

namespace {

using SpeakingWiring = RoomFixture;

// A received sound marks its sender's record as speaking; the media link's
// periodic reset clears every seated record once its talker has been quiet
// for a second, the local one included.
TEST_F(SpeakingWiring, SoundMarksItsSenderAndTheResetClearsEveryQuietRecord)
{
    TestClock clock;
    C_ZEKUser* me = SeatMe(false);
    ASSERT_NE(me, nullptr);
    S_TNewUserDescription bob;
    NewUser(bob, 6, 0x68, QStringLiteral("Bob"));
    m_room->NewUserDescription(&bob);
    C_ZEKUser* bobRecord = m_room->GetUserByID(0x68);
    ASSERT_NE(bobRecord, nullptr);
    C_TRoom* const coreRoom = m_core->m_room;
    m_core->m_room = m_room.get();

    const C_TRTPSequencerClient::S_TMediaHooks hooks = C_TRTPSequencerClient::GetMediaHooks();
    ASSERT_TRUE(hooks.setSpeaking && hooks.clearSpeaking) << "installed by the start-up unit";
    clock.Advance(10);
    hooks.setSpeaking(0x68);
    hooks.setSpeaking(0x99); // nobody in the room: nothing
    me->SetSpeaking(true);
    EXPECT_NE(bobRecord->IsSpeaking(), 0u);
    EXPECT_NE(me->IsSpeaking(), 0u);

    clock.Advance(1000);
    hooks.clearSpeaking();
    EXPECT_NE(bobRecord->IsSpeaking(), 0u) << "a second is not over";
    clock.Advance(1);
    hooks.clearSpeaking();
    EXPECT_EQ(bobRecord->IsSpeaking(), 0u);
    EXPECT_EQ(me->IsSpeaking(), 0u);
    m_core->m_room = coreRoom;
}

} // namespace
