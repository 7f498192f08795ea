// Core messages 56 and 57: the screen share's frame takes the screen, shows
// while the share plays (the main window going under it on one screen), and
// closes, telling the core.
#include "gui/CoreMessageFixture.h"

#include "global/CoreMessageIds.h"
#include "global/UIActionIds.h"
#include "gui/C_TCaptureControl.h"
#include "gui/C_TCaptureWindows.h"
#include "support/LogCapture.h"
#include "support/TestClock.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include <functional>
#include <vector>

namespace {

// The projector updates among the actions, as "width x height flag".
QStringList ProjectorUpdates(const QList<C_TByteArray>& actions)
{
    QStringList updates;
    for (const C_TByteArray& action : actions) {
        unsigned short id = 0;
        unsigned int at = action.GetData(0, id);
        if (id != UIACTION_PROJECTOR_UPDATE)
            continue;
        unsigned short width = 0;
        unsigned short height = 0;
        bool flag = false;
        at = action.GetData(at, width);
        at = action.GetData(at, height);
        action.GetData(at, flag);
        updates << QStringLiteral("%1x%2 %3").arg(width).arg(height).arg(flag);
    }
    return updates;
}

// The share's control: a top-level window of its own.
C_TCaptureControl* CaptureControl()
{
    C_TCaptureControl* control = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = dynamic_cast<C_TCaptureControl*>(widget))
            control = found;
    return control;
}

TEST_F(CoreMessageTest, TheShareFrameTakesTheScreenPlaysAndCloses)
{
    SeamedWindow& window = Window();
    auto* frame = dynamic_cast<C_TCaptureWindows*>(window.GetProjectorWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(frame->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(frame->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(frame->windowFlags().testFlag(Qt::FramelessWindowHint));

    Send(CORE_MSG_PROJECTION_PLAY, 1);
    EXPECT_FALSE(frame->IsPlaying()) << "not projecting";
    EXPECT_FALSE(frame->isVisible());
    TakeActions();

    // One screen: the frame covers the window's screen, less what the
    // desktop keeps; the core hears the area inside the frame's border.
    Send(CORE_MSG_PROJECTION_ON, 50);
    EXPECT_TRUE(window.m_projecting);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(frame->geometry(), area);
    EXPECT_FALSE(frame->isVisible()) << "shown once the share plays";
    EXPECT_TRUE(ProjectorUpdates(TakeActions())
                    .contains(QStringLiteral("%1x%2 0").arg(area.width() - 12).arg(area.height() - 12)));

    Send(CORE_MSG_PROJECTION_PLAY, 1);
    EXPECT_TRUE(frame->IsPlaying());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(window.windowState().testFlag(Qt::WindowMinimized));
    Send(CORE_MSG_PROJECTION_PLAY, 0);
    EXPECT_FALSE(frame->IsPlaying());
    TakeActions();

    Send(CORE_MSG_PROJECTION_ON, 0);
    EXPECT_FALSE(window.m_projecting);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(ProjectorUpdates(TakeActions()), (QStringList{QStringLiteral("0x0 1"), QStringLiteral("0x0 1")}))
        << "the frame and its control closed";
    Send(CORE_MSG_PROJECTION_PLAY, 1);
    EXPECT_FALSE(frame->IsPlaying()) << "no longer projecting";
}

// On one screen the control sits at the area's top right and shows, blinking,
// while the share plays; its button hides it with the frame and brings the
// main window back 150 ms later, without blocking meanwhile.
TEST_F(CoreMessageTest, TheControlsPauseBringsTheWindowBack)
{
    SeamedWindow& window = Window();
    window.show();
    auto* frame = dynamic_cast<C_TCaptureWindows*>(window.GetProjectorWidget());
    ASSERT_NE(frame, nullptr);
    // A window of its own, without a parent.
    C_TCaptureControl* control = CaptureControl();
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(control->isVisible());

    Send(CORE_MSG_PROJECTION_ON, 50);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(control->pos(), QPoint(area.right() - 124 - control->width(), area.top() + 2));
    EXPECT_FALSE(control->isVisible());
    Send(CORE_MSG_PROJECTION_PLAY, 1);
    EXPECT_TRUE(control->isVisible());
    EXPECT_TRUE(control->IsBlinking());
    EXPECT_TRUE(window.windowState().testFlag(Qt::WindowMinimized));

    QElapsedTimer clock;
    clock.start();
    // The GUI thread does not wait for the window's return: the click
    // returns with the window still minimised.
    control->GetPlayPauseButton()->click();
    EXPECT_FALSE(control->isVisible());
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(window.windowState().testFlag(Qt::WindowMinimized)) << "not yet";
    while (window.windowState().testFlag(Qt::WindowMinimized) && clock.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(window.windowState().testFlag(Qt::WindowMinimized));
    EXPECT_GE(clock.elapsed(), 150);
    Send(CORE_MSG_PROJECTION_ON, 0);
}

// On one screen the frame covers the window: the person who comes back to
// the application once the share has settled (more than 500 ms), or whom a
// chat is shown to, gets the window back, the share paused.
TEST_F(CoreMessageTest, ComingBackToTheWindowOrAChatStopsAOneScreenShare)
{
    if (QGuiApplication::screens().size() != 1)
        GTEST_SKIP() << "the share stops this way on one screen only";
    SeamedWindow& window = Window();
    auto* frame = dynamic_cast<C_TCaptureWindows*>(window.GetProjectorWidget());
    ASSERT_NE(frame, nullptr);
    C_TCaptureControl* control = CaptureControl();
    ASSERT_NE(control, nullptr);
    TestClock clock;
    auto share = [&] {
        Send(CORE_MSG_PROJECTION_ON, 1);
        Send(CORE_MSG_PROJECTION_PLAY, 1);
        ASSERT_TRUE(frame->isVisible());
        ASSERT_TRUE(control->isVisible());
    };
    auto activate = [] {
        QEvent activation(QEvent::ApplicationActivate);
        QCoreApplication::sendEvent(qApp, &activation);
    };
    const QString stopped = QStringLiteral("UI Vorlequin > projection stopped");

    share();
    LogCapture log;
    clock.Advance(500);
    activate();
    EXPECT_TRUE(frame->isVisible()) << "the share's own start activates the application too";
    EXPECT_FALSE(log.Contains(stopped));
    clock.Advance(1);
    activate();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(control->isVisible());
    EXPECT_EQ(log.Count(stopped), 1);
    Send(CORE_MSG_PROJECTION_ON, 0);

    // A chat the core opens, and the two chats the window shows itself.
    const std::vector<std::pair<const char*, std::function<void()>>> chats = {
        {"core message 72", [&] { Send(CORE_MSG_OPEN_CHAT, 0); }},
        {"room chat", [&] { window.ShowRoomChat(); }},
        {"private chat", [&] { window.ShowPrivateChat(0x42); }},
    };
    for (const auto& [name, open] : chats) {
        SCOPED_TRACE(name);
        share();
        LogCapture chatLog;
        open();
        EXPECT_FALSE(frame->isVisible());
        EXPECT_FALSE(control->isVisible());
        EXPECT_EQ(chatLog.Count(stopped), 1);
        Send(CORE_MSG_PROJECTION_ON, 0);
    }

    // Without a share running, a chat stops nothing.
    LogCapture idle;
    window.ShowRoomChat();
    activate();
    EXPECT_EQ(idle.Count(stopped), 0);
}

} // namespace
