/*
 * Runs a private X display for a test and observes it from outside. Start launches the server or
 * nested pair of servers, paints the root, then starts the managers; each step needs the one
 * before it. Display numbers are claimed by trial: a number that looks free is passed to a server,
 * and the server keeps it only if the lock file names its process. Once Start has set the
 * display's name, the const methods reach the display by two routes: xdotool runs for clicks and
 * searches, and short-lived xcb connections for geometry and pixels.
 */
#include "OwnDisplay.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Bounds the wait for one display number, not the whole search: StartServer grants it afresh to
// each candidate.
constexpr int kAnswerMs = 10000;
constexpr int kWindowWaitMs = 20000;
// The display numbers tried, above the ones the tests' launcher gives
// xvfb-run (100 to 899).
constexpr int kFirstDisplay = 900;
// Exclusive bound: 999 is the last number tried.
constexpr int kLastDisplay = 1000;

// xcb hands out replies allocated with malloc, so their owners must release them with free, not
// delete.
struct S_TOwnDisplayFree
{
    void operator()(void* pointer) const { std::free(pointer); }
};

using t_Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

// xcb_connect returns an object even when it fails, so callers test xcb_connection_has_error
// rather than null, and a failed connection still has to be disconnected, which the deleter does.
t_Connection Connect(const QString& display)
{
    return t_Connection(xcb_connect(display.toLatin1().constData(), nullptr), &xcb_disconnect);
}

QString LockFile(int number)
{
    return QStringLiteral("/tmp/.X%1-lock").arg(number);
}

bool Taken(int number)
{
    // Either trace rules the number out: the socket of a listening server, or the lock, which can
    // exist before the socket does.
    return QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) || QFileInfo::exists(LockFile(number));
}

// The process the display's lock file names; 0 when there is none yet.
qint64 LockHolder(int number)
{
    QFile lock(LockFile(number));
    if (!lock.open(QIODevice::ReadOnly))
        return 0;
    // The server pads the process id with blanks and ends it with a newline, hence the trim. Text
    // that is not yet a number reads as 0, which matches no running server, so Holds keeps
    // polling.
    return lock.readAll().trimmed().toLongLong();
}

// Whether the server just started holds the display number. Two tests
// starting at once can both find a number free; the X server takes its lock
// file atomically, so the one it names holds the display, and the other ends
// at once. Until it has ended, the winner already answers there: answering
// alone does not tell them apart.
bool Holds(const DisplayProgram& server, int number, int timeoutMs)
{
    const QString display = QStringLiteral(":%1").arg(number);
    QElapsedTimer clock;
    clock.start();
    do {
        // A server that lost the number ends by itself; noticing that here moves StartServer on
        // without waiting out the timeout.
        if (!server.Running())
            return false;
        if (LockHolder(number) == server.Pid() && xcb_connection_has_error(Connect(display).get()) == 0)
            return true;
        QThread::msleep(100);
    } while (clock.elapsed() < timeoutMs);
    return false;
}

} // namespace

QString OwnDisplay::Missing(e_TKind kind)
{
    // Only the first missing tool is reported, in the order listed. Each list must name every
    // program Start launches for that kind, plus xdotool for RunTool.
    const QStringList tools = kind == e_TKind::TWO_HEADS
                                  ? QStringList{QStringLiteral("Xvfb"), QStringLiteral("Xephyr"),
                                                QStringLiteral("openbox"), QStringLiteral("xdotool")}
                                  : QStringList{QStringLiteral("Xvfb"), QStringLiteral("openbox"),
                                                QStringLiteral("xcompmgr"), QStringLiteral("xdotool")};
    for (const QString& tool : tools)
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return QStringLiteral("%1 is not installed").arg(tool);
    return QString();
}

QList<QRect> OwnDisplay::Heads()
{
    return {QRect(0, 0, kHeadWidth, kHeadHeight), QRect(kHeadWidth, 0, kHeadWidth, kHeadHeight)};
}

// Sets the display's name only on success. The program always gets the candidate as its first
// argument, while the display it runs against is the host for a nested server, or the candidate
// itself when the host is empty.
std::unique_ptr<DisplayProgram> OwnDisplay::StartServer(const QString& program, const QStringList& arguments,
                                                        const QString& host, int from, QString* display)
{
    for (int number = from; number < kLastDisplay; ++number) {
        if (Taken(number))
            continue;
        const QString candidate = QStringLiteral(":%1").arg(number);
        auto server = std::make_unique<DisplayProgram>();
        if (!server->Start(program, QStringList{candidate} + arguments, host.isEmpty() ? candidate : host))
            continue;
        // The loop's unique_ptr drops a server that did not win its number before the next one is
        // tried.
        if (!Holds(*server, number, kAnswerMs))
            continue;
        *display = candidate;
        return server;
    }
    return nullptr;
}

bool OwnDisplay::Start(e_TKind kind, QString* reason)
{
    const QStringList noNetwork{QStringLiteral("-nolisten"), QStringLiteral("tcp")};
    QString display;
    if (kind == e_TKind::TWO_HEADS) {
        // The host is wide enough for both heads' windows side by side.
        QString host;
        // Two heads of 1280 need 2560 pixels of the host's 2600.
        m_host = StartServer(QStringLiteral("Xvfb"),
                             QStringList{QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("2600x900x24")}
                                 + noNetwork,
                             QString(), kFirstDisplay, &host);
        if (m_host == nullptr) {
            *reason = QStringLiteral("no Xvfb display could start to host Xephyr");
            return false;
        }
        const QString head = QStringLiteral("%1x%2").arg(kHeadWidth).arg(kHeadHeight);
        // The origin applies to the screen that follows it, so the second head starts at x = 1280,
        // as Heads() says. The search starts just above the host: host ":900" gives 901.
        m_server = StartServer(QStringLiteral("Xephyr"),
                               QStringList{QStringLiteral("-screen"), head, QStringLiteral("-origin"),
                                           QStringLiteral("%1,0").arg(kHeadWidth), QStringLiteral("-screen"), head,
                                           QStringLiteral("+xinerama"), QStringLiteral("-extension"),
                                           QStringLiteral("RANDR"), QStringLiteral("-no-host-grab")}
                                   + noNetwork,
                               host, host.mid(1).toInt() + 1, &display);
    } else {
        m_server =
            StartServer(QStringLiteral("Xvfb"),
                        QStringList{QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1024x768x24"),
                                    QStringLiteral("+extension"), QStringLiteral("Composite")}
                            + noNetwork,
                        QString(), kFirstDisplay, &display);
    }
    if (m_server == nullptr || !m_backdrop.Open(display, kAnswerMs) || !m_backdrop.Show(Qt::black)) {
        *reason = QStringLiteral("no display of the test's own could start");
        return false;
    }
    // Set only now that the server answers; the managers below and every later xdotool run depend
    // on it.
    m_display = display;
    if (!m_windowManager.Start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}, m_display)) {
        *reason = QStringLiteral("openbox did not start");
        return false;
    }
    if (kind == e_TKind::COMPOSITED_SCREEN && !m_compositor.Start(QStringLiteral("xcompmgr"), {}, m_display)) {
        *reason = QStringLiteral("xcompmgr did not start");
        return false;
    }
    return true;
}

// The output is handed over before the exit status is judged, so a caller may read it even when
// the result is false. On a timeout it is left untouched.
bool OwnDisplay::RunTool(const QStringList& arguments, QByteArray* output) const
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    tool.setProcessEnvironment(environment);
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

bool OwnDisplay::Click(const QPoint& at) const
{
    // One xdotool run carries out both commands in order, so the pointer has arrived before button
    // 1 is pressed.
    return RunTool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                    QStringLiteral("click"), QStringLiteral("1")});
}

bool OwnDisplay::WaitForWindows(const QString& nameStart, int count) const
{
    QElapsedTimer clock;
    clock.start();
    // The count must match exactly, so a count of 0 waits for windows to disappear.
    while (VisibleWindows(nameStart) != count && clock.elapsed() < kWindowWaitMs)
        QThread::msleep(100);
    return VisibleWindows(nameStart) == count;
}

bool OwnDisplay::WaitForAWindow(const QString& nameStart) const
{
    QElapsedTimer clock;
    clock.start();
    while (VisibleWindows(nameStart) < 1 && clock.elapsed() < kWindowWaitMs)
        QThread::msleep(100);
    return VisibleWindows(nameStart) >= 1;
}

int OwnDisplay::VisibleWindows(const QString& nameStart) const
{
    QByteArray found;
    // xdotool's search ends with 1 when it finds nothing.
    RunTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
             QLatin1Char('^') + QRegularExpression::escape(nameStart)},
            &found);
    // One id comes per line, each ended by a newline: "12\n34\n" splits into three pieces, giving
    // 2. Empty output is a single piece, giving 0.
    return found.split('\n').count() - 1;
}

QList<QRect> OwnDisplay::WindowPlaces(const QString& nameStart) const
{
    QByteArray found;
    RunTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
             QLatin1Char('^') + QRegularExpression::escape(nameStart)},
            &found);
    // Read from the server: xdotool's getwindowgeometry counts the frame of
    // a window manager twice.
    QList<QRect> places;
    const t_Connection connection = Connect(m_display);
    if (xcb_connection_has_error(connection.get()) != 0)
        return places;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data->root;
    for (const QByteArray& line : found.split('\n')) {
        bool read = false;
        const auto window = static_cast<xcb_window_t>(line.trimmed().toULong(&read));
        // Skips the empty piece after the last newline.
        if (!read)
            continue;
        const std::unique_ptr<xcb_get_geometry_reply_t, S_TOwnDisplayFree> geometry(
            xcb_get_geometry_reply(connection.get(), xcb_get_geometry(connection.get(), window), nullptr));
        // A window's own geometry is relative to its parent, which may be the window manager's
        // frame; translating its (0,0) to the root gives the place on the screen.
        const std::unique_ptr<xcb_translate_coordinates_reply_t, S_TOwnDisplayFree> corner(
            xcb_translate_coordinates_reply(connection.get(),
                                            xcb_translate_coordinates(connection.get(), window, root, 0, 0), nullptr));
        // A window closed since the search yields no reply and is left out.
        if (geometry != nullptr && corner != nullptr)
            places << QRect(corner->dst_x, corner->dst_y, geometry->width, geometry->height);
    }
    return places;
}

QImage OwnDisplay::Picture(const QRect& area) const
{
    const t_Connection connection = Connect(m_display);
    if (area.isEmpty() || xcb_connection_has_error(connection.get()) != 0)
        return {};
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data;
    // The server gives none of a part beyond its root: that part stays black.
    const QRect shown = area & QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    if (shown.isEmpty())
        return {};
    const std::unique_ptr<xcb_get_image_reply_t, S_TOwnDisplayFree> image(xcb_get_image_reply(
        connection.get(),
        xcb_get_image(connection.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, static_cast<int16_t>(shown.x()),
                      static_cast<int16_t>(shown.y()), static_cast<uint16_t>(shown.width()),
                      static_cast<uint16_t>(shown.height()), ~0U),
        nullptr));
    // A depth of 24 comes as 32 bits a pixel, blue first: Qt's RGB32.
    const int bytesPerLine = shown.width() * 4;
    // Checked before copying, so that the rows read below lie within the reply.
    if (image == nullptr || xcb_get_image_data_length(image.get()) < bytesPerLine * shown.height())
        return {};
    QImage picture(area.size(), QImage::Format_RGB32);
    picture.fill(Qt::black);
    const uint8_t* data = xcb_get_image_data(image.get());
    // Where the visible part starts inside the picture, never negative. An area at (-10,0) sized
    // 100x50 shows 90x50 from (0,0): the offset is (10,0), and each row's 360 bytes go in from
    // byte 40.
    const QPoint offset = shown.topLeft() - area.topLeft();
    for (int y = 0; y < shown.height(); ++y)
        std::memcpy(picture.scanLine(offset.y() + y) + offset.x() * 4, data + y * bytesPerLine,
                    static_cast<size_t>(bytesPerLine));
    return picture;
}
