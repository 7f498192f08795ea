#include "file/C_TFileSequencerClient.h"

#include "global/I_TMessageEmitter.h"
#include "global/I_TMessageReceiver.h"
#include "global/S_TPing.h"
#include "global/S_TResourceData.h"
#include "global/S_TRtt.h"
#include "global/S_TServerConnect.h"
#include "global/S_TSessionAskDescription.h"
#include "global/S_TSessionAskDisconnect.h"
#include "manager/CoreFixture.h"
#include "support/FakeLink.h"
#include "support/LogCapture.h"
#include "support/TestClock.h"
#include "utils/C_TMessageLogger.h"

#include <gtest/gtest.h>

namespace {

// Notes every record the emitter hands over, with the link's user id at that
// moment, which shows whether the session records before it were handled first.
class RecordingReceiver : public I_TMessageReceiver
{
public:
    explicit RecordingReceiver(const FakeLink& link)
        : m_link(link)
    {
    }
    void ReceiveMessage(S_TMessage* message) override
    {
        m_seen << QStringLiteral("%1@%2").arg(message->m_id).arg(m_link.userId, 0, 16);
    }
    QStringList m_seen;

private:
    const FakeLink& m_link;
};

C_TByteArray Framed(S_TMessage& record)
{
    return record.ToByte();
}

// The wire bytes of one packet of resource data.
C_TByteArray ResourceBytes(unsigned int id)
{
    S_TResourceData record;
    record.m_resID = id;
    record.m_packetIndex = 0;
    record.m_buff = C_TByteArray(QByteArray(300, 'r'));
    return record.ToByte();
}

class FileSequencerClientTest : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        I_TMessageEmitter::Create();
        for (int id :
             {int(MSG_PING), int(MSG_RESOURCE_DATA), int(MSG_SESSION_ASK_DISCONNECT), int(MSG_SESSION_ASK_DESCRIPTION)})
            I_TMessageEmitter::getInstance()->RegisterReceiver(&m_receiver, id);
    }
    void TearDown() override
    {
        m_client.Stop();
        C_TMessageLogger::LogEndStatus(&m_link, QString());
        I_TMessageEmitter::Destroy();
        CoreFixture::TearDown();
    }

    TestClock m_clock;
    FakeLink m_link;
    RecordingReceiver m_receiver{m_link};
    C_TFileSequencerClient m_client{&m_link};
    LogCapture m_capture;
};

TEST_F(FileSequencerClientTest, RecordsSplitOverTicksAreDispatchedInOrder)
{
    S_TPing ping;
    S_TServerConnect connect;
    connect.m_sender = 0x42;
    connect.m_error_id = 0;
    const C_TByteArray third = ResourceBytes(7);

    m_link.incoming.append(Framed(ping));
    m_link.incoming.append(Framed(connect));
    m_link.incoming.append(third.left(third.size() / 2));
    EXPECT_TRUE(m_client.UpdateFrame(false));
    // The ping came before the server's connect answer, which the base handled.
    EXPECT_EQ(m_receiver.m_seen, QStringList{QStringLiteral("1@0")});
    EXPECT_EQ(m_link.userId, 0x42u);
    EXPECT_EQ(m_link.status, int(I_TNetwork::eLogged));
    EXPECT_EQ(m_client.PendingBytes().size(), third.size() / 2);

    // A tick without new bytes leaves the half alone.
    EXPECT_TRUE(m_client.UpdateFrame(false));
    EXPECT_EQ(m_receiver.m_seen.size(), 1);

    m_link.incoming.append(third.mid(third.size() / 2));
    EXPECT_TRUE(m_client.UpdateFrame(false));
    EXPECT_EQ(m_receiver.m_seen, (QStringList{QStringLiteral("1@0"), QStringLiteral("163@42")}));
    EXPECT_TRUE(m_client.PendingBytes().isEmpty());

    // Every record read is counted as received on the link.
    EXPECT_TRUE(m_capture.Contains(QStringLiteral("fakeLinkC_TMessageLogger::LogMessage() >  receive PING")));
    EXPECT_TRUE(m_capture.Contains(QStringLiteral("fakeLinkC_TMessageLogger::LogMessage() >  receive RESOURCE_DATA")));
}

TEST_F(FileSequencerClientTest, SessionRequestsWithoutHandlerGoToTheEmitter)
{
    S_TSessionAskDisconnect askDisconnect;
    S_TSessionAskDescription askDescription;
    m_link.incoming.append(Framed(askDisconnect));
    m_link.incoming.append(Framed(askDescription));
    EXPECT_TRUE(m_client.UpdateFrame(false));
    EXPECT_EQ(m_receiver.m_seen, (QStringList{QStringLiteral("63@0"), QStringLiteral("59@0")}));
}

TEST_F(FileSequencerClientTest, InvalidRecordEndsTheTickAndTheNextTickContinues)
{
    S_TPing first;
    C_TByteArray bad = ResourceBytes(1);
    bad[bad.size() - 1] = static_cast<char>(bad[bad.size() - 1] ^ 0x5A); // a broken trailer

    m_link.incoming.append(Framed(first));
    m_link.incoming.append(bad);
    m_link.incoming.append(ResourceBytes(2));
    EXPECT_TRUE(m_client.UpdateFrame(false));
    EXPECT_EQ(m_receiver.m_seen, QStringList{QStringLiteral("1@0")});
    EXPECT_TRUE(m_capture.Contains(QStringLiteral("C_TFileSequencerClient::UpdateFrame() > READ_INVALID_FORMAT")));
    EXPECT_FALSE(m_client.PendingBytes().isEmpty());

    EXPECT_TRUE(m_client.UpdateFrame(false));
    EXPECT_EQ(m_receiver.m_seen, (QStringList{QStringLiteral("1@0"), QStringLiteral("163@0")}));
    EXPECT_TRUE(m_client.PendingBytes().isEmpty());
}

TEST_F(FileSequencerClientTest, AfterStopNothingIsReadOrSent)
{
    S_TPing ping;
    m_link.incoming.append(Framed(ping));
    m_client.Stop();
    EXPECT_FALSE(m_client.UpdateFrame(false));
    EXPECT_FALSE(m_client.TSendMessage(&ping));
    EXPECT_FALSE(m_link.incoming.isEmpty());
    EXPECT_TRUE(m_receiver.m_seen.isEmpty());
    EXPECT_TRUE(m_link.sent.isEmpty());
}

TEST_F(FileSequencerClientTest, SendsThroughTheLink)
{
    S_TPing ping;
    EXPECT_TRUE(m_client.TSendMessage(&ping));
    EXPECT_EQ(m_link.SentIds(), QList<unsigned short>{MSG_PING});
}

TEST_F(FileSequencerClientTest, ClockCountsOnlyTheTimeSinceOffline)
{
    unsigned int ms = 99;
    EXPECT_EQ(m_client.GetFrameID(ms), 0u);
    EXPECT_EQ(ms, 0u);
    EXPECT_EQ(m_client.GetEllapsedMsec(), 0);

    m_client.SetOffline();
    m_clock.Advance(1500);
    EXPECT_EQ(m_client.GetFrameID(ms), 0u);
    EXPECT_EQ(ms, 1500u);
    EXPECT_EQ(m_client.GetEllapsedMsec(), 1500);
}

TEST_F(FileSequencerClientTest, ProbesOnlyWhileTheTableIsStarted)
{
    m_link.EnableRtt(nullptr, 0);
    m_clock.Advance(10);
    EXPECT_TRUE(m_client.UpdateFrame(false));
    EXPECT_TRUE(m_link.sent.isEmpty());

    m_core->m_tableStarted = true;
    m_clock.Advance(10);
    EXPECT_TRUE(m_client.UpdateFrame(false));
    EXPECT_EQ(m_link.SentIds(), QList<unsigned short>{MSG_RTT});
    m_core->m_tableStarted = false;
}

TEST_F(FileSequencerClientTest, ServerProbeIsAnsweredThroughTheMeter)
{
    m_link.EnableRtt(nullptr, 0);
    S_TRtt probe;
    probe.counter = 5;
    probe.m_ack = false;
    m_link.incoming.append(Framed(probe));
    EXPECT_TRUE(m_client.UpdateFrame(false));
    ASSERT_EQ(m_link.SentIds(), QList<unsigned short>{MSG_RTT});
    EXPECT_TRUE(static_cast<S_TRtt*>(m_link.sent.first())->m_ack);
    EXPECT_TRUE(m_receiver.m_seen.isEmpty());
    // Counted as a probe, never logged line by line.
    EXPECT_TRUE(C_TMessageLogger::LogEndRTT(&m_link).contains(QStringLiteral("Last RTT receive 5 at")));
    EXPECT_FALSE(m_capture.Contains(QStringLiteral("LogMessage() >  receive RTT")));
}

} // namespace
