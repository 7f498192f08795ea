// One client process leaves the sample table by its door and enters the same
// room again from the join panel, twenty times: the door answers each time,
// and once the first rounds have filled what stays for the whole process, a
// round keeps next to nothing: the resident memory at the join panel of the
// last rounds stays within a tenth of where the first rounds left it, and
// the process's private dirty memory, what it holds that no other process
// shares or could read back from a file, within six megabytes. Big pooled
// blocks are counted apart: whether one more of them is alive at the join
// panel follows what was drawn last, not the number of rounds.
#include "C_TMeetingFixture.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iostream>
#include <vector>

namespace {

const QString kJoinPanel = QStringLiteral("UI Vorlequin > join panel shown");
const QString kFreeMemoryReturned = QStringLiteral("C_TMain::Reset() > free memory returned");

// The memory of the process, in kB: its resident memory apart from its big
// pooled blocks (anonymous mappings of 64 MB or more taken whole outside the
// C library's main heap: the allocator's arenas, one more for each thread
// that allocates while the others hold theirs, and by all signs the graphics
// driver's pools on Mesa; how many there are follows the machine's cores and
// load, and freed pages of them come back on a later round), the same for
// its private dirty memory, and those blocks apart. -1 once the process is
// gone.
struct S_TResident
{
    qint64 kb = -1;
    qint64 pooledKb = 0;
    qint64 privateDirtyKb = -1;
};

S_TResident Resident(qint64 pid)
{
    S_TResident resident;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    QFile maps(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (!status.open(QIODevice::ReadOnly) || !maps.open(QIODevice::ReadOnly))
        return resident;
    const QRegularExpressionMatch rss =
        QRegularExpression(QStringLiteral("VmRSS:\\s+(\\d+) kB")).match(QString::fromLatin1(status.readAll()));
    if (!rss.hasMatch())
        return resident;
    const QRegularExpression mapping(QStringLiteral("^([0-9a-f]+)-([0-9a-f]+) \\S+ \\S+ \\S+ \\S+\\s*(\\S*)$"));
    const QRegularExpression rssLine(QStringLiteral("^Rss:\\s+(\\d+) kB$"));
    const QRegularExpression dirtyLine(QStringLiteral("^Private_Dirty:\\s+(\\d+) kB$"));
    bool pooled = false;
    qint64 privateDirtyKb = 0;
    for (const QString& line : QString::fromLatin1(maps.readAll()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch range = mapping.match(line);
        if (range.hasMatch()) {
            const qint64 size = range.captured(2).toLongLong(nullptr, 16) - range.captured(1).toLongLong(nullptr, 16);
            pooled = range.captured(3).isEmpty() && size >= 64LL * 1024 * 1024;
            continue;
        }
        const QRegularExpressionMatch kb = rssLine.match(line);
        if (pooled && kb.hasMatch())
            resident.pooledKb += kb.captured(1).toLongLong();
        const QRegularExpressionMatch dirty = dirtyLine.match(line);
        if (!pooled && dirty.hasMatch())
            privateDirtyKb += dirty.captured(1).toLongLong();
    }
    resident.kb = rss.captured(1).toLongLong() - resident.pooledKb;
    resident.privateDirtyKb = privateDirtyKb;
    return resident;
}

using LeaveEnterRounds = C_TMeetingFixture;

TEST_F(LeaveEnterRounds, TwentyRoundsAtThePermanentRoomKeepMemoryWhereTheFirstLeftIt)
{
    SeatedClient ann(QStringLiteral("ann-rounds"));
    ASSERT_TRUE(Enter(ann, m_server, QStringLiteral("ann@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();

    constexpr int kRounds = 20;
    std::vector<qint64> atJoinPanel;
    std::vector<qint64> privateDirty;
    std::vector<qint64> pooled;
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The table's door: the permanent room keeps its table, so the door
        // only asks whether to leave; Yes, the default, leaves for the join
        // panel.
        const int joinPanels = ann.Count(kJoinPanel);
        const int returned = ann.Count(kFreeMemoryReturned);
        ASSERT_TRUE(ann.Place(0, 0));
        QPoint door;
        ASSERT_TRUE(ControlOnScreen(ann, QStringLiteral("door"), &door)) << ann.Trace();
        ASSERT_TRUE(ann.WaitAfter(
            QStringLiteral("Sample > leaving asked"), [&] { return ann.Click(door); }, kWindowReactionMs))
            << ann.Trace();
        ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale - Leave the room"), QStringLiteral("Return"))) << ann.Trace();
        ASSERT_TRUE(ann.WaitFor(kJoinPanel, joinPanels + 1, 20000)) << ann.Trace();
        // Once the table's freed memory has gone back to the system.
        ASSERT_TRUE(ann.WaitFor(kFreeMemoryReturned, returned + 1)) << ann.Trace();
        const S_TResident resident = Resident(ann.Pid());
        atJoinPanel.push_back(resident.kb);
        privateDirty.push_back(resident.privateDirtyKb);
        pooled.push_back(resident.pooledKb);
        std::cout << "round " << round << ": " << resident.kb << " kB at the join panel, " << resident.pooledKb
                  << " kB in pooled blocks, " << resident.privateDirtyKb << " kB private dirty" << std::endl;

        // The code field holds the room's code: Return enters it again.
        const int entered = ann.Count(kTableEntered);
        const int started = ann.Count(kSessionStarted);
        ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale"), QStringLiteral("Return"))) << ann.Trace();
        ASSERT_TRUE(ann.WaitFor(kTableEntered, entered + 1, 40000)) << ann.Trace();
        ASSERT_TRUE(ann.WaitFor(kSessionStarted, started + 1)) << ann.Trace();
    }
    // A leak grows with every round, so it lifts each of the last rounds.
    // One round's reading also moves with what the threads that come and go
    // with a table left in the allocator's arenas, and with the graphics
    // driver's pools: up to nine megabytes up from the least of the rounds,
    // and some four down, one round or two at a time, with one arena as with
    // many. The middle of rounds three to seven reads past both, and the
    // least of the last five past the rises. Fourteen two-core runs, eight of
    // them beside two busy loops, read the private dirty memory of the last
    // five from 3.7 MB below to 3.5 MB above the first; the same readings
    // with a megabyte more each round would have read 9.3 to 19 MB above.
    constexpr qint64 kGrowthBoundKb = 6 * 1024;
    const auto middle = [](const std::vector<qint64>& rounds, std::size_t first) {
        std::vector<qint64> five(rounds.begin() + static_cast<std::ptrdiff_t>(first),
                                 rounds.begin() + static_cast<std::ptrdiff_t>(first) + 5);
        std::sort(five.begin(), five.end());
        return five[2];
    };
    const auto least = [](const std::vector<qint64>& rounds) {
        return *std::min_element(rounds.end() - 5, rounds.end());
    };
    const qint64 early = middle(atJoinPanel, 2);
    const qint64 last = least(atJoinPanel);
    ASSERT_GT(early, 0);
    EXPECT_LT(last, early + early / 10) << "resident memory went from " << early
                                        << " kB in the middle of rounds three to seven to " << last
                                        << " kB at the least of the last five";
    const qint64 dirtyEarly = middle(privateDirty, 2);
    const qint64 dirtyLast = least(privateDirty);
    ASSERT_GT(dirtyEarly, 0);
    EXPECT_LT(dirtyLast, dirtyEarly + kGrowthBoundKb)
        << "private dirty memory went from " << dirtyEarly << " kB in the middle of rounds three to seven to "
        << dirtyLast << " kB at the least of the last five";
    // A table's atlas page and, on Mesa, its texture's storage are such
    // blocks (64 MB each): at most one more of them than the first rounds
    // held, at the least of the last five, where a page kept by each round
    // would add fifteen.
    const qint64 pooledFirst = *std::max_element(pooled.begin(), pooled.begin() + 3);
    const qint64 pooledLast = least(pooled);
    EXPECT_LE(pooledLast, pooledFirst + 65540)
        << "pooled blocks went from " << pooledFirst << " kB at the most of the first three rounds to " << pooledLast
        << " kB at the least of the last five";
    EXPECT_EQ(ann.Count(QStringLiteral("Texture has not been destroyed")), 0) << ann.Trace();
    EXPECT_EQ(UnexplainedErrors(ann.Output()).join(QLatin1Char('\n')).toStdString(), "") << ann.Trace();
}

} // namespace
