// The small control a sharer's screen shows while its share runs: its
// button's two lines, "Pause" and "screen sharing", both whole inside it.
// Ann's client runs on an X server of its own with a window manager and a
// compositing manager, as a share needs; Bob starts her share from his board.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "OwnDisplay.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr char kProjectorRooms[] = R"({
  "accounts": [ { "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" },
                { "email": "bob@corvale.local", "password": "corvale", "nickname": "Bob", "id": "b2" } ],
  "rooms": [ { "name": "Screens", "code": "SCRN1", "kind": "permanent", "owner": "ann@corvale.local",
               "package": "ScreenProbe" } ]
})";

// The control's pause button, inside the control's 160 x 40 window.
const QRect kPauseButton(55, 5, 100, 30);

// Ann's screen's colour, which the control, translucent, lets show.
const QColor kRoot(200, 40, 160);

// The box of the button's letters: its pixels that differ from the screen's
// colour.
QRect LetterBox(const QImage& control)
{
    QRect box;
    for (int y = kPauseButton.top(); y <= kPauseButton.bottom() && y < control.height(); ++y)
        for (int x = kPauseButton.left(); x <= kPauseButton.right() && x < control.width(); ++x)
            if (!Near(control.pixel(x, y), kRoot, 60))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Ann shares on her own display; Bob's key "g" on his board starts it.
TEST(ProjectorControl, ThePauseButtonShowsBothItsLinesWhole)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    const QString missing = OwnDisplay::Missing(OwnDisplay::e_TKind::COMPOSITED_SCREEN);
    if (!missing.isEmpty())
        SKIP_OR_FAIL_WITHOUT_TOOL(missing.toStdString());
    OwnDisplay annDisplay;
    QString reason;
    if (!annDisplay.Start(OwnDisplay::e_TKind::COMPOSITED_SCREEN, &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    TempFolder folder;
    ASSERT_TRUE(annDisplay.SetRoot(kRoot));
    ASSERT_TRUE(folder.Write(QStringLiteral("rooms.json"), kProjectorRooms));
    LocalServerProcess server;
    if (!StartWithProbes(server, folder, &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    SeatedClient ann(QStringLiteral("ann-projector"));
    SeatedClient bob(QStringLiteral("bob-projector"));
    ann.UseDisplay(annDisplay.Display());
    // Her desktop writes its fonts at 144 dots per inch, as a large screen's
    // settings do: the window's texts are half as large again.
    ASSERT_TRUE(ann.Start(server.ClientConfFile(), {}, {QStringLiteral("QT_FONT_DPI=144")})) << ann.Trace();
    ASSERT_TRUE(ann.SignIn(server, QStringLiteral("ann@corvale.local")));
    ASSERT_TRUE(ann.TypeCode(QStringLiteral("SCRN1")));
    ASSERT_TRUE(ann.WaitFor(kTableEntered, 1, kMeetingWaitMs)) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("ScreenProbe > sharing stream"))) << ann.Trace();
    ASSERT_TRUE(Enter(bob, server, QStringLiteral("bob@corvale.local"), QStringLiteral("SCRN1")));
    ASSERT_TRUE(bob.WaitFor(QStringLiteral("ScreenProbe > watching"))) << bob.Trace();

    ASSERT_TRUE(bob.Place(0, 0));
    ASSERT_TRUE(bob.WaitAfter(
        QStringLiteral("ScreenProbe > asked go"),
        [&] { return bob.Click(QPoint(500, 420)) && bob.PressIn(QStringLiteral("corvale"), QStringLiteral("g")); },
        kWindowReactionMs))
        << bob.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("ScreenProbe > did go"), 1, kMeetingWaitMs)) << ann.Trace();
    ASSERT_TRUE(annDisplay.WaitForAWindow(QStringLiteral("Projector control"))) << ann.Trace();
    QList<QRect> places;
    QImage control;
    C_TLoopbackPeer::WaitUntil(
        [&] {
            places = annDisplay.WindowPlaces(QStringLiteral("Projector control"));
            control = places.isEmpty() ? QImage() : annDisplay.Picture(places.first());
            return !control.isNull() && !LetterBox(control).isEmpty();
        },
        kWindowReactionMs);
    Keep(control, QStringLiteral("projector-control.png"));
    ASSERT_FALSE(control.isNull()) << ann.Trace();
    // Two lines of letters, clear of the button's edges: a text the button
    // cuts runs on to two pixels inside them, where its drawing stops.
    const QRect letters = LetterBox(control);
    const auto describe = [&] {
        return QStringLiteral("letters at %1,%2 %3x%4 in the button at %5,%6 %7x%8")
            .arg(letters.x())
            .arg(letters.y())
            .arg(letters.width())
            .arg(letters.height())
            .arg(kPauseButton.x())
            .arg(kPauseButton.y())
            .arg(kPauseButton.width())
            .arg(kPauseButton.height())
            .toStdString();
    };
    EXPECT_GE(letters.height(), 14) << "one line or none: " << describe();
    EXPECT_TRUE(kPauseButton.adjusted(3, 3, -3, -3).contains(letters)) << "the text is cut off: " << describe();
}

} // namespace
