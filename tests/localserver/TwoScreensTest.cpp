// A client on a display of two screens side by side: Ann's client runs on an
// X server of the test's own with two heads, her main window on the first
// one; Bob's runs on the tests' display. What goes out of her main window
// opens on the other screen: her webcams, showing Bob's camera, whose window
// keeps its place once closed, and her contacts, as wide as their column and
// as high as that screen. Her screen share's frame takes the screen without her main
// window, whichever it is.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "OwnDisplay.h"
#include "SeatedClient.h"
#include "WindowClose.h"

#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"
#include "support/UnderSanitizers.h"
#include "support/WaitUntil.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSettings>
#include <QVariant>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr char kRooms[] = R"({
  "accounts": [ { "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" },
                { "email": "bob@corvale.local", "password": "corvale", "nickname": "Bob", "id": "b2" } ],
  "rooms": [ { "name": "Screens", "code": "TWIN1", "kind": "permanent", "owner": "ann@corvale.local",
               "package": "ScreensProbe" } ]
})";

// Each participant's synthetic camera paints its own colour.
const QColor kTwoScreensAnnColour(224, 32, 32);
const QColor kTwoScreensBobColour(32, 64, 224);
// The theme paints the detach buttons on the side panel's tabs in this
// colour, and underlines the selected tab in it.
const QColor kButtonColour(42, 157, 143);

// The main window's title in a room, and the media window's.
const QString kMainTitle = QStringLiteral("corvale - ");
const QString kMediaTitle = QStringLiteral("corvale  -  ");

// Runs of the indices whose flag is set, split where more than `gap` unset
// ones lie between: [first, last] of each.
std::vector<std::pair<int, int>> Runs(const std::vector<bool>& set, int gap)
{
    std::vector<std::pair<int, int>> runs;
    for (int at = 0; at < static_cast<int>(set.size()); ++at) {
        if (!set[static_cast<size_t>(at)])
            continue;
        if (!runs.empty() && at - runs.back().second <= gap + 1)
            runs.back().second = at;
        else
            runs.emplace_back(at, at);
    }
    return runs;
}

// The detach buttons in the side panel of a main window's picture: one row
// of buttons per tab bar from the top (the side panel's tabs, then the
// contact panel's), each row's centres from left to right, in the
// picture's coordinates.
std::vector<std::vector<QPoint>> DetachButtons(const QImage& window)
{
    const QImage image = window.convertToFormat(QImage::Format_RGB32);
    const int left = std::max(0, image.width() - kSidePanelWidth);
    // The tab bars lie in the panel's top rows.
    const int bottom = std::min(image.height(), 220);
    std::vector<bool> rows(static_cast<size_t>(bottom), false);
    for (int y = 0; y < bottom; ++y) {
        int count = 0;
        for (int x = left; x < image.width(); ++x)
            count += Near(image.pixel(x, y), kButtonColour, 8) ? 1 : 0;
        rows[static_cast<size_t>(y)] = count >= 10;
    }
    // A button stands many rows tall; the selected tab's underline, in the
    // same accent, two.
    constexpr int kButtonRows = 12;
    std::vector<std::vector<QPoint>> buttons;
    for (const auto& [top, last] : Runs(rows, 2)) {
        if (last - top + 1 < kButtonRows)
            continue;
        std::vector<bool> columns(static_cast<size_t>(image.width()), false);
        for (int y = top; y <= last; ++y)
            for (int x = left; x < image.width(); ++x)
                if (Near(image.pixel(x, y), kButtonColour, 8))
                    columns[static_cast<size_t>(x)] = true;
        std::vector<QPoint> row;
        for (const auto& [from, to] : Runs(columns, 4))
            if (to - from >= 12)
                row.emplace_back((from + to) / 2, (top + last) / 2);
        if (!row.empty())
            buttons.push_back(row);
    }
    return buttons;
}

std::string Describe(const QRect& place)
{
    return QStringLiteral("%1,%2 %3x%4")
        .arg(place.x())
        .arg(place.y())
        .arg(place.width())
        .arg(place.height())
        .toStdString();
}

// The first window named so on the display, once there is one (bounded).
QRect PlaceOf(const OwnDisplay& display, const QString& title)
{
    QRect place;
    WaitUntil(
        [&] {
            const QList<QRect> places = display.WindowPlaces(title);
            place = places.isEmpty() ? QRect() : places.first();
            return place.isValid();
        },
        kWindowReactionMs);
    return place;
}

// The rows of buttons a picture shows, for a failure's message: "2 2".
std::string Counts(const std::vector<std::vector<QPoint>>& buttons)
{
    std::string counts;
    for (const std::vector<QPoint>& row : buttons)
        counts += (counts.empty() ? "" : " ") + std::to_string(row.size());
    return counts.empty() ? "none" : counts;
}

// The place of the button of that tab bar row and column in the client's
// main window, once its picture shows every detach button of the side
// panel: two on its own tabs (webcams, participants), two on the contact
// panel's (contacts, chats); null when it never does (bounded), and then
// `seen` says what the picture showed. A button under the pointer is
// drawn lighter: the pointer is first parked at `park`, away from the
// window, or the picture would show one button fewer and the next one
// along would pass for it.
QPoint DetachButton(const OwnDisplay& display, size_t row, size_t column, const QPoint& park, QImage* picture,
                    std::string* seen)
{
    QPoint button;
    display.RunTool({QStringLiteral("mousemove"), QString::number(park.x()), QString::number(park.y())});
    WaitUntil(
        [&] {
            const QRect main = PlaceOf(display, kMainTitle);
            *picture = display.Picture(main);
            const std::vector<std::vector<QPoint>> buttons = DetachButtons(*picture);
            *seen = "rows of detach buttons: " + Counts(buttons) + ", in the window at " + Describe(main);
            if (buttons.size() != 2 || buttons[0].size() != 2 || buttons[1].size() != 2)
                return false;
            button = main.topLeft() + buttons[row][column];
            return true;
        },
        kWindowReactionMs);
    return button;
}

// What the client saved of a window under that settings application.
QVariant Saved(const SeatedClient& who, const QString& application, const QString& key)
{
    const QSettings store(who.ConfigFolder() + QStringLiteral("corvale/") + application + QStringLiteral(".conf"),
                          QSettings::IniFormat);
    return store.value(key);
}

// Starts the display of two screens, or ends the test as skipped without
// its tools (failed under CI).
#define START_TWO_HEADS(display)                                                                                       \
    do {                                                                                                               \
        const QString missingTool = OwnDisplay::Missing(OwnDisplay::e_TKind::TWO_HEADS);                               \
        if (!missingTool.isEmpty())                                                                                    \
            SKIP_OR_FAIL_WITHOUT_TOOL(missingTool.toStdString());                                                      \
        QString startReason;                                                                                           \
        if (!(display).Start(OwnDisplay::e_TKind::TWO_HEADS, &startReason))                                            \
            SKIP_OR_FAIL_WITHOUT_TOOL(startReason.toStdString());                                                      \
    } while (false)

// The window named so once it lies within the area (bounded); its last place.
QRect PlaceWithin(const OwnDisplay& display, const QString& title, const QRect& area)
{
    QRect place;
    WaitUntil(
        [&] {
            const QList<QRect> places = display.WindowPlaces(title);
            place = places.isEmpty() ? QRect() : places.first();
            return area.contains(place);
        },
        kWindowReactionMs);
    return place;
}

// The screen share's frame once it takes that place (bounded); its last place.
QRect FrameAt(const OwnDisplay& display, const QRect& expected)
{
    QRect place;
    WaitUntil(
        [&] {
            const QList<QRect> places = display.WindowPlaces(QStringLiteral("Projector - "));
            place = places.isEmpty() ? QRect() : places.first();
            return place == expected;
        },
        kWindowReactionMs);
    return place;
}

// The frame's maximise button, 32 pixels wide at its top right corner.
QPoint MinMaxButton(const QRect& frame)
{
    return frame.topRight() + QPoint(-15, 16);
}

TEST(TwoScreens, AnnsWebcamsOpenOnHerOtherScreenShowingBobAndComeHomeWhenTheirWindowCloses)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    OwnDisplay annDisplay;
    START_TWO_HEADS(annDisplay);
    TempFolder folder;
    ASSERT_TRUE(folder.Write(QStringLiteral("rooms.json"), kRooms));
    LocalServerProcess server;
    QString reason;
    if (!StartWithProbes(server, folder, &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    SeatedClient ann(QStringLiteral("ann"));
    ann.UseDisplay(annDisplay.Display());
    SeatedClient bob(QStringLiteral("bob"));
    ASSERT_TRUE(WriteCamera(ann, kTwoScreensAnnColour));
    ASSERT_TRUE(WriteCamera(bob, kTwoScreensBobColour));
    ASSERT_TRUE(Enter(ann, server, QStringLiteral("ann@corvale.local"), QStringLiteral("TWIN1")));
    ASSERT_TRUE(Enter(bob, server, QStringLiteral("bob@corvale.local"), QStringLiteral("TWIN1")));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Receiving video data for stream res"))) << ann.Trace();

    // Her main window on the first screen; a click on the webcams' button.
    const QRect first = OwnDisplay::Heads().at(0);
    const QRect second = OwnDisplay::Heads().at(1);
    ASSERT_TRUE(ann.Place(0, 0)) << ann.Trace();
    QImage main;
    std::string buttonsSeen;
    const QPoint detach = DetachButton(annDisplay, 0, 0, second.center(), &main, &buttonsSeen);
    Keep(main, QStringLiteral("two-screens-main.png"));
    ASSERT_FALSE(detach.isNull()) << "the webcams' detach button is not in sight: " << buttonsSeen;
    ASSERT_TRUE(first.contains(detach));
    ASSERT_TRUE(ann.WaitAfter(QStringLiteral("UI Vorlequin > webcams out"), [&] { return annDisplay.Click(detach); }))
        << ann.Trace();

    // The media window fills the other screen and shows Bob's camera there.
    // Under the sanitizers the video round trip passes the room's webcam
    // stop limit, and the bandwidth regulation rightly turns the webcams
    // off: Bob's tile then shows its placeholder.
    const QRect media = PlaceWithin(annDisplay, kMediaTitle, second);
    EXPECT_TRUE(second.contains(media)) << Describe(media);
    constexpr int kShown = 2000;
    QImage seen;
    WaitUntil(
        [&] {
            seen = annDisplay.Picture(second);
            return PixelsNear(seen, kTwoScreensBobColour) >= kShown;
        },
        kUnderAddressSanitizer ? 5000 : kMeetingWaitMs);
    Keep(seen, QStringLiteral("two-screens-media.png"));
    if (!kUnderAddressSanitizer) {
        EXPECT_GE(PixelsNear(seen, kTwoScreensBobColour), kShown) << ann.Trace();
        EXPECT_LT(PixelsNear(annDisplay.Picture(first), kTwoScreensBobColour), kShown)
            << "the webcams left the main window";
    }

    // Closed as a window manager's close button does: the webcams come home
    // and the window's place on the second screen is kept.
    QString closeReason;
    EXPECT_TRUE(ann.WaitAfter(
        QStringLiteral("UI Vorlequin > webcams in"),
        [&] { return AskWindowToClose(ann.Window(kMediaTitle), &closeReason, annDisplay.Display()); },
        kWindowReactionMs))
        << closeReason.toStdString() << ann.Trace();
    EXPECT_TRUE(annDisplay.WaitForWindows(kMediaTitle, 0));
    const QString gui = QStringLiteral("VorlequinGUI");
    EXPECT_FALSE(Saved(ann, gui, QStringLiteral("geometry_dedocked")).toByteArray().isEmpty());
    const QSize keptSize = Saved(ann, gui, QStringLiteral("size_dedocked")).toSize();
    EXPECT_TRUE(keptSize.isValid());
    // A maximised window's frame may stand a border's width past the screen's
    // edge (1279,-1): the place counts where its middle lies, as the client
    // judges it when it opens the window again.
    const QRect kept(Saved(ann, gui, QStringLiteral("pos_dedocked")).toPoint(), keptSize);
    EXPECT_TRUE(second.contains(kept.center()))
        << "kept at " << Describe(kept) << ", maximised "
        << Saved(ann, gui, QStringLiteral("maximized_dedocked")).toBool() << "\n"
        << ann.Trace();
    EXPECT_TRUE(bob.Running());
}

TEST(TwoScreens, AnnsContactsOpenOnHerOtherScreenAndHerShareFrameTakesTheScreenWithoutHerWindow)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    OwnDisplay annDisplay;
    START_TWO_HEADS(annDisplay);
    TempFolder folder;
    ASSERT_TRUE(folder.Write(QStringLiteral("rooms.json"), kRooms));
    LocalServerProcess server;
    QString reason;
    if (!StartWithProbes(server, folder, &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    SeatedClient ann(QStringLiteral("ann"));
    ann.UseDisplay(annDisplay.Display());
    ASSERT_TRUE(Enter(ann, server, QStringLiteral("ann@corvale.local"), QStringLiteral("TWIN1")));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("ScreensProbe > session started"))) << ann.Trace();

    // The contacts alone, from her window on the first screen: their window
    // opens on the second, as wide as their column and as high as the screen
    // (a maximised window would be a screen with one narrow column).
    const QRect first = OwnDisplay::Heads().at(0);
    const QRect second = OwnDisplay::Heads().at(1);
    ASSERT_TRUE(ann.Place(0, 0)) << ann.Trace();
    QImage main;
    std::string buttonsSeen;
    const QPoint detach = DetachButton(annDisplay, 1, 0, second.center(), &main, &buttonsSeen);
    ASSERT_FALSE(detach.isNull()) << "the contacts' detach button is not in sight: " << buttonsSeen;
    const QString out = QStringLiteral("UI Vorlequin > contacts out");
    const QString in = QStringLiteral("UI Vorlequin > contacts in");
    ASSERT_TRUE(ann.WaitAfter(
        out, [&] { return annDisplay.Click(detach); }, kWindowReactionMs))
        << "a click on the contacts' detach button at " << detach.x() << "," << detach.y() << " (" << buttonsSeen
        << ") opened no contacts' window" << ann.Trace();
    const QRect contacts = PlaceWithin(annDisplay, kMediaTitle, second);
    Keep(annDisplay.Picture(second), QStringLiteral("two-screens-contacts.png"));
    EXPECT_TRUE(second.contains(contacts)) << Describe(contacts);
    EXPECT_LT(contacts.width(), second.width() / 2) << Describe(contacts);
    EXPECT_GE(contacts.height(), second.height() - 100) << Describe(contacts);
    QString closeReason;
    const auto close = [&] { return AskWindowToClose(ann.Window(kMediaTitle), &closeReason, annDisplay.Display()); };
    EXPECT_TRUE(ann.WaitAfter(in, close, kWindowReactionMs)) << closeReason.toStdString() << ann.Trace();
    // A column alone keeps no place: the webcams' window would take its size.
    EXPECT_FALSE(Saved(ann, QStringLiteral("VorlequinGUI"), QStringLiteral("pos_dedocked")).isValid());

    // Her window moved to the second screen: the contacts then open on the
    // first, whatever place their window kept on the second.
    ASSERT_TRUE(ann.Place(second.x(), 0)) << ann.Trace();
    const QRect moved = PlaceWithin(annDisplay, kMainTitle, second);
    ASSERT_TRUE(second.contains(moved)) << Describe(moved);
    const QPoint again = DetachButton(annDisplay, 1, 0, first.center(), &main, &buttonsSeen);
    Keep(main, QStringLiteral("two-screens-moved.png"));
    ASSERT_FALSE(again.isNull()) << "the contacts' detach button is not in sight in the moved window: " << buttonsSeen;
    ASSERT_TRUE(second.contains(again)) << again.x() << "," << again.y();
    ASSERT_TRUE(ann.WaitAfter(
        out, [&] { return annDisplay.Click(again); }, kWindowReactionMs))
        << "a click on the contacts' detach button at " << again.x() << "," << again.y() << " (" << buttonsSeen
        << ") in the moved window opened no contacts' window" << ann.Trace();
    const QRect reopened = PlaceWithin(annDisplay, kMediaTitle, first);
    Keep(annDisplay.Picture(QRect(0, 0, 2 * OwnDisplay::kHeadWidth, OwnDisplay::kHeadHeight)),
         QStringLiteral("two-screens-contacts-again.png"));
    EXPECT_TRUE(first.contains(reopened)) << Describe(reopened);
    EXPECT_TRUE(ann.WaitAfter(in, close, kWindowReactionMs)) << closeReason.toStdString() << ann.Trace();

    // Her share, started from her board: its frame covers the screen without
    // her window, the first one, screen 0.
    const QPoint board = moved.topLeft() + QPoint(300, 400);
    ASSERT_TRUE(ann.WaitAfter(QStringLiteral("ScreensProbe > share started"), [&] {
        return ann.Click(board) && ann.Press(QStringLiteral("p"));
    })) << ann.Trace();
    const QRect filled = FrameAt(annDisplay, first);
    Keep(annDisplay.Picture(first), QStringLiteral("two-screens-share-frame.png"));
    ASSERT_EQ(filled, first) << Describe(filled);

    // Its maximise button: filling the screen already, the frame shrinks by
    // a quarter of its size on each side; a second click fills it again.
    ASSERT_TRUE(annDisplay.Click(MinMaxButton(filled)));
    const QRect shrunk = FrameAt(annDisplay, QRect(first.x() + first.width() / 4, first.y() + first.height() / 4,
                                                   first.width() / 2, first.height() / 2));
    EXPECT_EQ(shrunk, QRect(320, 200, 640, 400)) << Describe(shrunk);
    ASSERT_TRUE(annDisplay.Click(MinMaxButton(shrunk)));
    EXPECT_EQ(FrameAt(annDisplay, first), first);

    // Stopped: the frame and its control close, each keeping its place as
    // one of two screens.
    ASSERT_TRUE(ann.WaitAfter(QStringLiteral("ScreensProbe > share stopped"), [&] {
        return ann.Click(board + QPoint(4, 0)) && ann.Press(QStringLiteral("o"));
    })) << ann.Trace();
    EXPECT_TRUE(annDisplay.WaitForWindows(QStringLiteral("Projector - "), 0));
    for (const QString& application : {QStringLiteral("Projector"), QStringLiteral("ProjectorControl")}) {
        WaitUntil([&] { return Saved(ann, application, QStringLiteral("geometry_screen_2")).isValid(); },
                  kWindowReactionMs);
        EXPECT_FALSE(Saved(ann, application, QStringLiteral("geometry_screen_2")).toByteArray().isEmpty())
            << application.toStdString();
        EXPECT_FALSE(Saved(ann, application, QStringLiteral("geometry_screen_1")).isValid())
            << application.toStdString();
    }
}

} // namespace
