// Two client processes at the sample table through corvale-localserver: Ann
// drags a token, switches the pen on, draws the session's first stroke and
// switches it off. Ctrl+Z takes the newest change back, the stroke, and
// leaves the dragged token where it lies; the board keeps one step, so a
// second Ctrl+Z has nothing left. Ctrl+Y makes the stroke again, and after
// that redo Ctrl+Z takes it back once more. Bob's board shows every step as
// Ann's does. Pictures of the windows stay with the test's output.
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

using UndoSteps = C_TMeetingFixture;

TEST_F(UndoSteps, TheNewestChangeIsUndoneAndRedoneOnBothBoards)
{
    ASSERT_TRUE(SeatAnnAndBob());
    const std::vector<S_TTokenSpot> before = TokensIn(PictureWithTokens(*m_ann, 4));
    const std::vector<S_TTokenSpot> bobBefore = TokensIn(PictureWithTokens(*m_bob, 4));
    ASSERT_EQ(before.size(), 4u) << Describe(before);
    ASSERT_EQ(bobBefore.size(), 4u) << Describe(bobBefore);
    const C_TBoardOnScreen annBoard(Extreme(before, false, 1, 0), Extreme(before, false, -1, 0));
    const C_TBoardOnScreen bobBoard(Extreme(bobBefore, false, 1, 0), Extreme(bobBefore, false, -1, 0));

    // The drag: "east" up and to the right, clear of the stroke's path.
    QPoint eastStart;
    ASSERT_TRUE(LoggedPlace(m_ann->Output(), QStringLiteral("east"), QStringLiteral("placed"), &eastStart, nullptr));
    const QPoint east = Extreme(before, false, 1, 0);
    ASSERT_TRUE(m_ann->Drag(east, east + QPoint(qRound(64 * annBoard.Scale()), qRound(-96 * annBoard.Scale()))))
        << m_ann->Trace();
    ASSERT_TRUE(m_ann->WaitFor(QStringLiteral("Sample > token east dropped"))) << m_ann->Output().toStdString();
    QPoint dropped;
    ASSERT_TRUE(LoggedPlace(m_ann->Output(), QStringLiteral("east"), QStringLiteral("dropped"), &dropped, nullptr));
    ASSERT_NE(dropped, eastStart);
    const QString bobSeesMoved =
        QStringLiteral("Sample > token east updated at %1, %2").arg(dropped.x()).arg(dropped.y());
    ASSERT_TRUE(m_bob->WaitFor(bobSeesMoved)) << m_bob->Output().toStdString();
    std::vector<S_TTokenSpot> moved;
    C_TLoopbackPeer::WaitUntil(
        [&] {
            moved = TokensIn(m_ann->Picture(QStringLiteral("corvale")));
            return moved.size() == 4 && !SameTokens(before, moved, 4);
        },
        kMeetingWaitMs);
    ASSERT_FALSE(SameTokens(before, moved, 4)) << Describe(moved);

    // The stroke: the pen on, a path between the tokens, the pen off.
    const QPointF start(-200, 90);
    const QPointF end(160, 100);
    constexpr int kSamples = 40;
    ASSERT_TRUE(m_ann->PressIn(QStringLiteral("corvale"), QStringLiteral("p"))) << m_ann->Trace();
    ASSERT_TRUE(m_ann->WaitFor(QStringLiteral("Sample > pen on"))) << m_ann->Output().toStdString();
    ASSERT_TRUE(m_ann->Drag(annBoard.At(start), annBoard.At(end))) << m_ann->Trace();
    ASSERT_TRUE(m_ann->WaitFor(QStringLiteral(" drawn"))) << m_ann->Output().toStdString();
    ASSERT_TRUE(m_ann->PressIn(QStringLiteral("corvale"), QStringLiteral("p"))) << m_ann->Trace();
    ASSERT_TRUE(m_ann->WaitFor(QStringLiteral("Sample > pen off"))) << m_ann->Output().toStdString();

    // Both boards show the tokens as expected and the stroke or no red on
    // its path; each window's picture is kept.
    const auto bothBoardsShow = [&](const std::vector<S_TTokenSpot>& tokens, bool stroke, const QString& step) {
        QImage annPicture;
        QImage bobPicture;
        int annRed = -1;
        int bobRed = -1;
        const auto shows = [&](int red) { return stroke ? red >= kSamples * 2 / 3 : red == 0; };
        // The stroke's red reads as one more red token: the tokens are
        // compared on the pictures without it.
        const auto sameTokens = [&](const QImage& picture) {
            return stroke || SameTokens(tokens, TokensIn(picture), 4);
        };
        // Plain pictures: a picture that waits for four tokens would wait its
        // whole bound on a board that shows the stroke, and the step's bound
        // would pass before the other board's next picture is taken.
        C_TLoopbackPeer::WaitUntil(
            [&] {
                annPicture = m_ann->Picture(QStringLiteral("corvale"));
                bobPicture = m_bob->Picture(QStringLiteral("corvale"));
                annRed = C_TBoardOnScreen::RedAlong(annPicture, annBoard.At(start), annBoard.At(end), kSamples);
                bobRed = C_TBoardOnScreen::RedAlong(bobPicture, bobBoard.At(start), bobBoard.At(end), kSamples);
                return sameTokens(annPicture) && sameTokens(bobPicture) && shows(annRed) && shows(bobRed);
            },
            kMeetingWaitMs);
        Keep(annPicture, QStringLiteral("undo-steps-") + step + QStringLiteral("-ann.png"));
        Keep(bobPicture, QStringLiteral("undo-steps-") + step + QStringLiteral("-bob.png"));
        EXPECT_TRUE(sameTokens(annPicture))
            << step.toStdString() << ": " << Describe(tokens) << "/ " << Describe(TokensIn(annPicture));
        EXPECT_TRUE(sameTokens(bobPicture))
            << step.toStdString() << ": " << Describe(tokens) << "/ " << Describe(TokensIn(bobPicture));
        EXPECT_TRUE(shows(annRed)) << step.toStdString() << ": ann's red " << annRed;
        EXPECT_TRUE(shows(bobRed)) << step.toStdString() << ": bob's red " << bobRed;
    };
    bothBoardsShow(moved, true, QStringLiteral("drawn"));

    const auto press = [&](const char* key, const char* line, int count) {
        const QString text = QString::fromLatin1(line);
        const int seen = m_ann->Count(text);
        EXPECT_EQ(seen, count - 1) << line;
        if (!m_ann->PressIn(QStringLiteral("corvale"), QString::fromLatin1(key)))
            return ::testing::AssertionFailure() << m_ann->Trace();
        if (!m_ann->WaitFor(text, seen + 1))
            return ::testing::AssertionFailure() << key << " gave no " << line << "\n" << m_ann->Output().toStdString();
        return ::testing::AssertionSuccess();
    };

    // The newest step is the stroke; the drag before it stays done.
    ASSERT_TRUE(press("ctrl+z", "Sample > undo true", 1));
    bothBoardsShow(moved, false, QStringLiteral("stroke-undone"));
    ASSERT_TRUE(press("ctrl+z", "Sample > undo false", 1));
    bothBoardsShow(moved, false, QStringLiteral("nothing-older"));

    // Forward again, then back once more after the redo.
    ASSERT_TRUE(press("ctrl+y", "Sample > redo true", 1));
    bothBoardsShow(moved, true, QStringLiteral("stroke-redone"));
    ASSERT_TRUE(press("ctrl+shift+z", "Sample > redo false", 1));
    ASSERT_TRUE(press("ctrl+z", "Sample > undo true", 2));
    bothBoardsShow(moved, false, QStringLiteral("stroke-undone-again"));

    ExpectBothWellAndRunning();
}

} // namespace
