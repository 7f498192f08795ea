// The tray icon of a running client, hosted by trayer on the test's display:
// its menu grows by the meeting's entries in a room, its error report reaches
// the local server, and a click on the icon brings the window back above
// what covers it. Its webcam switch is offered only where a camera is.
#include "C_TMeetingFixture.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TextContrast.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QScreen>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr double kTrayReadable = 4.5;

QImage Screen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

// The screen's text in that place reads once painted (at least 4.5:1).
bool Readable(const QRect& place)
{
    return C_TLoopbackPeer::WaitUntil([&] { return TextContrast(Screen().copy(place)) >= kTrayReadable; },
                                      kWindowReactionMs);
}

// xdotool for what the keyboard helper does not do: the tray's panel, the
// right button.
bool Xdotool(const QStringList& arguments, QByteArray* output = nullptr)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(10000)) {
        tool.kill();
        tool.waitForFinished(2000);
        return false;
    }
    if (output != nullptr)
        *output = tool.readAllStandardOutput();
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

QRect Geometry(const QString& window)
{
    QByteArray geometry;
    QRect place;
    if (!Xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}, &geometry))
        return place;
    for (const QByteArray& line : geometry.split('\n')) {
        const QList<QByteArray> pair = line.split('=');
        if (pair.size() != 2)
            continue;
        const int value = pair.at(1).trimmed().toInt();
        if (pair.at(0) == "X")
            place.moveLeft(value);
        else if (pair.at(0) == "Y")
            place.moveTop(value);
        else if (pair.at(0) == "WIDTH")
            place.setWidth(value);
        else if (pair.at(0) == "HEIGHT")
            place.setHeight(value);
    }
    return place;
}

QStringList Windows(const QStringList& search)
{
    QByteArray found;
    Xdotool(QStringList{QStringLiteral("search"), QStringLiteral("--onlyvisible")} + search, &found);
    return QString::fromLatin1(found).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// trayer's panel, raised above the windows a client maps later: the middle
// of the icons it holds.
QPoint TrayIcon()
{
    const QStringList panels = Windows({QStringLiteral("--classname"), QStringLiteral("^panel$")});
    if (panels.isEmpty() || !Xdotool({QStringLiteral("windowraise"), panels.first()}))
        return {};
    const QRect place = Geometry(panels.first());
    // An empty panel is a sliver of a few pixels: no icon yet.
    return place.width() >= 16 ? place.center() : QPoint();
}

// The buttons of a dialog wear the theme's accent colour, OK first: a spot
// inside the leftmost of them.
QPoint OkButtonIn(const QImage& dialog)
{
    static const QColor accent(QStringLiteral("#2a9d8f"));
    QRect buttons;
    for (int y = 0; y < dialog.height(); ++y)
        for (int x = 0; x < dialog.width(); ++x) {
            const QColor colour = dialog.pixelColor(x, y);
            if (std::abs(colour.red() - accent.red()) <= 8 && std::abs(colour.green() - accent.green()) <= 8
                && std::abs(colour.blue() - accent.blue()) <= 8)
                buttons |= QRect(x, y, 1, 1);
        }
    return buttons.width() < 40 ? QPoint() : QPoint(buttons.left() + 12, buttons.center().y());
}

bool ClickIcon(int button)
{
    QPoint icon;
    if (!C_TLoopbackPeer::WaitUntil([&] { return !(icon = TrayIcon()).isNull(); }, kWindowReactionMs))
        return false;
    // Without "--sync": the pointer may rest on the icon since the last
    // click, and a synchronous move would wait for a motion that never comes.
    return Xdotool({QStringLiteral("mousemove"), QString::number(icon.x()), QString::number(icon.y()),
                    QStringLiteral("click"), QString::number(button)});
}

// The tray's menu: the tallest window of the client that opened since the
// list of its windows was taken.
QRect OpenedMenu(qint64 pid, const QStringList& before)
{
    QRect menu;
    C_TLoopbackPeer::WaitUntil(
        [&] {
            for (const QString& window : Windows({QStringLiteral("--pid"), QString::number(pid)}))
                if (!before.contains(window)) {
                    const QRect place = Geometry(window);
                    if (place.height() > menu.height())
                        menu = place;
                }
            return menu.height() > 40;
        },
        kWindowReactionMs);
    return menu;
}

using TrayClient = C_TMeetingFixture;

TEST_F(TrayClient, TheMenuFollowsTheMeetingSendsAReportAndAClickRaisesTheWindow)
{
    QProcess trayer;
    trayer.start(QStringLiteral("trayer"),
                 {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"), QStringLiteral("right"),
                  QStringLiteral("--widthtype"), QStringLiteral("request"), QStringLiteral("--height"),
                  QStringLiteral("32"), QStringLiteral("--transparent"), QStringLiteral("false")});
    if (!trayer.waitForStarted(5000))
        SKIP_OR_FAIL_WITHOUT_TOOL("trayer is not installed");
    // The client looks for a tray once, when it starts.
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, kWindowReactionMs));

    SeatedClient ann(QStringLiteral("ann-tray"));
    ASSERT_TRUE(ann.Start(m_server.ClientConfFile())) << ann.Trace();
    ASSERT_TRUE(ann.Place(0, 0));

    // Outside a meeting: the application's four entries.
    const QString pid = QString::number(ann.Pid());
    QStringList before = Windows({QStringLiteral("--pid"), pid});
    ASSERT_TRUE(ClickIcon(3));
    const QRect outside = OpenedMenu(ann.Pid(), before);
    KeepScreen(QStringLiteral("tray-menu-outside.png"));
    ASSERT_GT(outside.height(), 40) << "no menu opened on the tray icon\n" << ann.Trace();
    // Its entries read on it: not an empty grey box.
    EXPECT_TRUE(Readable(outside)) << TextContrast(Screen().copy(outside));

    // The second of the four entries is the error report.
    const QPoint entry(outside.center().x(), outside.top() + outside.height() * 3 / 8);
    ASSERT_TRUE(Xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(entry.x()),
                         QString::number(entry.y()), QStringLiteral("click"), QStringLiteral("1")}));
    DisplayKeyboard report;
    ASSERT_TRUE(report.Focus(ann.Pid(), QStringLiteral("Error report"))) << ann.Trace();
    // The description is many lines: Return is a new line there, the OK
    // button sends.
    ASSERT_TRUE(report.Type(QStringLiteral("The board froze."))) << report.LastError().toStdString();
    const QImage dialog = ann.Picture(QStringLiteral("Error report"));
    Keep(dialog, QStringLiteral("tray-report.png"));
    QPoint corner;
    ASSERT_TRUE(report.Position(&corner)) << report.LastError().toStdString();
    const QPoint ok = OkButtonIn(dialog);
    ASSERT_FALSE(ok.isNull()) << "no buttons on the report dialog";
    ASSERT_TRUE(Xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(corner.x() + ok.x()),
                         QString::number(corner.y() + ok.y()), QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_TRUE(m_server.WaitForLines(QStringLiteral("POST /api/sendlog/ -> 200"), 1, 20000))
        << m_server.Lines().join(QLatin1Char('\n')).toStdString() << ann.Trace();
    const QImage sent = ann.Picture(QStringLiteral("corvale - Create an error report"));
    Keep(sent, QStringLiteral("tray-report-sent.png"));
    ASSERT_FALSE(sent.isNull()) << "no box says the report was sent\n" << ann.Trace();
    ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale - Create an error report"), QStringLiteral("Return")));

    // In a room the meeting's entries come first: a taller menu.
    ASSERT_TRUE(ann.SignIn(m_server, QStringLiteral("ann@corvale.local")));
    ASSERT_TRUE(ann.TypeCode(QStringLiteral("SALON1")));
    ASSERT_TRUE(ann.WaitFor(kTableEntered)) << ann.Trace();
    before = Windows({QStringLiteral("--pid"), pid});
    ASSERT_TRUE(ClickIcon(3));
    const QRect inside = OpenedMenu(ann.Pid(), before);
    KeepScreen(QStringLiteral("tray-menu-meeting.png"));
    EXPECT_GT(inside.height(), outside.height() * 3 / 2) << inside.height() << " against " << outside.height();
    EXPECT_TRUE(Readable(inside)) << TextContrast(Screen().copy(inside));
    ASSERT_TRUE(ann.Press(QStringLiteral("Escape")));

    // A window of another program over the client's: a click on the icon
    // brings the client's window back above it.
    QWidget cover;
    cover.setWindowFlags(Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
    QPalette magenta = cover.palette();
    magenta.setColor(QPalette::Window, QColor(255, 0, 255));
    cover.setPalette(magenta);
    cover.setAutoFillBackground(true);
    const QRect middle(QPoint(0, 0), QSize(200, 200));
    cover.setGeometry(middle.translated(QGuiApplication::primaryScreen()->geometry().center() - middle.center()));
    cover.show();
    const QPoint spot = cover.geometry().center();
    const auto covered = [&] { return Screen().pixel(spot) == qRgb(255, 0, 255); };
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil(covered, kWindowReactionMs));
    ASSERT_TRUE(ClickIcon(1));
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return !covered(); }, kWindowReactionMs)) << "the window stayed below";
    KeepScreen(QStringLiteral("tray-window-raised.png"));
}

// The meeting entries of the tray's menu the client logged last.
QString TrayEntries(SeatedClient& who)
{
    QString last;
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("UI Vorlequin > tray meeting entries: ([^\\n]*)")).globalMatch(who.Output());
    while (it.hasNext())
        last = it.next().captured(1).trimmed();
    return last;
}

TEST_F(TrayClient, TheWebcamSwitchIsOfferedOnlyWhereACameraIs)
{
    // Ann's machine has no camera, bob's has one.
    SeatedClient ann(QStringLiteral("ann-no-camera"));
    SeatedClient bob(QStringLiteral("bob-camera"));
    ASSERT_TRUE(WriteCamera(bob, QColor(40, 160, 220)));
    ASSERT_TRUE(Enter(ann, m_server, QStringLiteral("ann@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(Enter(bob, m_server, QStringLiteral("bob@corvale.local"), QStringLiteral("SALON1")));
    for (SeatedClient* who : {&ann, &bob})
        ASSERT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return !TrayEntries(*who).isEmpty(); }, kWindowReactionMs))
            << who->Trace();

    const QString without = TrayEntries(ann);
    EXPECT_FALSE(without.contains(QStringLiteral("webcam"))) << without.toStdString();
    EXPECT_TRUE(without.contains(QStringLiteral("Leave"))) << without.toStdString();
    EXPECT_TRUE(without.contains(QStringLiteral("micro"))) << without.toStdString();
    const QString with = TrayEntries(bob);
    EXPECT_TRUE(with.contains(QStringLiteral("webcam"))) << with.toStdString();
}

} // namespace
