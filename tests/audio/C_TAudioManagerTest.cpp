/*
 * Checks how the sound device is picked from media.conf, then the audio manager from its smallest
 * parts up to a full run of the engine. The manager is first used without Init, where its calls
 * have no engine to reach, and later with hooks that supply a cache folder or a fake device. The
 * last test goes through the whole path: Init, wait for the device, settings, Start, record, play
 * back, Stop, Shut. Tests touching files work in a temporary folder, and those that depend on
 * elapsed time hold the clock with TestClock. What another thread or process does is awaited with
 * WaitUntil, not assumed to be done when a call returns.
 */
#include "audio/C_TAudioManager.h"
#include "audio/AudioDeviceChoice.h"
#include "audio/C_TWRTCAudioImpl.h"
#include "media/C_TFakeAudioDevice.h"
#include "support/LogCapture.h"
#include "support/RecordingCore.h"
#include "support/TempFolder.h"
#include "support/TestClock.h"
#include "support/WaitUntil.h"

#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>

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
        // The cases share one folder, so the previous file goes first; otherwise a case that
        // writes nothing would be judged by the conf of the case before it.
        QFile::remove(folder.File("media.conf"));
        if (!c.conf.isEmpty()) {
            ASSERT_TRUE(folder.Write("media.conf", c.conf));
        }
        const std::unique_ptr<I_TAudioDevice> device = CreateAudioDevice(folder.Path());
        ASSERT_TRUE(device);
        EXPECT_EQ(device->Name(), c.device);
    }
}

// The names the fake device gives, repeats and markup as they are; names
// that are no list leave its own.
TEST(AudioDeviceChoice, MediaConfGivesTheFakeDeviceItsNames)
{
    TempFolder folder;
    // playout_names is a plain string here, not a list, so it is ignored: the speaker side keeps
    // its single default name while the microphone side takes its three.
    ASSERT_TRUE(folder.Write("media.conf", R"({"audio_device": "fake", "recording_names": ["Mic", "Mic", "<b>x</b>"],
                                              "playout_names": "Speakers"})"));
    const std::unique_ptr<I_TAudioDevice> device = CreateAudioDevice(folder.Path());
    ASSERT_TRUE(device);
    ASSERT_EQ(device->RecordingDevices(), 3);
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        QString name;
        QString guid;
        device->RecordingDeviceName(i, name, guid);
        names << name;
    }
    EXPECT_EQ(names, QStringList({"Mic", "Mic", "<b>x</b>"}));
    ASSERT_EQ(device->PlayoutDevices(), 1);
    QString name;
    QString guid;
    device->PlayoutDeviceName(0, name, guid);
    EXPECT_EQ(name, QStringLiteral("Fake speaker"));
}

TEST(C_TAudioManager, SpeaksForOneSecondAfterTheLastVoiceFrame)
{
    TestClock clock;
    C_TAudioManager manager;
    EXPECT_FALSE(manager.IsSpeaking());
    manager.SpeakingNow();
    // The limit is inclusive: at exactly 1000 ms after the last voice frame the manager still
    // speaks, at 1001 ms it does not.
    clock.Advance(1000);
    EXPECT_TRUE(manager.IsSpeaking());
    clock.Advance(1);
    EXPECT_FALSE(manager.IsSpeaking());
    manager.SpeakingNow();
    // No time passes between the two calls, so it is Reset that ends the speaking, not the clock.
    manager.Reset();
    EXPECT_FALSE(manager.IsSpeaking());
}

TEST(C_TAudioManager, WithoutEngineEveryCallIsANoOp)
{
    C_TAudioManager manager;
    QSignalSpy starts(&manager, &C_TAudioManager::S_StartAudio);
    // Init was not called, so there is no engine: Start must not even emit S_StartAudio, and Shut
    // still reports success.
    manager.Start();
    manager.StartPauseRecorder(true);
    manager.SetTargetBitrate(4000);
    manager.PlayRecordTest();
    EXPECT_TRUE(starts.isEmpty());
    EXPECT_FALSE(manager.IsRecording());
    EXPECT_FALSE(manager.IsPlaying());
    EXPECT_TRUE(manager.GetRecordDevices().isEmpty());
    EXPECT_TRUE(manager.Shut());
}

// A resource sound is copied where the player can read it, for the user
// alone; a file path is kept as it is.
TEST(C_TAudioManager, RegisteredSoundsCountFromOneAndResourcesAreCopiedToTheCache)
{
    TempFolder cache;
    C_TAudioManager manager;
    C_TAudioManager::S_THooks hooks;
    // The hook refers to the local folder, which is declared before the manager and so outlives
    // it.
    hooks.cachePath = [&] { return cache.Path(); };
    manager.SetHooks(hooks);
    EXPECT_EQ(manager.RegisterASound(QStringLiteral("/usr/share/sounds/ding.wav")), 1);
    EXPECT_EQ(manager.SoundPath(1), QStringLiteral("/usr/share/sounds/ding.wav"));
    EXPECT_EQ(manager.RegisterASound(QStringLiteral(":/nores.png")), 2);
    EXPECT_EQ(manager.SoundPath(2), cache.File(QStringLiteral("nores.png")));
    QFile copy(cache.File(QStringLiteral("nores.png")));
    EXPECT_EQ(copy.size(), QFile(QStringLiteral(":/nores.png")).size());
    // The mask keeps only the bits that must be off, so the owner's own permissions do not matter
    // to the comparison.
    EXPECT_EQ(copy.permissions() & (QFile::WriteOther | QFile::ReadOther | QFile::WriteGroup), QFile::Permissions());
}

// The player gets the path as one argument, whatever it holds, and a sound
// asked for while another plays is dropped.
TEST(C_TAudioManager, OneSoundPlaysAtATimeAndItsPathIsOneArgument)
{
    TempFolder folder;
    const QString player = folder.File(QStringLiteral("paplay"));
    ASSERT_TRUE(folder.Write(QStringLiteral("paplay"),
                             "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> \"$(dirname \"$0\")/argv.txt\"\n"
                             "n=0; while [ ! -e \"$(dirname \"$0\")/release\" ] && [ $n -lt 200 ]; do sleep 0.02; "
                             "n=$((n+1)); done\nrm -f \"$(dirname \"$0\")/release\"\n"));
    QFile::setPermissions(player, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray savedPath = qgetenv("PATH");
    // The folder goes in front of the old PATH, so a lookup by name finds this script before any
    // installed player.
    qputenv("PATH", folder.Path().toLocal8Bit() + ":" + savedPath);

    C_TAudioManager manager;
    // Spaces, quotes and a semicolon: if a shell parsed this path, it would be split or altered,
    // and the logged count and text would differ.
    const QString hostile = folder.File(QStringLiteral("it's; rm -rf x \"y\".wav"));
    const int id = manager.RegisterASound(hostile);
    manager.PlayASound(id);
    EXPECT_TRUE(manager.IsSoundPlaying());
    // Once argv.txt exists the script is running and held by the missing release file, so the next
    // request surely comes while a sound plays.
    EXPECT_TRUE(WaitUntil([&] { return QFile::exists(folder.File(QStringLiteral("argv.txt"))); }, 5000));
    manager.PlayASound(id);
    // No sound was registered under 42; a play of it would show up as an extra line in argv.txt.
    manager.PlayASound(42);
    ASSERT_TRUE(folder.Write(QStringLiteral("release"), "1"));
    EXPECT_TRUE(WaitUntil([&] { return !manager.IsSoundPlaying(); }, 5000));
    manager.PlayASound(id);
    // Release may be written before or after the script reaches its loop; it looks for the file on
    // every round, so either order ends it.
    ASSERT_TRUE(folder.Write(QStringLiteral("release"), "1"));
    EXPECT_TRUE(WaitUntil([&] { return !manager.IsSoundPlaying(); }, 5000));
    qputenv("PATH", savedPath);

    const QString line = QStringLiteral("1|") + hostile + QStringLiteral("\n");
    EXPECT_EQ(QString::fromUtf8(folder.Read(QStringLiteral("argv.txt"))), line + line)
        << "two plays: the one asked for while playing was dropped";
}

// The engine runs in its own thread on the fake device: the signals reach
// it in the order sent, the test recording plays back what the device
// captured, and Shut ends it all.
TEST(C_TAudioManager, DrivesTheEngineThreadOnTheFakeDevice)
{
    TempFolder folder;
    RecordingCore core;
    core.conf[I_TCore::SOUND_VOLUME] = 99;
    core.conf[I_TCore::MICRO_VOLUME] = 99;
    C_TAudioManager manager;
    C_TAudioManager::S_THooks hooks;
    hooks.createDevice = [&]() -> std::unique_ptr<I_TAudioDevice> {
        C_TFakeAudioDevice::S_TConfig config;
        config.outputPath = folder.File(QStringLiteral("played.raw"));
        return std::make_unique<C_TFakeAudioDevice>(config);
    };
    manager.SetHooks(hooks);
    ASSERT_TRUE(manager.Init());
    EXPECT_FALSE(manager.Init()) << "once";
    C_TWRTCAudioImpl* engine = manager.GetAudioImpl();
    ASSERT_NE(engine, nullptr);
    // Init can return before the engine's thread has its device, so the device names are asked for
    // only after this wait.
    ASSERT_TRUE(WaitUntil([&] { return engine->HasDevice(); }, 5000));
    EXPECT_EQ(manager.GetRecordDevices(), QStringList{QStringLiteral("Fake microphone")});

    // The levels end on 0, not on the highest, so a reordered delivery would leave another value.
    // The bitrate is sent after them: once it has arrived as 4000 * 8 = 32000, the levels have
    // been handled too.
    for (int level : {1, 2, 3, 0})
        manager.SetVADLevel(level);
    manager.SetTargetBitrate(4000);
    ASSERT_TRUE(WaitUntil([&] { return engine->TargetBitrate() == 32000; }, 5000)) << "bytes become bits";
    EXPECT_EQ(engine->VADLevel(), 0) << "the last one sent";

    // The spies are attached just before Start, so the counts cover only Start and ReInitConf.
    QSignalSpy starts(&manager, &C_TAudioManager::S_StartAudio);
    QSignalSpy stops(&manager, &C_TAudioManager::S_StopAudio);
    QSignalSpy devices(&manager, &C_TAudioManager::S_SetRecordingDevice);
    manager.Start();
    EXPECT_TRUE(manager.IsStarted());
    manager.ReInitConf(true);
    EXPECT_EQ(starts.size(), 1) << "started: only the devices are sent again";
    EXPECT_EQ(stops.size(), 0);
    EXPECT_EQ(devices.size(), 1);

    // The fake device records a tone; the recording, played back, reaches its
    // output. The recording's window of 300 ms is read on the process clock,
    // held still here: however few frames a loaded machine delivers in 300 ms
    // of real time, the window takes most of the tone before the clock
    // passes its end.
    const auto countLoud = [](const int16_t* samples, int count) {
        return count <= 0 ? 0 : static_cast<int>(std::count_if(samples, samples + count, [](int16_t sample) {
            return std::abs(sample) > 1000;
        }));
    };
    // 300 ms at 48 samples per ms is 14400 samples per channel; three quarters of that is 10800.
    constexpr int kMost = 300 * 48 * 3 / 4;
    // The clock must be held before StartRecordTest, so that the window begins on the held time.
    TestClock clock;
    manager.StartRecordTest(300);
    S_TSound recorded;
    ASSERT_TRUE(WaitUntil(
        [&] {
            engine->GetRecordedData(recorded);
            return countLoud(recorded.samples, recorded.samplesPerChannel) >= kMost;
        },
        30000));
    // Moves past the 300 ms window, which closes the recording before it is played.
    clock.Advance(1000);
    // The output file may already hold audio written since Start; its size now marks where the
    // part to examine begins.
    const qint64 before = QFileInfo(folder.File(QStringLiteral("played.raw"))).size();
    manager.PlayRecordTest();
    ASSERT_TRUE(WaitUntil([&] { return engine->PendingSounds() == 0; }, 5000));
    // Stop and Shut come after the queued sound has drained and before the file is read, so the
    // engine no longer adds to it. The engine pointer is not used after Shut.
    manager.Stop();
    EXPECT_TRUE(manager.Shut());
    EXPECT_EQ(manager.GetAudioImpl(), nullptr);
    EXPECT_TRUE(manager.Shut()) << "twice";
    const QByteArray played = folder.Read(QStringLiteral("played.raw")).mid(static_cast<int>(before));
    // Both channels of the output.
    const int loud = countLoud(reinterpret_cast<const int16_t*>(played.constData()), played.size() / 2);
    EXPECT_GE(loud, 2 * kMost) << "most of the 300 ms tone came back";
}
