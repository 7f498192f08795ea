// A screen capture asked by the table's script, on a running client: half a
// second after the request (the main window's time to step aside) the
// capture is offered in a dialog of its own; No drops it, Yes puts it on the
// table as a one-page document of the screen's size.
#include "C_TMeetingFixture.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

// The screenshot dialog's title in the English window the tests run.
const QString kDialog = QStringLiteral("corvale - Screenshot");
// The dialog's buttons, from its bottom-right corner.
const QPoint kCaptureYesButton(131, 28);
const QPoint kNoButton(48, 28);
// The Sample script's line for each document it makes.
const QString kDocument = QStringLiteral("' with ");

// Clicks the client's window whose title starts with the text, at a point
// given from its bottom-right corner.
bool ClickCaptureFromCorner(SeatedClient& client, const QString& titleStart, const QPoint& fromCorner)
{
    const unsigned long window = client.Window(titleStart);
    if (window == 0)
        return false;
    QProcess geometry;
    geometry.start(QStringLiteral("xdotool"),
                   {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::number(window)});
    if (!geometry.waitForFinished(5000))
        return false;
    QHash<QString, int> values;
    for (const QByteArray& line : geometry.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> pair = line.split('=');
        if (pair.size() == 2)
            values.insert(QString::fromLatin1(pair[0]), pair[1].toInt());
    }
    const QPoint at(values.value(QStringLiteral("X")) + values.value(QStringLiteral("WIDTH")) - fromCorner.x(),
                    values.value(QStringLiteral("Y")) + values.value(QStringLiteral("HEIGHT")) - fromCorner.y());
    QProcess click;
    click.start(QStringLiteral("xdotool"),
                {QStringLiteral("windowraise"), QString::number(window), QStringLiteral("mousemove"),
                 QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
    return click.waitForFinished(5000) && click.exitCode() == 0;
}

// Whether the client shows a window whose title starts with the text, asked
// once, without waiting for one to show.
bool Shows(const SeatedClient& client, const QString& titleStart)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                  QStringLiteral("--pid"), QString::number(client.Pid()), QStringLiteral("--name"),
                  QLatin1Char('^') + titleStart});
    return search.waitForFinished(2000) && search.exitCode() == 0 && !search.readAllStandardOutput().isEmpty();
}

using ScreenCapture = C_TMeetingFixture;

TEST_F(ScreenCapture, OfferedHalfASecondLaterAndOnlyYesPutsItOnTheTable)
{
    SeatedClient ann(QStringLiteral("ann-capture"));
    ASSERT_TRUE(Enter(ann, m_server, QStringLiteral("ann@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();
    ASSERT_NE(ann.Window(QStringLiteral("corvale")), 0UL) << ann.Trace();
    const int documentsBefore = ann.Count(kDocument);

    // "C" on the board: the dialog shows no sooner than half a second later.
    QElapsedTimer clock;
    ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale"), QStringLiteral("c"))) << ann.Trace();
    clock.start();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > screen capture asked"))) << ann.Trace();
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return Shows(ann, kDialog); }, kWindowReactionMs)) << ann.Trace();
    EXPECT_GE(clock.elapsed(), 500);

    // No: the dialog goes, nothing reaches the table.
    ASSERT_TRUE(ClickCaptureFromCorner(ann, kDialog, kNoButton)) << ann.Trace();
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return !Shows(ann, kDialog); }, kWindowReactionMs)) << ann.Trace();

    // Again (the board takes the keyboard back once clicked), and Yes: one
    // document of one page, the size of the screen.
    ASSERT_TRUE(ann.Place(0, 0));
    ASSERT_TRUE(ann.Click(QPoint(520, 420))) << ann.Trace();
    ASSERT_TRUE(ann.WaitAfter(QStringLiteral("Sample > screen capture asked"), [&] {
        return ann.PressIn(QStringLiteral("corvale"), QStringLiteral("c"));
    })) << ann.Trace();
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return Shows(ann, kDialog); }, kWindowReactionMs)) << ann.Trace();
    ASSERT_TRUE(ClickCaptureFromCorner(ann, kDialog, kCaptureYesButton)) << ann.Trace();
    const QSize screen = QGuiApplication::primaryScreen()->size();
    ASSERT_TRUE(
        ann.WaitFor(QStringLiteral("created '' with 1 pages of %1x%2").arg(screen.width()).arg(screen.height())))
        << ann.Trace();
    EXPECT_EQ(ann.Count(kDocument) - documentsBefore, 1) << "No added a capture: " << ann.Trace();
    EXPECT_TRUE(ann.Running());
}

} // namespace
