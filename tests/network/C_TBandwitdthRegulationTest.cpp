#include "audio/C_TAudioManager.h"
#include "global/CoreMessageIds.h"
#include "global/S_TLimitBPEmiter.h"
#include "network/I_TServersManager.h"
#include "network/NetworkCoreFixture.h"
#include "support/LogCapture.h"
#include "support/TestClock.h"
#include "video/C_TVideoManager.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <cmath>
#include <limits>

namespace {

using BW = C_TBandwitdthManager;

// Writes down the microphone's pauses and starts.
class RecorderAudio : public C_TAudioManager
{
public:
    explicit RecorderAudio(QList<bool>& calls)
        : m_calls(calls)
    {
    }
    void StartPauseRecorder(bool run) override { m_calls << run; }

private:
    QList<bool>& m_calls;
};

class RegulationFixture : public NetworkCoreFixture
{
protected:
    void SetUp() override
    {
        NetworkCoreFixture::SetUp();
        m_core->m_tableStarted = true;
        m_core->m_audioManager = &m_audio;
        BW::S_TRegulationHooks hooks;
        hooks.setVideoReceive = [this](bool on) { m_videoReceive << on; };
        hooks.stopWebcamCapture = [this] { ++m_captureStops; };
        hooks.isWebcamsVisible = [] { return true; };
        hooks.remoteLog = [this](const QString& key, const QString& value) { m_remote << key + "=" + value; };
        hooks.unsufficientBandwidthEvent = [this](bool exclude, int medium) {
            m_events << QStringLiteral("%1/%2").arg(exclude).arg(medium);
        };
        hooks.cpuLoad = [this] { return m_cpu; };
        m_bw->SetRegulationHooks(hooks);
    }
    void TearDown() override
    {
        m_core->m_audioManager = nullptr;
        NetworkCoreFixture::TearDown();
    }

    // Sets a loss so that GetLossUp answers exactly it (the mean of the last two samples).
    void SetLoss(int source, float loss)
    {
        m_bw->SetLossUp(source, loss);
        m_bw->SetLossUp(source, loss);
    }
    void SetRtt(int source, int rtt)
    {
        m_bw->GetObserver(source)->Reset();
        m_bw->SetRoundTripTime(source, rtt);
    }
    // Runs one regulation cycle: the clock moves past the cycle period.
    void Cycle()
    {
        m_clock.Advance(2501);
        m_bw->UpdateRates();
    }

    TestClock m_clock;
    QList<bool> m_recorder;
    RecorderAudio m_audio{m_recorder};
    QList<bool> m_videoReceive;
    int m_captureStops = 0;
    QStringList m_remote;
    QStringList m_events;
    int m_cpu = 0;
};

} // namespace

TEST_F(RegulationFixture, CycleRunsOnlyWhileTableRunsAndEvery2501Ms)
{
    SetLoss(BW::Audio, 11.0f);
    LogCapture log;
    m_core->m_tableStarted = false;
    Cycle();
    Cycle();
    EXPECT_EQ(log.Count(QStringLiteral("DecreaseRates")), 0);

    m_core->m_tableStarted = true;
    SetRtt(BW::Logical, 500);
    m_bw->UpdateRates(); // first cycle: only the network state
    EXPECT_FLOAT_EQ(m_core->m_networkState->GetLastMeetingRtt(), 100.0f);
    EXPECT_EQ(log.Count(QStringLiteral("DecreaseRates")), 0);

    m_clock.Advance(2500);
    m_bw->UpdateRates();
    EXPECT_EQ(log.Count(QStringLiteral("DecreaseRates")), 0) << "2500 ms is not yet a cycle";
    m_clock.Advance(1);
    m_bw->UpdateRates();
    EXPECT_EQ(log.Count(QStringLiteral("DecreaseRates badness is 1")), 1) << log.Text().toStdString();
}

TEST_F(RegulationFixture, BadnessSequence)
{
    m_bw->UpdateRates(); // first cycle
    struct Row
    {
        float audioLoss, videoLoss;
        int meanRtt; // sources 0 to 4 all carry it
        int badness; // 0: no decrease logged
    };
    const QList<QList<Row>> series = {
        // Loss above 10 three times: 1, 2, 3.
        {{11, 0, 0, 1}, {11, 0, 0, 2}, {11, 0, 0, 3}},
        // The same with the round trip rising by more than 25 ms: 1, 3, 5.
        {{11, 0, 100, 1}, {11, 0, 200, 3}, {11, 0, 300, 5}},
        // 1.1 after 1.0 is worse; the same 1.1 again is not.
        {{1.0f, 0, 0, 0}, {0.5f, 0.6f, 0, 1}, {0.5f, 0.6f, 0, 0}},
        // A round-trip rise after a good cycle starts nothing.
        {{0, 0, 100, 0}, {0, 0, 200, 0}},
    };
    for (int s = 0; s < series.size(); ++s) {
        m_bw->Reset();
        m_bw->UpdateRates(); // Reset brings back the first cycle
        for (int i = 0; i < series[s].size(); ++i) {
            const Row& row = series[s][i];
            for (int source = BW::Logical; source <= BW::Contact; ++source)
                SetRtt(source, row.meanRtt); // resets the observer: before the losses
            SetLoss(BW::Audio, row.audioLoss);
            SetLoss(BW::Video, row.videoLoss);
            LogCapture log;
            Cycle();
            if (row.badness == 0)
                EXPECT_EQ(log.Count(QStringLiteral("DecreaseRates badness")), 0)
                    << s << "/" << i << log.Text().toStdString();
            else
                EXPECT_TRUE(log.Contains(QStringLiteral("DecreaseRates badness is %1 ").arg(row.badness)))
                    << s << "/" << i << log.Text().toStdString();
        }
    }
}

TEST_F(RegulationFixture, DecreaseLowersVideoFirstThenAudio)
{
    m_bw->SetMinBitrate(BW::Video, 10000);
    m_bw->SetBitrate(BW::Video, 20000);
    m_bw->DecreaseRates(2);
    EXPECT_EQ(m_bw->GetBitrate(BW::Video), 19000u);

    m_bw->SetBitrate(BW::Video, 10000);
    m_bw->SetMinBitrate(BW::Audio, 4000);
    m_bw->SetBitrate(BW::Audio, 5000);
    m_bw->DecreaseRates(2);
    EXPECT_EQ(m_bw->GetBitrate(BW::Video), 10000u);
    EXPECT_EQ(m_bw->GetBitrate(BW::Audio), 4750u);

    // Never below the minimum; badness 4 and 5 also lower the highest upload seen.
    m_bw->SetHighestTotalUp(5000.0f);
    m_bw->SetBitrate(BW::Audio, 4001);
    m_bw->DecreaseRates(5);
    EXPECT_EQ(m_bw->GetBitrate(BW::Audio), 4000u);
    EXPECT_FLOAT_EQ(m_bw->GetHighestTotalUp(), 4000.0f);
}

TEST_F(RegulationFixture, IncreaseRaisesAudioFirstThenVideoUnlessAboveHighestUpload)
{
    // No traffic: the estimate is 0, so any highest upload of 0 or more lets the increase through.
    m_bw->SetMaxBitrate(BW::Audio, 8000);
    m_bw->SetBitrate(BW::Audio, 5000);
    m_bw->SetHighestTotalUp(0.0f);
    m_bw->IncreaseRates();
    EXPECT_EQ(m_bw->GetBitrate(BW::Audio), 6000u);

    m_bw->SetBitrate(BW::Audio, 7500);
    m_bw->IncreaseRates();
    EXPECT_EQ(m_bw->GetBitrate(BW::Audio), 8000u) << "capped at the maximum";
    const unsigned int video = m_bw->GetBitrate(BW::Video);
    m_bw->SetMaxBitrate(BW::Video, video + 10000);
    m_bw->IncreaseRates();
    EXPECT_EQ(m_bw->GetBitrate(BW::Video), video + 4000);

    // Refused: the highest upload seen grows by 320 instead.
    m_bw->SetHighestTotalUp(-1.0f);
    m_bw->IncreaseRates();
    EXPECT_EQ(m_bw->GetBitrate(BW::Video), video + 4000);
    EXPECT_FLOAT_EQ(m_bw->GetHighestTotalUp(), 319.0f);
    EXPECT_EQ(m_bw->GetGoodCycles(), 0);

    // Zero bitrates make no infinite estimate.
    m_bw->SetBitrate(BW::Audio, 0);
    m_bw->SetHighestTotalUp(0.0f);
    m_bw->IncreaseRates();
    EXPECT_EQ(m_bw->GetBitrate(BW::Audio), 1000u);
}

TEST_F(RegulationFixture, WebcamStopsAndRestartsByRoundTrip)
{
    m_core->SetConf(C_TMain::MICRO_ENABLE, 1, false);
    m_core->SetConf(C_TMain::WEBCAM_ENABLE, 1, false);
    m_recorder.clear();
    m_bw->ConfigureWebcamShutdown(1500, 500);
    m_bw->UpdateRates(); // first cycle

    for (int source = BW::Logical; source <= BW::Contact; ++source)
        SetRtt(source, 1600);
    Cycle();
    EXPECT_TRUE(m_bw->m_webcam_stopped_rtt);
    EXPECT_EQ(m_recorder, QList<bool>{false}) << "paused";
    EXPECT_EQ(m_captureStops, 1);
    EXPECT_EQ(m_videoReceive, QList<bool>{false});
    EXPECT_EQ(m_remote, QStringList{"WEBCAM_SHUTDOWN=rtt 1600"});
    EXPECT_EQ(m_core->GetConf(BW::MicroSavedKey), 1);
    EXPECT_EQ(m_core->GetConf(BW::WebcamSavedKey), 1);
    EXPECT_EQ(m_bw->GetBitrate(BW::Audio), static_cast<unsigned int>(m_bw->m_min_audio_kbps) * 125);
    EXPECT_EQ(m_bw->GetBitrate(BW::Video), static_cast<unsigned int>(m_bw->m_min_video_kbps) * 125);

    // The microphone comes back at the next tick at least 501 ms after the cycle.
    m_clock.Advance(500);
    m_bw->UpdateRates();
    EXPECT_EQ(m_recorder, QList<bool>{false});
    m_clock.Advance(1);
    m_bw->UpdateRates();
    EXPECT_EQ(m_recorder, (QList<bool>{false, true}));
    EXPECT_FALSE(m_bw->m_micro_paused);
    Cycle();
    EXPECT_EQ(m_gui.WithId(CORE_MSG_VIDEO_RECEIVE), (QStringList{"91/1/", "91/1/"})) << "sent in every cycle";
    EXPECT_EQ(m_recorder, (QList<bool>{false, true})) << "paused only when the shutdown starts";
    EXPECT_EQ(m_captureStops, 1);

    // Round trips fall: the webcam comes back; every third restart eases the threshold.
    m_core->SetConf(C_TMain::WEBCAM_ENABLE, 0, false);
    for (int restart = 1; restart <= 3; ++restart) {
        for (int source = BW::Logical; source <= BW::Contact; ++source)
            SetRtt(source, 1600);
        Cycle();
        ASSERT_TRUE(m_bw->m_webcam_stopped_rtt);
        for (int source = BW::Logical; source <= BW::Contact; ++source)
            SetRtt(source, 400);
        Cycle();
        EXPECT_FALSE(m_bw->m_webcam_stopped_rtt) << restart;
        EXPECT_EQ(m_bw->GetWebcamRttRestart(), restart < 3 ? 500 : 490) << restart;
    }
    EXPECT_EQ(m_videoReceive.last(), true);
    EXPECT_EQ(m_core->GetConf(C_TMain::WEBCAM_ENABLE), 1);
}

TEST_F(RegulationFixture, RestartThresholdStaysAtItsLowerBound)
{
    m_bw->ConfigureWebcamShutdown(1500, 25);
    m_bw->UpdateRates();
    for (int restart = 1; restart <= 6; ++restart) {
        SetRtt(BW::Video, 3000);
        Cycle();
        SetRtt(BW::Video, 0);
        m_bw->SetRoundTripTime(BW::Video, 10);
        Cycle();
    }
    EXPECT_EQ(m_bw->GetWebcamRttRestart(), 25);
}

TEST_F(RegulationFixture, FileRateBands)
{
    m_bw->ConfigureFileRttChanges(80, 1000, 2000);
    m_bw->SetMinBitrate(BW::File, 3750);
    m_bw->SetMaxBitrate(BW::File, 100000);
    const struct
    {
        int rtt;
        unsigned int bitrate;
    } rows[] = {{2500, 3750}, {2000, 7500}, {1500, 9375}, {1001, 11246}, {1000, 51875}, {79, 100000}, {80, 51875}};
    for (const auto& row : rows) {
        SetRtt(BW::File, row.rtt);
        m_bw->UpdateFileRates();
        EXPECT_EQ(m_bw->GetBitrate(BW::File), row.bitrate) << row.rtt;
    }
}

TEST_F(RegulationFixture, ProcessorLoadFlags)
{
    C_TVideoManager::m_cpu_slow = false;
    C_TVideoManager::m_cpu_very_slow = false;
    m_cpu = 99;
    m_bw->UpdateMachineResources();
    EXPECT_FALSE(C_TVideoManager::m_cpu_very_slow) << "the first sample only starts the measure";
    m_bw->UpdateMachineResources();
    EXPECT_TRUE(C_TVideoManager::m_cpu_very_slow);
    m_cpu = 60;
    m_bw->UpdateMachineResources();
    EXPECT_TRUE(C_TVideoManager::m_cpu_very_slow) << "a middle load changes nothing";
    m_cpu = 10;
    m_bw->UpdateMachineResources();
    EXPECT_FALSE(C_TVideoManager::m_cpu_very_slow);
    EXPECT_FALSE(C_TVideoManager::m_cpu_slow);
}

TEST_F(RegulationFixture, ServerLimitRecords)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        double target;
        unsigned long long sender;
        const char* event; // "" for none
    } rows[] = {{-1.0, 1, "1/1"},
                {-1.0, 7, "1/10"},
                {0.0, 1, "0/1"},
                {0.0, 3, "0/10"},
                {-5.0, 1, ""},
                {nan, 1, ""},
                {std::numeric_limits<double>::infinity(), 3, ""}};
    const unsigned int audioMax = m_bw->GetMaxBitrate(BW::Audio);
    const unsigned int videoMax = m_bw->GetMaxBitrate(BW::Video);
    for (const auto& row : rows) {
        m_events.clear();
        S_TLimitBPEmiter limit;
        limit.m_targetBP = row.target;
        limit.m_sender = row.sender;
        m_bw->ReceiveServerLimitRate(&limit);
        EXPECT_EQ(m_events, QString(row.event).isEmpty() ? QStringList() : QStringList{row.event}) << row.target;
        EXPECT_EQ(m_bw->GetMaxBitrate(BW::Audio), audioMax) << row.target;
        EXPECT_EQ(m_bw->GetMaxBitrate(BW::Video), videoMax) << row.target;
    }

    // A positive target without any measured upload changes nothing either.
    S_TLimitBPEmiter limit;
    limit.m_targetBP = 5000.0;
    limit.m_sender = 3;
    m_bw->ReceiveServerLimitRate(&limit);
    EXPECT_EQ(m_bw->GetMaxBitrate(BW::Video), videoMax);

    // With measured upload the maximum follows the ratio, within [min, configured max].
    m_bw->ConfigureWebcamKbps(80, 400);
    m_bw->InitRates();
    for (int i = 0; i < 40; ++i) {
        m_bw->PacketSend(BW::Video, 40000, 20, 1000);
        m_clock.Advance(1000);
        m_bw->GetObserver(BW::Video)->Update();
    }
    const float available = m_bw->GetAvailableBandwithUp(BW::Video);
    ASSERT_GT(available, 10000.0f);
    const unsigned int bitrate = m_bw->GetBitrate(BW::Video);
    limit.m_targetBP = available / 2.0;
    m_bw->ReceiveServerLimitRate(&limit);
    const float wanted = static_cast<float>(bitrate) * 0.5f;
    EXPECT_NEAR(m_bw->GetMaxBitrate(BW::Video), std::max(10000.0f, wanted), 2.0f);

    // Bypassed regulation ignores limits, events included.
    m_events.clear();
    m_bw->setBypassRegulationFlag(true);
    limit.m_targetBP = -1.0;
    m_bw->ReceiveServerLimitRate(&limit);
    EXPECT_TRUE(m_events.isEmpty());
}

TEST_F(RegulationFixture, StatisticsFileColumnsMatchHeader)
{
    TempFolder folder;
    m_bw->SetStatsFolder(folder.Path());
    m_bw->m_log_stats = true;
    m_bw->LogStatsHeader();
    SetRtt(BW::Audio, 120);
    SetLoss(BW::Video, 2.5f);
    m_bw->UpdateRates(); // first cycle writes nothing
    Cycle();
    Cycle();

    QFile file(folder.File(QStringLiteral("stats.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLocal8Bit(file.readAll()).split('\n');
    ASSERT_EQ(lines.size(), 4) << "header, two data lines, empty rest";
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Session, Time, FPS,RTT, LossUp, ")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("Video_Maxbitrate, ")));
    const auto columns = [](QString line) {
        line.replace(QStringLiteral("FPS,RTT"), QStringLiteral("FPS, RTT"));
        return line.split(QStringLiteral(", "), Qt::SkipEmptyParts);
    };
    const QStringList header = columns(lines[0]);
    EXPECT_EQ(header.size(), 58);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_TRUE(lines[i].endsWith(QStringLiteral(", "))) << lines[i].toStdString();
        const QStringList values = columns(lines[i]);
        ASSERT_EQ(values.size(), header.size()) << lines[i].toStdString();
        EXPECT_EQ(values[header.indexOf("Audio_RTT")], QStringLiteral("120"));
        EXPECT_EQ(values[header.indexOf("Video_LossUp")], QStringLiteral("2.5"));
        // The packet sums are the global figure in every block.
        for (const char* name : {"Logical_PacketSent", "Audio_PacketSent", "File_PacketSent", "Video_PacketSent"})
            EXPECT_EQ(values[header.indexOf(name)], values[header.indexOf("PacketSend")]);
    }
    EXPECT_EQ(BW::SourceName(7), QStringLiteral("error"));
    EXPECT_TRUE(m_bw->LogStatHeader(9).startsWith(QStringLiteral("error_RTT, ")));
}

// The network page's live figure: the worst link's last answered probe as
// measured (not smoothed, not the mean of five), and the longest any link
// has gone unanswered since its last answer. A correction that no answer
// measured (the TCP switch's halving) is no answer, and a link that never
// answered counts for neither.
TEST_F(RegulationFixture, NetworkStateHoldsTheWorstLinkAsItIsNow)
{
    C_TNetworkState& state = *m_core->m_networkState;
    m_bw->UpdateRates(); // first cycle
    EXPECT_EQ(state.GetCurrentRoundTrip(), 0);
    EXPECT_EQ(state.GetCurrentSilence(), 0u);

    m_bw->GetObserver(BW::Logical)->RoundTripAnswered(40);
    m_bw->GetObserver(BW::Audio)->RoundTripAnswered(2000);
    m_bw->GetObserver(BW::Video)->SetRoundTripTime(5000); // no answer of a probe
    Cycle();
    EXPECT_EQ(state.GetCurrentRoundTrip(), 2000);
    EXPECT_EQ(state.GetCurrentSilence(), 2501u);
    EXPECT_LT(state.GetLastMeetingRtt(), 1000.0f) << "the mean of five smoothed round trips dilutes it";

    // The logical link keeps answering, the audio link goes silent.
    m_bw->GetObserver(BW::Logical)->RoundTripAnswered(30);
    for (int cycle = 0; cycle < 4; ++cycle)
        Cycle();
    EXPECT_EQ(state.GetCurrentRoundTrip(), 2000);
    EXPECT_EQ(state.GetCurrentSilence(), 5u * 2501u);

    // It answers on time again: the figure follows at once.
    m_bw->GetObserver(BW::Audio)->RoundTripAnswered(12);
    Cycle();
    EXPECT_EQ(state.GetCurrentRoundTrip(), 30);
    EXPECT_EQ(state.GetCurrentSilence(), 5u * 2501u) << "the logical link's last answer, five cycles ago";

    // A reset observer (a table left) has no answer to show.
    for (int source : {BW::Logical, BW::Audio})
        m_bw->GetObserver(source)->Reset();
    Cycle();
    EXPECT_EQ(state.GetCurrentRoundTrip(), 0);
    EXPECT_EQ(state.GetCurrentSilence(), 0u);
}

// The servers' exclusions and admissions of each stream are kept in the
// network state and reach the window with both streams' flags, so a notice
// of the sound survives the video's admission; values that are no exclusion
// change nothing, and the next session's reset forgets them.
TEST_F(RegulationFixture, ServerExclusionsReachTheNetworkStateAndTheWindow)
{
    C_TNetworkState& state = *m_core->m_networkState;
    const struct
    {
        double target;
        unsigned long long sender;
        bool audio, video; // the state after the record
        int told;          // the window's streams, -1 for no message
    } rows[] = {
        {-1.0, 1, true, false, 1},    {-1.0, 10, true, true, 3},  {-1.0, 10, true, true, 3}, {0.0, 10, true, false, 1},
        {5000.0, 1, true, false, -1}, {-5.0, 1, true, false, -1}, {0.0, 1, false, false, 0}, {-1.0, 3, false, true, 2},
    };
    for (const auto& row : rows) {
        m_gui.Clear();
        S_TLimitBPEmiter limit;
        limit.m_targetBP = row.target;
        limit.m_sender = row.sender;
        m_bw->ReceiveServerLimitRate(&limit);
        const QString where = QStringLiteral("%1 from %2").arg(row.target).arg(row.sender);
        EXPECT_EQ(state.IsAudioExcluded(), row.audio) << where.toStdString();
        EXPECT_EQ(state.IsVideoExcluded(), row.video) << where.toStdString();
        EXPECT_EQ(m_gui.WithId(CORE_MSG_SERVER_EXCLUSION),
                  row.told < 0 ? QStringList() : QStringList{QStringLiteral("96/%1/").arg(row.told)})
            << where.toStdString();
    }
    state.Reset();
    EXPECT_FALSE(state.IsVideoExcluded());
}
