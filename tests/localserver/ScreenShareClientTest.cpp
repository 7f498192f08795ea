// One participant shares its screen, the other sees it: Ann's client runs on
// an X server of its own, with a window manager, a compositing manager (so
// that her translucent share frame shows what lies under it) and a known root
// colour; Bob's runs on the tests' display. The probe package puts Ann's
// screen in a stream sprite; Bob drives the share from his board's keyboard
// and his window shows Ann's root colour, then each new one, but none while
// the share is paused.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr char kProbeRooms[] = R"({
  "accounts": [ { "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" },
                { "email": "bob@corvale.local", "password": "corvale", "nickname": "Bob", "id": "b2" } ],
  "rooms": [ { "name": "Screens", "code": "SCRN1", "kind": "permanent", "owner": "ann@corvale.local",
               "package": "ScreenProbe" } ]
})";

// A program on the second display, ended by its process when the object goes.
class DisplayProgram
{
public:
    ~DisplayProgram()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
    bool Start(const QString& program, const QStringList& arguments, const QString& display)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start(program, arguments);
        return m_process.waitForStarted(5000);
    }
    bool Running() const { return m_process.state() == QProcess::Running; }

private:
    QProcess m_process;
};

// The root's colour, as a desktop's wallpaper tells it: an 8 x 8 pixmap of
// the colour as the root's background and as its "_XROOTPMAP_ID", the
// property a compositing manager paints the root from (without it xcompmgr
// paints grey, whatever the background; xsetroot's "_XSETROOT_ID" names a
// 1 x 1 placeholder, not the picture). The connection stays open while the
// colour is shown: the pixmap goes with it.
class RootBackdrop
{
public:
    ~RootBackdrop()
    {
        if (m_connection != nullptr)
            xcb_disconnect(m_connection);
    }
    // Connects to the display, bounded; false when its server does not answer.
    bool Open(const QString& display, int timeoutMs)
    {
        if (m_connection != nullptr)
            xcb_disconnect(m_connection);
        m_pixmap = 0;
        QElapsedTimer clock;
        clock.start();
        do {
            m_connection = xcb_connect(display.toLatin1().constData(), nullptr);
            if (xcb_connection_has_error(m_connection) == 0)
                return true;
            xcb_disconnect(m_connection);
            m_connection = nullptr;
            QThread::msleep(100);
        } while (clock.elapsed() < timeoutMs);
        return false;
    }
    // Shows the colour and waits, bounded, until the root's middle shows it:
    // xcompmgr misses every other change of the property (it repaints from
    // the picture it kept), so the colour is given again until it shows.
    bool Show(const QColor& colour)
    {
        QElapsedTimer clock;
        clock.start();
        do {
            if (!Paint(colour))
                return false;
            QElapsedTimer attempt;
            attempt.start();
            do {
                if (MiddleIs(colour))
                    return true;
                QThread::msleep(50);
            } while (attempt.elapsed() < 400);
        } while (clock.elapsed() < 5000);
        return false;
    }

private:
    bool MiddleIs(const QColor& colour)
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        xcb_get_image_reply_t* image =
            xcb_get_image_reply(m_connection,
                                xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root,
                                              static_cast<int16_t>(screen->width_in_pixels / 2),
                                              static_cast<int16_t>(screen->height_in_pixels / 2), 1, 1, ~0U),
                                nullptr);
        if (image == nullptr)
            return false;
        uint32_t pixel = 0;
        if (xcb_get_image_data_length(image) >= 4)
            std::memcpy(&pixel, xcb_get_image_data(image), sizeof(pixel));
        std::free(image);
        return (pixel & 0xffffffU) == (colour.rgb() & 0xffffffU);
    }
    bool Paint(const QColor& colour)
    {
        if (m_connection == nullptr)
            return false;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const xcb_pixmap_t pixmap = xcb_generate_id(m_connection);
        xcb_create_pixmap(m_connection, screen->root_depth, pixmap, screen->root, 8, 8);
        const xcb_gcontext_t context = xcb_generate_id(m_connection);
        const uint32_t foreground = colour.rgb() & 0xffffffU;
        xcb_create_gc(m_connection, context, pixmap, XCB_GC_FOREGROUND, &foreground);
        const xcb_rectangle_t whole{0, 0, 8, 8};
        xcb_poly_fill_rectangle(m_connection, pixmap, context, 1, &whole);
        xcb_free_gc(m_connection, context);
        xcb_change_window_attributes(m_connection, screen->root, XCB_CW_BACK_PIXMAP, &pixmap);
        xcb_clear_area(m_connection, 0, screen->root, 0, 0, 0, 0);
        static const char kProperty[] = "_XROOTPMAP_ID";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, sizeof(kProperty) - 1, kProperty), nullptr);
        if (atom == nullptr)
            return false;
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, screen->root, atom->atom, XCB_ATOM_PIXMAP, 32, 1,
                            &pixmap);
        std::free(atom);
        if (m_pixmap != 0)
            xcb_free_pixmap(m_connection, m_pixmap);
        m_pixmap = pixmap;
        // A round trip: the server has done all of it when this returns.
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        return xcb_connection_has_error(m_connection) == 0;
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_pixmap_t m_pixmap = 0;
};

// An X server of its own for the sharer: Xvfb, openbox and xcompmgr, each
// started and ended here.
class SharerDisplay
{
public:
    static QString Missing()
    {
        for (const char* tool : {"Xvfb", "openbox", "xcompmgr", "xdotool"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                return QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool));
        return QString();
    }
    // A free display number, its server answering, the window manager and
    // the compositing manager running on it.
    bool Start(QString* reason)
    {
        for (int number = 140; number < 200 && m_display.isEmpty(); ++number) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
                || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
                continue;
            const QString display = QStringLiteral(":%1").arg(number);
            auto server = std::make_unique<DisplayProgram>();
            if (!server->Start(QStringLiteral("Xvfb"),
                               {display, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1024x768x24"),
                                QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("+extension"),
                                QStringLiteral("Composite")},
                               display))
                continue;
            if (!m_backdrop.Open(display, 10000) || !server->Running() || !m_backdrop.Show(Qt::black))
                continue;
            m_server = std::move(server);
            m_display = display;
        }
        if (m_display.isEmpty()) {
            *reason = QStringLiteral("no second Xvfb display could start");
            return false;
        }
        if (!m_windowManager.Start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}, m_display)
            || !m_compositor.Start(QStringLiteral("xcompmgr"), {}, m_display)) {
            *reason = QStringLiteral("openbox or xcompmgr did not start");
            return false;
        }
        return true;
    }
    const QString& Display() const { return m_display; }
    // The capture control's pause button: the control stands 124 pixels
    // left of the screen's top right corner, its button 55 pixels inside it.
    static QPoint ControlButton() { return QPoint(1023 - 124 - 160 + 105, 2 + 20); }
    bool Click(const QPoint& at) const
    {
        QProcess click;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_display);
        click.setProcessEnvironment(environment);
        click.start(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()),
                                                QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
        return click.waitForFinished(10000) && click.exitCode() == 0;
    }
    // Whether the count of visible windows named so comes within the bound.
    bool WaitForWindows(const QString& nameStart, int count) const
    {
        QElapsedTimer clock;
        clock.start();
        while (VisibleWindows(nameStart) != count && clock.elapsed() < 10000)
            QThread::msleep(100);
        return VisibleWindows(nameStart) == count;
    }
    // Some visible window whose name starts with the text, within 10 s: an
    // untitled pop-up of the client (a tool tip) carries its name too.
    bool WaitForAWindow(const QString& nameStart) const
    {
        QElapsedTimer clock;
        clock.start();
        while (VisibleWindows(nameStart) < 1 && clock.elapsed() < 10000)
            QThread::msleep(100);
        return VisibleWindows(nameStart) >= 1;
    }
    bool SetRoot(const QColor& colour) { return m_backdrop.Show(colour); }
    // The visible windows whose name starts with the text.
    int VisibleWindows(const QString& nameStart) const
    {
        QProcess search;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_display);
        search.setProcessEnvironment(environment);
        search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                 QStringLiteral("--name"), QLatin1Char('^') + nameStart});
        if (!search.waitForFinished(10000))
            return -1;
        return search.readAllStandardOutput().split('\n').count() - 1;
    }

private:
    // Declared first, ended last: the managers go before their server.
    std::unique_ptr<DisplayProgram> m_server;
    DisplayProgram m_windowManager;
    DisplayProgram m_compositor;
    RootBackdrop m_backdrop;
    QString m_display;
};

// The pixels within a loose distance of the colour: tiles travel as JPEG or PNG.
int PixelsNear(const QImage& picture, const QColor& colour)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QRgb at = image.pixel(x, y);
            if (std::abs(qRed(at) - colour.red()) < 40 && std::abs(qGreen(at) - colour.green()) < 40
                && std::abs(qBlue(at) - colour.blue()) < 40)
                ++count;
        }
    return count;
}

// A 480 x 360 stream sprite holds some 43,000 sampled pixels.
constexpr int kShown = 8000;

// Whether the window shows the colour within the bound. The events are
// processed meanwhile: the clients' output is read from their pipes only
// then, and a sharer whose pipe is full stops in its next log line.
bool Shows(SeatedClient& who, const QColor& colour, int timeoutMs, QImage* last)
{
    QElapsedTimer clock;
    clock.start();
    do {
        QCoreApplication::processEvents();
        *last = who.Picture(QStringLiteral("corvale"));
        if (PixelsNear(*last, colour) >= kShown)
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

TEST(ScreenShareClient, BobSeesAnnsScreenChangeExceptWhileSheHasPaused)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    const QString missing = SharerDisplay::Missing();
    if (!missing.isEmpty())
        SKIP_OR_FAIL_WITHOUT_TOOL(missing.toStdString());
    SharerDisplay annDisplay;
    QString reason;
    if (!annDisplay.Start(&reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    const QColor first(200, 40, 160);
    const QColor second(40, 200, 220);
    const QColor third(230, 220, 40);
    const QColor fourth(90, 60, 230);
    ASSERT_TRUE(annDisplay.SetRoot(first));

    TempFolder folder;
    ASSERT_TRUE(folder.Write(QStringLiteral("rooms.json"), kProbeRooms));
    LocalServerProcess server;
    if (!server.Start(folder.File(QStringLiteral("data")), &reason,
                      {QStringLiteral("--rooms"), folder.File(QStringLiteral("rooms.json")),
                       QStringLiteral("--packages"), QStringLiteral(CORVALE_PROBE_PACKAGES)}))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    SeatedClient ann(QStringLiteral("ann"));
    ann.UseDisplay(annDisplay.Display());
    SeatedClient bob(QStringLiteral("bob"));
    ASSERT_TRUE(Enter(ann, server, QStringLiteral("ann@corvale.local"), QStringLiteral("SCRN1")));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("ScreenProbe > sharing stream"))) << ann.Trace();
    ASSERT_TRUE(Enter(bob, server, QStringLiteral("bob@corvale.local"), QStringLiteral("SCRN1")));
    ASSERT_TRUE(bob.WaitFor(QStringLiteral("ScreenProbe > watching"))) << bob.Trace();

    // Started and played: Ann's window goes under her frame, Bob sees her root.
    ASSERT_TRUE(Ask(bob, QStringLiteral("g"), QStringLiteral("go"))) << bob.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("ScreenProbe > did go"))) << ann.Trace();
    QImage seen;
    const bool shown = Shows(bob, first, kMeetingWaitMs, &seen);
    Keep(seen, QStringLiteral("screen-share-first.png"));
    ASSERT_TRUE(shown) << ann.Trace() << bob.Trace();
    ASSERT_TRUE(annDisplay.SetRoot(second));
    EXPECT_TRUE(Shows(bob, second, 15000, &seen)) << ann.Trace();
    Keep(seen, QStringLiteral("screen-share-second.png"));

    // Paused: a new colour stays on Ann's side.
    ASSERT_TRUE(Ask(bob, QStringLiteral("p"), QStringLiteral("pause"))) << bob.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("ScreenProbe > did pause"))) << ann.Trace();
    ASSERT_TRUE(annDisplay.SetRoot(third));
    EXPECT_FALSE(Shows(bob, third, 4000, &seen)) << "a paused share sent a picture";
    Keep(seen, QStringLiteral("screen-share-paused.png"));
    EXPECT_GE(PixelsNear(seen, second), kShown) << "the last picture stays";

    // Ann's own pause button, on the control at her screen's top right: the
    // frame and the control go, her window comes back, her scripts hear 2.
    EXPECT_EQ(annDisplay.VisibleWindows(QStringLiteral("corvale")), 0) << "minimised while sharing";
    const int pausedBefore = ann.Count(QStringLiteral("ScreenProbe > share status 2"));
    ASSERT_TRUE(annDisplay.Click(annDisplay.ControlButton()));
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("ScreenProbe > share status 2"), pausedBefore + 1)) << ann.Trace();
    EXPECT_TRUE(annDisplay.WaitForAWindow(QStringLiteral("corvale"))) << "Ann's window comes back";
    EXPECT_TRUE(annDisplay.WaitForWindows(QStringLiteral("Project"), 0)) << "the frame goes";

    // Played again: the colour set during the pause comes.
    ASSERT_TRUE(Ask(bob, QStringLiteral("l"), QStringLiteral("play"))) << bob.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("ScreenProbe > did play"))) << ann.Trace();
    EXPECT_TRUE(Shows(bob, third, 15000, &seen)) << ann.Trace();
    Keep(seen, QStringLiteral("screen-share-played.png"));
    ASSERT_TRUE(annDisplay.SetRoot(fourth));
    EXPECT_TRUE(Shows(bob, fourth, 15000, &seen)) << ann.Trace();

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
    while (annDisplay.VisibleWindows(QStringLiteral("Project")) != 0 && clock.elapsed() < 10000)
        QThread::msleep(100);
    EXPECT_EQ(annDisplay.VisibleWindows(QStringLiteral("Project")), 0) << "the frame closes";
    EXPECT_TRUE(ann.Running());
    EXPECT_TRUE(bob.Running());
}

} // namespace
