// Hostile table packages in a running client seated at a room of
// corvale-localserver, read by the client's resident memory: one makes
// refused calls with 30,000-character arguments and writes 30,000-character
// lines into the log every frame, for as long as it runs; one turns a 64 MiB
// string to upper case in a loop until the client stops it and disables the
// table. What the client keeps for the refusals and the lines stays within a
// bound once the log's own buffers are full, and what the stopped calls made
// comes back.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <iostream>

namespace {

constexpr char kMemoryProbeRooms[] = R"({
  "accounts": [ { "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" } ],
  "rooms": [ { "name": "Refus", "code": "REFUSE1", "kind": "permanent", "owner": "ann@corvale.local",
               "package": "RefusalProbe" },
             { "name": "Majuscules", "code": "UPPER1", "kind": "permanent", "owner": "ann@corvale.local",
               "package": "UpperProbe" } ]
})";

// The process's resident memory in kB; -1 once it is gone.
qint64 ResidentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpressionMatch rss =
        QRegularExpression(QStringLiteral("VmRSS:\\s+(\\d+) kB")).match(QString::fromLatin1(status.readAll()));
    return rss.hasMatch() ? rss.captured(1).toLongLong() : -1;
}

// Ann's client seated at the room of a probe, from the probe rooms.
bool SeatAt(SeatedClient& ann, LocalServerProcess& server, TempFolder& folder, const QString& code, QString* reason)
{
    if (!folder.Write(QStringLiteral("rooms.json"), kMemoryProbeRooms))
        return false;
    if (!StartWithProbes(server, folder, reason))
        return false;
    return Enter(ann, server, QStringLiteral("ann@corvale.local"), code);
}

// Refused calls and long log lines, in cycles of a burst of errors as long
// as the log's error limiter lets through and a rest: the log keeps its
// recent lines up to a bound of characters, the developer window's log tail
// (hidden) what it would show, and repeated errors are counted by a digest
// of their text, so once the first cycles have filled them, what the client
// holds for the lines stays. The probe counts its own cycles: a slow machine
// makes fewer of them, never a false growth.
TEST(PackageMemoryClient, RefusedCallsAndLongLogLinesKeepTheClientsMemoryWithinABound)
{
    constexpr int kFilledCycle = 2;
    constexpr int kLastCycle = 5;
    constexpr qint64 kGrowthKb = 16 * 1024;
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder folder;
    LocalServerProcess server;
    SeatedClient ann(QStringLiteral("ann"));
    QString reason;
    if (!SeatAt(ann, server, folder, QStringLiteral("REFUSE1"), &reason)) {
        if (!reason.isEmpty())
            SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
        FAIL() << ann.Trace();
    }
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("RefusalProbe > session started"), 1, kMeetingWaitMs)) << ann.Trace();
    QElapsedTimer since;
    since.start();
    const auto cycle = [&](int n) { return ann.WaitFor(QStringLiteral("RefusalProbe > cycle %1").arg(n), 1, 60000); };
    ASSERT_TRUE(cycle(kFilledCycle)) << ann.Trace();
    const qint64 filled = ResidentKb(ann.Pid());
    std::cout << since.elapsed() << " ms, cycle " << kFilledCycle << ": " << filled << " kB resident" << std::endl;
    ASSERT_GT(filled, 0);
    qint64 most = filled;
    for (int n = kFilledCycle + 1; n <= kLastCycle; ++n) {
        ASSERT_TRUE(cycle(n)) << ann.Trace();
        const qint64 now = ResidentKb(ann.Pid());
        std::cout << since.elapsed() << " ms, cycle " << n << ": " << now << " kB resident" << std::endl;
        most = std::max(most, now);
    }
    EXPECT_LT(most - filled, kGrowthKb) << "resident memory went from " << filled << " kB at cycle " << kFilledCycle
                                        << " to " << most << " kB by cycle " << kLastCycle;
    EXPECT_TRUE(ann.Running()) << ann.Trace();
}

// A 64 MiB string turned to upper case again and again: each call is
// stopped at its time, the table disabled after the third, and what its calls
// made outside the table's state comes back (a call stopped as it handed its
// text back kept five times the text's size before). The state itself keeps
// its strings, within its own bound, until the table ends.
TEST(PackageMemoryClient, WhatAStoppedTableMadeComesBack)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder folder;
    LocalServerProcess server;
    SeatedClient ann(QStringLiteral("ann"));
    QString reason;
    if (!SeatAt(ann, server, folder, QStringLiteral("UPPER1"), &reason)) {
        if (!reason.isEmpty())
            SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
        FAIL() << ann.Trace();
    }
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("UpperProbe > session started"), 1, kMeetingWaitMs)) << ann.Trace();
    // The probe waits a hundred frames before its first string.
    const qint64 before = ResidentKb(ann.Pid());
    ASSERT_GT(before, 0);
    ASSERT_EQ(ann.Count(QStringLiteral("UpperProbe > upper case starts")), 0) << ann.Trace();
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("none of its functions runs again"), 1, 90000)) << ann.Trace();
    EXPECT_EQ(ann.Count(QStringLiteral("UpperProbe > upper case done")), 0);
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("the person is told the table UpperProbe stopped: "), 1, kWindowReactionMs))
        << ann.Trace();
    EXPECT_TRUE(ann.PressIn(QStringLiteral("corvale - Table stopped"), QStringLiteral("Return"))) << ann.Trace();
    const qint64 after = ResidentKb(ann.Pid());
    std::cout << "resident " << before << " kB before the strings, " << after << " kB once the table stopped"
              << std::endl;
    constexpr qint64 kStateBoundKb = 512 * 1024;
    EXPECT_LT(after - before, kStateBoundKb) << "resident memory went from " << before << " kB before the strings to "
                                             << after << " kB once the table was disabled";
    EXPECT_TRUE(ann.Running()) << ann.Trace();
}

} // namespace
