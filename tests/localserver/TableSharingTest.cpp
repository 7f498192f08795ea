// Client processes, each with a user folder of its own, share the sample
// table through corvale-localserver: they sign in through their panels, join
// the room "Salon" by its code and run the sample package, whose script
// writes what it does to each client's log. One participant drags a token
// and clicks another with the pointer; the other's script hears both, both
// boards show the same, and a participant who comes later finds the table as
// it stands; an undo of a drag puts the token back on every board, and a redo
// moves it again. Pictures of the windows stay with the test's output.
#include "C_TMeetingFixture.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using TableSharing = C_TMeetingFixture;

TEST_F(TableSharing, ADragAndAClickOnOneBoardReachTheOthersAndALateJoiner)
{
    auto ann = std::make_unique<SeatedClient>(QStringLiteral("ann"));
    ASSERT_TRUE(Enter(*ann, m_server, QStringLiteral("ann@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(ann->WaitFor(kSessionStarted)) << ann->Output().toStdString();
    auto bob = std::make_unique<SeatedClient>(QStringLiteral("bob"));
    ASSERT_TRUE(Enter(*bob, m_server, QStringLiteral("bob@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(bob->WaitFor(kSessionStarted)) << bob->Output().toStdString();

    // The creator's script placed the tokens and says where her board shows
    // them; both windows show their table page.
    for (const char* token : {"north", "east", "south", "west"})
        EXPECT_TRUE(ann->Output().contains(QStringLiteral("Sample > token %1 shown at").arg(QLatin1String(token))))
            << token;
    ASSERT_TRUE(ann->Place(0, 0));
    ASSERT_TRUE(bob->Place(0, 0));
    const QImage annTable = PictureWithTokens(*ann, 4);
    const QImage bobTable = PictureWithTokens(*bob, 4);
    Keep(annTable, QStringLiteral("table-ann.png"));
    Keep(bobTable, QStringLiteral("table-bob.png"));
    EXPECT_EQ(annTable.size(), bobTable.size());
    EXPECT_TRUE(ann->Running());
    EXPECT_TRUE(bob->Running());
    // The room's servers name the room: each newcomer refreshes its
    // backend record.
    EXPECT_GE(m_server.CountLines(QStringLiteral("/api/rooms/get -> 200")), 1);
    EXPECT_EQ(m_server.CountLines(QStringLiteral("/api/rooms/get -> 404")), 0);

    // Each board draws the four tokens where the creator's script placed
    // them: the same picture on both, and one shift between where Ann's
    // script says a token shows and where her window shows it.
    const std::vector<S_TTokenSpot> before = TokensIn(annTable);
    ASSERT_EQ(before.size(), 4u) << Describe(before);
    EXPECT_TRUE(SameTokens(before, TokensIn(bobTable), 4)) << Describe(before) << "/ " << Describe(TokensIn(bobTable));
    const struct
    {
        const char* name;
        bool red;
        int dx;
        int dy;
    } tokens[] = {{"north", true, 0, -1}, {"south", true, 0, 1}, {"east", false, 1, 0}, {"west", false, -1, 0}};
    QPoint shift;
    QPoint onScreen[4];
    for (size_t i = 0; i < std::size(tokens); ++i) {
        SCOPED_TRACE(tokens[i].name);
        onScreen[i] = Extreme(before, tokens[i].red, tokens[i].dx, tokens[i].dy);
        QPoint shown;
        ASSERT_TRUE(
            LoggedPlace(ann->Output(), QLatin1String(tokens[i].name), QStringLiteral("shown"), &shown, nullptr));
        if (i == 0)
            shift = onScreen[i] - shown;
        EXPECT_LE((onScreen[i] - shown - shift).manhattanLength(), 4) << Describe(before);
    }
    const QPoint north = onScreen[0];
    const QPoint east = onScreen[2];
    const QPoint west = onScreen[3];

    // Ann drags "east" towards the board's lower right corner, then clicks
    // "north", which switches to its other picture.
    QPoint eastStart;
    ASSERT_TRUE(LoggedPlace(ann->Output(), QStringLiteral("east"), QStringLiteral("placed"), &eastStart, nullptr));
    const double scale = (east.x() - west.x()) / 256.0;
    const QPoint dropAt = east + QPoint(qRound(64 * scale), qRound(160 * scale));
    ASSERT_TRUE(ann->Drag(east, dropAt));
    ASSERT_TRUE(ann->WaitFor(QStringLiteral("Sample > token east dropped"))) << ann->Output().toStdString();
    QPoint dropped;
    ASSERT_TRUE(LoggedPlace(ann->Output(), QStringLiteral("east"), QStringLiteral("dropped"), &dropped, nullptr));
    EXPECT_NEAR(dropped.x() - eastStart.x(), 64, 8);
    EXPECT_NEAR(dropped.y() - eastStart.y(), 160, 8);
    ASSERT_TRUE(ann->Click(north));
    ASSERT_TRUE(ann->WaitFor(QStringLiteral("Sample > token north switched"))) << ann->Output().toStdString();

    // Bob's table holds the new place and picture, and his script heard of
    // both through the tokens' updates.
    const QString movedLine =
        QStringLiteral("Sample > token east updated at %1, %2 image 1").arg(dropped.x()).arg(dropped.y());
    const QString switchedLine = QStringLiteral("Sample > token north updated at -96, -160 image 1");
    EXPECT_TRUE(bob->WaitFor(movedLine)) << bob->Output().toStdString();
    EXPECT_TRUE(bob->WaitFor(switchedLine)) << bob->Output().toStdString();

    // Both boards show it: one red token left, "east" at its new place.
    const QImage annAfter = PictureWithTokens(*ann, 4);
    QImage bobAfter;
    C_TLoopbackPeer::WaitUntil(
        [&] {
            bobAfter = bob->Picture(QStringLiteral("corvale"));
            return SameTokens(TokensIn(annAfter), TokensIn(bobAfter), 4);
        },
        kMeetingWaitMs);
    Keep(annAfter, QStringLiteral("table-ann-after.png"));
    Keep(bobAfter, QStringLiteral("table-bob-after.png"));
    const std::vector<S_TTokenSpot> after = TokensIn(annAfter);
    EXPECT_TRUE(SameTokens(after, TokensIn(bobAfter), 4)) << Describe(after) << "/ " << Describe(TokensIn(bobAfter));
    EXPECT_EQ(std::count_if(after.begin(), after.end(), [](const S_TTokenSpot& spot) { return spot.red; }), 1)
        << Describe(after);
    const QPoint eastNow =
        east + QPoint(qRound((dropped.x() - eastStart.x()) * scale), qRound((dropped.y() - eastStart.y()) * scale));
    EXPECT_TRUE(std::any_of(after.begin(), after.end(), [&](const S_TTokenSpot& spot) {
        return !spot.red && (spot.centre - eastNow).manhattanLength() <= 8;
    })) << Describe(after);

    // Cleo comes later and finds the table as it stands.
    auto cleo = std::make_unique<SeatedClient>(QStringLiteral("cleo"));
    ASSERT_TRUE(Enter(*cleo, m_server, QStringLiteral("cleo@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(cleo->WaitFor(kSessionStarted)) << cleo->Output().toStdString();
    ASSERT_TRUE(cleo->Place(0, 0));
    QImage cleoTable;
    C_TLoopbackPeer::WaitUntil(
        [&] {
            cleoTable = cleo->Picture(QStringLiteral("corvale"));
            return SameTokens(after, TokensIn(cleoTable), 4);
        },
        kMeetingWaitMs);
    Keep(cleoTable, QStringLiteral("table-cleo.png"));
    EXPECT_TRUE(SameTokens(after, TokensIn(cleoTable), 4)) << Describe(after) << "/ " << Describe(TokensIn(cleoTable));
    // Her script met each token as it stands, not as it was placed.
    for (const QString& line :
         {QStringLiteral("Sample > token east created at %1, %2 image 1").arg(dropped.x()).arg(dropped.y()),
          QStringLiteral("Sample > token north created at -96, -160 image 1")})
        EXPECT_TRUE(cleo->Output().contains(line)) << line.toStdString() << "\n" << cleo->Output().toStdString();
    EXPECT_TRUE(ann->Running());
    EXPECT_TRUE(bob->Running());
    EXPECT_TRUE(cleo->Running());
}

// A drag is one step of the table's history: Ctrl+Z on Ann's board takes the
// token back to where she took it, Ctrl+Y moves it again to where she dropped
// it, and Bob's board follows each step. Ctrl+Shift+Z redoes as Ctrl+Y does.
TEST_F(TableSharing, UndoAndRedoOfADragReachEveryBoard)
{
    ASSERT_TRUE(SeatAnnAndBob());
    const std::vector<S_TTokenSpot> before = TokensIn(PictureWithTokens(*m_ann, 4));
    ASSERT_EQ(before.size(), 4u) << Describe(before);
    const QPoint east = Extreme(before, false, 1, 0);
    const QPoint west = Extreme(before, false, -1, 0);

    QPoint eastStart;
    ASSERT_TRUE(LoggedPlace(m_ann->Output(), QStringLiteral("east"), QStringLiteral("placed"), &eastStart, nullptr));
    const double scale = (east.x() - west.x()) / 256.0;
    ASSERT_TRUE(m_ann->Drag(east, east + QPoint(qRound(64 * scale), qRound(160 * scale))));
    ASSERT_TRUE(m_ann->WaitFor(QStringLiteral("Sample > token east dropped"))) << m_ann->Output().toStdString();
    QPoint dropped;
    ASSERT_TRUE(LoggedPlace(m_ann->Output(), QStringLiteral("east"), QStringLiteral("dropped"), &dropped, nullptr));
    ASSERT_NE(dropped, eastStart);
    ASSERT_TRUE(
        m_bob->WaitFor(QStringLiteral("Sample > token east updated at %1, %2").arg(dropped.x()).arg(dropped.y())))
        << m_bob->Output().toStdString();

    // The board as the drag left it, which the redo brings back.
    std::vector<S_TTokenSpot> moved;
    C_TLoopbackPeer::WaitUntil(
        [&] {
            moved = TokensIn(m_ann->Picture(QStringLiteral("corvale")));
            return moved.size() == 4 && !SameTokens(before, moved, 4);
        },
        kMeetingWaitMs);
    ASSERT_EQ(moved.size(), 4u) << Describe(moved);
    ASSERT_FALSE(SameTokens(before, moved, 4)) << Describe(moved);

    // Both boards show the tokens as expected, each window's picture kept.
    const auto bothBoardsShow = [&](const std::vector<S_TTokenSpot>& expected, const QString& step) {
        QImage annBoard;
        QImage bobBoard;
        C_TLoopbackPeer::WaitUntil(
            [&] {
                annBoard = m_ann->Picture(QStringLiteral("corvale"));
                bobBoard = m_bob->Picture(QStringLiteral("corvale"));
                return SameTokens(expected, TokensIn(annBoard), 4) && SameTokens(expected, TokensIn(bobBoard), 4);
            },
            kMeetingWaitMs);
        Keep(annBoard, step + QStringLiteral("-ann.png"));
        Keep(bobBoard, step + QStringLiteral("-bob.png"));
        EXPECT_TRUE(SameTokens(expected, TokensIn(annBoard), 4))
            << step.toStdString() << ": " << Describe(expected) << "/ " << Describe(TokensIn(annBoard));
        EXPECT_TRUE(SameTokens(expected, TokensIn(bobBoard), 4))
            << step.toStdString() << ": " << Describe(expected) << "/ " << Describe(TokensIn(bobBoard));
    };

    ASSERT_TRUE(m_ann->PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+z"))) << m_ann->Trace();
    ASSERT_TRUE(m_ann->WaitFor(QStringLiteral("Sample > undo true"))) << m_ann->Output().toStdString();
    bothBoardsShow(before, QStringLiteral("undo"));

    ASSERT_TRUE(m_ann->PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+y"))) << m_ann->Trace();
    ASSERT_TRUE(m_ann->WaitFor(QStringLiteral("Sample > redo true"))) << m_ann->Output().toStdString();
    bothBoardsShow(moved, QStringLiteral("redo"));

    ASSERT_TRUE(m_ann->WaitAfter(QStringLiteral("Sample > undo true"), [&] {
        return m_ann->PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+z"));
    })) << m_ann->Trace();
    bothBoardsShow(before, QStringLiteral("undo-again"));
    ASSERT_TRUE(m_ann->WaitAfter(QStringLiteral("Sample > redo true"), [&] {
        return m_ann->PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+shift+z"));
    })) << m_ann->Trace();
    bothBoardsShow(moved, QStringLiteral("redo-again"));
    // Nothing is left to redo.
    ASSERT_TRUE(m_ann->PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+y"))) << m_ann->Trace();
    EXPECT_TRUE(m_ann->WaitFor(QStringLiteral("Sample > redo false"))) << m_ann->Output().toStdString();
    EXPECT_TRUE(m_ann->Running());
    EXPECT_TRUE(m_bob->Running());
}

} // namespace
