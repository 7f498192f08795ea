// Where the sample table lays what its participants paste, and what a view
// keeps in sight: three people paste documents at the same moments, one of
// them zoomed in and moved away first, and every stack takes a place of its
// own beside the board, the same on every table; a place freed by a removal
// is the next one taken. A view zoomed out as far as the wheel goes and
// moved far away, then zoomed in again elsewhere, still shows the board.
#include "C_TMeetingFixture.h"
#include "ClipboardLink.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"
#include "support/TempFolder.h"

#include <QColor>
#include <QImage>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The places of the stacks a table holds, in the table's coordinates, by
// document: each table logs where the first page of every document lies.
QMap<QString, QPoint> StacksOnTable(const QString& output)
{
    QMap<QString, QPoint> stacks;
    auto it = QRegularExpression(QStringLiteral("Sample > viewer page 1 of document (\\d+) at (-?\\d+), (-?\\d+)\\n"))
                  .globalMatch(output);
    while (it.hasNext()) {
        const QRegularExpressionMatch found = it.next();
        stacks.insert(found.captured(1), QPoint(found.captured(2).toInt(), found.captured(3).toInt()));
    }
    // A removed document leaves the table.
    auto removed =
        QRegularExpression(QStringLiteral("Sample > viewer page 1 of document (\\d+) removed")).globalMatch(output);
    while (removed.hasNext())
        stacks.remove(removed.next().captured(1));
    return stacks;
}

std::string Describe(const QMap<QString, QPoint>& stacks)
{
    std::string text;
    for (auto it = stacks.constBegin(); it != stacks.constEnd(); ++it)
        text += it.key().toStdString() + " at " + std::to_string(it.value().x()) + ", " + std::to_string(it.value().y())
                + "; ";
    return text;
}

// The board's middle in a window's picture: 96 right of the north token
// and 160 below it.
bool BoardMiddle(SeatedClient& who, QPoint* middle)
{
    const std::vector<S_TTokenSpot> tokens = TokensIn(PictureWithTokens(who, 4));
    if (tokens.size() != 4U)
        return false;
    *middle = Extreme(tokens, true, 0, -1) + QPoint(96, 160);
    return true;
}

// A stack's pages fit in 120 pixels of the table's each way at most: two
// stacks closer than that lie on each other.
constexpr int kStackSide = 120;
// The board, 512 pixels square, centred on the table's origin.
constexpr int kBoardHalf = 256;

class StackPlaces : public C_TMeetingFixture
{
protected:
    StackPlaces()
        : C_TMeetingFixture(kPasteTools)
    {
    }
};

TEST_F(StackPlaces, ThreePeoplesDocumentsEachTakeAPlaceOfTheirOwnTheSameOnEveryTable)
{
    TempFolder documents;
    const QString pdf = documents.File(QStringLiteral("minutes.pdf"));
    ASSERT_TRUE(WritePdf(pdf, 2));

    SeatedClient ann(QStringLiteral("ann-places"));
    SeatedClient bob(QStringLiteral("bob-places"));
    SeatedClient cleo(QStringLiteral("cleo-places"));
    std::vector<SeatedClient*> people = {&ann, &bob, &cleo};
    for (SeatedClient* who : people) {
        ASSERT_TRUE(Enter(*who, m_server, who->Name().section('-', 0, 0) + QStringLiteral("@corvale.local"),
                          QStringLiteral("SALON1")));
        ASSERT_TRUE(who->WaitFor(kSessionStarted)) << who->Trace();
        ASSERT_TRUE(who->Place(0, 0));
    }
    std::vector<QPoint> bare;
    for (SeatedClient* who : people) {
        QPoint middle;
        ASSERT_TRUE(BoardMiddle(*who, &middle)) << who->Trace();
        // A bare place of the board, below its middle and clear of the
        // tokens: a click there gives the board the keyboard.
        bare.push_back(middle + QPoint(0, 100));
    }

    // Bob zooms in around a place of the board's lower right and moves his
    // view by a drag: his own view, not the table, changes.
    ASSERT_TRUE(bob.Wheel(bare[1] + QPoint(200, 100), 3)) << bob.Trace();
    ASSERT_TRUE(bob.WaitFor(QStringLiteral("Sample > view zoom 1.95"))) << bob.Trace();
    ASSERT_TRUE(bob.Drag(bare[1] + QPoint(170, 70), bare[1] + QPoint(-130, -80))) << bob.Trace();
    ASSERT_TRUE(bob.WaitFor(QStringLiteral("Sample > view moved by"))) << bob.Trace();
    bare[1] += QPoint(-130, -80);

    // Two rounds: each person pastes one after the other as fast as the
    // keys go, before any document is converted.
    ClipboardLink clipboard;
    ASSERT_TRUE(clipboard.Hold(pdf));
    for (int round = 1; round <= 2; ++round) {
        for (size_t i = 0; i < people.size(); ++i)
            ASSERT_TRUE(people[i]->Click(bare[i])) << people[i]->Trace();
        for (SeatedClient* who : people)
            ASSERT_TRUE(who->PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+v"))) << who->Trace();
        for (SeatedClient* who : people)
            ASSERT_TRUE(who->WaitFor(QStringLiteral("complete with 2 pages"), round, 60000)) << who->Trace();
    }

    // Every table holds the six stacks, each where the others' tables have
    // it, beside the board, and no two on each other.
    QMap<QString, QPoint> stacks;
    const auto allSix = [&] {
        stacks = StacksOnTable(ann.Output());
        for (SeatedClient* who : people)
            if (StacksOnTable(who->Output()).size() != 6 || StacksOnTable(who->Output()) != stacks)
                return false;
        return true;
    };
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil(allSix, 60000))
        << "ann: " << Describe(StacksOnTable(ann.Output())) << "\nbob: " << Describe(StacksOnTable(bob.Output()))
        << "\ncleo: " << Describe(StacksOnTable(cleo.Output()));
    for (auto a = stacks.constBegin(); a != stacks.constEnd(); ++a) {
        const QPoint at = a.value();
        EXPECT_TRUE(std::abs(at.x()) > kBoardHalf && std::abs(at.x()) < kBoardHalf + 2 * kStackSide
                    && std::abs(at.y()) < kBoardHalf)
            << "document " << a.key().toStdString() << " lies away from the board at " << at.x() << ", " << at.y();
        for (auto b = a + 1; b != stacks.constEnd(); ++b) {
            const QPoint apart = b.value() - at;
            EXPECT_TRUE(std::abs(apart.x()) >= kStackSide || std::abs(apart.y()) >= kStackSide)
                << "documents " << a.key().toStdString() << " and " << b.key().toStdString()
                << " lie on each other: " << Describe(stacks);
        }
    }
    ASSERT_EQ(stacks.size(), 6) << Describe(stacks);

    // Cleo, at scale 1, takes ann's first document away with a right click
    // on its stack; bob's next paste takes the place it left.
    QPoint cleoMiddle;
    ASSERT_TRUE(BoardMiddle(cleo, &cleoMiddle)) << cleo.Trace();
    const QRegularExpressionMatch annsFirst =
        QRegularExpression(QStringLiteral("Sample > document (\\d+) stacked at")).match(ann.Output());
    ASSERT_TRUE(annsFirst.hasMatch()) << ann.Trace();
    const QString removed = annsFirst.captured(1);
    ASSERT_TRUE(stacks.contains(removed)) << removed.toStdString() << ": " << Describe(stacks);
    const QPoint freed = stacks.value(removed);
    ASSERT_TRUE(cleo.RightClick(cleoMiddle + freed)) << cleo.Trace();
    ASSERT_TRUE(cleo.WaitFor(QStringLiteral("Sample > document %1 removed with 2 pages").arg(removed))) << cleo.Trace();
    ASSERT_TRUE(bob.WaitFor(QStringLiteral("viewer page 2 of document %1 removed").arg(removed))) << bob.Trace();
    ASSERT_TRUE(bob.Click(bare[1])) << bob.Trace();
    ASSERT_TRUE(bob.PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+v"))) << bob.Trace();
    ASSERT_TRUE(bob.WaitFor(QStringLiteral("complete with 2 pages"), 3, 60000)) << bob.Trace();
    QMap<QString, QPoint> after;
    const bool taken = C_TLoopbackPeer::WaitUntil(
        [&] {
            after = StacksOnTable(ann.Output());
            for (SeatedClient* who : people)
                if (StacksOnTable(who->Output()) != after || after.size() != 6)
                    return false;
            return true;
        },
        60000);
    EXPECT_TRUE(taken) << "ann: " << Describe(after) << "\ncleo: " << Describe(StacksOnTable(cleo.Output()));
    QStringList bobs;
    auto stacked = QRegularExpression(QStringLiteral("Sample > document (\\d+) stacked at")).globalMatch(bob.Output());
    while (stacked.hasNext())
        bobs << stacked.next().captured(1);
    ASSERT_EQ(bobs.size(), 3) << bob.Trace();
    EXPECT_EQ(after.value(bobs.last()), freed) << Describe(after);

    // Ann, at scale 1, clicks one of bob's stacks: it turns, the next page on top.
    QPoint annMiddle;
    ASSERT_TRUE(BoardMiddle(ann, &annMiddle)) << ann.Trace();
    EXPECT_TRUE(ann.WaitAfter(
        QStringLiteral("Sample > document %1 turned, page 2 on top").arg(bobs.first()),
        [&] { return ann.Click(annMiddle + after.value(bobs.first())); }, kWindowReactionMs))
        << ann.Trace();
    for (SeatedClient* who : people)
        EXPECT_TRUE(UnexplainedErrors(who->Output()).isEmpty())
            << UnexplainedErrors(who->Output()).join('\n').toStdString();
}

// The board's two colours, a checker of beige.
const QColor kBoardLight(232, 220, 196);
const QColor kBoardDark(196, 176, 140);

// The board's pixels in the view, left of the side panel (PixelsNear
// samples one pixel in four).
int BoardPixels(const QImage& picture)
{
    const QImage view = picture.copy(0, 0, picture.width() - kSidePanelWidth, picture.height());
    return 4 * (PixelsNear(view, kBoardLight, -1, 12) + PixelsNear(view, kBoardDark, -1, 12));
}

// What of the table the view showed last, from the sample's log line.
bool LastView(const QString& output, QRect* shown, double* zoom)
{
    QRegularExpressionMatch last;
    auto it = QRegularExpression(QStringLiteral("Sample > view shows the table from (-?\\d+), (-?\\d+) to (-?\\d+), "
                                                "(-?\\d+) at zoom ([0-9.]+)"))
                  .globalMatch(output);
    while (it.hasNext())
        last = it.next();
    if (!last.hasMatch())
        return false;
    *shown = QRect(QPoint(last.captured(1).toInt(), last.captured(2).toInt()),
                   QPoint(last.captured(3).toInt(), last.captured(4).toInt()));
    *zoom = last.captured(5).toDouble();
    return true;
}

class BoundView : public C_TMeetingFixture
{};

TEST_F(BoundView, AViewZoomedOutAndMovedFarAwayThenZoomedInElsewhereStillShowsTheBoard)
{
    SeatedClient ann(QStringLiteral("ann-view"));
    ASSERT_TRUE(Enter(ann, m_server, QStringLiteral("ann@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();
    ASSERT_TRUE(ann.Place(0, 0));
    QPoint middle;
    ASSERT_TRUE(BoardMiddle(ann, &middle)) << ann.Trace();
    const QRect board(-kBoardHalf, -kBoardHalf, 2 * kBoardHalf, 2 * kBoardHalf);
    // At least this much of the board (pixels of the view, either way)
    // stays in it.
    constexpr int kKept = 90;
    const auto boardInView = [&](const char* when) {
        QRect shown;
        double zoom = 0;
        ASSERT_TRUE(LastView(ann.Output(), &shown, &zoom)) << ann.Trace();
        const QRect common = shown & board;
        EXPECT_GE(common.width() * zoom, kKept) << when << ": the view shows " << shown.left() << ", " << shown.top()
                                                << " to " << shown.right() << ", " << shown.bottom() << " at " << zoom;
        EXPECT_GE(common.height() * zoom, kKept) << when << ": the view shows " << shown.left() << ", " << shown.top()
                                                 << " to " << shown.right() << ", " << shown.bottom() << " at " << zoom;
        QImage picture;
        EXPECT_TRUE(C_TLoopbackPeer::WaitUntil(
            [&] {
                picture = ann.Picture(QStringLiteral("corvale"));
                return !picture.isNull() && BoardPixels(picture) >= kKept * kKept;
            },
            kWindowReactionMs))
            << when << ": " << BoardPixels(picture) << " pixels of the board in the view";
        Keep(picture, QStringLiteral("bound-view-%1.png").arg(QString::fromLatin1(when).replace(' ', '-')));
    };

    // Twenty notches out, around the board's middle: the wheel stops where
    // the board is still a sizeable part of the view.
    const int zooms = ann.Count(QStringLiteral("Sample > view zoom"));
    ASSERT_TRUE(ann.Wheel(middle, -20)) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > view zoom"), zooms + 1)) << ann.Trace();
    // The wheel's notches may come as several events: the zoom is read once
    // the last of them is.
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil(
        [&] {
            QRect shown;
            double zoom = 0;
            return LastView(ann.Output(), &shown, &zoom) && zoom <= 0.26;
        },
        kWindowReactionMs))
        << ann.Trace();
    boardInView("zoomed out");

    // Four long drags from the view's lower right towards its upper left:
    // each would carry the board further out of the view.
    for (int drag = 0; drag < 4; ++drag) {
        const int moves = ann.Count(QStringLiteral("Sample > view moved by"));
        ASSERT_TRUE(ann.Drag(QPoint(640, 600), QPoint(20, 20))) << ann.Trace();
        ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > view moved by"), moves + 1)) << ann.Trace();
    }
    boardInView("moved far away");

    // Back in, all the way, around the view's lower right corner, away from
    // where the board shows.
    const int views = ann.Count(QStringLiteral("Sample > view shows"));
    ASSERT_TRUE(ann.Wheel(QPoint(600, 560), 20)) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > view shows"), views + 1)) << ann.Trace();
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil(
        [&] {
            QRect shown;
            double zoom = 0;
            return LastView(ann.Output(), &shown, &zoom) && zoom >= 1.99;
        },
        kWindowReactionMs))
        << ann.Trace();
    boardInView("zoomed in elsewhere");
    EXPECT_TRUE(UnexplainedErrors(ann.Output()).isEmpty()) << UnexplainedErrors(ann.Output()).join('\n').toStdString();
}

} // namespace
