// The developer window of a client seated at a table of corvale-localserver:
// Ctrl+D shows it beside the main window with its docked panels, and hides
// it again.
#include "LocalServerProcess.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

const QString kDevTools = QStringLiteral("corvale - developer tools");

TEST(DevTools, CtrlDShowsTheDeveloperWindowAtTheTableAndHidesIt)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder data;
    LocalServerProcess server;
    QString reason;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    SeatedClient ann(QStringLiteral("ann"));
    ASSERT_TRUE(ann.Start(server.ClientConfFile())) << ann.Trace();
    ASSERT_TRUE(ann.SignIn(server, QStringLiteral("ann@corvale.local")));
    ASSERT_TRUE(ann.TypeCode(QStringLiteral("SALON1")));
    ASSERT_TRUE(ann.WaitFor(kTableEntered)) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();

    ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+d"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("UI C_TDevTools > shown"))) << ann.Trace();
    const QImage window = ann.Picture(kDevTools);
    Keep(window, QStringLiteral("devtools-shown.png"));
    EXPECT_FALSE(window.isNull()) << ann.Trace();
    EXPECT_GT(Colours(window), 2) << ann.Trace();

    // The window's picture once it differs from the one before (a click is
    // drawn a little later); the last picture when it does not within 5 s.
    const auto changed = [&ann](const QImage& before) {
        QImage now;
        C_TLoopbackPeer::WaitUntil(
            [&] {
                now = ann.Picture(kDevTools);
                return !now.isNull() && now != before;
            },
            5000);
        return now;
    };

    // The window at the screen's corner (no window manager draws a frame):
    // the dock tabs along its bottom, INSPECTOR first, WATCHER third.
    DisplayKeyboard tools;
    ASSERT_TRUE(tools.Focus(ann.Pid(), kDevTools) && tools.Place(0, 0)) << ann.Trace();
    const int tabs = window.height() - 12;
    ASSERT_TRUE(tools.Click(QPoint(232, tabs))) << tools.LastError().toStdString();
    const QImage watcher = changed(window);
    Keep(watcher, QStringLiteral("devtools-watcher.png"));
    EXPECT_NE(watcher, window) << "the WATCHER tab came to the front";
    ASSERT_TRUE(tools.Click(QPoint(50, tabs))) << tools.LastError().toStdString();
    const QImage inspector = changed(watcher);
    Keep(inspector, QStringLiteral("devtools-inspector.png"));
    EXPECT_NE(inspector, watcher) << "the INSPECTOR tab came to the front";
    // Its ALL tab (fourth of the tabs along its top), then "Watch All",
    // centred above the list: the table's items and resources.
    ASSERT_TRUE(tools.Click(QPoint(281, 64))) << tools.LastError().toStdString();
    const QImage all = changed(inspector);
    ASSERT_TRUE(tools.Click(QPoint(window.width() / 2, 94))) << tools.LastError().toStdString();
    const QImage listed = changed(all);
    Keep(listed, QStringLiteral("devtools-all.png"));
    EXPECT_NE(listed, all) << "Watch All filled the list";

    // PROFILER (second tab): its button, centred at the top, switches the
    // package's profiling on; its reports come once a second and add rows.
    // The pointer then moves a little for the second press (a move to where
    // it already is never ends).
    ASSERT_TRUE(tools.Click(QPoint(143, tabs))) << tools.LastError().toStdString();
    const QImage profiler = changed(listed);
    ASSERT_TRUE(tools.Click(QPoint(window.width() / 2, 48))) << tools.LastError().toStdString();
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("Sample > profiling true"), 1, 10000)) << ann.Trace();
    const QImage started = changed(profiler);
    const QImage reported = changed(started);
    Keep(reported, QStringLiteral("devtools-profiler.png"));
    EXPECT_NE(reported, started) << "the reports fill the function list";
    ASSERT_TRUE(tools.Click(QPoint(window.width() / 2 + 6, 48))) << tools.LastError().toStdString();
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("Sample > profiling false"), 1, 10000)) << ann.Trace();

    ASSERT_TRUE(ann.PressIn(kDevTools, QStringLiteral("ctrl+d"))) << ann.Trace();
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("UI C_TDevTools > hidden"))) << ann.Trace();
    EXPECT_TRUE(ann.Running()) << ann.Trace();
}

} // namespace
