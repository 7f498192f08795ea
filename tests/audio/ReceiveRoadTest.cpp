/*
 * Sends sound records through the RTP receiver and checks which of them reach the statistics and
 * the sink standing in for the mixer. The fixture assigns slot 3 to sender 100 and slot 4 to
 * sender 200; a record passes only if its header is complete and its SSRC is the sender's own
 * slot. Results are read from the return value, the recorded packets, the statistics and the log.
 */
#include "audio/AudioTestServers.h"
#include "global/S_TSoundBuffer.h"
#include "media/AudioRtpHeader.h"
#include "media/I_TRtpDataRenderer.h"
#include "network/C_TRtcpStat.h"
#include "network/C_TRtpReceiver.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class RecordingSink : public I_TRtpDataRenderer
{
public:
    void RtpData(const uint8_t* payload, int length, const S_TRtpHeader& header, int arrival) override
    {
        // Copies the payload bytes, so the recorded packet stays valid after the sound record it
        // came from is gone.
        packets.push_back({std::vector<uint8_t>(payload, payload + length), header.ssrc, arrival});
    }
    struct S_TPacket
    {
        std::vector<uint8_t> payload;
        uint32_t ssrc;
        int arrival;
    };
    std::vector<S_TPacket> packets;
};

// A sound record from the sender, its header claiming the SSRC.
struct SoundRecord
{
    // Fills a complete header first and then cuts it to headerBytes if asked, so a short header
    // differs from a good one only in length. Timestamps advance by 960 per sequence number, 20 ms
    // at 48 kHz: sequence 5 gives 4800.
    SoundRecord(unsigned long long sender, uint32_t ssrc, uint16_t sequence, int headerBytes = kAudioRtpHeaderSize)
    {
        S_TRtpHeader header;
        header.payloadType = S_TRtpHeader::kPayloadOpus;
        header.ssrc = ssrc;
        header.sequence = sequence;
        header.timestamp = 960u * sequence;
        CreateAudioRTPHeaderBuff(header, record.m_rtpHeader);
        if (headerBytes != kAudioRtpHeaderSize)
            record.m_rtpHeader = C_TByteArray(reinterpret_cast<const char*>(record.m_rtpHeader.data()), headerBytes);
        record.m_sender = sender;
        record.m_counter = sequence;
        record.SetSamples(payload, sizeof(payload));
    }
    unsigned char payload[3] = {1, 2, 3};
    S_TSoundBuffer record;
};

class ReceiveRoadTest : public ::testing::Test
{
protected:
    // Runs after the fixture's members are constructed, so the receiver and statistics exist
    // before the servers are installed. TearDown removes the servers again before those members
    // are destroyed.
    void SetUp() override
    {
        m_servers = AudioTestServers::Install();
        m_servers->userSlots = {{100, 3}, {200, 4}};
    }
    void TearDown() override { I_TServersManager::Destroy(); }

    AudioTestServers* m_servers = nullptr;
    C_TRtcpStat m_stats{nullptr, nullptr};
    // Holds a pointer to m_stats and so has to be declared after it: members are destroyed in
    // reverse order, and the receiver goes first.
    C_TRtpReceiver m_receiver{&m_stats};
    RecordingSink m_sink;
};

TEST_F(ReceiveRoadTest, OnlyASendersOwnSlotWithAWholeHeaderReachesTheStatisticsAndTheMixer)
{
    const struct
    {
        const char* name;
        unsigned long long sender;
        uint32_t ssrc;
        int headerBytes;
        C_TRtpReceiver::e_Result result;
    } rows[] = {
        {"own slot", 100, 3, 16, C_TRtpReceiver::e_Result::Accepted},
        {"another participant's slot", 100, 4, 16, C_TRtpReceiver::e_Result::WrongSender},
        {"a sender outside the session", 300, 9, 16, C_TRtpReceiver::e_Result::WrongSender},
        {"a 15-byte header", 200, 4, 15, C_TRtpReceiver::e_Result::BadHeader},
    };
    // The statistics are kept across the rows while the sink is cleared. The check for no stream
    // works because the refused rows use SSRCs 4 and 9, never the 3 that was accepted.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_sink.packets.clear();
        SoundRecord sound(row.sender, row.ssrc, 5, row.headerBytes);
        EXPECT_EQ(m_receiver.ReceiveRtpPacket(&sound.record, &m_sink), row.result);
        const bool accepted = row.result == C_TRtpReceiver::e_Result::Accepted;
        ASSERT_EQ(m_sink.packets.size(), accepted ? 1u : 0u);
        EXPECT_EQ(m_stats.GetStream(static_cast<int>(row.ssrc)) != nullptr, accepted);
        if (accepted) {
            EXPECT_EQ(m_sink.packets[0].payload, (std::vector<uint8_t>{1, 2, 3}));
            EXPECT_EQ(m_sink.packets[0].arrival, 0) << "sound arrives at 0";
            EXPECT_EQ(m_stats.GetHighestCounter(), 5u);
        }
    }
}

TEST_F(ReceiveRoadTest, AForeignSsrcIsLoggedOncePerSender)
{
    LogCapture log;
    // The two senders claim each other's slots in turn for three rounds. All six packets are
    // refused, yet only two log lines may appear: one line per packet would give 6, and a single
    // flag shared by both senders would give 1.
    for (uint16_t sequence = 0; sequence < 3; ++sequence) {
        SoundRecord fromA(100, 4, sequence);
        SoundRecord fromB(200, 3, sequence);
        m_receiver.ReceiveRtpPacket(&fromA.record, &m_sink);
        m_receiver.ReceiveRtpPacket(&fromB.record, &m_sink);
    }
    EXPECT_TRUE(m_sink.packets.empty());
    EXPECT_EQ(log.Count(QStringLiteral("claim SSRC")), 2);
}

} // namespace
