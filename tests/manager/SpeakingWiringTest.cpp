#include "audio/C_TAudioManager.h"
#include "audio/C_TWRTCAudioImpl.h"
#include "manager/C_TMain.h"
#include "manager/RoomFixture.h"
#include "media/C_TFakeAudioDevice.h"
#include "network/C_TRTPSequencerClient.h"
#include "support/TestClock.h"
#include "support/WaitUntil.h"
#include "zek/C_ZEKUser.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <thread>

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

// The room drops and makes its records again and again while a fake
// microphone's capture thread reports the local voice (through the real
// engine, sending to the room's audio server) and a media link's thread
// delivers talkers' sounds through the program's link hooks: no record is
// read while it is made or after it was freed (the thread sanitizer's run
// of this test is the proof; elsewhere it must simply not crash).
TEST_F(SpeakingWiring, ResettingTheRoomWhileTheMicrophoneCapturesAndALinkDeliversSound)
{
    C_TRoom* const coreRoom = m_core->m_room;
    m_core->m_room = m_room.get();
    SeatMe(false);
    Seat(6, 0x68, QStringLiteral("Bob"));
    // Two in the room: the engine sends what it captures.
    S_TSessionDescription session;
    Session(session, 120, 2, {0, 6});
    m_servers.m_manager->SessionDescription(&session);

    C_TAudioManager manager;
    C_TFakeAudioDevice* device = nullptr;
    C_TAudioManager::S_THooks hooks;
    hooks.createDevice = [&device]() -> std::unique_ptr<I_TAudioDevice> {
        auto made = std::make_unique<C_TFakeAudioDevice>(C_TFakeAudioDevice::S_TConfig());
        device = made.get();
        return made;
    };
    // As the start-up unit wires it.
    std::atomic<int> voiced{0};
    hooks.markLocalSpeaking = [this, &voiced] {
        ++voiced;
        m_room->MarkLocalSpeaking();
    };
    manager.SetHooks(hooks);
    ASSERT_TRUE(manager.Init());
    manager.Start();
    ASSERT_TRUE(WaitUntil([&] { return voiced.load() > 2; }, 10000)) << "the capture reports voice";

    const C_TRTPSequencerClient::S_TMediaHooks link = C_TRTPSequencerClient::GetMediaHooks();
    ASSERT_TRUE(link.setSpeaking && link.clearSpeaking);
    std::atomic<bool> stop{false};
    std::atomic<int> delivered{0};
    std::thread sound([&] {
        while (!stop.load()) {
            link.setSpeaking(0x68);
            link.setSpeaking(0xA);
            link.clearSpeaking();
            ++delivered;
        }
    });

    // Until twenty captured frames (and many sounds) came in meanwhile.
    const int voicedBefore = voiced.load();
    QElapsedTimer clock;
    clock.start();
    int rounds = 0;
    while ((voiced.load() < voicedBefore + 20 || rounds < 100) && clock.elapsed() < 20000) {
        m_room->Reset();
        SeatMe(false);
        Seat(6, 0x68, QStringLiteral("Bob"));
        m_room->CreateMe();
        ++rounds;
    }
    EXPECT_GE(voiced.load(), voicedBefore + 20) << "the capture ran meanwhile";
    stop = true;
    sound.join();
    EXPECT_GT(delivered.load(), 0);

    manager.Shut();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    m_core->m_room = coreRoom;
}

} // namespace
