// Two client processes at the sample table through corvale-localserver: Ann
// switches the sample's pen with its key and drags across the board where
// no token lies; her script draws a red freehand stroke, and Bob's board
// shows it along her path. Ctrl+Z on her board takes it back on both.
// Pictures of the windows stay with the test's output.
#include "C_TBoardOnScreen.h"
#include "C_TMeetingFixture.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"

#include <QImage>
#include <QPoint>
#include <QPointF>

#include <gtest/gtest.h>

#include <vector>

namespace {

using PenStroke = C_TMeetingFixture;

TEST_F(PenStroke, AStrokeDrawnOnOneBoardShowsOnTheOther)
{
    ASSERT_TRUE(SeatAnnAndBob());

    // Both boards show the four tokens at the same places.
    const QImage annTable = PictureWithTokens(*m_ann, 4);
    const QImage bobTable = PictureWithTokens(*m_bob, 4);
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

    ASSERT_TRUE(m_ann->PressIn(QStringLiteral("corvale"), QStringLiteral("p"))) << m_ann->Trace();
    ASSERT_TRUE(m_ann->WaitFor(QStringLiteral("Sample > pen on"))) << m_ann->Output().toStdString();
    ASSERT_TRUE(m_ann->Drag(annBoard.At(start), annBoard.At(end))) << m_ann->Trace();
    ASSERT_TRUE(m_ann->WaitFor(QStringLiteral("Sample > stroke "))) << m_ann->Output().toStdString();
    ASSERT_TRUE(m_ann->WaitFor(QStringLiteral(" drawn"))) << m_ann->Output().toStdString();

    // Bob's board draws the stroke along most of the path; the pen's first
    // and last steps may fall short of its ends.
    QImage bobAfter;
    int red = 0;
    C_TLoopbackPeer::WaitUntil(
        [&] {
            bobAfter = m_bob->Picture(QStringLiteral("corvale"));
            red = C_TBoardOnScreen::RedAlong(bobAfter, bobBoard.At(start), bobBoard.At(end), kSamples);
            return red >= kSamples * 2 / 3;
        },
        kMeetingWaitMs);
    Keep(annTable, QStringLiteral("pen-ann-before.png"));
    Keep(bobAfter, QStringLiteral("pen-bob-after.png"));
    Keep(m_ann->Picture(QStringLiteral("corvale")), QStringLiteral("pen-ann-after.png"));
    ASSERT_GE(red, kSamples * 2 / 3) << "Bob's board:\n"
                                     << m_bob->Output().toStdString() << "\nAnn's board:\n"
                                     << m_ann->Output().toStdString();

    // The undo takes the stroke back on Ann's board and, through the relay,
    // on Bob's: no red is left along the path on either.
    ASSERT_TRUE(m_ann->PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+z"))) << m_ann->Trace();
    ASSERT_TRUE(m_ann->WaitFor(QStringLiteral("Sample > undo true"))) << m_ann->Output().toStdString();
    QImage annUndone;
    QImage bobUndone;
    int annRed = -1;
    int bobRed = -1;
    C_TLoopbackPeer::WaitUntil(
        [&] {
            annUndone = m_ann->Picture(QStringLiteral("corvale"));
            bobUndone = m_bob->Picture(QStringLiteral("corvale"));
            annRed = C_TBoardOnScreen::RedAlong(annUndone, annBoard.At(start), annBoard.At(end), kSamples);
            bobRed = C_TBoardOnScreen::RedAlong(bobUndone, bobBoard.At(start), bobBoard.At(end), kSamples);
            return annRed == 0 && bobRed == 0;
        },
        kMeetingWaitMs);
    Keep(annUndone, QStringLiteral("pen-ann-undone.png"));
    Keep(bobUndone, QStringLiteral("pen-bob-undone.png"));
    EXPECT_EQ(annRed, 0) << m_ann->Output().toStdString();
    EXPECT_EQ(bobRed, 0) << m_bob->Output().toStdString();
    ExpectBothWellAndRunning();
}

} // namespace
