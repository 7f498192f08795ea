// Two people open the same room's link a tenth of a second apart, the room
// empty: one of them creates its table while the other asks for it. Both
// enter, each sees the other, and when one leaves the other's room counts
// one participant again. A few rounds, each in a room nobody entered yet.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"
#include "WindowClose.h"

#include "support/C_TLoopbackPeer.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QThread>

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kRounds = 3;
const QString kTwoArrivalsJoinPanel = QStringLiteral("UI Vorlequin > join panel shown");
// The end of leaving a table: until then the window is busy, and a link
// opened meanwhile would reach it late.
const QString kLeft = QStringLiteral("C_TMain::Reset() > free memory returned");
const QString kStarted = QStringLiteral("RoomProbe > session started");
const QString kBadTable = QStringLiteral("No Item Referencer, bad table");
const QString kTwoArrivalsDisconnected = QStringLiteral("You were disconnected.");
// The probe's reading of the room's count, at its start, when a
// participant's record changes and every three seconds or so.
const QString kTwoUsers = QStringLiteral(", 2 users, ");
const QString kOneUser = QStringLiteral(", 1 users, ");
// Entering takes a sign-in to the servers, a table and its script: seconds
// on a loaded machine of two cores.
constexpr int kEnterMs = 60000;

QString Code(int round)
{
    return QStringLiteral("DUO%1").arg(round);
}

QString RoomName(int round)
{
    return QStringLiteral("Duo %1").arg(round);
}

// Ann and Bob, and a permanent room for each round, whose table is the
// probe's.
QByteArray Rooms()
{
    QStringList rooms;
    for (int round = 1; round <= kRounds; ++round)
        rooms << QStringLiteral(R"({ "name": "%1", "code": "%2", "kind": "permanent", "owner": "ann@corvale.local",
               "package": "RoomProbe" })")
                     .arg(RoomName(round), Code(round));
    return QStringLiteral(R"({
  "accounts": [ { "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" },
                { "email": "bob@corvale.local", "password": "corvale", "nickname": "Bob", "id": "b2" } ],
  "rooms": [ %1 ]
})")
        .arg(rooms.join(QStringLiteral(",\n")))
        .toUtf8();
}

TEST(TwoArrivals, TwoPeopleOpeningAnEmptyRoomsLinkTogetherBothEnterAndSeeEachOtherLeave)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder folder;
    ASSERT_TRUE(folder.Write(QStringLiteral("rooms.json"), Rooms()));
    LocalServerProcess server;
    QString reason;
    if (!StartWithProbes(server, folder, &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    SeatedClient ann(QStringLiteral("ann-arrival"));
    SeatedClient bob(QStringLiteral("bob-arrival"));
    for (SeatedClient* who : {&ann, &bob}) {
        ASSERT_TRUE(who->Start(server.ClientConfFile())) << who->Trace();
        ASSERT_TRUE(
            who->SignIn(server, who->Name().section(QLatin1Char('-'), 0, 0) + QStringLiteral("@corvale.local")));
    }

    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const QString link = QStringLiteral("corvale://?code=") + Code(round);
        const int annStarted = ann.Count(kStarted);
        const int bobStarted = bob.Count(kStarted);
        const int annTwo = ann.Count(kTwoUsers);
        const int bobTwo = bob.Count(kTwoUsers);

        // The same link opened on both machines, a tenth of a second apart.
        ASSERT_TRUE(ann.StartSecond({link})) << ann.Trace();
        QThread::msleep(100);
        ASSERT_TRUE(bob.StartSecond({link})) << bob.Trace();
        EXPECT_TRUE(ann.SecondStartEnded()) << "the link did not reach ann's client";
        EXPECT_TRUE(bob.SecondStartEnded()) << "the link did not reach bob's client";

        ASSERT_TRUE(ann.WaitFor(kStarted, annStarted + 1, kEnterMs))
            << ann.Trace() << server.Lines().join('\n').toStdString();
        ASSERT_TRUE(bob.WaitFor(kStarted, bobStarted + 1, kEnterMs))
            << bob.Trace() << server.Lines().join('\n').toStdString();
        // Each one's room counts the other.
        EXPECT_TRUE(ann.WaitFor(kTwoUsers, annTwo + 1, kWindowReactionMs)) << ann.Trace();
        EXPECT_TRUE(bob.WaitFor(kTwoUsers, bobTwo + 1, kWindowReactionMs)) << bob.Trace();

        // Ann closes her table's window: she is back at the join panel, and
        // Bob's room counts him alone.
        const unsigned long annTable = ann.Window(QStringLiteral("corvale - ") + RoomName(round));
        ASSERT_NE(annTable, 0UL) << ann.Trace();
        const int bobOne = bob.Count(kOneUser);
        const int annLeft = ann.Count(kLeft);
        ASSERT_TRUE(ann.WaitAfter(
            kTwoArrivalsJoinPanel, [&] { return AskWindowToClose(annTable, &reason); }, kEnterMs))
            << reason.toStdString() << ann.Trace();
        ASSERT_TRUE(ann.WaitFor(kLeft, annLeft + 1, kWindowReactionMs)) << ann.Trace();
        EXPECT_TRUE(bob.WaitFor(kOneUser, bobOne + 1, kWindowReactionMs)) << bob.Trace();

        // Bob leaves too; the next round's room is another one.
        const unsigned long bobTable = bob.Window(QStringLiteral("corvale - ") + RoomName(round));
        ASSERT_NE(bobTable, 0UL) << bob.Trace();
        const int bobLeft = bob.Count(kLeft);
        ASSERT_TRUE(bob.WaitAfter(
            kTwoArrivalsJoinPanel, [&] { return AskWindowToClose(bobTable, &reason); }, kEnterMs))
            << reason.toStdString() << bob.Trace();
        ASSERT_TRUE(bob.WaitFor(kLeft, bobLeft + 1, kWindowReactionMs)) << bob.Trace();
        if (HasFailure())
            break;
    }
    for (SeatedClient* who : {&ann, &bob}) {
        EXPECT_EQ(who->Count(kBadTable), 0) << who->Trace();
        EXPECT_EQ(who->Count(kTwoArrivalsDisconnected), 0) << who->Trace();
        EXPECT_TRUE(who->Running()) << who->Trace();
    }
}

} // namespace
