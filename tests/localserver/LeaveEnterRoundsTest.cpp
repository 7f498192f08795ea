// One client process leaves the sample table by closing its window and
// enters the same room again from the join panel, ten times: once the first
// rounds have filled what stays for the whole process, a round keeps
// nothing, and the resident memory at the join panel stays within a tenth
// of where the third round left it.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"
#include "WindowClose.h"

#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <vector>

namespace {

const QString kJoinPanel = QStringLiteral("UI Vorlequin > join panel shown");
const QString kFreeMemoryReturned = QStringLiteral("C_TMain::Reset() > free memory returned");

// The resident memory of the process, in kB; -1 once it is gone.
qint64 ResidentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpressionMatch rss =
        QRegularExpression(QStringLiteral("VmRSS:\\s+(\\d+) kB")).match(QString::fromLatin1(status.readAll()));
    return rss.hasMatch() ? rss.captured(1).toLongLong() : -1;
}

TEST(LeaveEnterRounds, TenRoundsAtThePermanentRoomKeepMemoryWhereTheThirdLeftIt)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder data;
    LocalServerProcess server;
    QString reason;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    SeatedClient ann(QStringLiteral("ann-rounds"));
    ASSERT_TRUE(Enter(ann, server, QStringLiteral("ann@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();

    constexpr int kRounds = 10;
    std::vector<qint64> atJoinPanel;
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The window's own road out: closing it at the table leaves the
        // room for the join panel.
        const int joinPanels = ann.Count(kJoinPanel);
        const int returned = ann.Count(kFreeMemoryReturned);
        const unsigned long table = ann.Window(QStringLiteral("corvale - Salon"));
        ASSERT_NE(table, 0UL) << ann.Trace();
        ASSERT_TRUE(AskWindowToClose(table, &reason)) << reason.toStdString();
        ASSERT_TRUE(ann.WaitFor(kJoinPanel, joinPanels + 1, 20000)) << ann.Trace();
        // Once the table's freed memory has gone back to the system.
        ASSERT_TRUE(ann.WaitFor(kFreeMemoryReturned, returned + 1)) << ann.Trace();
        atJoinPanel.push_back(ResidentKb(ann.Pid()));
        std::cout << "round " << round << ": " << atJoinPanel.back() << " kB at the join panel" << std::endl;

        // The code field holds the room's code: Return enters it again.
        ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale"), QStringLiteral("Return"))) << ann.Trace();
        ASSERT_TRUE(ann.WaitFor(kTableEntered, round + 1, 40000)) << ann.Trace();
        ASSERT_TRUE(ann.WaitFor(kSessionStarted, round + 1)) << ann.Trace();
    }
    // Now and then a join panel finds some 65 MB more, still held a second
    // after leaving and gone by the next one: what a round keeps is what
    // the lower of two join panels in a row shows.
    const qint64 third = std::min(atJoinPanel[1], atJoinPanel[2]);
    const qint64 last = std::min(atJoinPanel[kRounds - 2], atJoinPanel[kRounds - 1]);
    ASSERT_GT(third, 0);
    EXPECT_LT(last, third + third / 10) << "resident memory went from " << third << " kB after the third round to "
                                        << last << " kB after the tenth";
    EXPECT_EQ(UnexplainedErrors(ann.Output()).join(QLatin1Char('\n')).toStdString(), "") << ann.Trace();
}

} // namespace
