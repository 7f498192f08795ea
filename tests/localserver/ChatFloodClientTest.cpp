// A table package in two running clients seated at a room of
// corvale-localserver floods the room's chat: every frame sends twenty
// 1,000-character lines for a thousand frames. What each client keeps for
// the chat's lines stays within a bound (read by its resident memory early
// in the flood and at its end), and a line sent once the flood is over
// still reaches both.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <iostream>

namespace {

constexpr char kChatFloodRooms[] = R"({
  "accounts": [ { "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" },
                { "email": "bob@corvale.local", "password": "corvale", "nickname": "Bob", "id": "b1" } ],
  "rooms": [ { "name": "Bavardage", "code": "CHATFLOOD1", "kind": "permanent", "owner": "ann@corvale.local",
               "package": "ChatFloodProbe" } ]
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

TEST(ChatFloodClient, APackageFloodingTheRoomChatKeepsBothClientsWithinABound)
{
    // The whole flood, unbounded, is 40 MB of text in each client's chat,
    // twice as a bubble's document; a bounded one is a few hundred lines.
    constexpr qint64 kGrowthKb = 24 * 1024;
    constexpr int kFloodMs = 120000;
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder folder;
    ASSERT_TRUE(folder.Write(QStringLiteral("rooms.json"), kChatFloodRooms));
    LocalServerProcess server;
    QString reason;
    if (!StartWithProbes(server, folder, &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    SeatedClient ann(QStringLiteral("ann"));
    SeatedClient bob(QStringLiteral("bob"));
    ASSERT_TRUE(Enter(ann, server, QStringLiteral("ann@corvale.local"), QStringLiteral("CHATFLOOD1")));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("ChatFloodProbe > session started"), 1, kMeetingWaitMs)) << ann.Trace();
    ASSERT_TRUE(Enter(bob, server, QStringLiteral("bob@corvale.local"), QStringLiteral("CHATFLOOD1")));
    ASSERT_TRUE(bob.WaitFor(QStringLiteral("ChatFloodProbe > session started"), 1, kMeetingWaitMs)) << bob.Trace();

    // Early: both floods have begun.
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("ChatFloodProbe > flood at 200"), 1, kFloodMs)) << ann.Trace();
    ASSERT_TRUE(bob.WaitFor(QStringLiteral("ChatFloodProbe > flood at 100"), 1, kFloodMs)) << bob.Trace();
    const qint64 annEarly = ResidentKb(ann.Pid());
    const qint64 bobEarly = ResidentKb(bob.Pid());
    ASSERT_GT(annEarly, 0);
    ASSERT_GT(bobEarly, 0);

    // Late: both floods are over.
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("ChatFloodProbe > flood over"), 1, kFloodMs)) << ann.Trace();
    ASSERT_TRUE(bob.WaitFor(QStringLiteral("ChatFloodProbe > flood over"), 1, kFloodMs)) << bob.Trace();
    const qint64 annLate = ResidentKb(ann.Pid());
    const qint64 bobLate = ResidentKb(bob.Pid());
    std::cout << "ann " << annEarly << " -> " << annLate << " kB, bob " << bobEarly << " -> " << bobLate
              << " kB resident" << std::endl;
    EXPECT_LT(annLate - annEarly, kGrowthKb) << "ann's client went from " << annEarly << " kB to " << annLate;
    EXPECT_LT(bobLate - bobEarly, kGrowthKb) << "bob's client went from " << bobEarly << " kB to " << bobLate;
    // The refused lines are counted in one line per window, not one each.
    EXPECT_LT(ann.Count(QStringLiteral("chat lines of the package were dropped")), 30) << ann.Trace();

    // A line sent past the flood reaches both.
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("ChatFloodProbe > heard the last line"), 1, kFloodMs)) << ann.Trace();
    EXPECT_TRUE(bob.WaitFor(QStringLiteral("ChatFloodProbe > heard the last line"), 1, kFloodMs)) << bob.Trace();
    EXPECT_TRUE(ann.Running()) << ann.Trace();
    EXPECT_TRUE(bob.Running()) << bob.Trace();
}

} // namespace
