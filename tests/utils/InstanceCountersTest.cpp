/*
 * Checks that the per-class counts of created and destroyed instances add up when many threads
 * update them, and that the dump reports them in a fixed format. Counts go in by class name
 * through CountNew and CountDelete or directly through a C_TInstanceCounter, and come out through
 * NewCounts, DeleteCounts or the log. The counts are process-wide, so each test calls FreeNewCount
 * before it counts; otherwise the exact totals would include earlier tests.
 */
#include "utils/InstanceCounters.h"

#include "support/LogCapture.h"
#include "utils/C_TInstanceCounter.h"
#include "utils/I_TLog.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// All threads update S_TMessage, which makes them compete for one name, while each also has a name
// of its own. Expected are 8 * 20000 = 160000 created and half of that, 80000, destroyed, as only
// even rounds delete.
TEST(InstanceCounters, StayExactUnderConcurrentUpdates)
{
    FreeNewCount();
    constexpr int kThreads = 8;
    constexpr int kRounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            const QString own = QStringLiteral("C_TOwn%1").arg(t);
            for (int i = 0; i < kRounds; ++i) {
                CountNew(QStringLiteral("S_TMessage"));
                CountNew(own);
                if (i % 2 == 0)
                    CountDelete(QStringLiteral("S_TMessage"));
            }
        });
    }
    // Joining first means no thread is still counting when the totals are read.
    for (std::thread& thread : threads)
        thread.join();

    const QHash<QString, int> created = NewCounts();
    const QHash<QString, int> destroyed = DeleteCounts();
    EXPECT_EQ(created.value(QStringLiteral("S_TMessage")), kThreads * kRounds);
    EXPECT_EQ(destroyed.value(QStringLiteral("S_TMessage")), kThreads * kRounds / 2);
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(created.value(QStringLiteral("C_TOwn%1").arg(t)), kRounds);

    FreeNewCount();
    EXPECT_TRUE(NewCounts().isEmpty());
    EXPECT_TRUE(DeleteCounts().isEmpty());
}

// Threads count in slots of their own until those run out; the threads after
// them share one slot. Waves of short-lived threads, more than there are
// slots, some counting at once, must still add up exactly.
TEST(InstanceCounters, StayExactWithMoreThreadsThanSlots)
{
    FreeNewCount();
    // The reference is taken once and used across FreeNewCount, which therefore has to zero the
    // counter in place and keep the object alive.
    C_TInstanceCounter& counter = C_TInstanceCounter::For(QStringLiteral("C_TWaveCounted"));
    constexpr int kWaves = 3;
    // A wave starts as many threads as there are slots, so three waves start three times that
    // number in all.
    constexpr int kThreadsPerWave = C_TInstanceCounter::kThreadSlots;
    constexpr int kRounds = 5000;
    for (int wave = 0; wave < kWaves; ++wave) {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreadsPerWave; ++t) {
            threads.emplace_back([&counter] {
                for (int i = 0; i < kRounds; ++i) {
                    counter.New();
                    if (i % 4 == 0)
                        counter.Delete();
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        // Nothing is reset between waves, so the totals grow with each one. A thread deletes in
        // every fourth round, 5000 / 4 = 1250 times, with no remainder to upset the division.
        EXPECT_EQ(counter.Created(), (wave + 1) * kThreadsPerWave * kRounds) << "wave " << wave;
        EXPECT_EQ(counter.Destroyed(), (wave + 1) * kThreadsPerWave * kRounds / 4) << "wave " << wave;
    }
    // The lookup by name has to agree with the counter object.
    EXPECT_EQ(NewCounts().value(QStringLiteral("C_TWaveCounted")), kWaves * kThreadsPerWave * kRounds);

    FreeNewCount();
    EXPECT_EQ(counter.Created(), 0);
    EXPECT_EQ(counter.Destroyed(), 0);
}

TEST(InstanceCounters, DumpWritesTheBalanceOfCreatedClasses)
{
    // The dump is written at the LOG1 level, which has to be on for its lines to appear.
    I_TLog* const log = GetLogInterface();
    ASSERT_NE(log, nullptr);
    log->SetLog1(true);
    FreeNewCount();
    for (int i = 0; i < 5; ++i)
        CountNew(QStringLiteral("C_TItem"));
    for (int i = 0; i < 3; ++i)
        CountDelete(QStringLiteral("C_TItem"));
    for (int i = 0; i < 2; ++i)
        CountNew(QStringLiteral("C_TTexture"));
    CountDelete(QStringLiteral("C_TOnlyDestroyed"));

    // The capture starts after the counting, so it holds only what the dump and the reset write.
    LogCapture capture;
    DumpNewCount();
    FreeNewCount();

    const QStringList lines = capture.Lines();
    // Two rules of 47 asterisks frame one line for each created class. C_TItem shows 5 - 3 = 2
    // left; C_TOnlyDestroyed was never created and gets no line.
    ASSERT_EQ(lines.size(), 4) << capture.Text().toStdString();
    const QString rule = QStringLiteral(" <LOG1> ") + QString(47, QLatin1Char('*')) + QStringLiteral("\r\n");
    EXPECT_TRUE(lines.first().endsWith(rule)) << lines.first().toStdString();
    EXPECT_TRUE(lines.last().endsWith(rule));
    // Counting matches instead of comparing positions leaves the order of the classes open.
    EXPECT_EQ(capture.Count(QStringLiteral(" <LOG1> Instance (new/delete) counter 2 (5/3) class=C_TItem\r\n")), 1);
    EXPECT_EQ(capture.Count(QStringLiteral(" <LOG1> Instance (new/delete) counter 2 (2/0) class=C_TTexture\r\n")), 1);
    EXPECT_FALSE(capture.Contains(QStringLiteral("C_TOnlyDestroyed")));
}

} // namespace
