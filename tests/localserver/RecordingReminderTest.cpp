// A participant seated at a table with the microphone on minimises the
// window through the window manager, as a person does: the client shows its
// reminder that the microphone still records, centred at the top of the
// screen's available area, and takes it away by itself five seconds later.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"
#include "Voices.h"

#include "support/C_TLoopbackPeer.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct S_TRecordingReminderFree
{
    void operator()(void* pointer) const { std::free(pointer); }
};

template <typename T>
using Reply = std::unique_ptr<T, S_TRecordingReminderFree>;

// The reminder's own size, that of its form.
const QSize kReminderSize(510, 132);
constexpr int kReminderTopMargin = 32;
constexpr int kReminderShownMs = 5000;

// The test's display as a window manager and a pager see it: the root's
// properties and its top-level windows.
class Desktop
{
public:
    Desktop()
        : m_connection(xcb_connect(nullptr, nullptr), &xcb_disconnect)
    {
        if (xcb_connection_has_error(m_connection.get()) == 0)
            m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection.get())).data->root;
    }
    bool Connected() const { return m_root != 0; }

    // Whether a window manager has taken the display, as the EWMH says it
    // tells: its check window named on the root.
    bool Managed() { return !Cardinals(m_root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW).empty(); }

    // The available area of the first desktop the window manager gives out;
    // the whole screen while it gives none.
    QRect WorkArea()
    {
        const std::vector<uint32_t> area = Cardinals(m_root, "_NET_WORKAREA", XCB_ATOM_CARDINAL);
        if (area.size() >= 4)
            return QRect(static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
                         static_cast<int>(area[3]));
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection.get())).data;
        return QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    }

    // The place of the process's viewable top-level window of that size,
    // mapped straight on the root as a window that bypasses the window
    // manager is, and its id; null when there is none.
    QRect ShownWindow(qint64 pid, const QSize& size, unsigned long* id = nullptr)
    {
        xcb_connection_t* connection = m_connection.get();
        const Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, m_root), nullptr));
        if (tree == nullptr)
            return {};
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            const xcb_window_t window = children[i];
            const Reply<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr));
            if (attributes == nullptr || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
                continue;
            const Reply<xcb_get_geometry_reply_t> geometry(
                xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
            if (geometry == nullptr || geometry->width != size.width() || geometry->height != size.height())
                continue;
            const std::vector<uint32_t> owner = Cardinals(window, "_NET_WM_PID", XCB_ATOM_CARDINAL);
            if (owner.empty() || static_cast<qint64>(owner.front()) != pid)
                continue;
            if (id != nullptr)
                *id = window;
            return QRect(geometry->x, geometry->y, geometry->width, geometry->height);
        }
        return {};
    }

private:
    std::vector<uint32_t> Cardinals(xcb_window_t window, const char* name, xcb_atom_t type)
    {
        xcb_connection_t* connection = m_connection.get();
        const Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
        if (atom == nullptr || atom->atom == XCB_ATOM_NONE)
            return {};
        const Reply<xcb_get_property_reply_t> property(xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, atom->atom, type, 0, 16), nullptr));
        if (property == nullptr || property->format != 32)
            return {};
        const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(property.get()));
        return std::vector<uint32_t>(values, values + xcb_get_property_value_length(property.get()) / 4);
    }

    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> m_connection;
    xcb_window_t m_root = 0;
};

// openbox on the test's display for the scenario's length: without a
// window manager nothing turns a request to minimise into a minimised window.
class WindowManager
{
public:
    ~WindowManager()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
    bool Start(Desktop& desktop)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        return m_process.waitForStarted(5000)
               && C_TLoopbackPeer::WaitUntil(
                   [&] { return m_process.state() == QProcess::Running && desktop.Managed(); }, 10000);
    }

private:
    QProcess m_process;
};

bool Minimise(unsigned long window)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), QString::number(window)});
    if (!tool.waitForFinished(10000)) {
        tool.kill();
        tool.waitForFinished(2000);
        return false;
    }
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

TEST(RecordingReminder, MinimisingAtTheTableWithTheMicrophoneOnShowsItAtTheTopCentreForFiveSeconds)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
        SKIP_OR_FAIL_WITHOUT_TOOL("openbox is not installed");
    TempFolder sound;
    QString reason;
    const QString silence = sound.File(QStringLiteral("ann.wav"));
    if (!MakeSilence(4, silence, &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    TempFolder data;
    LocalServerProcess server;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    // The fake sound device gives the client a microphone, on as a new
    // user's is.
    SeatedClient ann(QStringLiteral("ann"));
    ASSERT_TRUE(WriteMediaConf(ann, silence, sound.File(QStringLiteral("ann-played.raw"))));
    ASSERT_TRUE(Enter(ann, server, QStringLiteral("ann@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();
    const unsigned long window = ann.Window(QStringLiteral("corvale - "));
    ASSERT_NE(window, 0UL) << ann.Trace();

    Desktop desktop;
    ASSERT_TRUE(desktop.Connected());
    WindowManager openbox;
    ASSERT_TRUE(openbox.Start(desktop)) << "openbox did not take the display";
    EXPECT_TRUE(desktop.ShownWindow(ann.Pid(), kReminderSize).isNull()) << "a reminder before any minimising";

    ASSERT_TRUE(Minimise(window));
    QElapsedTimer clock;
    clock.start();
    QRect shown;
    unsigned long reminder = 0;
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil(
        [&] {
            shown = desktop.ShownWindow(ann.Pid(), kReminderSize, &reminder);
            return !shown.isNull();
        },
        kWindowReactionMs))
        << "no reminder after minimising\n"
        << ann.Trace();
    const qint64 seenAt = clock.elapsed();

    const QRect area = desktop.WorkArea();
    EXPECT_EQ(shown.left(), area.left() + area.width() / 2 - kReminderSize.width() / 2)
        << "area " << area.x() << "," << area.y() << " " << area.width() << "x" << area.height();
    EXPECT_EQ(shown.top(), area.top() + kReminderTopMargin);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // Its first paint may come a little after it maps.
        QImage picture;
        C_TLoopbackPeer::WaitUntil(
            [&] {
                picture = screen->grabWindow(static_cast<WId>(reminder)).toImage();
                return Colours(picture) > 2;
            },
            kWindowReactionMs);
        Keep(picture, QStringLiteral("recording-reminder.png"));
        EXPECT_GT(Colours(picture), 2) << "the reminder's panel and text are drawn";
    }

    // Gone by itself some five seconds after it showed; a loaded machine
    // may be slow to let it be seen, or to let it go.
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return desktop.ShownWindow(ann.Pid(), kReminderSize).isNull(); },
                                           kReminderShownMs + 10000))
        << "the reminder stays";
    const qint64 shownFor = clock.elapsed() - seenAt;
    EXPECT_GE(shownFor, kReminderShownMs / 4) << "it went at once";
    EXPECT_LE(shownFor, kReminderShownMs + 3000) << "it stayed well past its time";
    EXPECT_TRUE(ann.Running()) << ann.Trace();
}

} // namespace
