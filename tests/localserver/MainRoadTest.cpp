// The roads around a meeting that a person meets with one client beside
// corvale-localserver: a refused sign-in, the close button at the table and
// outside it. Every step must end on a page the person can act on; pictures
// of each state stay with the test's output.
#include "C_TMeetingFixture.h"
#include "Meeting.h"
#include "SeatedClient.h"
#include "WindowClose.h"

#include "support/C_TLoopbackPeer.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

const QString kMainRoadLoginPanel = QStringLiteral("UI Vorlequin > login panel shown");
const QString kMainRoadJoinPanel = QStringLiteral("UI Vorlequin > join panel shown");

} // namespace

using MainRoad = C_TMeetingFixture;

// A wrong password is answered once by the backend, and the sign-in panel
// comes back with the reason over the page's background; the right password
// then signs in.
TEST_F(MainRoad, AWrongPasswordGivesTheSignInPanelBackWithItsReason)
{
    SeatedClient ann(QStringLiteral("ann"));
    ASSERT_TRUE(ann.Start(m_server.ClientConfFile())) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(kMainRoadLoginPanel)) << ann.Trace();

    const QImage signIn = SettledPicture(ann);
    Keep(signIn, QStringLiteral("mainroad-sign-in.png"));
    EXPECT_LT(BlackShare(signIn), 0.25) << "the page's background shows around the panel";

    ASSERT_TRUE(ann.TypeCode(QStringLiteral("ann@corvale.local")));
    ASSERT_TRUE(m_server.WaitForLines(QStringLiteral("POST /api/users/exists -> 200"), 1, 20000));
    ASSERT_TRUE(ann.WaitAfter(
        kMainRoadLoginPanel, [&] { return ann.TypeCode(QStringLiteral("not-the-password")); }, 20000))
        << ann.Trace();
    ASSERT_TRUE(m_server.WaitForLines(QStringLiteral("POST /api/users/login -> 401"), 1, 20000));
    EXPECT_EQ(m_server.CountLines(QStringLiteral("POST /api/users/login")), 1) << "a refused password is sent once";

    const QImage refused = SettledPicture(ann);
    Keep(refused, QStringLiteral("mainroad-refused.png"));
    EXPECT_LT(BlackShare(refused), 0.25) << "a refused sign-in leaves a page to act on";

    // The panel holds the keyboard again: the right password signs in.
    ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+a")));
    ASSERT_TRUE(ann.TypeCode(QStringLiteral("corvale")));
    EXPECT_TRUE(m_server.WaitForLines(QStringLiteral("POST /api/users/login -> 200"), 1, 20000))
        << m_server.Lines().join('\n').toStdString();
    EXPECT_TRUE(ann.WaitFor(kMainRoadJoinPanel, 1, 20000)) << ann.Trace();
}

// The close button at the table asks the table's script, whose answer ends
// the table: the join panel comes back under the plain title. Outside a
// table the close button ends the client, which ends by itself with status 0.
TEST_F(MainRoad, TheCloseButtonLeavesTheTableForTheJoinPanelThenEndsTheClientWithStatusZero)
{
    SeatedClient ann(QStringLiteral("ann"));
    ASSERT_TRUE(ann.Start(m_server.ClientConfFile())) << ann.Trace();
    ASSERT_TRUE(ann.SignIn(m_server, QStringLiteral("ann@corvale.local")));
    ASSERT_TRUE(ann.TypeCode(QStringLiteral("SALON1")));
    ASSERT_TRUE(ann.WaitFor(kTableEntered)) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();

    // The title names the room.
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("UI Vorlequin > title corvale - Salon\n"))) << ann.Trace();
    const unsigned long table = ann.Window(QStringLiteral("corvale - Salon"));
    ASSERT_NE(table, 0UL) << "no window titled after the room\n" << ann.Trace();
    Keep(ann.Picture(QStringLiteral("corvale - ")), QStringLiteral("mainroad-table.png"));

    const int joinPanels = ann.Count(kMainRoadJoinPanel);
    ASSERT_TRUE(LeaveByClosing(ann, table, QStringLiteral("Return"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(kMainRoadJoinPanel, joinPanels + 1, 20000)) << ann.Trace();
    EXPECT_TRUE(ann.Running()) << ann.Trace();
    const unsigned long home = ann.Window(QStringLiteral("corvale"));
    ASSERT_NE(home, 0UL) << ann.Trace();
    const QImage joinPage = SettledPicture(ann);
    Keep(joinPage, QStringLiteral("mainroad-after-the-table.png"));
    EXPECT_LT(BlackShare(joinPage), 0.25) << "the join panel stands on the page's background";

    QString reason;
    ASSERT_TRUE(AskWindowToClose(home, &reason)) << reason.toStdString();
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil([&ann] { return !ann.Running(); }, 15000)) << ann.Trace();
    EXPECT_EQ(ann.Ended(), QStringLiteral("ended with code 0")) << ann.Trace();
}
