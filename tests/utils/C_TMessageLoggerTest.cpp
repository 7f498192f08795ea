/*
 * Drives the static message logger with a settable clock and a log capture, and checks which
 * records are written, which are only counted and what the closing summary says. Records go in
 * through LogMessage under a link address, an id and a direction; LogEndRTT reads the probe times
 * back, and LogEndStatus writes the totals and drops the link's history. That history outlives a
 * single test, so the fixture ends its links after every test and gives each one a fresh clock
 * hour.
 */
#include "utils/C_TMessageLogger.h"
#include "utils/C_TDatetime.h"

#include "support/LogCapture.h"
#include "support/TestClock.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// The logger only uses a link's address, so any distinct bytes stand for links.
alignas(8) char g_linkBytes[8];

// The index must stay within 0 to 7, the size of g_linkBytes. Neighbouring indexes are one byte
// apart, which is enough for distinct addresses, but no object lives there, so the pointer must
// not be dereferenced.
const I_TNetworkMessaging* Link(int index)
{
    return reinterpret_cast<const I_TNetworkMessaging*>(&g_linkBytes[index]);
}

// Formats in the machine's local time zone, so expected texts are computed with this helper
// instead of being written out. TimeText(0) is the Unix epoch in that zone.
QString TimeText(qint64 unixMs)
{
    return QDateTime::fromMSecsSinceEpoch(unixMs).toString(QStringLiteral("yyyy.MM.dd hh:mm:ss.zzz"));
}

// Each test starts in a counting hour of its own, so the log's per-location
// caps of earlier tests do not silence its lines.
unsigned long long FreshHourStart()
{
    // The 400 days keep these hours apart from the fixed date that the probe test sets on its
    // clock.
    static unsigned long long next = 3976214400000ULL + 400ULL * 86400000ULL;
    // A step of two hours leaves a full unused hour between tests, so a test that advances its
    // clock by a second or so cannot run into the next one's hour.
    next += 2ULL * 3600000ULL;
    return next;
}

// Shared setup of the logger tests. TearDown runs while both members still exist, so the summaries
// it triggers are written under the test's own clock and capture.
class MessageLoggerTest : public ::testing::Test
{
protected:
    MessageLoggerTest()
        : m_clock(FreshHourStart())
    {
    }

    void TearDown() override
    {
        // Forget whatever a test left, so every test starts with no history.
        for (int i = 0; i < 8; ++i)
            C_TMessageLogger::LogEndStatus(Link(i), QString());
    }

    // Logs count records of the id on the link; answers how often their text was built.
    static int Log(int link, int id, bool received, int count, const QString& text = QStringLiteral("ALLTABLE n=1"))
    {
        // The builder runs only for records that get written, so this tells written from counted
        // records: 33 calls for one id and direction return 32. It is captured by reference and
        // must be run before LogMessage returns.
        int built = 0;
        for (int i = 0; i < count; ++i) {
            C_TMessageLogger::LogMessage(Link(link), QStringLiteral("[L0] "), id, received, [&] {
                ++built;
                return text;
            });
        }
        return built;
    }

    // Records one probe: the counter travels in the last argument, and the text is there only to
    // be noticed if it were ever logged.
    static void Probe(int link, bool received, unsigned short counter)
    {
        C_TMessageLogger::LogMessage(
            Link(link), QStringLiteral("[L0] "), C_TMessageLogger::RttId, received,
            [] { return QStringLiteral("RTT counter"); }, counter);
    }

    // Declared before m_capture, so the clock already stands at the fresh hour when capturing
    // begins, and it is destroyed after the capture.
    TestClock m_clock;
    LogCapture m_capture;
};

TEST_F(MessageLoggerTest, LogsTheFirst32OfEachIdAndDirectionThenOnlyCounts)
{
    EXPECT_EQ(Log(0, 117, true, 33), 32);
    EXPECT_EQ(m_capture.Count(QStringLiteral("[L0] C_TMessageLogger::LogMessage() >  receive ALLTABLE n=1")), 32);

    // The other direction and another id have their own 32 lines; so has another link.
    EXPECT_EQ(Log(0, 117, false, 40), 32);
    // Exactly 32 records are all written; the limit bites at the 33rd.
    EXPECT_EQ(Log(0, 60, true, 32), 32);
    EXPECT_EQ(Log(1, 117, true, 33), 32);
    EXPECT_EQ(m_capture.Count(QStringLiteral("C_TMessageLogger::LogMessage() >  send ALLTABLE")), 32);
    // The four groups are id 117 received and sent on link 0, id 60 received on link 0, and id 117
    // received on link 1. This shorter pattern matches both directions.
    EXPECT_EQ(m_capture.Count(QStringLiteral("C_TMessageLogger::LogMessage() > ")), 4 * 32);
    EXPECT_TRUE(m_capture.Lines().first().contains(QStringLiteral("<LOG1>"))) << m_capture.Text().toStdString();
}

TEST_F(MessageLoggerTest, SummaryListsEachIdInOrderAndForgetsTheLink)
{
    Log(0, 117, true, 50, QStringLiteral("ALLTABLE n=1"));
    Log(0, 117, false, 2, QStringLiteral("ALLTABLE n=2"));
    Log(0, 60, false, 3, QStringLiteral("SESSIONDESCRIPTION id=4"));
    Log(1, 60, false, 1);
    // Drops the lines written by LogMessage, so that the size and indexes below refer to the
    // summary alone.
    m_capture.Clear();

    C_TMessageLogger::LogEndStatus(Link(0), QStringLiteral("[L0] "));
    const QStringList lines = m_capture.Lines();
    // Stops the test on a wrong size, because the lines are indexed below. The four are a heading,
    // then 60 sent, 117 sent and 117 received: ids ascend, sent comes before received, and a
    // direction without records, such as 60 received, has no line.
    ASSERT_EQ(lines.size(), 4) << m_capture.Text().toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("[L0] C_TMessageLogger::LogEndStatus() > \r\n")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(
        "[L0] C_TMessageLogger::LogEndStatus() > messenger sent 3 message(s) SESSIONDESCRIPTION id(60)\r\n")));
    // The name is the first word of the latest logged record, whatever its direction.
    EXPECT_TRUE(lines[2].endsWith(
        QStringLiteral("[L0] C_TMessageLogger::LogEndStatus() > messenger sent 2 message(s) ALLTABLE id(117)\r\n")));
    // All 50 records count here, although only the first 32 were written.
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral(
        "[L0] C_TMessageLogger::LogEndStatus() > messenger receive 50 message(s) ALLTABLE id(117)\r\n")));

    // Once ended, nothing more is written, and the other link is untouched.
    m_capture.Clear();
    C_TMessageLogger::LogEndStatus(Link(0), QStringLiteral("[L0] "));
    C_TMessageLogger::LogEndStatus(Link(5), QStringLiteral("[L5] "));
    EXPECT_TRUE(m_capture.Lines().isEmpty()) << m_capture.Text().toStdString();
    C_TMessageLogger::LogEndStatus(Link(1), QStringLiteral("[L1] "));
    EXPECT_TRUE(
        m_capture.Contains(QStringLiteral("[L1] C_TMessageLogger::LogEndStatus() > messenger sent 1 message(s)")));

    // A link that starts again counts (and logs) from the beginning.
    m_capture.Clear();
    EXPECT_EQ(Log(0, 117, true, 1), 1);
    C_TMessageLogger::LogEndStatus(Link(0), QStringLiteral("[L0] "));
    // The count is 1 and not 51, which shows that ending the link dropped the earlier 50.
    EXPECT_TRUE(m_capture.Contains(QStringLiteral("messenger receive 1 message(s) ALLTABLE id(117)")));
}

TEST_F(MessageLoggerTest, RecordNameIsTheTextBeforeTheFirstBlank)
{
    struct Row
    {
        QString text;
        QString name;
    };
    // The two rows with an empty name expect two blanks in a row between "message(s)" and
    // "id(44)".
    const Row rows[] = {
        {QStringLiteral("PING"), QStringLiteral("PING")},
        {QStringLiteral("SESSIONCONNECT sender=0x1f"), QStringLiteral("SESSIONCONNECT")},
        {QStringLiteral(" leading blank"), QString()},
        {QString(), QString()},
    };
    for (const Row& row : rows) {
        Log(0, 44, true, 1, row.text);
        m_capture.Clear();
        // Ending the link in each pass resets its count, so every row expects exactly 1 message.
        C_TMessageLogger::LogEndStatus(Link(0), QString());
        EXPECT_TRUE(m_capture.Contains(QStringLiteral("messenger receive 1 message(s) ") + row.name
                                       + QStringLiteral(" id(44)")))
            << row.text.toStdString() << " / " << m_capture.Text().toStdString();
    }

    // Past the 32nd record the name is no longer refreshed: the text is never built.
    Log(0, 44, true, 32, QStringLiteral("FIRST a"));
    // These are records 33 to 37: they raise the total to 32 + 5 = 37 but leave the name at FIRST.
    Log(0, 44, true, 5, QStringLiteral("LATER b"));
    m_capture.Clear();
    C_TMessageLogger::LogEndStatus(Link(0), QString());
    EXPECT_TRUE(m_capture.Contains(QStringLiteral("messenger receive 37 message(s) FIRST id(44)")))
        << m_capture.Text().toStdString();
}

TEST_F(MessageLoggerTest, ProbesAreTimedAndCountedButNeverLogged)
{
    const qint64 sentAt = 1767225600123LL; // 2026-01-01 00:00:00.123 UTC
    // The clock runs on the NTP epoch while the expected texts use Unix time, hence the offset.
    // The odd 123 ms show that milliseconds survive the conversion.
    m_clock.Set(static_cast<unsigned long long>(sentAt + C_TDatetime::kNtpToUnixMs));
    Probe(0, false, 7);
    m_clock.Advance(250);
    Probe(0, false, 8);
    EXPECT_FALSE(m_capture.Contains(QStringLiteral("LogMessage")));

    // Only sent: the received side reads counter 0 at the time origin.
    const QString onlySent = QStringLiteral("Last RTT send 8 at ") + TimeText(sentAt + 250)
                             + QStringLiteral(" / Last RTT receive 0 at ") + TimeText(0);
    // Reading the times does not clear them: the same link is read again below and still has its
    // sent half.
    EXPECT_EQ(C_TMessageLogger::LogEndRTT(Link(0)), onlySent);

    m_clock.Advance(1000);
    Probe(0, true, 8);
    const QString both = QStringLiteral("Last RTT send 8 at ") + TimeText(sentAt + 250)
                         + QStringLiteral(" / Last RTT receive 8 at ") + TimeText(sentAt + 1250);
    // The receive time is 250 + 1000 = 1250 ms after the first probe, and the sent half is
    // unchanged.
    EXPECT_EQ(C_TMessageLogger::LogEndRTT(Link(0)), both);
    EXPECT_EQ(C_TMessageLogger::LogEndRTT(Link(1)), QString());

    m_capture.Clear();
    C_TMessageLogger::LogEndStatus(Link(0), QStringLiteral("[L0] "));
    // The heading of the summary carries the probe text; for a link without probes it ends right
    // after the "> ".
    EXPECT_TRUE(m_capture.Contains(QStringLiteral("[L0] C_TMessageLogger::LogEndStatus() > ") + both));
    EXPECT_TRUE(m_capture.Contains(QStringLiteral("messenger sent 2 message(s) RTT id(130)")));
    EXPECT_TRUE(m_capture.Contains(QStringLiteral("messenger receive 1 message(s) RTT id(130)")));
    // LogEndStatus drops the probe times together with the counts.
    EXPECT_EQ(C_TMessageLogger::LogEndRTT(Link(0)), QString());
}

// A null link must not become a key of its own: nothing is counted under it, so ending it writes
// no heading either.
TEST_F(MessageLoggerTest, NullLinkIsIgnored)
{
    C_TMessageLogger::LogMessage(nullptr, QString(), 117, true, [] { return QStringLiteral("ALLTABLE"); });
    C_TMessageLogger::LogEndStatus(nullptr, QString());
    EXPECT_EQ(C_TMessageLogger::LogEndRTT(nullptr), QString());
    EXPECT_TRUE(m_capture.Lines().isEmpty()) << m_capture.Text().toStdString();
}

TEST_F(MessageLoggerTest, ThreadsLoggingAtOnceLoseNoCount)
{
    constexpr int kPerThread = 5000;
    std::atomic<bool> go{false};
    auto worker = [&](bool received) {
        // Spins until the main thread sets go, so that the three threads overlap instead of
        // running one after another.
        while (!go.load()) {
        }
        for (int i = 0; i < kPerThread; ++i) {
            // Both directions of one link and one id, plus a link of each thread's own.
            C_TMessageLogger::LogMessage(Link(0), QStringLiteral("[L0] "), 117, received,
                                         [] { return QStringLiteral("ALLTABLE"); });
            // Both workers record this id as received, so they compete for one counter, which must
            // reach 2 * 5000 = 10000.
            C_TMessageLogger::LogMessage(Link(0), QStringLiteral("[L0] "), 60, true,
                                         [] { return QStringLiteral("SESSIONDESCRIPTION"); });
            // The text builder is empty here, so this call relies on probes never having their
            // text built.
            C_TMessageLogger::LogMessage(Link(received ? 1 : 2), QString(), C_TMessageLogger::RttId, received, {},
                                         static_cast<unsigned short>(i));
            // Mixes reads of the probe times with the writes, ten times per worker.
            if (i % 500 == 0)
                C_TMessageLogger::LogEndRTT(Link(received ? 1 : 2));
        }
    };
    std::thread sender(worker, false);
    std::thread receiver(worker, true);
    // A link ending on a third thread meanwhile must not disturb the others.
    std::thread ender([&] {
        while (!go.load()) {
        }
        for (int i = 0; i < 200; ++i) {
            // Each pass logs one record and ends the link, so each of the 200 summaries must say
            // 1; a count left over from the pass before would show as 2.
            C_TMessageLogger::LogMessage(Link(3), QString(), 1, true, [] { return QStringLiteral("PING"); });
            C_TMessageLogger::LogEndStatus(Link(3), QStringLiteral("[L3] "));
        }
    });
    go = true;
    // All threads must have finished before the capture and the totals are read.
    sender.join();
    receiver.join();
    ender.join();

    EXPECT_EQ(m_capture.Count(QStringLiteral("[L0] C_TMessageLogger::LogMessage() >  send ALLTABLE")), 32);
    EXPECT_EQ(m_capture.Count(QStringLiteral("[L0] C_TMessageLogger::LogMessage() >  receive ALLTABLE")), 32);
    EXPECT_EQ(m_capture.Count(QStringLiteral("[L0] C_TMessageLogger::LogMessage() >  receive SESSIONDESCRIPTION")), 32);
    EXPECT_EQ(m_capture.Count(
                  QStringLiteral("[L3] C_TMessageLogger::LogEndStatus() > messenger receive 1 message(s) PING id(1)")),
              200);
    // Only the receiver uses link 1, and it counts upwards, so the last counter is 4999. The time
    // after it is left out of the comparison.
    EXPECT_TRUE(C_TMessageLogger::LogEndRTT(Link(1)).startsWith(QStringLiteral("Last RTT send 0 at ") + TimeText(0)
                                                                + QStringLiteral(" / Last RTT receive 4999 at ")))
        << C_TMessageLogger::LogEndRTT(Link(1)).toStdString();

    m_capture.Clear();
    C_TMessageLogger::LogEndStatus(Link(0), QStringLiteral("[L0] "));
    EXPECT_TRUE(m_capture.Contains(QStringLiteral("messenger sent 5000 message(s) ALLTABLE id(117)")));
    EXPECT_TRUE(m_capture.Contains(QStringLiteral("messenger receive 5000 message(s) ALLTABLE id(117)")));
    EXPECT_TRUE(m_capture.Contains(QStringLiteral("messenger receive 10000 message(s) SESSIONDESCRIPTION id(60)")))
        << m_capture.Text().toStdString();
}

TEST_F(MessageLoggerTest, SummaryLinesPassTheLevelOneCap)
{
    // More than 4999 "messenger sent" lines within one hour, across links,
    // bring the cap's marker for that location.
    std::vector<char> links(5001);
    // Each byte's address serves as a separate link. The vector is not resized, so the addresses
    // stay distinct, and every link is ended inside the loop because TearDown knows only the eight
    // from Link().
    for (char& byte : links) {
        const auto* link = reinterpret_cast<const I_TNetworkMessaging*>(&byte);
        C_TMessageLogger::LogMessage(link, QString(), 3, false, [] { return QStringLiteral("INFO"); });
        C_TMessageLogger::LogEndStatus(link, QString());
    }
    EXPECT_EQ(
        m_capture.Count(QStringLiteral("<ERROR><LOG1><MAX_LOG_REACH #1 ../../utils/C_TMessageLogger#88> "
                                       "C_TMessageLogger::LogEndStatus() > messenger sent 1 message(s) INFO id(3)")),
        1);
    // Of the 5001 lines, 4999 are plain and one carries the marker. The marker stands between
    // "<LOG1>" and the method name, so that line does not match this pattern.
    EXPECT_EQ(m_capture.Count(QStringLiteral("<LOG1> C_TMessageLogger::LogEndStatus() > messenger sent 1 message(s)")),
              4999);
}

} // namespace
