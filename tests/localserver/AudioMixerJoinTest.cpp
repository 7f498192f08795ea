// The room's mixer in a running client: the join sizes it for the room's 120
// participant slots, every participant's record adds its slot, and the mix
// plays through the device module that the user folder's "media.conf" names
// (the fake one, whose playout lands in a file).
#include "C_TMeetingFixture.h"
#include "SeatedClient.h"

#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using AudioMixerJoin = C_TMeetingFixture;

TEST_F(AudioMixerJoin, TheJoinSizesTheMixerAndEachParticipantJoinsIt)
{
    SeatedClient ann(QStringLiteral("ann"));
    SeatedClient bob(QStringLiteral("bob"));
    TempFolder played;
    const QString output = played.File("ann-played.raw");
    ASSERT_TRUE(QDir().mkpath(ann.CustomConfFolder()));
    QFile conf(ann.CustomConfFolder() + QStringLiteral("media.conf"));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("{\"audio_device\": \"fake\", \"output\": \"" + output.toUtf8() + "\"}");
    conf.close();
    for (SeatedClient* client : {&ann, &bob}) {
        ASSERT_TRUE(client->Start(m_server.ClientConfFile())) << client->Trace();
        ASSERT_TRUE(client->SignIn(m_server, client->Name() + QStringLiteral("@corvale.local")));
        ASSERT_TRUE(client->TypeCode(QStringLiteral("SALON1")));
        ASSERT_TRUE(client->WaitFor(kSessionStarted)) << client->Trace();
    }
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("C_TSequencerAudioAdd::~Create() for 120"))) << ann.Trace();
    // Each hears the other's slot join the mix.
    for (SeatedClient* client : {&ann, &bob})
        EXPECT_TRUE(client->WaitFor(QStringLiteral("C_TSequencerAudioAdd::AddClient() > AUDIO ADD client ID=0x")))
            << client->Trace();
    EXPECT_EQ(ann.Count(QStringLiteral("client already added")), 0) << ann.Trace();

    // The fake device plays the mix: 10 ms of 16-bit samples at a time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (QFileInfo(output).size() < 960 * 10 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_GE(QFileInfo(output).size(), 960 * 10) << ann.Trace();
    EXPECT_EQ(QFileInfo(output).size() % 960, 0);
}

} // namespace
