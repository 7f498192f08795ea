#include "audio/C_TAudioManager.h"
#include "audio/AudioDeviceChoice.h"
#include "media/C_TFakeAudioDevice.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(AudioDeviceChoice, MediaConfNamesTheFakeDeviceElseTheMachinesSound)
{
    TempFolder folder;
    const struct
    {
        const char* name;
        QByteArray conf; // empty: no file
        QString device;
    } cases[] = {
        {"no file", {}, "pulse"},
        {"not JSON", "{audio_device", "pulse"},
        {"another device", R"({"audio_device": "alsa"})", "pulse"},
        {"fake", R"({"audio_device": "fake", "output": "out.raw"})", "fake"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(folder.File("media.conf"));
        if (!c.conf.isEmpty()) {
            ASSERT_TRUE(folder.Write("media.conf", c.conf));
        }
        const std::unique_ptr<I_TAudioDevice> device = CreateAudioDevice(folder.Path());
        ASSERT_TRUE(device);
        EXPECT_EQ(device->Name(), c.device);
    }
}

// The manager sizes the mixer for the room and plays it through the device
// the start-up unit gives; a device that refuses to open is tried again on
// the next Start.
TEST(C_TAudioManager, SizesTheMixerAndPlaysItThroughTheGivenDevice)
{
    TempFolder folder;
    C_TAudioManager manager;
    EXPECT_EQ(manager.GetAudioAdd()->MaxClients(), 0);
    manager.CreateRoomAdditioner(120);
    EXPECT_EQ(manager.GetAudioAdd()->MaxClients(), 120);

    int made = 0;
    bool refuse = true;
    C_TAudioManager::S_THooks hooks;
    hooks.createDevice = [&]() -> std::unique_ptr<I_TAudioDevice> {
        ++made;
        C_TFakeAudioDevice::S_TConfig config;
        config.outputPath = folder.File("played.raw");
        config.refuseOpen = refuse;
        return std::make_unique<C_TFakeAudioDevice>(config);
    };
    manager.SetHooks(hooks);
    LogCapture log;
    manager.Start();
    EXPECT_EQ(manager.Device(), nullptr);
    EXPECT_TRUE(log.Contains("C_TAudioManager::Start() > the audio device \"fake\" did not open"));

    refuse = false;
    manager.Start();
    ASSERT_NE(manager.Device(), nullptr);
    EXPECT_TRUE(manager.Device()->Playing());
    EXPECT_EQ(made, 2);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (QFileInfo(folder.File("played.raw")).size() < 960 * 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    manager.Stop();
    EXPECT_FALSE(manager.Device()->Playing());
    const QByteArray played = folder.Read("played.raw");
    ASSERT_GE(played.size(), 960 * 3);
    // Nobody speaks: the mix is silence.
    EXPECT_EQ(played.count('\0'), played.size());
    manager.Start();
    EXPECT_EQ(made, 2);
    EXPECT_TRUE(manager.Device()->Playing());
}
