#include "global/S_TLimitBPEmiter.h"
#include "global/S_TSessionDescription.h"
#include "manager/C_TMain.h"
#include "manager/CoreFixture.h"
#include "manager/CoreWiring.h"
#include "manager/RecordingAudioManager.h"
#include "network/C_TBandwitdthManager.h"
#include "network/C_TNetworkState.h"
#include "network/I_TServersManager.h"
#include "support/TestClock.h"
#include "zek/C_TEventManager.h"
#include "zek/S_TEvent.h"

// The bandwidth regulator as the program runs it: the start-up unit's hooks
// reach the session's user count, the audio engine's encoder, the script
// events and the core's microphone setting.
namespace {

using BW = C_TBandwitdthManager;

class ScriptEvents : public C_TEventManager
{
public:
    void AddEvent(const S_TEvent& event) override
    {
        if (event.m_type == S_TEvent::SetUnsufficientBandwidth)
            m_bandwidth << QStringLiteral("%1/%2").arg(event.m_bValue).arg(event.m_iValue);
    }
    QStringList m_bandwidth;
};

class RegulationWiring : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        BW::Create();
        m_bw = BW::getInstance();
        // The regulator is made after the start-up unit ran: wired again, as Init wires it.
        RemoveCoreWiring();
        InstallCoreWiring();
        m_core->m_networkState = new C_TNetworkState;
        m_core->m_audioManager = &m_audio;
        m_core->m_eventManager = &m_events;
        m_core->m_tableStarted = true;
        I_TServersManager::Create();
        m_bw->ConfigureAudioKbps(16, 64);
        m_bw->ConfigureWebcamKbps(40, 400);
        m_bw->InitRates();
    }
    void TearDown() override
    {
        I_TServersManager::Destroy();
        m_core->m_eventManager = nullptr;
        m_core->m_audioManager = nullptr;
        delete m_core->m_networkState;
        m_core->m_networkState = nullptr;
        BW::Destroy();
        CoreFixture::TearDown();
    }

    void Seat(unsigned short users)
    {
        S_TSessionDescription description;
        description.max_user = 4;
        description.nb_user = users;
        description.duration = 3600;
        I_TServersManager::getInstance()->SessionDescription(&description);
    }
    // One regulation period of media leaving at the given bytes per second,
    // ticked as the core does.
    void Period(unsigned int audioBps, unsigned int videoBps)
    {
        for (int tick = 0; tick < 10; ++tick) {
            m_clock.Advance(251);
            m_bw->PacketSend(BW::Audio, audioBps / 4, 1, 250);
            m_bw->PacketSend(BW::Video, videoBps / 4, 1, 250);
            m_bw->Update();
        }
    }
    QStringList Bitrates() const { return m_calls.filter(QStringLiteral("bitrate:")); }

    TestClock m_clock;
    QStringList m_calls;
    RecordingAudioManager m_audio{m_calls};
    ScriptEvents m_events;
    BW* m_bw = nullptr;
};

// With two people seated, eleven good periods raise the audio bitrate, and
// every period hands the encoder the bitrate the regulator holds; alone, the
// bitrate never rises.
TEST_F(RegulationWiring, GoodPeriodsRaiseTheEncodersBitrateOnlyWithSomebodyToSendTo)
{
    const unsigned int start = m_bw->GetBitrate(BW::Audio);
    // The link carried more before: the estimate of a rise fits under it.
    m_bw->SetHighestTotalUp(1.0e6f);
    Seat(1);
    for (int period = 0; period < 14; ++period)
        Period(8000, 20000);
    EXPECT_EQ(m_bw->GetBitrate(BW::Audio), start) << "nobody to send to";
    EXPECT_GE(Bitrates().size(), 12);
    EXPECT_EQ(Bitrates().last(), QStringLiteral("bitrate:%1").arg(start));

    Seat(2);
    m_calls.clear();
    for (int period = 0; period < 10 && m_bw->GetGoodCycles() < 10; ++period)
        Period(8000, 20000);
    ASSERT_EQ(m_bw->GetGoodCycles(), 10);
    EXPECT_EQ(m_bw->GetBitrate(BW::Audio), start) << "ten good periods are not yet enough";
    Period(8000, 20000);
    EXPECT_EQ(m_bw->GetBitrate(BW::Audio), start + 1000);
    EXPECT_EQ(Bitrates().last(), QStringLiteral("bitrate:%1").arg(start + 1000)) << "the encoder hears of the rise";
    EXPECT_EQ(m_bw->GetGoodCycles(), 0);
}

// The media server's exclusion and re-admission of a stream reach the
// scripts as event 64, with the medium.
TEST_F(RegulationWiring, ServerExclusionReachesTheScriptEvents)
{
    for (const auto& row : {std::make_pair(-1.0, 1ULL), std::make_pair(0.0, 1ULL), std::make_pair(-1.0, 2ULL)}) {
        S_TLimitBPEmiter limit;
        limit.m_targetBP = row.first;
        limit.m_sender = row.second;
        m_bw->ReceiveServerLimitRate(&limit);
    }
    EXPECT_EQ(m_events.m_bandwidth, (QStringList{"1/1", "0/1", "1/10"}));
}

// While the regulator holds the microphone after a long round trip, the
// person's choice (the switch, a script's setting) is parked under 54 and the
// microphone stays paused; the end of the hold applies the choice.
TEST_F(RegulationWiring, AChoiceDuringTheMicrophoneHoldWaitsForItsEnd)
{
    m_core->SetConf(C_TMain::MICRO_ENABLE, 0, false);
    m_bw->ConfigureWebcamShutdown(1500, 500);
    m_bw->UpdateRates(); // the first cycle only publishes the network state
    for (int source = BW::Logical; source <= BW::Contact; ++source)
        m_bw->SetRoundTripTime(source, 1600);
    m_calls.clear();
    m_clock.Advance(2501);
    m_bw->UpdateRates();
    ASSERT_TRUE(m_bw->MicrophoneHeld());
    EXPECT_TRUE(m_calls.contains(QStringLiteral("mic:0")));
    EXPECT_EQ(m_core->GetConf(BW::MicroSavedKey), 0) << "the microphone was off when the hold began";

    m_calls.clear();
    m_core->SetConf(C_TMain::MICRO_ENABLE, 1, false);
    EXPECT_EQ(m_calls.filter(QStringLiteral("mic:")), QStringList()) << "the microphone stays paused";
    EXPECT_EQ(m_core->GetConf(BW::MicroSavedKey), 1) << "the choice is parked";
    EXPECT_EQ(m_core->GetConf(C_TMain::MICRO_ENABLE), 0);

    m_clock.Advance(501);
    m_bw->UpdateRates();
    EXPECT_FALSE(m_bw->MicrophoneHeld());
    EXPECT_EQ(m_calls.filter(QStringLiteral("mic:")), QStringList{QStringLiteral("mic:1")});
    EXPECT_EQ(m_core->GetConf(C_TMain::MICRO_ENABLE), 1) << "the choice is the setting again";
}

} // namespace
