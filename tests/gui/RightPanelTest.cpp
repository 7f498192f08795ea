/*
 * Checks the side panel on its own and inside the main window: its buttons and member count, its
 * tabs, its place in a meeting, and when it asks for webcam pictures. The panel finds its room
 * through the core, so the fixture puts a room there that the tests can fill and whose signals
 * they can emit. EnterMeeting() and LeaveMeeting() bracket what follows the room, while the
 * window's EnterTheMeeting() and LeaveTheMeeting() also show and hide the panel. Tests of the
 * panel alone make it after the room is in place.
 */
#include "global/CoreMessageIds.h"
#include "global/S_TSessionDescription.h"
#include "global/S_TVideoReceive.h"
#include "gui/C_TRightPanel.h"
#include "gui/CoreMessageFixture.h"
#include "gui/VideoReceiveServers.h"
#include "manager/C_TRoom.h"
#include "network/C_TBandwitdthManager.h"
#include "network/I_TServersManager.h"

#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTouchDevice>
#include <QWheelEvent>

#include <functional>

namespace {

// The fixture owns the room and the core only points to it, so the pointer has to be set after the
// base class's SetUp() and cleared before its TearDown().
class RightPanel : public VorlequinTest
{
protected:
    void SetUp() override
    {
        VorlequinTest::SetUp();
        m_core->m_room = &m_room;
    }
    void TearDown() override
    {
        m_core->m_room = nullptr;
        VorlequinTest::TearDown();
    }

    // A room of `members` members out of `maxClients` seats.
    void DescribeRoom(unsigned int members, unsigned int maxClients)
    {
        // The description is a local passed by address, so it is there for the length of the call
        // only. It goes to the room the core points to now, which need not be m_room.
        S_TSessionDescription description;
        description.nb_user = members;
        description.max_user = maxClients;
        m_core->m_room->SessionDescription(&description);
    }

    C_TRoom m_room;
};

TEST_F(RightPanel, HistoryStateMessageEnablesUndoAndRedoByItsBits)
{
    SeamedWindow window;
    C_TRightPanel* panel = window.GetRightPanel();
    // Bit 1 of the value stands for undo and bit 2 for redo, so 3 enables both and 0 neither. Each
    // row after the first changes at least one button from the row before, so a message that is
    // ignored cannot pass.
    const struct
    {
        long value;
        bool undo;
        bool redo;
    } cases[] = {{1, true, false}, {2, false, true}, {3, true, true}, {0, false, false}};
    for (const auto& item : cases) {
        window.ReceiveCoreMessage(CORE_MSG_HISTORY_STATE, item.value, QString());
        // Polls for up to two seconds, so the buttons need not have changed by the time the call
        // returns.
        EXPECT_TRUE(WaitUntil(
            [&] { return panel->ui.m_undo->isEnabled() == item.undo && panel->ui.m_redo->isEnabled() == item.redo; },
            2000))
            << item.value;
    }
}

TEST_F(RightPanel, CountsMembersOverSeatsAndFollowsEveryEnteredMeetingUntilLeft)
{
    ASSERT_NE(m_core->m_room, nullptr);
    C_TRightPanel panel(nullptr, nullptr);
    DescribeRoom(3, 12);
    panel.UpdateUserCount();
    EXPECT_EQ(panel.ui.user_count->text(), QStringLiteral("3/12"));

    // Each entry adds a connection; one leave removes them all.
    panel.EnterMeeting();
    panel.EnterMeeting();
    DescribeRoom(4, 12);
    // The description and the signal are separate steps here: the label is expected to follow the
    // signal, and at once, with no event loop in between.
    emit m_core->m_room->UserNumberChanged();
    EXPECT_EQ(panel.ui.user_count->text(), QStringLiteral("4/12"));

    panel.LeaveMeeting();
    // Were one of the two connections still there, the signal below would turn the label to 5/12.
    DescribeRoom(5, 12);
    emit m_core->m_room->UserNumberChanged();
    EXPECT_EQ(panel.ui.user_count->text(), QStringLiteral("4/12")) << "no count after leaving";
    EXPECT_FALSE(panel.ui.m_undo->isEnabled());
    EXPECT_FALSE(panel.ui.m_redo->isEnabled());
}

TEST_F(RightPanel, TheFlashTimerRunsOnlyInAMeeting)
{
    C_TRightPanel panel(nullptr, nullptr);
    // Found by type alone, so a second timer inside the panel could be picked up in its place.
    QTimer* timer = panel.findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->isActive());
    panel.EnterMeeting();
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 500);
    // Called directly instead of waiting for the timer. The test runs no event loop, so the
    // running timer adds no flash of its own and the two calls switch the property on, then off.
    panel.onFlash();
    EXPECT_TRUE(panel.ui.m_FollowCheckBox->property("flashing").toBool());
    EXPECT_TRUE(panel.ui.m_mediaFollowCheckBox->property("flashing").toBool());
    panel.onFlash();
    EXPECT_FALSE(panel.ui.m_FollowCheckBox->property("flashing").toBool());
    panel.LeaveMeeting();
    EXPECT_FALSE(timer->isActive());
}

TEST_F(RightPanel, LeaveAndRoomCodePostTheirScriptEvents)
{
    C_TRightPanel panel(nullptr, nullptr);
    m_core->m_room->SetKey(QStringLiteral("salon1"));
    panel.onLeave();
    panel.roomCodeClicked();
    // Comparing the whole list checks the order too, and that neither call posts anything more.
    EXPECT_EQ(m_events.m_types, (QList<int>{S_TEventTypes::LeaveTableClicked, S_TEventTypes::RoomCodeDialogBoxEvent}));
}

TEST_F(RightPanel, OnlyThePageShowsAndTheChatTabIsTitled)
{
    C_TRightPanel panel(nullptr, nullptr);
    panel.Init();
    panel.show();
    EXPECT_FALSE(panel.ui.frameHeader->isVisible());
    EXPECT_FALSE(panel.ui.frameModes->isVisible());
    EXPECT_FALSE(panel.ui.tabWidget->tabBar()->isVisible());
    // Without a contact panel the chat tab keeps its place between the other two.
    ASSERT_EQ(panel.ui.tabWidget->count(), 3);
    EXPECT_EQ(panel.ui.tabWidget->widget(C_TRightPanel::TAB_WEBCAMS), panel.ui.tabWebcams);
    EXPECT_EQ(panel.ui.tabWidget->widget(C_TRightPanel::TAB_USERS), panel.ui.tabParticipants);
    EXPECT_EQ(panel.ui.tabWidget->tabText(C_TRightPanel::TAB_WEBCAMS), QStringLiteral("WEBCAMS"));
    EXPECT_EQ(panel.ui.tabWidget->tabText(C_TRightPanel::TAB_CHAT), QStringLiteral("Tchat"));
    // The text is the translation key itself, as no translation is found for it here. It first
    // appears as written; retranslate() puts it in capitals but leaves the chat title alone.
    EXPECT_EQ(panel.ui.tabWidget->tabText(C_TRightPanel::TAB_USERS), QStringLiteral("TTR_Users_list"));
    panel.retranslate();
    EXPECT_EQ(panel.ui.tabWidget->tabText(C_TRightPanel::TAB_USERS), QStringLiteral("TTR_USERS_LIST"))
        << "in capitals from the first change of language on";
    EXPECT_EQ(panel.ui.tabWidget->tabText(C_TRightPanel::TAB_CHAT), QStringLiteral("Tchat"));
    // A whole meeting is played on the panel alone, and the header, the modes and the tab bar must
    // still be hidden after it. It is the window's EnterTheMeeting() that brings the tab bar out,
    // as a later test shows.
    panel.EnterMeeting();
    emit m_core->m_room->roomStarted();
    emit m_core->m_room->roomEnded();
    panel.LeaveMeeting();
    EXPECT_FALSE(panel.ui.frameHeader->isVisible());
    EXPECT_FALSE(panel.ui.frameModes->isVisible());
    EXPECT_FALSE(panel.ui.tabWidget->tabBar()->isVisible());
}

TEST_F(RightPanel, TheRoomsStartOffersStandingUpOnlyWithAnotherTableAndShowsTheMagnetSilently)
{
    C_TRightPanel panel(nullptr, nullptr);
    panel.Init();
    // Watches the check box from before the first room. The magnet goes off, on, off, on across
    // the cases, so the box does change, and the zero count at the end means that RoomStarted()
    // sets it without emitting.
    QSignalSpy magnetClicks(panel.ui.m_magnetroom, &QCheckBox::stateChanged);
    const struct
    {
        int zones;
        bool magnet;
        bool canStandUp;
    } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {5, true, true}};
    // Standing up takes another table to go to: one zone is not enough, two are. The magnet varies
    // independently, so neither can be mistaken for the other.
    for (const auto& item : cases) {
        C_TRoom room;
        m_core->m_room = &room;
        for (int zone = 1; zone <= item.zones; ++zone)
            room.SetZoneName(static_cast<unsigned char>(zone), QStringLiteral("table %1").arg(zone));
        room.SetMagnet(item.magnet);
        panel.RoomStarted();
        EXPECT_EQ(panel.ui.m_leaveTable->isEnabled(), item.canStandUp) << item.zones << " zones";
        EXPECT_EQ(panel.ui.m_magnetroom->isChecked(), item.magnet) << item.zones << " zones";
        // The core must point back to the fixture's room before the local one is destroyed at the
        // end of this pass.
        m_core->m_room = &m_room;
    }
    EXPECT_EQ(magnetClicks.count(), 0) << "the room's own magnet is never sent back as a click";
    EXPECT_FALSE(panel.ui.m_undo->isVisibleTo(&panel));
    // isVisibleTo() asks whether the widget would show if frameModes did. isVisible() would be
    // false whatever the state, since the panel is never shown here.
    EXPECT_TRUE(panel.ui.m_LookAtMeButton->isVisibleTo(panel.ui.frameModes));
    EXPECT_TRUE(panel.ui.labelHandUp->isVisibleTo(panel.ui.frameModes));

    // The room's own signals reach the panel made in it.
    emit m_room.roomEnded();
    // RoomStarted() was called by hand above; from here on the signals of m_room do the work,
    // which the core held when the panel was made.
    EXPECT_FALSE(panel.ui.m_LookAtMeButton->isVisibleTo(panel.ui.frameModes));
    EXPECT_FALSE(panel.ui.labelHandUp->isVisibleTo(panel.ui.frameModes));
    emit m_room.roomStarted();
    EXPECT_TRUE(panel.ui.m_LookAtMeButton->isVisibleTo(panel.ui.frameModes));
}

// The board's stand-in: counts what reaches it from its child panel.
class BoardStandIn : public QWidget
{
public:
    // Counts presses, releases and double clicks together, as the test only asks whether any
    // arrived.
    int m_mouse = 0;
    int m_wheels = 0;
    int m_touches = 0;

protected:
    // Qt offers a mouse or wheel event to the parent when the child ignores it, which is what a
    // plain QWidget does. So whatever the panel fails to keep for itself ends up in these
    // counters.
    void mousePressEvent(QMouseEvent*) override { ++m_mouse; }
    void mouseReleaseEvent(QMouseEvent*) override { ++m_mouse; }
    void mouseDoubleClickEvent(QMouseEvent*) override { ++m_mouse; }
    void wheelEvent(QWheelEvent*) override { ++m_wheels; }
    bool event(QEvent* event) override
    {
        // QWidget has no handler of its own for touches, so they are counted here; returning true
        // takes the touch.
        if (event->type() == QEvent::TouchBegin || event->type() == QEvent::TouchUpdate
            || event->type() == QEvent::TouchEnd) {
            ++m_touches;
            return true;
        }
        return QWidget::event(event);
    }
};

TEST_F(RightPanel, PointerWheelAndTouchOnThePanelNeverReachTheBoard)
{
    BoardStandIn board;
    // Without this attribute the board would be sent no touch events, and a count of zero would
    // prove nothing.
    board.setAttribute(Qt::WA_AcceptTouchEvents);
    board.resize(800, 600);
    // The board is the panel's parent and deletes it.
    auto* panel = new C_TRightPanel(&board, nullptr);
    panel->setGeometry(400, 0, 400, 600);
    board.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&board));

    // Five pixels in from the panel's left edge and near its bottom. With the panel at x = 400
    // this is the point (405, 590) of the board, where the touches below are aimed.
    const QPoint inside(5, 590);
    QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, inside);
    QTest::mouseDClick(panel, Qt::LeftButton, Qt::NoModifier, inside);
    QWheelEvent wheel(QPointF(inside), panel->mapToGlobal(inside), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(panel, &wheel);
    QTouchDevice* device = QTest::createTouchDevice();
    QTest::touchEvent(&board, device).press(0, QPoint(405, 590), &board);
    QTest::touchEvent(&board, device).release(0, QPoint(405, 590), &board);

    EXPECT_EQ(board.m_mouse, 0);
    EXPECT_EQ(board.m_wheels, 0);
    EXPECT_EQ(board.m_touches, 0);
}

} // namespace

namespace {

// Without a home script the window itself stands the side panel at its
// right in a room, on the chat tab, and takes it away on leaving.
TEST_F(RightPanel, EnteringAMeetingStandsThePanelAtTheRightOnItsChatTab)
{
    Vorlequin& window = MakeWindow();
    window.resize(1024, 640);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    C_TRightPanel* panel = window.GetRightPanel();
    // The window's own entry, not the panel's EnterMeeting(): placing the panel and choosing its
    // tab is the window's work.
    window.EnterTheMeeting();
    const QWidget* centre = window.findChild<QWidget*>(QStringLiteral("frameForStack"));
    ASSERT_NE(centre, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->GetActiveTab(), C_TRightPanel::TAB_CHAT);
    EXPECT_TRUE(panel->ui.tabWidget->tabBar()->isVisible());
    EXPECT_EQ(panel->width(), 360);
    // QRect::right() is x + width - 1, so adding 1 gives the true edge; bottom() below works the
    // same way. Two pixels of difference are allowed.
    EXPECT_NEAR(panel->geometry().right() + 1, centre->width(), 2) << "docked against the right edge";
    // Below the settings button, down to the bottom of the centre.
    EXPECT_GT(panel->y(), 0) << "the settings button stays above the panel";
    EXPECT_NEAR(panel->geometry().bottom() + 1, centre->height(), 2) << "down to the bottom of the centre";

    window.LeaveTheMeeting();
    EXPECT_FALSE(panel->isVisible());
}

} // namespace

namespace {

// Webcam pictures are received exactly while someone can see them: the
// panel shown on its webcams tab. A webcam held by the bandwidth regulation
// stays as the regulation left it, whatever the panel does.
TEST_F(RightPanel, ShowingHidingAndChangingTabsSteerVideoReceptionUnlessTheWebcamsAreHeld)
{
    VideoServers* servers = VideoServers::Install();
    // The manager is shared by the whole process. The test destroys it at the end only if it made
    // it.
    const bool ownBandwidth = C_TBandwitdthManager::getInstance() == nullptr;
    if (ownBandwidth)
        C_TBandwitdthManager::Create();
    C_TBandwitdthManager* bandwidth = C_TBandwitdthManager::getInstance();

    Vorlequin& window = MakeWindow();
    window.resize(1024, 640);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    C_TRightPanel* panel = window.GetRightPanel();
    panel->SetActiveTab(C_TRightPanel::TAB_CHAT);
    // Drops what was asked while the window was being set up, so that the first step is compared
    // with its own request alone.
    servers->m_client.Take();

    // Each step starts from the state the one before it left, so their order matters. The list
    // holds what the client was asked since the last Take(): true to receive, false to stop. One
    // entry per step also means that no request is repeated.
    const struct
    {
        const char* step;
        std::function<void()> act;
        QList<bool> asked;
    } steps[] = {
        {"shown on the chat tab", [&] { panel->SetVisible(true); }, {false}},
        {"to the webcams tab", [&] { panel->SetActiveTab(C_TRightPanel::TAB_WEBCAMS); }, {true}},
        {"hidden on the webcams tab", [&] { panel->SetVisible(false); }, {false}},
        {"shown on the webcams tab", [&] { panel->SetVisible(true); }, {true}},
        {"to the participants", [&] { panel->SetActiveTab(C_TRightPanel::TAB_USERS); }, {false}},
    };
    for (const auto& step : steps) {
        step.act();
        EXPECT_EQ(servers->m_client.Take(), step.asked) << step.step;
    }

    // The three calls below would each ask for something if the webcams were not held, so an empty
    // list shows that the hold is respected.
    bandwidth->m_webcam_stopped_cpu = true;
    panel->SetActiveTab(C_TRightPanel::TAB_WEBCAMS);
    panel->SetVisible(false);
    panel->SetVisible(true);
    EXPECT_TRUE(servers->m_client.Take().isEmpty()) << "held for the processor";
    // The reasons are tested one at a time: the first is cleared before the second is set, so
    // either alone must be enough to hold the webcams.
    bandwidth->m_webcam_stopped_cpu = false;
    bandwidth->m_webcam_stopped_rtt = true;
    panel->SetActiveTab(C_TRightPanel::TAB_CHAT);
    EXPECT_TRUE(servers->m_client.Take().isEmpty()) << "held for the network";
    // Cleared again because the manager may outlive this test.
    bandwidth->m_webcam_stopped_rtt = false;

    // The window goes first, while the servers and the bandwidth manager that its panel turns to
    // still exist.
    m_window.reset();
    I_TServersManager::Destroy();
    if (ownBandwidth)
        C_TBandwitdthManager::Destroy();
}

} // namespace
