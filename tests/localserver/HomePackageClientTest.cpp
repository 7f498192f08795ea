// The project's home package leading a client's window: corvale-localserver
// offers it (--home-package) and a client with a fresh user folder fetches
// it at its first start. Its script, not the window's own pages, shows the
// sign-in panel and, for an address without account, the account panel;
// once Ann signs in by typing it lays the rooms of her directory on the
// board beside the join panel. A click on Salon's tile enters the room's
// table, leaving it brings the rooms back, and a code typed in the join
// panel still enters the table.
#include "C_TMeetingFixture.h"
#include "DisplayKeyboard.h"
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"
#include "WindowClose.h"

#include "support/C_TLoopbackPeer.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QRegularExpression>
#include <QVector>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

const QString kSignInShown = QStringLiteral("Main > sign-in panel shown");
const QString kHomeShown = QStringLiteral("Main > home shown");

// The room tiles' header colour, which nothing else of the window wears.
bool IsTileHeader(QRgb pixel)
{
    return std::abs(qRed(pixel) - 0x7a) < 8 && std::abs(qGreen(pixel) - 0x3e) < 8 && std::abs(qBlue(pixel) - 0x9d) < 8;
}

// The tiles' headers on a picture, in reading order (rows, then left to
// right); a handful of stray pixels is no tile.
std::vector<QRect> TilesIn(const QImage& picture)
{
    std::vector<QRect> tiles;
    std::vector<int> sizes;
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2) {
            if (!IsTileHeader(picture.pixel(x, y)))
                continue;
            auto near = std::find_if(tiles.begin(), tiles.end(),
                                     [&](const QRect& tile) { return tile.adjusted(-6, -6, 6, 6).contains(x, y); });
            if (near == tiles.end()) {
                tiles.emplace_back(x, y, 1, 1);
                sizes.push_back(1);
            } else {
                *near = near->united(QRect(x, y, 1, 1));
                ++sizes[static_cast<size_t>(near - tiles.begin())];
            }
        }
    std::vector<QRect> kept;
    for (size_t index = 0; index < tiles.size(); ++index)
        if (sizes[index] > 100)
            kept.push_back(tiles[index]);
    std::sort(kept.begin(), kept.end(), [](const QRect& a, const QRect& b) {
        return a.top() / 20 != b.top() / 20 ? a.top() < b.top() : a.left() < b.left();
    });
    return kept;
}

std::string TileSize(const QSize& size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString();
}

// Ann's address, then her password, on the sign-in panel; true once the
// home script shows its home.
bool SignInToTheHome(SeatedClient& ann)
{
    return ann.TypeCode(QStringLiteral("ann@corvale.local"))
           && ann.WaitFor(QStringLiteral("/api/users/exists > http result"), 1, 20000)
           && ann.TypeCode(QStringLiteral("corvale")) && ann.WaitFor(kHomeShown);
}

// Ann's client led by the home script: started, signed in to its home, the
// window at the screen's corner.
::testing::AssertionResult StartAtTheHome(SeatedClient& ann, LocalServerProcess& server)
{
    ann.SetSignInShownLine(kSignInShown);
    if (!ann.Start(server.ClientConfFile()))
        return ::testing::AssertionFailure() << "the client did not start\n" << ann.Trace();
    if (!SignInToTheHome(ann))
        return ::testing::AssertionFailure() << "no home\n" << ann.Trace();
    if (!ann.Place(0, 0))
        return ::testing::AssertionFailure() << "the window could not be placed";
    return ::testing::AssertionSuccess();
}

// A click on the first row of the saves the home listed last, once the
// window has logged where it lies; succeeds once the window logs the line.
::testing::AssertionResult ClickTheListedRow(SeatedClient& ann, const QString& shownLine)
{
    static const QRegularExpression rowLine(QStringLiteral("Vorlequin > saved meeting row (.+) at (\\d+),(\\d+)"));
    QRegularExpressionMatch row;
    C_TLoopbackPeer::WaitUntil(
        [&] {
            row = rowLine.match(ann.Output(), ann.Output().lastIndexOf(QStringLiteral("saved meetings listed at")));
            return row.hasMatch();
        },
        kWindowReactionMs);
    if (!row.hasMatch())
        return ::testing::AssertionFailure() << "no row listed\n" << ann.Trace();
    DisplayKeyboard window;
    QPoint origin;
    if (!window.Focus(ann.Pid(), QStringLiteral("corvale")) || !window.Position(&origin))
        return ::testing::AssertionFailure() << window.LastError().toStdString();
    if (!ann.WaitAfter(shownLine,
                       [&] { return ann.Click(origin + QPoint(row.captured(2).toInt(), row.captured(3).toInt())); }))
        return ::testing::AssertionFailure() << "no " << shownLine.toStdString() << "\n" << ann.Trace();
    return ::testing::AssertionSuccess();
}

std::string TilePlace(const QRect& rect)
{
    return QStringLiteral("%1x%2 at %3,%4")
        .arg(rect.width())
        .arg(rect.height())
        .arg(rect.x())
        .arg(rect.y())
        .toStdString();
}

// What the home logged last, in the window's coordinates: the package's
// places of the join panel and the tiles with the view's size it laid them
// out for (empty before its first layout), and the window's extent of the
// saves panel.
struct S_THomeLayout
{
    QSize view;
    QRect join;
    QRect tiles;
    QRect saves;
};

std::string Describe(const QRect& rect)
{
    return QStringLiteral("%1,%2 to %3,%4")
        .arg(rect.left())
        .arg(rect.top())
        .arg(rect.right())
        .arg(rect.bottom())
        .toStdString();
}

S_THomeLayout LastLayout(const QString& output)
{
    static const QRegularExpression layoutLine(
        QStringLiteral("Main > home laid out for (\\d+)x(\\d+): join panel (\\d+), (\\d+) to (\\d+), (\\d+); "
                       "tiles (\\d+), (\\d+) to (\\d+), (\\d+)"));
    static const QRegularExpression extentLine(
        QStringLiteral("Vorlequin > saved meetings panel from (-?\\d+),(-?\\d+) to (-?\\d+),(-?\\d+)"));
    const auto rect = [](const QRegularExpressionMatch& line, int first) {
        return QRect(QPoint(line.captured(first).toInt(), line.captured(first + 1).toInt()),
                     QPoint(line.captured(first + 2).toInt(), line.captured(first + 3).toInt()));
    };
    S_THomeLayout layout;
    for (auto it = layoutLine.globalMatch(output); it.hasNext();) {
        const QRegularExpressionMatch line = it.next();
        layout.view = QSize(line.captured(1).toInt(), line.captured(2).toInt());
        layout.join = rect(line, 3);
        layout.tiles = rect(line, 7);
    }
    for (auto it = extentLine.globalMatch(output); it.hasNext();)
        layout.saves = rect(it.next(), 1);
    return layout;
}

class HomePackageClient : public C_TMeetingFixture
{
protected:
    HomePackageClient()
        : C_TMeetingFixture({}, {QStringLiteral("--home-package")})
    {
    }
};

TEST_F(HomePackageClient, TheHomeScriptLeadsFromSignInToTheRoomsAndIntoATable)
{
    SeatedClient ann(QStringLiteral("ann-home"));
    ann.SetSignInShownLine(kSignInShown);
    ASSERT_TRUE(ann.Start(m_server.ClientConfFile())) << ann.Trace();
    // The shipped main package is 1.0.0: the first start installs the
    // served one before its home script runs, which shows the window.
    EXPECT_TRUE(ann.Output().contains(QStringLiteral("vrzek.dat Version 1.1.4"))) << ann.Trace();
    EXPECT_NE(ann.Window(QStringLiteral("corvale")), 0UL) << ann.Trace();

    // An address without account leads to the account panel.
    ASSERT_TRUE(ann.TypeCode(QStringLiteral("dora@corvale.local")));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Main > account panel shown"))) << ann.Trace();

    // The next start keeps the installed home package and signs Ann in.
    ASSERT_TRUE(ann.Restart(m_server.ClientConfFile())) << ann.Trace();
    ASSERT_TRUE(SignInToTheHome(ann)) << ann.Trace();
    for (const QString& room : {QStringLiteral("Salon"), QStringLiteral("Atelier"), QStringLiteral("Grenier")})
        EXPECT_TRUE(ann.Output().contains(QStringLiteral("Main > room %1 tile").arg(room))) << room.toStdString();

    // The rooms lie on the board, where the window's own join page has none.
    ASSERT_TRUE(ann.Place(0, 0));
    std::vector<QRect> tiles;
    QImage home;
    C_TLoopbackPeer::WaitUntil(
        [&] {
            home = SettledPicture(ann);
            tiles = TilesIn(home);
            return tiles.size() >= 3;
        },
        kWindowReactionMs);
    Keep(home, QStringLiteral("home-rooms.png"));
    ASSERT_GE(tiles.size(), 3u) << ann.Trace();

    // Salon's tile, the first of the directory, enters its table.
    ASSERT_TRUE(ann.Click(tiles.front().center()));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Main > join Salon"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(kTableEntered, 1, 40000)) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();

    // Leaving brings the rooms back; a typed code enters the table again.
    const unsigned long table = ann.Window(QStringLiteral("corvale - Salon"));
    ASSERT_NE(table, 0UL) << ann.Trace();
    ASSERT_TRUE(ann.WaitAfter(kHomeShown, [&] {
        return static_cast<bool>(LeaveByClosing(ann, table, QStringLiteral("Return")));
    })) << ann.Trace();
    // The field keeps the last meeting's code: the new one replaces it.
    ASSERT_TRUE(ann.Press(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(ann.WaitAfter(
        kTableEntered, [&] { return ann.TypeCode(QStringLiteral("SALON1")); }, 40000))
        << ann.Trace();

    // The script leads: no sign-in page of the window's own, no script call
    // that fails.
    EXPECT_EQ(ann.Count(QStringLiteral("Vorlequin > login panel shown")), 0) << ann.Trace();
    EXPECT_EQ(ann.Count(QStringLiteral("TFrameUpdate")), 0) << ann.Trace();
    EXPECT_EQ(ann.Count(QStringLiteral("LUA error")), 0) << ann.Trace();
}

// A saved meeting lies in Ann's folder. Leaving a room, the window offers its
// list of saves before the home script starts again, and gives way to the
// script's layout once it runs, which lists them clear of the tiles: the
// rooms' tiles come back whole, as her first home showed them.
TEST_F(HomePackageClient, TheSavedMeetingsListGivesWayToTheHomeScriptOnTheWayBackFromARoom)
{
    SeatedClient ann(QStringLiteral("ann-home-saves"));
    ASSERT_TRUE(WriteSavedMeeting(ann));

    ASSERT_TRUE(StartAtTheHome(ann, m_server));

    // Three whole tiles: the headers as wide and tall as the first home's.
    const auto tilesWhole = [&](const std::vector<QRect>& expected, QImage* picture) {
        std::vector<QRect> tiles;
        C_TLoopbackPeer::WaitUntil(
            [&] {
                *picture = SettledPicture(ann);
                tiles = TilesIn(*picture);
                if (tiles.size() < 3)
                    return false;
                if (expected.empty())
                    return true;
                for (size_t index = 0; index < expected.size(); ++index)
                    if (tiles.size() <= index || tiles[index] != expected[index])
                        return false;
                return true;
            },
            kWindowReactionMs);
        return tiles;
    };
    QImage first;
    const std::vector<QRect> tiles = tilesWhole({}, &first);
    Keep(first, QStringLiteral("home-saves-first.png"));
    ASSERT_GE(tiles.size(), 3u) << ann.Trace();
    // Nothing lies over Grenier's tile, the third, at the first home either.
    EXPECT_EQ(TileSize(tiles[2].size()), TileSize(tiles[0].size()));

    ASSERT_TRUE(ann.Click(tiles.front().center()));
    ASSERT_TRUE(ann.WaitFor(kTableEntered, 1, 40000)) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();
    const unsigned long table = ann.Window(QStringLiteral("corvale - Salon"));
    ASSERT_NE(table, 0UL) << ann.Trace();
    ASSERT_TRUE(ann.WaitAfter(kHomeShown, [&] {
        return static_cast<bool>(LeaveByClosing(ann, table, QStringLiteral("Return")));
    })) << ann.Trace();

    QImage back;
    const std::vector<QRect> again = tilesWhole(tiles, &back);
    Keep(back, QStringLiteral("home-saves-back.png"));
    ASSERT_GE(again.size(), 3u) << ann.Trace();
    for (size_t index = 0; index < 3; ++index)
        EXPECT_EQ(TilePlace(again[index]), TilePlace(tiles[index])) << "tile " << index + 1;
}

// Ann's home in the default window, a saved meeting in her folder: her
// rooms' tiles fill the width the side panel leaves, and the list of saves
// lies under them, as tall as the window leaves it, its rows and buttons
// inside the window.
TEST_F(HomePackageClient, TheSavedMeetingsListLiesWholeInTheDefaultWindow)
{
    SeatedClient ann(QStringLiteral("ann-home-small"));
    ASSERT_TRUE(WriteSavedMeeting(ann));

    ASSERT_TRUE(StartAtTheHome(ann, m_server));
    // Her five rooms take two rows of tiles: the list has what is left below.
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Main > 1 saved meetings listed at"), 1, kWindowReactionMs)) << ann.Trace();
    // A click on its row shows the save, its rename and delete buttons with it.
    const QString shown = QStringLiteral("UI Vorlequin > saved meeting shown: Revue");
    ASSERT_TRUE(ClickTheListedRow(ann, shown));
    EXPECT_TRUE(SavedMeetingsWhole(ann, shown));
    Keep(SettledPicture(ann), QStringLiteral("home-saves-default-window.png"));
}

// Ann keeps a meeting of her Cabinet as she leaves it by the door. The home
// she comes back to lists it beside the rooms' tiles, all of which stay
// whole where her first home drew them, and the list opens it again.
TEST_F(HomePackageClient, AMeetingKeptAtTheDoorIsListedBesideTheTilesAndOpensFromTheHome)
{
    SeatedClient ann(QStringLiteral("ann-home-kept"));
    ASSERT_TRUE(StartAtTheHome(ann, m_server));
    // The tiles once they are all drawn, and, given the first home's, once
    // they are all back where it had them.
    const auto tilesOnScreen = [&](const std::vector<QRect>& expected, QImage* picture) {
        std::vector<QRect> tiles;
        C_TLoopbackPeer::WaitUntil(
            [&] {
                *picture = SettledPicture(ann);
                tiles = TilesIn(*picture);
                return expected.empty() ? tiles.size() >= 3 : tiles == expected;
            },
            kWindowReactionMs);
        return tiles;
    };
    QImage first;
    const std::vector<QRect> tiles = tilesOnScreen({}, &first);
    ASSERT_GE(tiles.size(), 3u) << ann.Trace();

    ASSERT_TRUE(ann.TypeCode(QStringLiteral("CABINET5")));
    ASSERT_TRUE(ann.WaitFor(kTableEntered, 1, 40000)) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();
    ASSERT_TRUE(SaveAtTheDoor(ann, kHomeShown));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Main > 1 saved meetings listed at"), 1, kWindowReactionMs)) << ann.Trace();

    QImage back;
    const std::vector<QRect> again = tilesOnScreen(tiles, &back);
    Keep(back, QStringLiteral("home-kept-meeting.png"));
    ASSERT_EQ(again.size(), tiles.size()) << ann.Trace();
    for (size_t index = 0; index < tiles.size(); ++index)
        EXPECT_EQ(TilePlace(again[index]), TilePlace(tiles[index])) << "tile " << index + 1;

    QString name;
    ASSERT_TRUE(OpenTheFirstSavedMeeting(ann, kHomeShown, &name));
    EXPECT_FALSE(name.isEmpty());
}

// Ann's home follows her window's size: at 1024 x 640 the list of saves
// lies under her rooms' tiles, inside the window; widened to 1600 pixels it
// moves to the tiles' right, clear of the side panel, and narrowed again it
// goes back under them. The tiles are laid out again each time, never under
// the join panel, and come back where the first home drew them.
TEST_F(HomePackageClient, TheHomeLaysItselfOutAgainOnEveryResize)
{
    SeatedClient ann(QStringLiteral("ann-home-resized"));
    ASSERT_TRUE(WriteSavedMeeting(ann));
    ASSERT_TRUE(StartAtTheHome(ann, m_server));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Main > 1 saved meetings listed at"), 1, kWindowReactionMs)) << ann.Trace();

    const QRect defaultWindow(0, 0, 1024, 640);
    S_THomeLayout layout;
    // The tiles as the board draws them, once they all show.
    QRect drawn;
    const auto describe = [&] {
        return "view " + TileSize(layout.view) + ", join panel " + Describe(layout.join) + ", tiles "
               + Describe(layout.tiles) + " (drawn " + Describe(drawn) + "), saves " + Describe(layout.saves) + "\n"
               + ann.Trace();
    };
    const auto tilesOnScreen = [&](const QString& keep) {
        std::vector<QRect> tiles;
        QImage picture;
        C_TLoopbackPeer::WaitUntil(
            [&] {
                picture = SettledPicture(ann);
                tiles = TilesIn(picture);
                return tiles.size() >= 5;
            },
            kWindowReactionMs);
        Keep(picture, keep);
        drawn = QRect();
        for (const QRect& tile : tiles)
            drawn = drawn.united(tile);
        return tiles;
    };
    const auto laidOut = [&](const auto& holds) {
        return C_TLoopbackPeer::WaitUntil(
            [&] {
                layout = LastLayout(ann.Output());
                return holds();
            },
            kWindowReactionMs);
    };

    // Her five rooms take two rows of tiles, the list what is left under them.
    const std::vector<QRect> tiles = tilesOnScreen(QStringLiteral("home-resized-first.png"));
    ASSERT_GE(tiles.size(), 5u) << describe();
    EXPECT_TRUE(laidOut([&] { return layout.saves.top() > drawn.bottom() && defaultWindow.contains(layout.saves); }))
        << describe();

    // Wide enough for the list at the tiles' right, before the side panel.
    ASSERT_TRUE(ann.Resize(1600, 640));
    EXPECT_TRUE(laidOut([&] { return layout.view == QSize(1600, 640) && layout.saves.left() > drawn.right(); }))
        << describe();
    EXPECT_LE(layout.saves.right(), 1600 - 360) << describe();
    EXPECT_LE(layout.saves.bottom(), 639) << describe();
    EXPECT_GT(layout.tiles.top(), layout.join.bottom()) << describe();

    // Back to the default size: under the tiles again, inside the window,
    // the tiles drawn where the first home had them, below the join panel.
    ASSERT_TRUE(ann.Resize(1024, 640));
    EXPECT_TRUE(laidOut([&] {
        return layout.view == defaultWindow.size() && layout.saves.top() > drawn.bottom()
               && defaultWindow.contains(layout.saves);
    })) << describe();
    const std::vector<QRect> again = tilesOnScreen(QStringLiteral("home-resized-back.png"));
    ASSERT_EQ(again.size(), tiles.size()) << describe();
    for (size_t index = 0; index < tiles.size(); ++index)
        EXPECT_EQ(TilePlace(again[index]), TilePlace(tiles[index])) << "tile " << index + 1;
    EXPECT_GT(drawn.top(), layout.join.bottom()) << describe();
    EXPECT_EQ(ann.Count(QStringLiteral("LUA error")), 0) << ann.Trace();
}

// The save's picture as the panel painted it last after `from`, with the
// panel's extent and the centres of the fields beside it, all in the
// window's coordinates; an empty picture before the panel painted one.
struct S_TShownSave
{
    QRect picture;
    QRect panel;
    QPoint date;
    QPoint rename;
    QPoint remove;
};

S_TShownSave LastShownSave(const QString& output, int from)
{
    static const QRegularExpression pictureLine(QStringLiteral(
        "Vorlequin > saved meeting picture \\d+x\\d+ painted from (-?\\d+),(-?\\d+) to (-?\\d+),(-?\\d+)"));
    static const QRegularExpression extentLine(
        QStringLiteral("Vorlequin > saved meetings panel from (-?\\d+),(-?\\d+) to (-?\\d+),(-?\\d+)"));
    const auto rect = [](const QRegularExpressionMatch& line) {
        return QRect(QPoint(line.captured(1).toInt(), line.captured(2).toInt()),
                     QPoint(line.captured(3).toInt(), line.captured(4).toInt()));
    };
    S_TShownSave shown;
    for (auto it = pictureLine.globalMatch(output, from); it.hasNext();)
        shown.picture = rect(it.next());
    for (auto it = extentLine.globalMatch(output, from); it.hasNext();)
        shown.panel = rect(it.next());
    const QString after = output.mid(from);
    SavedMeetingPlace(after, QStringLiteral("date"), &shown.date);
    SavedMeetingPlace(after, QStringLiteral("rename"), &shown.rename);
    SavedMeetingPlace(after, QStringLiteral("delete"), &shown.remove);
    return shown;
}

// Whether the window shows a picture there: more than the page's own colour
// and more than a few shades over its extent.
bool ShowsAPicture(const QImage& window, const QRect& picture)
{
    QVector<QRgb> seen;
    const QRect inside = picture.adjusted(2, 2, -2, -2) & window.rect();
    for (int y = inside.top(); y <= inside.bottom(); y += 3)
        for (int x = inside.left(); x <= inside.right(); x += 3) {
            const QRgb pixel = window.pixel(x, y) & 0xf0f0f0;
            if (!seen.contains(pixel))
                seen.append(pixel);
            if (seen.size() > 12)
                return true;
        }
    return false;
}

// Ann keeps a meeting of her Cabinet at the door and picks it on the home
// she comes back to. In the default window her saves lie under her rooms'
// tiles and the save's picture is painted inside the window, clear of its
// name, buttons and date; in a window of 1600 x 1000 the saves move to the
// tiles' right, before the side panel, with a larger picture; back at
// 1024 x 640 they go under the tiles again, the picture still painted.
TEST_F(HomePackageClient, TheSavesAndTheirPictureFitTheWindowAtEverySize)
{
    SeatedClient ann(QStringLiteral("ann-home-fits"));
    ASSERT_TRUE(StartAtTheHome(ann, m_server));
    ASSERT_TRUE(ann.TypeCode(QStringLiteral("CABINET5")));
    ASSERT_TRUE(ann.WaitFor(kTableEntered, 1, 40000)) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();
    ASSERT_TRUE(SaveAtTheDoor(ann, kHomeShown));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Main > 1 saved meetings listed at"), 1, kWindowReactionMs)) << ann.Trace();

    const QString shownLine = QStringLiteral("UI Vorlequin > saved meeting shown: ");
    // The panel logs the picture's place once per new place: the home's
    // layout may have painted it before the click.
    const int listed = ann.Output().lastIndexOf(QStringLiteral("saved meetings listed at"));
    ASSERT_TRUE(ClickTheListedRow(ann, shownLine));

    S_THomeLayout layout;
    S_TShownSave shown;
    QImage picture;
    const auto describe = [&] {
        return "view " + TileSize(layout.view) + ", tiles " + Describe(layout.tiles) + ", saves "
               + Describe(layout.saves) + ", picture " + Describe(shown.picture) + " in " + Describe(shown.panel)
               + ", window " + TileSize(picture.size()) + "\n" + ann.Trace();
    };
    // The layout logged after `from` for a window of `size`, once the panel
    // has painted the picture whole inside itself and the window, on none of
    // the fields, at least `least` pixels tall, and, asked to `look`, once
    // the window's picture shows it there (the display's screen is narrower
    // than a wide window: its picture would lack the part past the edge).
    const auto fits = [&](const QSize& size, int from, int least, bool look) {
        return C_TLoopbackPeer::WaitUntil(
            [&] {
                layout = LastLayout(ann.Output());
                shown = LastShownSave(ann.Output(), from);
                const QRect whole(QPoint(0, 0), size);
                const QRect& drawn = shown.picture;
                if (!drawn.isValid() || drawn.height() < least || !shown.panel.contains(drawn)
                    || !whole.contains(shown.panel) || drawn.contains(shown.date) || drawn.contains(shown.rename)
                    || drawn.contains(shown.remove))
                    return false;
                if (!look)
                    return true;
                picture = SettledPicture(ann);
                return picture.size() == size && ShowsAPicture(picture, drawn);
            },
            kWindowReactionMs);
    };

    const QSize defaultSize(1024, 640);
    EXPECT_TRUE(fits(defaultSize, listed, 64, true)) << describe();
    Keep(picture, QStringLiteral("home-fits-default.png"));
    EXPECT_GT(layout.saves.top(), layout.tiles.bottom()) << describe();
    const std::vector<QRect> tiles = TilesIn(picture);
    const int smaller = shown.picture.width() * shown.picture.height();

    const QSize wide(1600, 1000);
    int from = ann.Output().size();
    ASSERT_TRUE(ann.Resize(wide.width(), wide.height()));
    EXPECT_TRUE(fits(wide, from, 64, false)) << describe();
    // At the tiles' right, at the height of the join panel, clear of the
    // side panel.
    EXPECT_EQ(layout.view, wide) << describe();
    EXPECT_GT(layout.saves.left(), layout.tiles.right()) << describe();
    EXPECT_LT(layout.saves.top(), layout.tiles.top()) << describe();
    EXPECT_LE(layout.saves.right(), wide.width() - 360) << describe();
    EXPECT_GT(shown.picture.width() * shown.picture.height(), smaller) << describe();

    from = ann.Output().size();
    ASSERT_TRUE(ann.Resize(defaultSize.width(), defaultSize.height()));
    EXPECT_TRUE(fits(defaultSize, from, 64, true)) << describe();
    EXPECT_EQ(layout.view, defaultSize) << describe();
    // The board draws the tiles where the first home had them again.
    std::vector<QRect> again;
    C_TLoopbackPeer::WaitUntil(
        [&] {
            picture = SettledPicture(ann);
            again = TilesIn(picture);
            return again == tiles;
        },
        kWindowReactionMs);
    Keep(picture, QStringLiteral("home-fits-back.png"));
    ASSERT_EQ(again.size(), tiles.size()) << describe();
    for (size_t index = 0; index < tiles.size(); ++index)
        EXPECT_EQ(TilePlace(again[index]), TilePlace(tiles[index])) << "tile " << index + 1;
    EXPECT_GT(layout.saves.top(), layout.tiles.bottom()) << describe();
    EXPECT_EQ(ann.Count(QStringLiteral("LUA error")), 0) << ann.Trace();
}

} // namespace
