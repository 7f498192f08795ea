// The window's close button at a sample table asks what the table's door
// asks in that room: in a room that keeps saves whether to save before
// leaving, Cancel keeping the participant at the table; in a permanent room
// only whether to leave. Outside a room the close button ends the client.
#include "C_TMeetingFixture.h"
#include "Meeting.h"
#include "SeatedClient.h"
#include "WindowClose.h"

#include "support/C_TLoopbackPeer.h"

#include <gtest/gtest.h>

namespace {

const QString kCloseJoinPanel = QStringLiteral("UI Vorlequin > join panel shown");
const QString kCloseSaveOffered = QStringLiteral("Sample > leaving asked, save offered");
// The question of a permanent room; the line ends there.
const QString kCloseLeaveAsked = QStringLiteral("Sample > leaving asked\n");

using TableClose = C_TMeetingFixture;

TEST_F(TableClose, TheCloseButtonAtATableAsksWhatTheDoorAsksAndOutsideARoomEndsTheClient)
{
    SeatedClient ann(QStringLiteral("ann-close"));
    ASSERT_TRUE(Enter(ann, m_server, QStringLiteral("ann@corvale.local"), QStringLiteral("CABINET5")));
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();
    ASSERT_TRUE(ann.Place(0, 0));
    const std::vector<S_TTokenSpot> placed = TokensIn(PictureWithTokens(ann, 4));
    ASSERT_EQ(placed.size(), 4u) << Describe(placed);
    const QPoint east = Extreme(placed, false, 1, 0);
    ASSERT_TRUE(ann.Drag(east, east + QPoint(40, 80)));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > token east dropped"))) << ann.Trace();
    const unsigned long cabinet = ann.Window(QStringLiteral("corvale - Cabinet"));
    ASSERT_NE(cabinet, 0UL) << ann.Trace();
    const int joinPanels = ann.Count(kCloseJoinPanel);
    QString reason;

    // In a room that keeps saves: the save is offered, and Cancel stays.
    ASSERT_TRUE(AskWindowToClose(cabinet, &reason)) << reason.toStdString();
    ASSERT_TRUE(ann.WaitFor(kCloseSaveOffered, 1, kWindowReactionMs)) << ann.Trace();
    ASSERT_TRUE(ann.PressIn(kLeaveQuestion, QStringLiteral("Escape"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > staying in the room"))) << ann.Trace();
    EXPECT_EQ(ann.Count(kCloseJoinPanel), joinPanels) << ann.Trace();
    EXPECT_EQ(ann.Count(QStringLiteral("Sample > leaving the room")), 0) << ann.Trace();

    // Closed again, Yes: "Save and Export", whose Return saves the meeting
    // before she leaves.
    ASSERT_TRUE(AskWindowToClose(cabinet, &reason)) << reason.toStdString();
    ASSERT_TRUE(ann.WaitFor(kCloseSaveOffered, 2, kWindowReactionMs)) << ann.Trace();
    ASSERT_TRUE(ann.PressIn(kLeaveQuestion, QStringLiteral("Return"))) << ann.Trace();
    ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale - Save and Export"), QStringLiteral("Return"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > save answered true"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(kCloseJoinPanel, joinPanels + 1, kMeetingWaitMs)) << ann.Trace();

    // In a permanent room the question is only whether to leave.
    ASSERT_TRUE(ann.Raise() && ann.Press(QStringLiteral("ctrl+a"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitAfter(
        kSessionStarted, [&] { return static_cast<bool>(ann.TypeCode(QStringLiteral("SALON1"))); }, kMeetingWaitMs))
        << ann.Trace();
    const unsigned long salon = ann.Window(QStringLiteral("corvale - Salon"));
    ASSERT_NE(salon, 0UL) << ann.Trace();
    ASSERT_TRUE(AskWindowToClose(salon, &reason)) << reason.toStdString();
    ASSERT_TRUE(ann.WaitFor(kCloseLeaveAsked, 1, kWindowReactionMs)) << ann.Trace();
    EXPECT_EQ(ann.Count(kCloseJoinPanel), joinPanels + 1) << ann.Trace();
    ASSERT_TRUE(ann.PressIn(kLeaveQuestion, QStringLiteral("Return"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(kCloseJoinPanel, joinPanels + 2, kMeetingWaitMs)) << ann.Trace();
    EXPECT_EQ(ann.Count(kCloseSaveOffered), 2) << ann.Trace();

    // Out of a room, the close button ends the client.
    ASSERT_TRUE(AskWindowToClose(ann.Window(QStringLiteral("corvale")), &reason)) << reason.toStdString();
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil([&ann] { return !ann.Running(); }, kWindowReactionMs)) << ann.Trace();
    EXPECT_EQ(ann.Ended(), QStringLiteral("ended with code 0")) << ann.Trace();
    EXPECT_EQ(UnexplainedErrors(ann.Output()).join(QLatin1Char('\n')).toStdString(), "") << ann.Trace();
}

} // namespace
