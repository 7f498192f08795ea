/*
 * Checks C_TBandwitdthManager by itself: its starting rates, the bounds its setters apply, unknown
 * source numbers, sizes on the wire, totals and means, and what Reset restores. The fixture
 * creates the singleton before each test and destroys it afterwards, so rates set by one test do
 * not reach the next. Limits are configured in kilobits per second but read back as bytes per
 * second, a factor of 125, after InitRates has worked them out.
 */
#include "network/C_TBandwitdthManager.h"
#include "support/TestClock.h"
#include "video/C_TVideoManager.h"

#include <gtest/gtest.h>

namespace {

class BandwidthFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        C_TBandwitdthManager::Create();
        m_manager = C_TBandwitdthManager::getInstance();
    }
    void TearDown() override { C_TBandwitdthManager::Destroy(); }

    // Not owned: it points to the singleton and is valid only between SetUp and TearDown.
    C_TBandwitdthManager* m_manager = nullptr;
};

} // namespace

TEST_F(BandwidthFixture, ConstructionValues)
{
    using M = C_TBandwitdthManager;
    const struct
    {
        M::e_TNetworkSource source;
        unsigned int min, max, bitrate;
    } rows[] = {{M::Audio, 5000, 5000, 5000}, {M::Video, 10000, 20000, 15000}, {M::File, 3750, 2097125, 1050437}};
    // The starting bitrate is the middle of the limits in whole numbers: for File (3750 + 2097125)
    // / 2 = 1050437, the half dropped.
    for (const auto& row : rows) {
        EXPECT_EQ(m_manager->GetMinBitrate(row.source), row.min) << row.source;
        EXPECT_EQ(m_manager->GetMaxBitrate(row.source), row.max) << row.source;
        EXPECT_EQ(m_manager->GetBitrate(row.source), row.bitrate) << row.source;
    }
    EXPECT_FALSE(m_manager->getBypassRegulationFlag());
    EXPECT_EQ(m_manager->GetDocumentFormat(), QStringLiteral("AUTO"));
    EXPECT_FLOAT_EQ(m_manager->m_video_share_webcam, 1.0f);
    EXPECT_FLOAT_EQ(m_manager->m_video_share_other, 0.0f);
    EXPECT_EQ(M::getInstance(), m_manager);
}

TEST_F(BandwidthFixture, SettersClamp)
{
    m_manager->setBypassRegulationFlag(true);
    // The minimum is cut from 2000 to 1000, then the maximum of 3, being below it, is raised to
    // 1000. The bypass flag survives these equal limits, while the real range of 10 to 20 below
    // clears it.
    m_manager->ConfigureAudioKbps(2000, 3);
    EXPECT_EQ(m_manager->m_min_audio_kbps, 1000);
    EXPECT_EQ(m_manager->m_max_audio_kbps, 1000);
    EXPECT_TRUE(m_manager->getBypassRegulationFlag());
    m_manager->ConfigureAudioKbps(10, 20);
    EXPECT_FALSE(m_manager->getBypassRegulationFlag());

    m_manager->ConfigureImageCompression(-5);
    EXPECT_EQ(m_manager->GetImageQuality(), -1);
    m_manager->ConfigureScreenSharingCompression(0);
    EXPECT_EQ(m_manager->GetScreenSharingQuality(), 1);

    m_manager->ConfigureDocumentFormat(QStringLiteral("png"));
    EXPECT_EQ(m_manager->GetDocumentFormat(), QStringLiteral("PNG"));
    // Known formats match in any case and are stored in capitals; an unknown one leaves the
    // previous choice standing.
    m_manager->ConfigureDocumentFormat(QStringLiteral("gif"));
    EXPECT_EQ(m_manager->GetDocumentFormat(), QStringLiteral("PNG"));

    // A maximum below the minimum is raised to it: both become 100 * 125 = 12500.
    m_manager->ConfigureFileKbps(100, 50);
    m_manager->InitRates();
    EXPECT_EQ(m_manager->GetMinBitrate(C_TBandwitdthManager::File), 12500u);
    EXPECT_EQ(m_manager->GetMaxBitrate(C_TBandwitdthManager::File), 12500u);
    // The maximum is capped at 25000 before the conversion, giving 3125000 bytes per second.
    m_manager->ConfigureFileKbps(100, 30000);
    m_manager->InitRates();
    EXPECT_EQ(m_manager->GetMaxBitrate(C_TBandwitdthManager::File), 25000u * 125u);

    // Each side is bounded separately, so the proportions are not kept: 10 becomes 160 and 9000
    // becomes 4096.
    m_manager->ConfigureWebcamResolution(10, 9000);
    int width = 0, height = 0;
    m_manager->GetWebcamResolution(width, height);
    EXPECT_EQ(width, 160);
    EXPECT_EQ(height, 4096);
    m_manager->ConfigureTCPDrop(0, 0, 0, 0);
    int start = 0, stop = 0, duration = 0, period = 0;
    m_manager->GetTCPDrop(start, stop, duration, period);
    EXPECT_EQ(start, 1000);
    EXPECT_EQ(stop, 1500);
    EXPECT_EQ(duration, 50);
    EXPECT_EQ(period, 1000);
}

TEST_F(BandwidthFixture, UnknownSourcesAreIgnored)
{
    // Readers answer an unknown source with a neutral value of their type: -1, 0 or a null
    // observer.
    EXPECT_EQ(m_manager->GetRoundTripTime(7), -1);
    EXPECT_FLOAT_EQ(m_manager->GetLossUp(7), 0.0f);
    EXPECT_EQ(m_manager->GetObserver(7), nullptr);
    EXPECT_EQ(m_manager->GetObserver(-1), nullptr);
    m_manager->SetBitrate(9, 1234);
    m_manager->PacketSend(9, 100, 1, 0);
    EXPECT_EQ(m_manager->GetBitrate(9), 0u);
    // The packet must stay out of the global total too, not just out of a source's own figures.
    EXPECT_EQ(m_manager->GetTotalSizeSent(), 0u);
}

TEST_F(BandwidthFixture, WireSizesAndSourceMapping)
{
    using M = C_TBandwitdthManager;
    // Up to 1468 bytes cost one overhead of 64. Above that the rows follow size / 1468 + 1
    // overheads in whole numbers: 1469 gives 1469 + 2 * 64 = 1597, and 2936 gives 2936 + 3 * 64 =
    // 3128.
    const unsigned int tcp[][2] = {{0, 64}, {1467, 1531}, {1468, 1532}, {1469, 1597}, {2936, 3128}};
    for (const auto& row : tcp)
        EXPECT_EQ(M::GetTCPSize(row[0]), row[1]) << row[0];
    // UDP adds a flat 52 bytes whatever the size: 1468 + 52 = 1520.
    EXPECT_EQ(M::GetUDPSize(0), 52u);
    EXPECT_EQ(M::GetUDPSize(1468), 1520u);

    const int mapping[][2] = {{SERVER_LOGICAL, M::Logical},
                              {SERVER_AUDIO, M::Audio},
                              {SERVER_VIDEO, M::Video},
                              {SERVER_APPLICATION, M::Logical},
                              {SERVER_FILE, M::File},
                              {SERVER_CONTACT, M::Contact},
                              {9, M::Http}};
    for (const auto& row : mapping)
        EXPECT_EQ(M::ServerTypeToNetworkSource(row[0]), row[1]) << row[0];
}

TEST_F(BandwidthFixture, TotalsAndMeans)
{
    TestClock clock;
    m_manager->PacketSend(C_TBandwitdthManager::Logical, 1000, 1, 0);
    m_manager->PacketSend(C_TBandwitdthManager::Http, 500, 1, 0);
    EXPECT_EQ(m_manager->GetTotalSizeSent(), 1500u);
    EXPECT_EQ(m_manager->GetSizeSent(), 1500u);
    // The overall figures count a packet at once, while the figure of its source is still 0 here.
    EXPECT_EQ(m_manager->GetSizeSent(C_TBandwitdthManager::Logical), 0u);
    m_manager->SetRoundTripTime(C_TBandwitdthManager::Audio, 100);
    m_manager->SetRoundTripTime(C_TBandwitdthManager::Ping, 900); // not in the mean
    // The mean divides by five sources, including those without a sample: 100 / 5 = 20.
    EXPECT_FLOAT_EQ(m_manager->GetMeanRTT(), 20.0f);
    m_manager->SetLossUp(C_TBandwitdthManager::Audio, 8.0f);
    EXPECT_FLOAT_EQ(m_manager->GetMeanLossUp(), 2.0f);
}

TEST_F(BandwidthFixture, ResetRaisesThenAveragesTowardsConfiguration)
{
    using M = C_TBandwitdthManager;
    m_manager->SetBitrate(M::Video, 1000); // below the minimum of 10000
    m_manager->SetBitrate(M::Audio, 5000);
    m_manager->m_video_share_webcam = 0.25f;
    // This flag is static in another class, so recreating the manager would not clear it; the test
    // relies on Reset for that.
    C_TVideoManager::m_cpu_slow = true;
    m_manager->SetRoundTripTime(M::Ping, 300);
    // Reset goes only halfway to the configuration, so its result depends on the rates before it:
    // a second call would take the video maximum from 28750 to (28750 + 37500) / 2 = 33125.
    m_manager->Reset();
    // Video: min (10000 + 10000) / 2, max (HD 37500 + 20000) / 2, bitrate raised to
    // 10000 then averaged with (10000 + 37500) / 2.
    EXPECT_EQ(m_manager->GetMinBitrate(M::Video), 10000u);
    EXPECT_EQ(m_manager->GetMaxBitrate(M::Video), 28750u);
    EXPECT_EQ(m_manager->GetBitrate(M::Video), (23750u + 10000u) / 2);
    EXPECT_EQ(m_manager->GetBitrate(M::Audio), 5000u);
    EXPECT_FLOAT_EQ(m_manager->m_video_share_webcam, 1.0f);
    EXPECT_FALSE(C_TVideoManager::m_cpu_slow);
    EXPECT_EQ(m_manager->GetRoundTripTime(M::Ping), 300); // Ping keeps its figures
}
