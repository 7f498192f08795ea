/*
 * Tests the settings panel inside a real main window. The fixture supplies the core and the
 * window; a test moves the panel's widgets or calls its handlers, then reads the effect from the
 * core's settings, the recorded UI actions, the bandwidth manager, the log or the page text. What
 * the panel should load while it is built must be stored in the core before the window is made.
 * Network tests feed figures into the fixture's C_TNetworkState and call refreshNetwork to see
 * them on the page.
 */
#include "gui/C_TSettingsPanel.h"
#include "global/S_TSessionDescription.h"
#include "global/UIActionIds.h"
#include "gui/C_TLoginPanel.h"
#include "gui/C_TTimedMessageBox.h"
#include "gui/ShippedLanguages.h"
#include "gui/VorlequinFixture.h"
#include "manager/C_TRoom.h"
#include "network/C_TBandwitdthManager.h"
#include "network/C_TNetworkState.h"
#include "network/C_TVorlBE.h"
#include "support/LogCapture.h"
#include "utils/C_TByteArray.h"

#include <QApplication>
#include <QMessageBox>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

namespace {

// The chooser's tab values, in item order.
QList<int> ChooserTabs(const C_TSettingsPanel& panel)
{
    QList<int> tabs;
    for (int i = 0; i < panel.ui.m_comboBox->count(); ++i)
        tabs << panel.ui.m_comboBox->itemData(i).toInt();
    return tabs;
}

// An answered box can exist until its deferred deletion runs, so visibility is what tells an open
// box from a finished one.
QList<C_TTimedMessageBox*> OpenBoxes()
{
    QList<C_TTimedMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<C_TTimedMessageBox*>(widget); box != nullptr && box->isVisible())
            boxes << box;
    return boxes;
}

// Works on the list that OpenBoxes returns, so closing a box cannot disturb the loop.
void CloseOpenBoxes()
{
    for (C_TTimedMessageBox* box : OpenBoxes())
        box->close();
}

} // namespace

// Adds to the base fixture what the panel relies on: the bandwidth manager, the C_TVorlBE
// singleton and a network state owned by the fixture itself.
class SettingsPanelTest : public VorlequinTest
{
protected:
    void SetUp() override
    {
        // The base goes first because the lines below already use m_core.
        VorlequinTest::SetUp();
        C_TBandwitdthManager::Create();
        C_TVorlBE::Create();
        // The core gets the address of a fixture member, so TearDown has to clear it.
        m_core->m_networkState = &m_network;
    }

    void TearDown() override
    {
        // Boxes are closed while the core still exists. The two borrowed pointers are cleared
        // before the base tears down, so that it cannot reach a fixture member or a room that was
        // local to a test. The singletons go last, in reverse order of their creation.
        CloseOpenBoxes();
        m_core->m_networkState = nullptr;
        m_core->m_room = nullptr;
        VorlequinTest::TearDown();
        C_TVorlBE::Destroy();
        C_TBandwitdthManager::Destroy();
    }

    // Builds the window on the first call, and later calls return the same panel. A test that
    // wants the panel to load a setting at construction must store it before calling this.
    C_TSettingsPanel& Panel()
    {
        if (!m_window)
            MakeWindow();
        return *m_window->GetSettingsPanel();
    }

    C_TNetworkState m_network;
};

// ---------------------------------------------------------------------------
// Tabs and navigation

TEST_F(SettingsPanelTest, TabsComeAndGoWithoutLosingTheirPlace)
{
    C_TSettingsPanel& panel = Panel();
    using P = C_TSettingsPanel;
    EXPECT_EQ(ChooserTabs(panel),
              QList<int>({P::TAB_AUDIO, P::TAB_VIDEO, P::TAB_APPLICATION, P::TAB_NETWORK, P::TAB_SUPPORT}));
    // GetTabIdx gives the position in the chooser, which holds only visible tabs, so it shifts
    // when a tab ahead of it comes or goes: the network is 3 here, 4 with the account tab shown,
    // and 3 again once that is hidden.
    EXPECT_EQ(panel.GetTabIdx(P::TAB_NETWORK), 3);
    EXPECT_EQ(panel.GetTabIdx(P::TAB_SUPPORT), 4);
    EXPECT_EQ(panel.ui.listSettings->count(), 10) << "every tab keeps its row, shown or hidden";
    for (int hidden : {P::TAB_ACCOUNT, P::TAB_ROOM, P::TAB_WORKSPACE, P::TAB_DEVELOPER, P::TAB_ADVANCED})
        EXPECT_FALSE(panel.IsTabVisible(hidden)) << hidden;

    // The account tab was registered under its constructor title; coming
    // back it takes the current language's text.
    panel.SetTabVisible(P::TAB_ACCOUNT, true);
    // The account tab goes back to its own place before the network tab; it is not appended at the
    // end.
    EXPECT_EQ(ChooserTabs(panel), QList<int>({P::TAB_AUDIO, P::TAB_VIDEO, P::TAB_APPLICATION, P::TAB_ACCOUNT,
                                              P::TAB_NETWORK, P::TAB_SUPPORT}));
    EXPECT_EQ(panel.ui.m_comboBox->itemText(3), QStringLiteral("Account"));
    EXPECT_EQ(panel.GetTabIdx(P::TAB_NETWORK), 4);
    EXPECT_EQ(panel.GetTabIdx(P::TAB_SUPPORT), 5);
    EXPECT_TRUE(panel.IsTabVisible(P::TAB_ACCOUNT));

    // Twice the same request changes nothing.
    const QList<int> before = ChooserTabs(panel);
    panel.SetTabVisible(P::TAB_ACCOUNT, true);
    panel.SetTabVisible(P::TAB_ROOM, false);
    EXPECT_EQ(ChooserTabs(panel), before);
    EXPECT_EQ(panel.GetTabIdx(P::TAB_NETWORK), 4);

    panel.SetTabVisible(P::TAB_ACCOUNT, false);
    EXPECT_EQ(panel.GetTabIdx(P::TAB_NETWORK), 3);
    // Value 6 is a gap in the tab numbering. Looking it up gives null, and asking for its
    // visibility gives false.
    EXPECT_EQ(panel.GetTab(6), nullptr);
    EXPECT_FALSE(panel.IsTabVisible(6));
}

TEST_F(SettingsPanelTest, TheListDrivesTheChooserAndTheChooserLeavesTheList)
{
    C_TSettingsPanel& panel = Panel();
    // Rows follow the tab values (6 has none): the network's row is 6.
    panel.ui.listSettings->setCurrentRow(6);
    EXPECT_EQ(panel.ui.tabWidget->currentWidget(), panel.ui.tabWidgetPage8);
    EXPECT_EQ(panel.GetActiveTab(), C_TSettingsPanel::TAB_NETWORK);

    // A chooser index counts visible tabs while a list row counts hidden ones too, so the two
    // numbers cannot be exchanged. Support is index 4 here; choosing it changes the page, but the
    // list stays on row 6.
    panel.ui.m_comboBox->setCurrentIndex(4); // support
    EXPECT_EQ(panel.ui.tabWidget->currentWidget(), panel.ui.tabWidgetPage5);
    EXPECT_EQ(panel.ui.listSettings->currentRow(), 6);
}

TEST_F(SettingsPanelTest, SetActiveTabShowsHiddenPagesAndIgnoresNumbersWithoutATab)
{
    C_TSettingsPanel& panel = Panel();
    // The room tab is hidden at this point and not offered by the chooser, yet its page can be
    // opened directly.
    panel.SetActiveTab(C_TSettingsPanel::TAB_ROOM);
    EXPECT_EQ(panel.ui.tabWidget->currentWidget(), panel.ui.tabWidgetPage9);
    // A list item carries its tab as item type, 1000 plus the tab value, so it can be identified
    // without relying on its row or its translated text.
    EXPECT_EQ(panel.ui.listSettings->currentItem()->type(), 1000 + C_TSettingsPanel::TAB_ROOM);

    // 6 is the gap in the numbering and 11 lies past its end; -1 and 1 << 30 would be out of
    // bounds if the number were used as an index. The room page has to stay up through them.
    for (int number : {6, -1, 11, 1 << 30}) {
        panel.SetActiveTab(number);
        EXPECT_EQ(panel.ui.tabWidget->currentWidget(), panel.ui.tabWidgetPage9) << number;
    }
}

TEST_F(SettingsPanelTest, SettingsChangedIsPostedOnlyWhenTheVisibilityChanges)
{
    Vorlequin& window = MakeWindow();
    // A child of a hidden window never counts as visible in Qt, so the window is shown before the
    // panel is switched.
    window.show();
    C_TSettingsPanel& panel = *window.GetSettingsPanel();
    // Building and showing the window may post events of its own, so the record starts empty here.
    // The four calls below make two real changes, hidden to shown and back.
    m_events.m_types.clear();
    panel.SetVisible(true);
    panel.SetVisible(true);
    panel.SetVisible(false);
    panel.SetVisible(false);
    EXPECT_EQ(m_events.m_types, QList<int>({S_TEvent::SettingsChanged, S_TEvent::SettingsChanged}));
}

TEST_F(SettingsPanelTest, ThePanelIsAtMost800WideAndCentred)
{
    C_TSettingsPanel& panel = Panel();
    const struct
    {
        int width, height;
        QRect expected;
    } cases[] = {
        {1000, 900, QRect(100, 0, 800, 728)},
        {700, 500, QRect(0, 0, 700, 500)},
        {801, 728, QRect(0, 0, 800, 728)},
    };
    for (const auto& c : cases) {
        // The width stops at 800 and x is half of what remains: 1000 gives (1000 - 800) / 2 = 100,
        // and 801 gives 1 / 2 = 0 in integers. The height stops at 728, so 900 is cut and 500 is
        // kept.
        panel.OnResize(c.width, c.height);
        EXPECT_EQ(panel.geometry(), c.expected) << c.width;
    }
}

TEST_F(SettingsPanelTest, TheSettingsButtonOpensAndClosesThePanelAndItsPolls)
{
    Vorlequin& window = MakeWindow();
    window.show();
    auto* button = window.findChild<QToolButton*>(QStringLiteral("m_parameter"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isHidden());
    C_TSettingsPanel& panel = *window.GetSettingsPanel();
    // Counting from here leaves out timers the window already runs. Closing must bring the number
    // back, or the polling would go on behind a hidden panel.
    const int before = window.ActiveTimers().size();
    button->click();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(window.ActiveTimers().size(), before + 1) << "the audio page polls its devices";
    button->click();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(window.ActiveTimers().size(), before);
    TakeActions();
}

// ---------------------------------------------------------------------------
// Construction and the main window's handlers

TEST_F(SettingsPanelTest, ConstructionShowsStoredSettingsWithoutStoringAnything)
{
    // These are stored before Panel() builds the window, because the panel loads them during its
    // construction.
    m_core->SetConf(C_TMain::LOCK_ROOM, 1, true);
    m_core->SetConf(C_TMain::START_SESSION_MIC, 2, true);
    m_core->SetConf(C_TMain::START_SESSION_CAM, 7, true); // out of range
    m_core->SetConf(QStringLiteral("EmailFilter"), QStringLiteral("a;b"), true);
    C_TSettingsPanel& panel = Panel();
    EXPECT_TRUE(panel.ui.m_lockRoomcheck->isChecked());
    // The filter is stored with semicolons between its entries and edited with one entry per line.
    EXPECT_EQ(panel.ui.m_filterEdit->toPlainText(), QStringLiteral("a\nb"));
    EXPECT_EQ(panel.ui.StartMic->currentIndex(), 2);
    EXPECT_EQ(panel.ui.StartWebcam->currentIndex(), -1);
    // If the -1 on display flowed back into the setting, merely opening the panel would overwrite
    // the stored value.
    EXPECT_EQ(m_core->GetConf(C_TMain::START_SESSION_CAM), 7)
        << "an out-of-range choice is shown as none, not rewritten";
    EXPECT_EQ(m_core->GetConf(QStringLiteral("EmailFilter")), QStringLiteral("a;b"));
    EXPECT_EQ(m_core->GetConf(C_TMain::LOCK_ROOM_PWD), 0);
    // Runs what construction may have queued before looking for traces of it.
    QApplication::processEvents();
    EXPECT_TRUE(panel.ui.errorfilterLabel->text().isEmpty()) << "no filter check ran";
    EXPECT_TRUE(TakeActions().isEmpty());
}

TEST_F(SettingsPanelTest, AMegabyteFilterIsNotShown)
{
    // 1 << 20 is 1,048,576 characters, far beyond the 4096 that analyzeFilters accepts, so the
    // edit box stays empty.
    m_core->SetConf(QStringLiteral("EmailFilter"), QString(1 << 20, QLatin1Char('a')), true);
    EXPECT_TRUE(Panel().ui.m_filterEdit->toPlainText().isEmpty());
}

TEST_F(SettingsPanelTest, AWheelOverASliderScrollsThePageAndLeavesTheSlider)
{
    Vorlequin& window = MakeWindow();
    C_TSettingsPanel& panel = *window.GetSettingsPanel();
    // Detached from the window, the panel can be forced down to 400 x 150, small enough for the
    // page to need a scroll bar.
    panel.setParent(nullptr);
    panel.resize(400, 150);
    panel.show();
    QApplication::processEvents();
    QScrollBar* bar = panel.ui.scrollArea->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    QSlider* slider = panel.ui.m_micSlide;
    const int value = slider->value();
    const QPoint centre = slider->rect().center();
    // An angle delta of -120 is one notch of the wheel downwards.
    QWheelEvent wheel(centre, slider->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // As the window system delivers it: only such wheel events travel on to the parents.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    // The event goes straight to notify because sendEvent would clear the spontaneous mark set
    // above, and the wheel would then not be passed on from the slider to the scroll area.
    qApp->notify(slider, &wheel);
    EXPECT_EQ(slider->value(), value);
    EXPECT_GT(bar->value(), 0);
    // Makes the panel a child of its window again, so that it is owned as before.
    panel.setParent(&window);
}

TEST_F(SettingsPanelTest, AVolumeChangeSendsTheWholeSettingsRecord)
{
    Vorlequin& window = MakeWindow();
    Ui::SettingsPanel& ui = window.GetSettingsPanel()->ui;
    // Signals are blocked while the other widgets are prepared, so the microphone slider, moved
    // last, is the only one to send. The 40 and the ticked box must still arrive, which shows that
    // the record is filled from the widgets and not just from the value that changed.
    ui.m_soundSlide->blockSignals(true);
    ui.m_soundSlide->setValue(40);
    ui.m_soundSlide->blockSignals(false);
    ui.m_soundMsg->blockSignals(true);
    ui.m_soundMsg->setChecked(true);
    ui.m_soundMsg->blockSignals(false);
    TakeActions();
    ui.m_micSlide->setValue(73);
    const QList<C_TByteArray> actions = TakeActions();
    ASSERT_EQ(actions.size(), 1);
    const C_TByteArray& action = actions.first();
    // Two bytes each for the id, the microphone and the sound, then nine flag bytes: 6 + 9 = 15.
    ASSERT_EQ(action.size(), 15);
    unsigned short id = 0;
    unsigned short mic = 0;
    unsigned short sound = 0;
    action.GetData(0, id);
    action.GetData(2, mic);
    action.GetData(4, sound);
    EXPECT_EQ(id, UIACTION_SETTINGS);
    EXPECT_EQ(mic, 73);
    EXPECT_EQ(sound, 40);
    const QByteArray flags = action.mid(6);
    // remember, crash, start, invite, message, enter/leave, maximised, then two zero bytes
    EXPECT_EQ(flags, QByteArray::fromHex("010000000100000000"));
}

TEST_F(SettingsPanelTest, RememberMeFollowsTheSettingsBox)
{
    Vorlequin& window = MakeWindow();
    window.GetLoginPanel()->ui.m_rememberMe->setChecked(true);
    QCheckBox* box = window.GetSettingsPanel()->ui.m_rememberMe_2;
    // Setting the state first makes the click predictable: click() toggles the box as a user
    // would, so it ends up unticked.
    box->setChecked(true);
    box->click();
    EXPECT_FALSE(window.GetLoginPanel()->ui.m_rememberMe->isChecked());
    TakeActions();
}

TEST_F(SettingsPanelTest, TheCustomisationPathIsStoredWithSlashes)
{
    Vorlequin& window = MakeWindow();
    QLineEdit* path = window.GetSettingsPanel()->ui.m_customPath;
    const struct
    {
        const char* typed;
        const char* stored;
    } cases[] = {{"C:\\dev\\x", "C:/dev/x/"}, {"/home/ann/", "/home/ann/"}, {"", "/"}};
    for (const auto& c : cases) {
        path->setText(QString::fromUtf8(c.typed));
        // Backslashes become slashes and a final slash is added only where it is missing: C:\dev\x
        // turns into C:/dev/x/ while /home/ann/ stays as typed. An empty field is stored as a
        // single slash.
        window.SetCustomPath();
        EXPECT_EQ(m_core->GetConf(QStringLiteral("CUSTOM_DEV_PATH")), QString::fromUtf8(c.stored)) << c.typed;
    }
}

TEST_F(SettingsPanelTest, ManualBitratesSetTheVideoBudgetAndSplit)
{
    Vorlequin& window = MakeWindow();
    Ui::SettingsPanel& ui = window.GetSettingsPanel()->ui;
    C_TBandwitdthManager* bandwidth = C_TBandwitdthManager::getInstance();
    ui.m_manualBitrate->setChecked(false);
    const unsigned int audioBefore = bandwidth->GetBitrate(C_TBandwitdthManager::Audio);
    ui.m_audioBitrate->setValue(200);
    EXPECT_EQ(bandwidth->GetBitrate(C_TBandwitdthManager::Audio), audioBefore) << "manual off: nothing changes";

    ui.m_manualBitrate->setChecked(true);
    ui.m_videoBitrate->setValue(500);
    // A spin box signals nothing when it is set to the value it already has. Going through 61
    // makes sure that 60 arrives as a change.
    ui.m_webcamBitrate->setValue(61);
    ui.m_webcamBitrate->setValue(60);
    // The video budget is the sum of both fields, converted from kilobits to bytes per second:
    // (500 + 60) * 1000 / 8 = 70000. The webcam's share is 60 / 560, about 0.107, and the other
    // stream gets the rest, so the two add up to 1.
    EXPECT_EQ(bandwidth->GetBitrate(C_TBandwitdthManager::Video), 70000u);
    EXPECT_FLOAT_EQ(bandwidth->m_video_share_webcam.load(), 60.0f / 560.0f);
    EXPECT_FLOAT_EQ(bandwidth->m_video_share_other.load(), 1.0f - 60.0f / 560.0f);
    // The same conversion applies to audio: 100 * 1000 / 8 = 12500.
    ui.m_audioBitrate->setValue(100);
    EXPECT_EQ(bandwidth->GetBitrate(C_TBandwitdthManager::Audio), 12500u);
}

TEST_F(SettingsPanelTest, TheDefaultDeviceSwitchNeverMovesAnIndexBelowZero)
{
    Vorlequin& window = MakeWindow();
    QCheckBox* box = window.GetSettingsPanel()->ui.m_defaultDevice;
    // Starts above zero, so that the fall to 0 when the box is ticked can be seen.
    m_core->SetConf(C_TMain::SOUND_DEVICE, 3, true);
    box->setChecked(true);
    EXPECT_EQ(m_core->GetConf(C_TMain::TCONF_DEFAULT_DEVICE), 1);
    EXPECT_EQ(m_core->GetConf(C_TMain::SOUND_DEVICE), 0);
    EXPECT_EQ(m_core->GetConf(C_TMain::MICRO_DEVICE), 0);
    // Switching off while both indexes are at 0 has to leave them there; a plain step down would
    // store -1.
    box->setChecked(false);
    EXPECT_EQ(m_core->GetConf(C_TMain::TCONF_DEFAULT_DEVICE), 0);
    EXPECT_EQ(m_core->GetConf(C_TMain::SOUND_DEVICE), 0);
    EXPECT_EQ(m_core->GetConf(C_TMain::MICRO_DEVICE), 0);
    TakeActions();
}

TEST_F(SettingsPanelTest, APartiallyCheckedBoxStoresZero)
{
    C_TSettingsPanel& panel = Panel();
    const struct
    {
        QCheckBox* box;
        int key;
    } cases[] = {{panel.ui.m_confidential, C_TMain::CONFIDENTIAL_ROOM},
                 {panel.ui.m_magnetChckbox, C_TMain::MAGNET_ON_TABLE},
                 {panel.ui.agcCheckBox, C_TMain::ENABLE_AGC}};
    for (const auto& c : cases) {
        // Checked comes first so that the setting is 1 and the later return to 0 is a real change.
        c.box->setCheckState(Qt::Checked);
        EXPECT_EQ(m_core->GetConf(c.key), 1) << c.key;
        // Qt::PartiallyChecked is 1 and Qt::Checked is 2, so storing the raw state, or testing it
        // for non-zero, would record a half-ticked box as switched on.
        c.box->setCheckState(Qt::PartiallyChecked);
        EXPECT_EQ(m_core->GetConf(c.key), 0) << c.key;
    }
}

TEST_F(SettingsPanelTest, NoToTheCommonConfigurationRestoresTheBox)
{
    C_TSettingsPanel& panel = Panel();
    // The answer is queued before the click because the question is modal: click() does not return
    // until it is answered. The zero timer fires inside the question's own event loop and presses
    // No.
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::No)->click();
    });
    panel.ui.m_commonConf->setChecked(false);
    panel.ui.m_commonConf->click();
    EXPECT_FALSE(panel.ui.m_commonConf->isChecked());
    EXPECT_EQ(m_core->GetConf(C_TMain::USE_COMMON_CONF), 0);
}

// ---------------------------------------------------------------------------
// Room protection and the e-mail filter

TEST_F(SettingsPanelTest, TheTwoLockBoxesExcludeEachOther)
{
    C_TSettingsPanel& panel = Panel();
    panel.ui.m_lockRoomcheck->setChecked(true);
    panel.ui.m_lockRoomcheck_2->setChecked(true);
    // Ticking one box unticks the other, and both settings follow, so after each exchange exactly
    // one of the two is 1. The second half of the test checks the opposite direction.
    EXPECT_FALSE(panel.ui.m_lockRoomcheck->isChecked());
    EXPECT_EQ(m_core->GetConf(C_TMain::LOCK_ROOM_PWD), 1);
    EXPECT_EQ(m_core->GetConf(C_TMain::LOCK_ROOM), 0);
    panel.ui.m_lockRoomcheck->setChecked(true);
    EXPECT_FALSE(panel.ui.m_lockRoomcheck_2->isChecked());
    EXPECT_EQ(m_core->GetConf(C_TMain::LOCK_ROOM_PWD), 0);
    EXPECT_EQ(m_core->GetConf(C_TMain::LOCK_ROOM), 1);
}

TEST_F(SettingsPanelTest, TheRoomPasswordDialogRemembersOnlyWhatWasAccepted)
{
    C_TSettingsPanel& panel = Panel();
    m_core->SetConf(QStringLiteral("RoomPswd"), QStringLiteral("s3cret"), true);
    m_core->SetConf(C_TMain::ROOM_PASWD_KEEP, 1, true);
    // The call returns while the dialog is still open, so the test can edit its fields and then
    // accept or reject it.
    panel.roomPwdClicked();
    EXPECT_EQ(panel.m_roomPwdUi.m_roomPwdTxt->text(), QStringLiteral("s3cret"));
    panel.m_roomPwdUi.m_roomPwdTxt->setText(QStringLiteral("typo"));
    panel.m_roomPwdDialog->reject();
    EXPECT_EQ(m_core->GetConf(QStringLiteral("RoomPswd")), QStringLiteral("s3cret"));
    // The reopened dialog is filled from the setting again; otherwise the rejected "typo" would
    // still stand in the field.
    panel.roomPwdClicked();
    EXPECT_EQ(panel.m_roomPwdUi.m_roomPwdTxt->text(), QStringLiteral("s3cret"));

    // Accepted without keeping: nothing is kept.
    panel.m_roomPwdUi.m_keepRoomPwd->setChecked(false);
    // Accepting with the box unticked also wipes the password that had been stored earlier, rather
    // than just not saving the new one.
    panel.m_roomPwdDialog->accept();
    EXPECT_TRUE(m_core->GetConf(QStringLiteral("RoomPswd")).isEmpty());
    EXPECT_EQ(m_core->GetConf(C_TMain::ROOM_PASWD_KEEP), 0);

    // A stored password with a NUL shows only what comes before it.
    m_core->SetConf(QStringLiteral("RoomPswd"), QStringLiteral("ab") + QChar(u'\0') + QStringLiteral("cd"), true);
    panel.roomPwdClicked();
    EXPECT_EQ(panel.m_roomPwdUi.m_roomPwdTxt->text(), QStringLiteral("ab"));
    panel.m_roomPwdDialog->reject();
}

TEST_F(SettingsPanelTest, TheFilterIsStoredOnlyWhenWellFormedAndAcceptingTheUser)
{
    C_TSettingsPanel& panel = Panel();
    // The domain is in capitals here and in small letters in the filters below, so the accepted
    // rows also show that case does not matter.
    C_TVorlBE::getInstance()->m_login = QStringLiteral("ann@CORVALE.local");
    const QString red = QStringLiteral("<span style = \"color:rgb(242,7,7);\">");
    // An entry is a whole address or an @ followed by a domain. One match is enough, so
    // "@corvale.local" after bob's address lets ann through, but one malformed line refuses the
    // whole filter even if the next would match. A subdomain entry does not cover the parent
    // domain. 4097 characters are one over the limit, and spaces and blank lines are dropped
    // before storing.
    const struct
    {
        QString text;
        QString label;
        QString stored; // the setting afterwards; it starts as "keep"
    } cases[] = {
        {QStringLiteral("@corvale.local"), QStringLiteral("Filtre OK."), QStringLiteral("@corvale.local")},
        {QStringLiteral("@sub.corvale.local"), red + QStringLiteral("Votre email ne passe pas le filtre.</span>"),
         QStringLiteral("keep")},
        {QStringLiteral("corvale.local"), red + QStringLiteral("Format d'emails invalides.</span>"),
         QStringLiteral("keep")},
        {QStringLiteral("corvale.local\n@corvale.local"), red + QStringLiteral("Format d'emails invalides.</span>"),
         QStringLiteral("keep")},
        {QStringLiteral("bob@example.org\n@corvale.local"), QStringLiteral("Filtre OK."),
         QStringLiteral("bob@example.org;@corvale.local")},
        {QString(4097, QLatin1Char('a')),
         red + QString::fromUtf8("Filtres trop long. (maximum 4096 charactères)</span>"), QStringLiteral("keep")},
        {QStringLiteral("  @corvale.local \r\n\n  "), QStringLiteral("Filtre OK."), QStringLiteral("@corvale.local")},
        {QString(), QString(), QString()},
    };
    for (const auto& c : cases) {
        // Starting each row from "keep" tells a refused filter from a stored one: a refusal leaves
        // "keep" in place, whereas an empty text is accepted and replaces it with an empty
        // setting.
        m_core->SetConf(QStringLiteral("EmailFilter"), QStringLiteral("keep"), false);
        panel.ui.m_filterEdit->setPlainText(c.text);
        // Called directly, so the rows do not have to wait for the delay that follows typing.
        panel.analyzeFilters();
        EXPECT_EQ(panel.ui.errorfilterLabel->text(), c.label) << c.text.left(40).toStdString();
        EXPECT_EQ(m_core->GetConf(QStringLiteral("EmailFilter")), c.stored) << c.text.left(40).toStdString();
    }
}

TEST_F(SettingsPanelTest, TypingDelaysTheFilterCheckByASecond)
{
    C_TSettingsPanel& panel = Panel();
    // "x" has no @, so the check is bound to leave an error text once it runs. An empty filter
    // would leave the label empty and the wait below could not succeed.
    panel.ui.m_filterEdit->setPlainText(QStringLiteral("x"));
    EXPECT_TRUE(panel.ui.errorfilterLabel->text().isEmpty()) << "the check waits for the pause";
    EXPECT_TRUE(WaitUntil([&] { return !panel.ui.errorfilterLabel->text().isEmpty(); }, 3000));
}

// ---------------------------------------------------------------------------
// Network report

TEST_F(SettingsPanelTest, QualityMarksFollowTheRoundTripAndTheLoss)
{
    const QString bad = QStringLiteral("(mauvais)");
    const QString medium = QStringLiteral("(moyen)");
    const QString good = QStringLiteral("(bon)");
    // The rows sit close to the limits: 600 is still good and 601 medium, 1200 is still medium and
    // 1300 bad. The value is the whole round trip, although the report prints half of it.
    const struct
    {
        float value;
        QString mark;
    } rtts[] = {{1300, bad}, {1200, medium}, {601, medium}, {600, good}, {0, good}};
    for (const auto& c : rtts)
        EXPECT_TRUE(C_TSettingsPanel::RttMark(c.value).contains(c.mark)) << c.value;
    // The loss is a percentage: 1 is still good, 1.5 and 9 are medium, and 9.5 is bad.
    const struct
    {
        float value;
        QString mark;
    } losses[] = {{1, good}, {1.5f, medium}, {9, medium}, {9.5f, bad}};
    for (const auto& c : losses)
        EXPECT_TRUE(C_TSettingsPanel::LossMark(c.value).contains(c.mark)) << c.value;
}

TEST_F(SettingsPanelTest, TheReportShowsTheLastMeetingAndKeepsTheScrollPosition)
{
    C_TSettingsPanel& panel = Panel();
    panel.refreshNetwork();
    QString text = panel.ui.m_networkSate->toPlainText();
    EXPECT_TRUE(text.contains(QString::fromUtf8("Proxy utilisé :\naucun"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Ping"))) << "no meeting yet";

    m_network.SetProxyUsed(QStringLiteral("proxy.local:3128"));
    m_network.SetHostStatus({QStringLiteral("127.0.0.1:4000"), true});
    m_network.SetHostStatus({QStringLiteral("10.0.0.1:4000"), false});
    // Rates are given in bytes per second: 125 * 8 = 1000 bits, shown as 1 Kbit/s.
    m_network.SetLastMeetingBWUp(125);
    m_network.SetLastMeetingBWDown(125);
    // The page prints half the round trip, 1300 / 2 = 650 ms, but the mark judges the full 1300.
    // Judged by the printed 650 it would be medium.
    m_network.SetLastMeetingRtt(1300);
    m_network.SetLastMeetingLoss(0.123456f);
    panel.refreshNetwork();
    text = panel.ui.m_networkSate->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Montant : 1 Kbit/s"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Ping : 650 ms (mauvais)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Pertes : 0.123 % (bon)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("OK :127.0.0.1:4000"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Erreur :10.0.0.1:4000"))) << text.toStdString();

    panel.setParent(nullptr);
    panel.SetActiveTab(C_TSettingsPanel::TAB_NETWORK);
    panel.resize(400, 150);
    panel.show();
    QApplication::processEvents();
    QScrollBar* bar = panel.ui.m_networkSate->verticalScrollBar();
    // The bar needs room beyond position 2; with a smaller maximum, setValue(2) could be clamped
    // and the check after the refresh would say nothing.
    ASSERT_GT(bar->maximum(), 2);
    bar->setValue(2);
    // Somebody may be reading the report while it refreshes, so the view must not jump back to the
    // top.
    panel.refreshNetwork();
    EXPECT_EQ(bar->value(), 2);
    panel.setParent(m_window.get());
}

// During a table the page shows the links as they are now, not the mean of
// five smoothed round trips: a link answering two seconds late is bad, one
// that stopped answering shows since when, and a stream the server cut off
// is named. After the table the meeting's mean comes back and the cut-offs
// go. The log hears of each new mark once, not of each refresh.
TEST_F(SettingsPanelTest, DuringATableThePageShowsTheLinksAsTheyAreNow)
{
    C_TSettingsPanel& panel = Panel();
    LogCapture log;
    m_network.SetLastMeetingBWUp(125);
    m_network.SetLastMeetingRtt(60);
    m_network.m_inTable = true;
    const struct
    {
        int rtt;
        // Milliseconds without an answer. At 10000 the page still shows the last round trip; at
        // 12600 it shows the silence instead, in whole seconds rounded down to 12.
        unsigned long long silence;
        bool audioCut, videoCut;
        const char* ping;
        // Grows when a mark or a cut-off changes or when the silence takes over, not when a number
        // moves: 20 ms to 22 ms stays at 1. The bad mark makes it 2, the two cut-offs 3, the
        // silence 4, the audio coming back 5 and the recovery 6.
        int logged; // page lines written so far
    } rows[] = {
        {40, 2000, false, false, "Ping : 20 ms (bon)", 1},
        {44, 1500, false, false, "Ping : 22 ms (bon)", 1},
        {2000, 2400, false, false, "Ping : 1000 ms (mauvais)", 2},
        {2000, 2400, true, true, "Ping : 1000 ms (mauvais)", 3},
        {2000, 10000, true, true, "Ping : 1000 ms (mauvais)", 3},
        {2000, 12600, true, true, "Ping : sans réponse depuis 12 s (mauvais)", 4},
        {2000, 15100, false, true, "Ping : sans réponse depuis 15 s (mauvais)", 5},
        {18, 900, false, false, "Ping : 9 ms (bon)", 6},
    };
    // The rows share one panel and one log, so the counts are cumulative and the order of the rows
    // matters.
    for (const auto& row : rows) {
        m_network.SetCurrentRoundTrip(row.rtt, row.silence);
        // The first argument picks the stream, true for audio and false for video; the second says
        // whether the server has cut it off.
        m_network.SetServerExclusion(true, row.audioCut);
        m_network.SetServerExclusion(false, row.videoCut);
        panel.refreshNetwork();
        const QString text = panel.ui.m_networkSate->toPlainText();
        const std::string where = QString::number(row.rtt).toStdString() + " " + std::to_string(row.silence);
        EXPECT_TRUE(text.contains(QString::fromUtf8(row.ping))) << where << "\n" << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("Son interrompu par le serveur.")), row.audioCut) << where;
        EXPECT_EQ(text.contains(QString::fromUtf8("Vidéo interrompue par le serveur.")), row.videoCut) << where;
        EXPECT_EQ(log.Count(QStringLiteral("UI <NETWORK> network page: ")), row.logged) << where << "\n"
                                                                                        << log.Text().toStdString();
    }
    // In the log the lines of the page are joined by " | " into one. This entry comes from the
    // first row with both streams cut off.
    EXPECT_TRUE(log.Contains(QString::fromUtf8(
        "network page: Qualité réseau : | Ping : 1000 ms (mauvais) | Pertes : 0 % (bon) | Son interrompu par le "
        "serveur. | Vidéo interrompue par le serveur.")))
        << log.Text().toStdString();

    // The table ends: the meeting's mean, no cut-off.
    m_network.SetCurrentRoundTrip(2000, 20000);
    m_network.SetServerExclusion(true, true);
    m_network.m_inTable = false;
    panel.refreshNetwork();
    const QString after = panel.ui.m_networkSate->toPlainText();
    EXPECT_TRUE(after.contains(QStringLiteral("Ping : 30 ms (bon)"))) << after.toStdString();
    EXPECT_FALSE(after.contains(QStringLiteral("interrompu"))) << after.toStdString();
}

TEST_F(SettingsPanelTest, UnreachableServersAddTheAdviceAndLogItOncePerChange)
{
    C_TSettingsPanel& panel = Panel();
    LogCapture log;
    panel.SetNetworkCannotConnect();
    EXPECT_TRUE(panel.ui.m_networkSate->toPlainText().contains(QStringLiteral("Impossible de se connecter")));
    panel.refreshNetwork();
    panel.refreshNetwork();
    // Three updates with the same content write a single line. The count moves on only after the
    // new host status has altered the report.
    EXPECT_EQ(log.Count(QStringLiteral("UI <NETWORK> ")), 1) << log.Text().toStdString();
    m_network.SetHostStatus({QStringLiteral("127.0.0.1:4000"), false});
    panel.refreshNetwork();
    EXPECT_EQ(log.Count(QStringLiteral("UI <NETWORK> ")), 2) << "a changed report is written again";
}

// ---------------------------------------------------------------------------
// Sign-in and meetings

TEST_F(SettingsPanelTest, DeveloperModeIsAnnouncedOncePerSignIn)
{
    C_TSettingsPanel& panel = Panel();
    m_core->SetConf(C_TMain::DEV_MODE, 1, true);
    m_core->SetConf(C_TMain::THEME_CUSTOM, 1, true);
    panel.onLogin();
    EXPECT_TRUE(panel.IsTabVisible(C_TSettingsPanel::TAB_DEVELOPER));
    EXPECT_TRUE(panel.IsTabVisible(C_TSettingsPanel::TAB_ACCOUNT));
    // THEME_CUSTOM is on as well, but it brings no box of its own.
    ASSERT_EQ(OpenBoxes().size(), 1);
    EXPECT_EQ(OpenBoxes().first()->text(), QString::fromUtf8("Dev Mode activé."));
    // Closed here so that the check after the second sign-in sees only what that sign-in opened.
    CloseOpenBoxes();

    m_core->SetConf(C_TMain::DEV_MODE, 0, true);
    panel.onLogin();
    EXPECT_TRUE(OpenBoxes().isEmpty());
}

TEST_F(SettingsPanelTest, SigningOutOnTheNetworkPageBringsTheAudioPageBack)
{
    C_TSettingsPanel& panel = Panel();
    panel.onLogin();
    EXPECT_TRUE(panel.IsTabVisible(C_TSettingsPanel::TAB_ROOM)) << "no home script offers the room settings";
    panel.SetActiveTab(C_TSettingsPanel::TAB_NETWORK);
    // The page returns to audio even though the network tab is also offered to someone who has not
    // signed in.
    panel.onLogout();
    EXPECT_EQ(panel.ui.tabWidget->currentWidget(), panel.ui.tabWidgetPage1);
    EXPECT_FALSE(panel.IsTabVisible(C_TSettingsPanel::TAB_ACCOUNT));
    EXPECT_FALSE(panel.IsTabVisible(C_TSettingsPanel::TAB_ROOM));
}

TEST_F(SettingsPanelTest, APermanentRoomCountsOneSeatLess)
{
    C_TSettingsPanel& panel = Panel();
    // The same description with 12 seats is shown as 11 in a permanent room and as 12 in any
    // other.
    for (bool permanent : {true, false}) {
        C_TRoom room;
        S_TSessionDescription description;
        description.max_user = 12;
        description.m_permanent = permanent;
        room.SessionDescription(&description);
        m_core->m_room = &room;
        panel.EnterMeeting();
        EXPECT_EQ(panel.ui.label_max_users->text(),
                  QString::fromUtf8("%1 participants simultanés maximum.").arg(permanent ? 11 : 12));
        EXPECT_FALSE(panel.ui.admin_room->isEnabled());
        EXPECT_FALSE(panel.ui.program_link->isEnabled());
        EXPECT_TRUE(panel.IsTabVisible(C_TSettingsPanel::TAB_WORKSPACE));
        panel.LeaveMeeting();
        EXPECT_FALSE(panel.IsTabVisible(C_TSettingsPanel::TAB_WORKSPACE));
        EXPECT_FALSE(panel.ui.m_devBuild->isEnabled());
        // The room is local to this pass of the loop, so the core has to drop its pointer before
        // the room is destroyed.
        m_core->m_room = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Languages

TEST_F(SettingsPanelTest, ThePanelSpeaksEnglishWithTheShippedTranslations)
{
    // A fatal assertion inside a helper only leaves the helper. This macro stops the test too,
    // instead of letting it go on without translations.
    ASSERT_NO_FATAL_FAILURE(InstallShippedLanguages());
    Vorlequin& window = MakeWindow();
    C_TSettingsPanel& panel = *window.GetSettingsPanel();
    // Signing in first makes the account and room rows visible, so that they appear in the list
    // gathered below.
    panel.onLogin();
    window.languageChange(Vorlequin::LANGUAGE_EN);
    QStringList shown;
    // The list keeps rows for hidden tabs, and these have to be skipped to get what a user sees.
    for (int row = 0; row < panel.ui.listSettings->count(); ++row)
        if (!panel.ui.listSettings->item(row)->isHidden())
            shown << panel.ui.listSettings->item(row)->text();
    EXPECT_EQ(shown, QStringList({"Audio", "Video", "Application", "Account", "Room settings", "Network", "Support"}));
    EXPECT_EQ(panel.ui.m_lockRoomcheck_2->text(), QStringLiteral("Start my room with a password"));
    EXPECT_EQ(panel.ui.m_lockRoomcheck->text(), QStringLiteral("Start my room locked"));
    panel.refreshNetwork();
    EXPECT_TRUE(panel.ui.m_networkSate->toPlainText().startsWith(QStringLiteral("Proxy in use:\nnone")))
        << panel.ui.m_networkSate->toPlainText().toStdString();
    window.languageChange(Vorlequin::LANGUAGE_FR);
    // This row read "Room settings" a moment ago, so a change of language has to rename rows that
    // already exist.
    EXPECT_EQ(panel.ui.listSettings->item(4)->text(), QStringLiteral("Paramètres de la salle"));
    panel.onLogout();
    TakeActions();
}
