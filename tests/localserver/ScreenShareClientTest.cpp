// One participant shares its screen, the other sees it: Ann's client runs on
// an X server of its own, with a window manager, a compositing manager (so
// that her translucent share frame shows what lies under it) and a known root
// colour; Bob's runs on the tests' display. The probe package puts Ann's
// screen in a stream sprite; Bob drives the share from his board's keyboard
// and his window shows Ann's root colour, then each new one, but none while
// the share is paused.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "OwnDisplay.h"
#include "SeatedClient.h"

#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr char kScreenShareProbeRooms[] = R"({
  "accounts": [ { "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" },
                { "email": "bob@corvale.local", "password": "corvale", "nickname": "Bob", "id": "b2" } ],
  "rooms": [ { "name": "Screens", "code": "SCRN1", "kind": "permanent", "owner": "ann@corvale.local",
               "package": "ScreenProbe" } ]
})";

// The capture control's pause button: the control stands 124 pixels left of
// the sharer's 1024-pixel-wide screen's top right corner, its button 55
// pixels inside it.
QPoint ControlButton()
{
    return QPoint(1023 - 124 - 160 + 105, 2 + 20);
}

// A 480 x 360 stream sprite holds some 43,000 sampled pixels.
constexpr int kScreenShareShown = 8000;

// Whether the window shows the colour within the bound. The events are
// processed meanwhile: the clients' output is read from their pipes only
// then, and a sharer whose pipe is full stops in its next log line.
bool ShowsColour(SeatedClient& who, const QColor& colour, int timeoutMs, QImage* last)
{
    QElapsedTimer clock;
    clock.start();
    do {
        QCoreApplication::processEvents();
        *last = who.Picture(QStringLiteral("corvale"));
        if (PixelsNear(*last, colour, -1, 40) >= kScreenShareShown)
            return true;
        QThread::msleep(250);
    } while (clock.elapsed() < timeoutMs);
    return false;
}

// A key typed on Bob's board goes to the room's chat as a command for Ann's share.
// Each click lands a few pixels beside the one before: xdotool's synchronous
// move waits for the pointer to move, which it never does onto the point
// where it already is.
::testing::AssertionResult Ask(SeatedClient& bob, const QString& key, const QString& command)
{
    static int asked = 0;
    const int before = bob.Count(QStringLiteral("ScreenProbe > asked ") + command);
    if (!bob.Place(0, 0) || !bob.Click(QPoint(500 + 4 * (asked++ % 10), 420)))
        return ::testing::AssertionFailure() << "the board did not take the click";
    const ::testing::AssertionResult pressed = bob.PressIn(QStringLiteral("corvale"), key);
    if (!pressed)
        return pressed;
    if (!bob.WaitFor(QStringLiteral("ScreenProbe > asked ") + command, before + 1))
        return ::testing::AssertionFailure() << "the script did not hear " << key.toStdString();
    return ::testing::AssertionSuccess();
}

// Ann shares, Bob watches: each on a display of their own, at the probe's
// table of the local server.
class ScreenShareClient : public ::testing::Test
{
protected:
    // Both seated, Ann's stream ready; false with the reason given when a
    // tool is missing (the caller skips or fails).
    ::testing::AssertionResult Seat(const QColor& root)
    {
        const QString missing = OwnDisplay::Missing(OwnDisplay::e_TKind::COMPOSITED_SCREEN);
        if (!missing.isEmpty())
            return ::testing::AssertionFailure() << missing.toStdString();
        QString reason;
        if (!annDisplay.Start(OwnDisplay::e_TKind::COMPOSITED_SCREEN, &reason))
            return ::testing::AssertionFailure() << reason.toStdString();
        if (!annDisplay.SetRoot(root) || !folder.Write(QStringLiteral("rooms.json"), kScreenShareProbeRooms))
            return ::testing::AssertionFailure() << "no root colour or no room list";
        if (!StartWithProbes(server, folder, &reason))
            return ::testing::AssertionFailure() << reason.toStdString();
        m_seated = true;
        ann.UseDisplay(annDisplay.Display());
        if (!Enter(ann, server, QStringLiteral("ann@corvale.local"), QStringLiteral("SCRN1"))
            || !ann.WaitFor(QStringLiteral("ScreenProbe > sharing stream")))
            return ::testing::AssertionFailure() << ann.Trace();
        if (!Enter(bob, server, QStringLiteral("bob@corvale.local"), QStringLiteral("SCRN1"))
            || !bob.WaitFor(QStringLiteral("ScreenProbe > watching")))
            return ::testing::AssertionFailure() << bob.Trace();
        return ::testing::AssertionSuccess();
    }
    // Seat, skipped (failed under CI) when a tool is missing; a client that
    // fails past that fails the test.
    void SeatOrSkip(const QColor& root)
    {
        const ::testing::AssertionResult seated = Seat(root);
        if (seated)
            return;
        if (!m_seated)
            SKIP_OR_FAIL_WITHOUT_TOOL(seated.message());
        FAIL() << seated.message();
    }
    // Whether the tools were there: past that, a failure is the client's.
    bool m_seated = false;

    OwnDisplay annDisplay;
    TempFolder folder;
    LocalServerProcess server;
    SeatedClient ann{QStringLiteral("ann")};
    SeatedClient bob{QStringLiteral("bob")};
};

TEST_F(ScreenShareClient, BobSeesAnnsScreenChangeExceptWhileSheHasPaused)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    const QColor first(200, 40, 160);
    const QColor second(40, 200, 220);
    const QColor third(230, 220, 40);
    const QColor fourth(90, 60, 230);
    SeatOrSkip(first);
    if (IsSkipped() || HasFatalFailure())
        return;

    // Started and played: Ann's window goes under her frame, Bob sees her root.
    ASSERT_TRUE(Ask(bob, QStringLiteral("g"), QStringLiteral("go"))) << bob.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("ScreenProbe > did go"))) << ann.Trace();
    QImage seen;
    const bool shown = ShowsColour(bob, first, kMeetingWaitMs, &seen);
    Keep(seen, QStringLiteral("screen-share-first.png"));
    ASSERT_TRUE(shown) << ann.Trace() << bob.Trace();
    // Ann's script heard the frame's inside as the frame took her screen
    // (1024 pixels wide), and hears it again as the frame is resized.
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("ScreenProbe > projector 1012x"))) << ann.Trace();
    ASSERT_TRUE(annDisplay.RunTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                    QStringLiteral("^Project"), QStringLiteral("windowsize"), QStringLiteral("%@"),
                                    QStringLiteral("700"), QStringLiteral("500")}));
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("ScreenProbe > projector 688x488 false"))) << ann.Trace();
    ASSERT_TRUE(annDisplay.SetRoot(second));
    EXPECT_TRUE(ShowsColour(bob, second, 15000, &seen)) << ann.Trace();
    Keep(seen, QStringLiteral("screen-share-second.png"));

    // Paused: a new colour stays on Ann's side.
    ASSERT_TRUE(Ask(bob, QStringLiteral("p"), QStringLiteral("pause"))) << bob.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("ScreenProbe > did pause"))) << ann.Trace();
    ASSERT_TRUE(annDisplay.SetRoot(third));
    EXPECT_FALSE(ShowsColour(bob, third, 4000, &seen)) << "a paused share sent a picture";
    Keep(seen, QStringLiteral("screen-share-paused.png"));
    EXPECT_GE(PixelsNear(seen, second, -1, 40), kScreenShareShown) << "the last picture stays";

    // Ann's own pause button, on the control at her screen's top right: the
    // frame and the control go, her window comes back, her scripts hear 2.
    EXPECT_EQ(annDisplay.VisibleWindows(QStringLiteral("corvale")), 0) << "minimised while sharing";
    const int pausedBefore = ann.Count(QStringLiteral("ScreenProbe > share status 2"));
    ASSERT_TRUE(annDisplay.Click(ControlButton()));
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("ScreenProbe > share status 2"), pausedBefore + 1)) << ann.Trace();
    EXPECT_TRUE(annDisplay.WaitForAWindow(QStringLiteral("corvale"))) << "Ann's window comes back";
    EXPECT_TRUE(annDisplay.WaitForWindows(QStringLiteral("Project"), 0)) << "the frame goes";

    // Played again: the colour set during the pause comes.
    ASSERT_TRUE(Ask(bob, QStringLiteral("l"), QStringLiteral("play"))) << bob.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("ScreenProbe > did play"))) << ann.Trace();
    EXPECT_TRUE(ShowsColour(bob, third, 15000, &seen)) << ann.Trace();
    Keep(seen, QStringLiteral("screen-share-played.png"));
    ASSERT_TRUE(annDisplay.SetRoot(fourth));
    EXPECT_TRUE(ShowsColour(bob, fourth, 15000, &seen)) << ann.Trace();

    // Stopped (after a pause): one stop notice for each, the scripts hear the
    // end, the frame closes and Ann's window comes back.
    const QString notice = QStringLiteral("stop notice for stream");
    const int noticesBefore = ann.Count(notice);
    EXPECT_EQ(noticesBefore, 1) << "the pause's" << ann.Trace();
    EXPECT_GE(annDisplay.VisibleWindows(QStringLiteral("Project")), 1);
    ASSERT_TRUE(Ask(bob, QStringLiteral("s"), QStringLiteral("stop"))) << bob.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("ScreenProbe > did stop"))) << ann.Trace();
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("ScreenProbe > share status 0"))) << ann.Trace();
    EXPECT_EQ(ann.Count(notice), noticesBefore + 2) << ann.Trace();
    QElapsedTimer clock;
    clock.start();
    while (annDisplay.VisibleWindows(QStringLiteral("Project")) != 0 && clock.elapsed() < kWindowReactionMs)
        QThread::msleep(100);
    EXPECT_EQ(annDisplay.VisibleWindows(QStringLiteral("Project")), 0) << "the frame closes";
    EXPECT_TRUE(ann.Running());
    EXPECT_TRUE(bob.Running());
}

// On one screen the frame covers Ann's window: when she comes back to her
// window, the share pauses and the frame and its control go.
TEST_F(ScreenShareClient, AnnComingBackToHerWindowStopsHerShare)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    const QColor root(200, 40, 160);
    SeatOrSkip(root);
    if (IsSkipped() || HasFatalFailure())
        return;
    ASSERT_TRUE(Ask(bob, QStringLiteral("g"), QStringLiteral("go"))) << bob.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("ScreenProbe > did go"))) << ann.Trace();
    QImage seen;
    ASSERT_TRUE(ShowsColour(bob, root, kMeetingWaitMs, &seen)) << ann.Trace() << bob.Trace();
    // The window manager minimises the window in its own time.
    ASSERT_TRUE(annDisplay.WaitForWindows(QStringLiteral("corvale"), 0)) << "minimised while sharing";
    ASSERT_GE(annDisplay.VisibleWindows(QStringLiteral("Project")), 1);

    const int pausedBefore = ann.Count(QStringLiteral("ScreenProbe > share status 2"));
    ASSERT_TRUE(annDisplay.RunTool({QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^corvale"),
                                    QStringLiteral("windowactivate"), QStringLiteral("%@")}));
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("UI Vorlequin > projection stopped"))) << ann.Trace();
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("ScreenProbe > share status 2"), pausedBefore + 1)) << ann.Trace();
    EXPECT_TRUE(annDisplay.WaitForWindows(QStringLiteral("Project"), 0)) << "the frame goes";
    EXPECT_TRUE(annDisplay.WaitForAWindow(QStringLiteral("corvale"))) << "Ann's window is back";
    EXPECT_TRUE(ann.Running());
    EXPECT_TRUE(bob.Running());
}

} // namespace
