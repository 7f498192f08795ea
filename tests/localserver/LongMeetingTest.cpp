// A whole meeting's length at one table: two clients sit in the room "Salon"
// for five minutes without touching anything, well past the client's idle
// limit of 60 s, while the local deployment's servers answer their pings and
// keep their links alive. No link is closed; then a token one of them moves
// reaches the other. Long on purpose: it is the one test that sits in real time.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kSitMs = 5 * 60 * 1000;
const QString kIdleClose = QStringLiteral("CheckIdle() detect a to long inanctivity");
const QString kDisconnected = QStringLiteral("UI Vorlequin > end of table");

TEST(LongMeeting, TwoParticipantsSitFiveMinutesAndTheTableStillMoves)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    QString reason;
    TempFolder data;
    LocalServerProcess server;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    SeatedClient ann(QStringLiteral("ann-long"));
    SeatedClient bob(QStringLiteral("bob-long"));
    ASSERT_TRUE(Enter(ann, server, QStringLiteral("ann@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();
    ASSERT_TRUE(Enter(bob, server, QStringLiteral("bob@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(bob.WaitFor(kSessionStarted)) << bob.Trace();

    // Either client ending its table ends the wait early.
    QElapsedTimer sat;
    sat.start();
    const bool ended = C_TLoopbackPeer::WaitUntil(
        [&] { return ann.Count(kDisconnected) + bob.Count(kDisconnected) > 0 || !ann.Running() || !bob.Running(); },
        kSitMs);
    EXPECT_FALSE(ended) << "after " << sat.elapsed() / 1000 << " s\n" << ann.Trace() << bob.Trace();
    for (SeatedClient* who : {&ann, &bob}) {
        EXPECT_EQ(who->Count(kIdleClose), 0) << who->Trace();
        EXPECT_EQ(who->Count(QStringLiteral("CONNECTION_CLOSED")), 0) << who->Trace();
    }

    ASSERT_TRUE(ann.Place(0, 0));
    const std::vector<S_TTokenSpot> tokens = TokensIn(PictureWithTokens(ann, 4));
    ASSERT_EQ(tokens.size(), 4u) << Describe(tokens);
    const QPoint east = Extreme(tokens, false, 1, 0);
    ASSERT_TRUE(ann.Drag(east, east + QPoint(40, 80)));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > token east dropped"))) << ann.Trace();
    QPoint dropped;
    ASSERT_TRUE(LoggedPlace(ann.Output(), QStringLiteral("east"), QStringLiteral("dropped"), &dropped, nullptr));
    EXPECT_TRUE(bob.WaitFor(QStringLiteral("Sample > token east updated at %1, %2").arg(dropped.x()).arg(dropped.y())))
        << bob.Trace();
    EXPECT_TRUE(ann.Running());
    EXPECT_TRUE(bob.Running());
}

} // namespace
