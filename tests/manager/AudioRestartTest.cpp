#include "audio/C_TAudioManager.h"
#include "audio/C_TWRTCAudioImpl.h"
#include "manager/C_TMain.h"
#include "manager/CoreFixture.h"
#include "media/C_TFakeAudioDevice.h"
#include "support/WaitUntil.h"
#include "utils/C_TLogFile.h"

#include <QCoreApplication>
#include <QSignalSpy>

namespace {

using AudioRestart = CoreFixture;

// A device thread that dies while the room's audio runs is reported by the
// media log, and the start-up unit's log hooks start the audio again, once.
TEST_F(AudioRestart, ADeadDeviceThreadRestartsTheRunningAudioOnce)
{
    if (dynamic_cast<C_TLogFile*>(GetLogInterface()) == nullptr)
        GTEST_SKIP() << "the process log is not a log file here";
    C_TAudioManager manager;
    C_TFakeAudioDevice* device = nullptr;
    C_TAudioManager::S_THooks hooks;
    hooks.createDevice = [&device]() -> std::unique_ptr<I_TAudioDevice> {
        auto made = std::make_unique<C_TFakeAudioDevice>(C_TFakeAudioDevice::S_TConfig());
        device = made.get();
        return made;
    };
    manager.SetHooks(hooks);
    ASSERT_TRUE(manager.Init());
    C_TAudioManager* const coreAudio = m_core->m_audioManager;
    m_core->m_audioManager = &manager;
    C_TWRTCAudioImpl* engine = manager.GetAudioImpl();
    manager.Start();
    ASSERT_TRUE(WaitUntil([&] { return engine->AudioStarts() == 1 && device->Ticks() > 2; }, 5000));

    QSignalSpy stops(&manager, &C_TAudioManager::S_StopAudio);
    device->Kill();
    ASSERT_TRUE(WaitUntil([&] { return stops.size() == 1 && engine->AudioStarts() > 1; }, 5000));
    const unsigned int ticks = device->Ticks();
    EXPECT_TRUE(WaitUntil([&] { return device->Ticks() > ticks + 2; }, 5000)) << "the device runs again";
    EXPECT_EQ(stops.size(), 1);
    manager.Shut();
    // The microphone levels the engine posted to the window are not the next test's.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    m_core->m_audioManager = coreAudio;
}

} // namespace
