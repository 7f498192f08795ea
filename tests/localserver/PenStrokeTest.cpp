// Two client processes at the sample table through corvale-localserver: Ann
// switches the sample's pen with its key and drags across the board where
// no token lies; her script draws a red freehand stroke, and Bob's board
// shows it along her path. Ctrl+Z on her board takes it back on both.
// Pictures of the windows stay with the test's output.
#include "C_TBoardOnScreen.h"
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QImage>
#include <QPoint>
#include <QPointF>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(PenStroke, AStrokeDrawnOnOneBoardShowsOnTheOther)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    QString reason;
    TempFolder data;
    LocalServerProcess server;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    std::unique_ptr<SeatedClient> ann;
    std::unique_ptr<SeatedClient> bob;
    ASSERT_TRUE(SeatAnnAndBob(server, ann, bob));

    // Both boards show the four tokens at the same places.
    const QImage annTable = PictureWithTokens(*ann, 4);
    const QImage bobTable = PictureWithTokens(*bob, 4);
    const std::vector<S_TTokenSpot> annTokens = TokensIn(annTable);
    const std::vector<S_TTokenSpot> bobTokens = TokensIn(bobTable);
    ASSERT_EQ(annTokens.size(), 4u) << Describe(annTokens);
    ASSERT_EQ(bobTokens.size(), 4u) << Describe(bobTokens);
    const C_TBoardOnScreen annBoard(Extreme(annTokens, false, 1, 0), Extreme(annTokens, false, -1, 0));
    const C_TBoardOnScreen bobBoard(Extreme(bobTokens, false, 1, 0), Extreme(bobTokens, false, -1, 0));

    // A path across the board between the tokens of the west and the south.
    const QPointF start(-200, 90);
    const QPointF end(160, 100);
    constexpr int kSamples = 40;
    ASSERT_EQ(C_TBoardOnScreen::RedAlong(bobTable, bobBoard.At(start), bobBoard.At(end), kSamples), 0);

    ASSERT_TRUE(ann->PressIn(QStringLiteral("corvale"), QStringLiteral("p"))) << ann->Trace();
    ASSERT_TRUE(ann->WaitFor(QStringLiteral("Sample > pen on"))) << ann->Output().toStdString();
    ASSERT_TRUE(ann->Drag(annBoard.At(start), annBoard.At(end))) << ann->Trace();
    ASSERT_TRUE(ann->WaitFor(QStringLiteral("Sample > stroke "))) << ann->Output().toStdString();
    ASSERT_TRUE(ann->WaitFor(QStringLiteral(" drawn"))) << ann->Output().toStdString();

    // Bob's board draws the stroke along most of the path; the pen's first
    // and last steps may fall short of its ends.
    QImage bobAfter;
    int red = 0;
    C_TLoopbackPeer::WaitUntil(
        [&] {
            bobAfter = bob->Picture(QStringLiteral("corvale"));
            red = C_TBoardOnScreen::RedAlong(bobAfter, bobBoard.At(start), bobBoard.At(end), kSamples);
            return red >= kSamples * 2 / 3;
        },
        kMeetingWaitMs);
    Keep(annTable, QStringLiteral("pen-ann-before.png"));
    Keep(bobAfter, QStringLiteral("pen-bob-after.png"));
    Keep(ann->Picture(QStringLiteral("corvale")), QStringLiteral("pen-ann-after.png"));
    ASSERT_GE(red, kSamples * 2 / 3) << "Bob's board:\n"
                                     << bob->Output().toStdString() << "\nAnn's board:\n"
                                     << ann->Output().toStdString();

    // The undo takes the stroke back on Ann's board and, through the relay,
    // on Bob's: no red is left along the path on either.
    ASSERT_TRUE(ann->PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+z"))) << ann->Trace();
    ASSERT_TRUE(ann->WaitFor(QStringLiteral("Sample > undo true"))) << ann->Output().toStdString();
    QImage annUndone;
    QImage bobUndone;
    int annRed = -1;
    int bobRed = -1;
    C_TLoopbackPeer::WaitUntil(
        [&] {
            annUndone = ann->Picture(QStringLiteral("corvale"));
            bobUndone = bob->Picture(QStringLiteral("corvale"));
            annRed = C_TBoardOnScreen::RedAlong(annUndone, annBoard.At(start), annBoard.At(end), kSamples);
            bobRed = C_TBoardOnScreen::RedAlong(bobUndone, bobBoard.At(start), bobBoard.At(end), kSamples);
            return annRed == 0 && bobRed == 0;
        },
        kMeetingWaitMs);
    Keep(annUndone, QStringLiteral("pen-ann-undone.png"));
    Keep(bobUndone, QStringLiteral("pen-bob-undone.png"));
    EXPECT_EQ(annRed, 0) << ann->Output().toStdString();
    EXPECT_EQ(bobRed, 0) << bob->Output().toStdString();
    EXPECT_TRUE(UnexplainedErrors(ann->Output()).isEmpty())
        << UnexplainedErrors(ann->Output()).join('\n').toStdString();
    EXPECT_TRUE(UnexplainedErrors(bob->Output()).isEmpty())
        << UnexplainedErrors(bob->Output()).join('\n').toStdString();
    EXPECT_TRUE(ann->Running());
    EXPECT_TRUE(bob->Running());
}

} // namespace
