// The developer window of a client seated at a table of corvale-localserver:
// Ctrl+D shows it beside the main window with its docked panels, and hides
// it again; the next start of the client shows it where it was moved.
#include "C_TMeetingFixture.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

const QString kDevTools = QStringLiteral("corvale - developer tools");

using DevTools = C_TMeetingFixture;

TEST_F(DevTools, CtrlDShowsTheDeveloperWindowAtTheTableAndHidesIt)
{
    SeatedClient ann(QStringLiteral("ann"));
    ASSERT_TRUE(ann.Start(m_server.ClientConfFile())) << ann.Trace();
    ASSERT_TRUE(ann.SignIn(m_server, QStringLiteral("ann@corvale.local")));
    ASSERT_TRUE(ann.TypeCode(QStringLiteral("SALON1")));
    ASSERT_TRUE(ann.WaitFor(kTableEntered)) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();

    ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+d"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("UI C_TDevTools > shown"))) << ann.Trace();
    const QImage window = ann.Picture(kDevTools);
    Keep(window, QStringLiteral("devtools-shown.png"));
    EXPECT_FALSE(window.isNull()) << ann.Trace();
    EXPECT_GT(Colours(window), 2) << ann.Trace();

    // The window's picture once the part of it changed (a click is drawn a
    // little later, a report comes once a second); the last picture when it
    // does not change within 5 s.
    const QRect whole = window.rect();
    const auto changed = [&ann](const QImage& before, const QRect& part) {
        QImage now;
        C_TLoopbackPeer::WaitUntil(
            [&] {
                now = ann.Picture(kDevTools);
                return !now.isNull() && now.copy(part) != before.copy(part);
            },
            kWindowReactionMs);
        return now;
    };

    // The window at the screen's corner (no window manager draws a frame):
    // the dock tabs along its bottom, INSPECTOR first; each panel's tree
    // between its top row and the tabs.
    DisplayKeyboard tools;
    ASSERT_TRUE(tools.Focus(ann.Pid(), kDevTools) && tools.Place(0, 0)) << ann.Trace();
    const int tabs = window.height() - 12;
    const QRect trees(0, 95, window.width(), window.height() - 125);
    ASSERT_TRUE(tools.Click(QPoint(50, tabs))) << tools.LastError().toStdString();
    const QImage inspector = changed(window, whole);
    EXPECT_NE(inspector, window) << "the INSPECTOR tab came to the front";
    // Its ALL tab (fourth of the tabs along its top), then "Watch All",
    // centred above the list: the table's items and resources.
    ASSERT_TRUE(tools.Click(QPoint(281, 64))) << tools.LastError().toStdString();
    const QImage all = changed(inspector, whole);
    ASSERT_TRUE(tools.Click(QPoint(window.width() / 2, 94))) << tools.LastError().toStdString();
    const QImage listed = changed(all, trees);
    Keep(listed, QStringLiteral("devtools-all.png"));
    EXPECT_NE(listed.copy(trees), all.copy(trees)) << "Watch All filled the list";

    // PROFILER (second tab): its button, centred at the top, switches the
    // package's profiling on; its reports come once a second and add rows.
    // The pointer then moves a little for the second press (a move to where
    // it already is never ends).
    ASSERT_TRUE(tools.Click(QPoint(143, tabs))) << tools.LastError().toStdString();
    const QImage profiler = changed(listed, whole);
    ASSERT_TRUE(tools.Click(QPoint(window.width() / 2, 48))) << tools.LastError().toStdString();
    // The first report may come before a picture is taken: the lists are
    // compared with the tab before the press.
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > profiling true"), 1, kWindowReactionMs)) << ann.Trace();
    const QImage reported = changed(profiler, trees);
    Keep(reported, QStringLiteral("devtools-profiler.png"));
    EXPECT_NE(reported.copy(trees), profiler.copy(trees)) << "the reports fill the lists";
    ASSERT_TRUE(tools.Click(QPoint(window.width() / 2 + 6, 48))) << tools.LastError().toStdString();
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("Sample > profiling false"), 1, kWindowReactionMs)) << ann.Trace();

    // WATCHER (third tab): "Script Debug", its first section, opened by its
    // arrow, then the package's group under it: the sample's token count.
    ASSERT_TRUE(tools.Click(QPoint(232, tabs))) << tools.LastError().toStdString();
    const QImage watcher = changed(reported, whole);
    ASSERT_TRUE(tools.Click(QPoint(14, 83))) << tools.LastError().toStdString();
    const QImage sections = changed(watcher, trees);
    EXPECT_NE(sections.copy(trees), watcher.copy(trees)) << "the sample published its values";
    ASSERT_TRUE(tools.Click(QPoint(33, 100))) << tools.LastError().toStdString();
    const QImage tokens = changed(sections, trees);
    Keep(tokens, QStringLiteral("devtools-watcher.png"));
    EXPECT_NE(tokens.copy(trees), sections.copy(trees)) << "the sample's group opened";

    // A move is kept in the settings a moment later (the window saves once
    // the moves stop)...
    QFile settings(ann.ConfigFolder() + QStringLiteral("corvale/DevTools.conf"));
    const auto stored = [&settings] {
        if (!settings.open(QIODevice::ReadOnly))
            return QByteArray();
        const QByteArray text = settings.readAll();
        settings.close();
        return text;
    };
    const QByteArray before = stored();
    const QPoint moved(37, 23);
    ASSERT_TRUE(tools.Place(moved.x(), moved.y())) << tools.LastError().toStdString();
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return stored() != before; }, kWindowReactionMs))
        << "the move was not kept\n"
        << ann.Trace();

    ASSERT_TRUE(ann.PressIn(kDevTools, QStringLiteral("ctrl+d"))) << ann.Trace();
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("UI C_TDevTools > hidden"))) << ann.Trace();
    EXPECT_TRUE(ann.Running()) << ann.Trace();

    // ... and the next start of the client shows the window where it was.
    ASSERT_TRUE(ann.Restart(m_server.ClientConfFile())) << ann.Trace();
    ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+d"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("UI C_TDevTools > shown"))) << ann.Trace();
    DisplayKeyboard restarted;
    ASSERT_TRUE(restarted.Focus(ann.Pid(), kDevTools)) << ann.Trace();
    QPoint at;
    ASSERT_TRUE(restarted.Position(&at)) << restarted.LastError().toStdString();
    EXPECT_EQ(at, moved) << at.x() << ", " << at.y();
}

} // namespace
