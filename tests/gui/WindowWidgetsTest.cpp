/*
 * Checks widgets that belong to the main window: the recording reminder, the editor panel's tabs,
 * the lists that flick and the sound level meter. The tests reach them through the fixture's
 * Window() and drive them with core settings, window states or a core message passed to Send. The
 * microphone setting ties the reminder tests together: Show() obeys it, and the reminder's
 * checkbox changes it. The event types recorded in m_events tell whether the scripts heard of a
 * change, so they are cleared before the first count.
 */
#include "global/CoreMessageIds.h"
#include "global/ScriptEventTypes.h"
#include "gui/C_TContactPanel.h"
#include "gui/C_TEditPanel.h"
#include "gui/C_TFlickCharm.h"
#include "gui/C_TRecord_On.h"
#include "gui/C_TSavePanel.h"
#include "gui/C_TSettingsPanel.h"
#include "gui/CoreMessageFixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPoint>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>

namespace {

using WindowWidgets = CoreMessageTest;

constexpr int kMicroEnable = 1;

// Where a widget stands as it is shown: a window placed only after showing
// appears first at the corner of the screen.
class C_TPlaceAtShow : public QObject
{
public:
    // Still -1, -1 if no Show event arrived, which tells a missed event from a real place.
    QPoint m_place{-1, -1};
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A filter runs before the widget handles the event, and Qt sends Show before the native
        // window appears, so pos() is where the person first sees the widget.
        if (event->type() == QEvent::Show)
            m_place = static_cast<QWidget*>(watched)->pos();
        // False lets the event go on to the widget, which must still handle its own showing.
        return false;
    }
};

TEST_F(WindowWidgets, TheRecordingReminderShowsOnlyWithTheMicrophoneEnabled)
{
    C_TRecord_On* reminder = Window().RecordOn();
    ASSERT_NE(reminder, nullptr);
    EXPECT_TRUE(reminder->isHidden());
    EXPECT_EQ(reminder->objectName(), QStringLiteral("RecordOn"));
    EXPECT_EQ(reminder->size(), QSize(510, 132));

    m_core->SetConf(kMicroEnable, 0, false);
    m_events.m_types.clear();
    reminder->Show();
    EXPECT_TRUE(reminder->isHidden());
    EXPECT_EQ(m_core->GetConf(kMicroEnable), 0);
    EXPECT_EQ(m_events.m_types.count(S_TEventTypes::MediaConfChanged), 0);

    // Enabled and the box already checked: shown, nothing changes, no event.
    m_core->SetConf(kMicroEnable, 1, false);
    {
        // Without the blocker, checking the box would emit its signal and might itself queue the
        // event whose absence is checked below.
        const QSignalBlocker quiet(reminder->m_soundButton);
        reminder->m_soundButton->setChecked(true);
    }
    C_TPlaceAtShow placeAtShow;
    reminder->installEventFilter(&placeAtShow);
    reminder->Show();
    reminder->removeEventFilter(&placeAtShow);
    EXPECT_FALSE(reminder->isHidden());
    ASSERT_NE(Window().screen(), nullptr);
    // 510 is the reminder's width, checked above. The expected place comes from the same screen
    // the window stands on.
    EXPECT_EQ(placeAtShow.m_place, C_TRecord_On::Placement(Window().screen()->availableGeometry(), 510));
    EXPECT_FALSE(reminder->label_recordON->isHidden());
    EXPECT_EQ(m_core->GetConf(kMicroEnable), 1);
    EXPECT_EQ(m_events.m_types.count(S_TEventTypes::MediaConfChanged), 0);

    // Unchecking switches the microphone off and tells the scripts once.
    reminder->m_soundButton->setChecked(false);
    EXPECT_EQ(m_core->GetConf(kMicroEnable), 0);
    EXPECT_TRUE(reminder->label_recordON->isHidden());
    EXPECT_EQ(m_events.m_types.count(S_TEventTypes::MediaConfChanged), 1);
    reminder->OnClose();
    EXPECT_TRUE(reminder->isHidden());
}

TEST_F(WindowWidgets, TheReminderStandsCentredThirtyTwoPixelsBelowTheTop)
{
    // The x is the middle of the screen less half the width: 1440 / 2 - 510 / 2 = 465. The y is
    // the top of the available area plus 32, here 25 + 32 = 57. On the second screen, x also
    // carries the screen's own left edge of 1280.
    EXPECT_EQ(C_TRecord_On::Placement(QRect(0, 25, 1440, 875), 510), QPoint(465, 57));
    EXPECT_EQ(C_TRecord_On::Placement(QRect(1280, 0, 1280, 800), 510), QPoint(1280 + 640 - 255, 32));
}

TEST_F(WindowWidgets, MinimisingInAMeetingRemindsThatTheMicrophoneRecords)
{
    C_TRecord_On* reminder = Window().RecordOn();
    m_core->SetConf(kMicroEnable, 1, false);
    Window().setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(reminder->isHidden()) << "outside a meeting";
    // Qt ignores a request for the state a window already has, so the window is restored before it
    // is minimised again.
    Window().setWindowState(Qt::WindowNoState);
    Window().m_inMeeting = true;
    Window().setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(reminder->isHidden());
    EXPECT_TRUE(reminder->m_soundButton->isChecked());
    reminder->OnClose();

    // The program hides the window for a screen capture: no reminder, which
    // would stand in the capture and over the board once it is back.
    Window().setWindowState(Qt::WindowNoState);
    // This path ends minimised and in a meeting with the microphone on, just like the one above,
    // so the state alone must not bring the reminder up.
    Window().HideVorlequinUI();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Window().isMinimized());
    EXPECT_TRUE(reminder->isHidden());
    // Shown again, a minimise by the person reminds again.
    Window().ShowVorlequinUI(false);
    QCoreApplication::processEvents();
    Window().setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(reminder->isHidden());
    reminder->OnClose();
}

TEST_F(WindowWidgets, TheEditorPanelHasItsFourTabsAndOpensOnTheLast)
{
    C_TEditPanel* panel = Window().GetEditPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->objectName(), QStringLiteral("EditPackage"));
    EXPECT_EQ(panel->GetActiveTab(), 3);
    QTabWidget* tabs = panel->ui.tabPackage;
    ASSERT_EQ(tabs->count(), 4);
    const char* titles[] = {"Objet", "Avancé", "Commun", "Global"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tabs->tabText(i), QString::fromUtf8(titles[i]));
    EXPECT_EQ(panel->ui.stackedWidget->count(), 7);
    EXPECT_EQ(panel->ui.stackedWidget->widget(6)->objectName(), QStringLiteral("pageManipulator"));
    // 4 and -1 lie just outside the valid indexes 0 to 3. Both are ignored and the current tab
    // stays.
    for (const int index : {4, -1})
        panel->SetActiveTab(index);
    EXPECT_EQ(panel->GetActiveTab(), 3);
    panel->SetActiveTab(1);
    EXPECT_EQ(panel->GetActiveTab(), 1);
}

TEST_F(WindowWidgets, TheListsFlickAndTheLevelMeterFollowsTheMicrophone)
{
    C_TFlickCharm& charm = Window().FlickCharm();
    C_TContactPanel* contacts = Window().GetContactPanel();
    EXPECT_NE(charm.Data(contacts->ui.listContact), nullptr);
    EXPECT_NE(charm.Data(contacts->ui.listChat), nullptr);
    EXPECT_NE(charm.Data(Window().GetSavePanel()->ui.treeHistoric), nullptr);

    // The level travels as the message's value and must reach the settings panel's meter
    // unchanged.
    Send(CORE_MSG_MICRO_LEVEL, 42);
    EXPECT_EQ(Window().GetSettingsPanel()->ui.InitialConfigSoundVuMeter->value(), 42);
}

} // namespace
