// Vorlequin: pages of the centre, joining and leaving meetings, settings and projector.
#include "contacts/C_TChatInstance.h"
#include "contacts/C_TChatManager.h"
#include "contacts/C_TContactManager.h"
#include "global/ScriptEventTypes.h"
#include "global/UIActionIds.h"
#include "gui/C_TBackgroundFrame.h"
#include "gui/C_TCaptureControl.h"
#include "gui/C_TCaptureWindows.h"
#include "gui/C_TChatEditWidget.h"
#include "gui/C_TChatPanel.h"
#include "gui/C_TContactPanel.h"
#include "gui/C_TCreateAccountPanel.h"
#include "gui/C_TDedockedPanel.h"
#include "gui/C_TEditPanel.h"
#include "gui/C_TJoinPanel.h"
#include "gui/C_TLoginPanel.h"
#include "gui/C_TNotificatorWidget.h"
#include "gui/C_TRatingPanel.h"
#include "gui/C_TRightPanel.h"
#include "gui/C_TSavePanel.h"
#include "gui/C_TSettingsPanel.h"
#include "gui/C_TUIAction.h"
#include "gui/C_TVisioFrame.h"
#include "gui/Vorlequin.h"
#include "manager/C_TMain.h"
#include "manager/C_TRoom.h"
#include "network/C_TNetworkState.h"
#include "network/C_TVorlBE.h"
#include "ui_Vorlequin.h"
#include "utils/C_TDatetime.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>

#include <initializer_list>
#include <iterator>
#include <utility>

namespace {

// Moves the window between its pages and in and out of a meeting. SetPageToGo weighs a wanted page
// against connection and maintenance, starts a join that was waiting and shows or hides the
// panels. Join notes the code, shows the loading page and passes the code on; EnterTheMeeting lays
// out table and side panel, and LeaveTheMeeting takes them down. These steps share m_inMeeting,
// m_joinCode, m_pendingJoinCode and m_sidePanelDocked, so their order counts. Chat alerts and
// screen sharing, on one screen or several, complete it.
const QString kDemoRoom = QStringLiteral("demo_room");

} // namespace

bool Vorlequin::InternetConnected() const
{
    // One flag down is enough to count as not connected.
    return m_networkFlags[0] && m_networkFlags[1] && m_networkFlags[2] && m_networkFlags[3];
}

bool Vorlequin::ConnectivityOK() const
{
    const C_TMain* core = C_TMain::getInstance();
    // Working unplugged by choice counts as fine: otherwise SetPageToGo would keep showing the
    // offline page to someone who chose to go on without a network.
    return (core != nullptr && core->IsBOUnplugged()) || InternetConnected();
}

// Shows the page, or the offline or maintenance page in its stead, and sets the panels to match. A
// negative page is ignored. It can start a join and runs waiting events before it returns, so
// members may have changed by then.
void Vorlequin::SetPageToGo(int page)
{
    if (page < 0)
        return;
    const int previousRequest = m_requestedPage;
    m_requestedPage = page;
    // While the table may not be shown, an empty page stands in for it; m_requestedPage still
    // holds the table that was asked for.
    const int shown = page == PAGE_TABLE && !m_showTable ? PAGE_EMPTY : page;
    // These two pages stand in for another one, so they are never noted as the current page.
    const bool replaced = shown == PAGE_OFFLINE || shown == PAGE_MAINTENANCE;

    if (ConnectivityOK() && !m_maintenance) {
        // Stays -1 when the offline or maintenance page is asked for while all is well: no real
        // page is current then.
        m_currentPage = -1;
        if (m_pagesEnabled) {
            ui->stackedWidgetTable->setCurrentIndex(shown);
            if (shown == PAGE_TABLE) {
                // The table may have changed while another page hid it, so a new picture is asked
                // for as it comes back.
                if (C_TMain* core = C_TMain::getInstance())
                    core->ForceNewrender();
                RefreshTable();
            }
        }
        if (!replaced)
            m_currentPage = shown;
        // A code that had to wait is joined at the first real page shown with the connection up.
        if (!replaced && !m_pendingJoinCode.isEmpty()) {
            const C_TMain* core = C_TMain::getInstance();
            if (core != nullptr && core->IsBOUnplugged())
                m_pendingJoinCode.clear();
            else
                Join(m_pendingJoinCode, m_joinContext, m_joinArgument);
        }
    } else {
        // The wanted page is noted although the offline or maintenance page covers it; maintenance
        // wins when both apply.
        if (!replaced)
            m_currentPage = shown;
        ui->stackedWidgetTable->setCurrentIndex(m_maintenance ? PAGE_MAINTENANCE : PAGE_OFFLINE);
    }

    switch (shown) {
    case PAGE_OFFLINE:
    case PAGE_MAINTENANCE:
    case PAGE_LOADING_EXIT: HideAllForNonTableWidget(); break;
    case PAGE_LOADING:
        // Only when loading starts: asking for the loading page again during a load keeps the
        // progress reached.
        if (previousRequest != PAGE_LOADING) {
            ui->m_progressBarLoading->setValue(0);
            ui->m_frameLoading->setProgress(0);
            ui->m_loadingPercent->setText(QStringLiteral("0%"));
        }
        if (!m_loggedIn)
            ui->labelLoading->setText(tr("Connexion en cours..."));
        else if (m_reconnecting)
            ui->labelLoading->setText(tr("RECONNECTION"));
        else if (m_joinCode == kDemoRoom)
            ui->labelLoading->setText(tr("Veuillez patienter, nous vérifions la disponibilité de la salle"));
        else
            ui->labelLoading->setText(tr("Connexion en cours..."));
        HideAllForNonTableWidget();
        break;
    default:
        // Under maintenance the panels go whatever page was wanted, since the maintenance page is
        // the one on screen.
        if (m_maintenance)
            HideAllForNonTableWidget();
        else
            m_rightPanel->SetModeVisible(m_showTable);
        break;
    }
    // Lets the new page be painted before the caller goes on with longer work.
    QCoreApplication::processEvents();
}

void Vorlequin::HideAllForNonTableWidget()
{
    // The home script laid its page out once and keeps no watch on it: what
    // the window hides of it here is the window's to give back. A second
    // hide finds nothing shown and keeps what the first found.
    if (HomeScriptRuns()) {
        QList<QWidget*> shown;
        for (QWidget* panel : std::initializer_list<QWidget*>{m_rightPanel, m_contactPanel, m_editPanel, m_loginPanel,
                                                              m_joinPanel, m_createAccountPanel, m_savePanel})
            if (!panel->isHidden())
                shown.append(panel);
        if (!shown.isEmpty())
            m_homePanelsHidden = shown;
    }
    m_rightPanel->SetVisible(false);
    m_contactPanel->SetVisible(false);
    m_rightPanel->SetModeVisible(false);
    m_editPanel->SetVisible(false);
    m_loginPanel->SetVisible(false);
    m_joinPanel->SetVisible(false);
    m_createAccountPanel->SetVisible(false);
    m_savePanel->hide();
    m_ratingPanel->hide();
    // Last, so that the script hears of it when the panels are already gone.
    PostScriptEvent(S_TEventTypes::HideAll);
}

// Shows again the panels HideAllForNonTableWidget noted, if the home script still runs and no
// meeting has begun.
void Vorlequin::GiveTheHomeBack()
{
    // The list is emptied even when nothing is shown again below: an old list must not bring
    // panels back later.
    const QList<QWidget*> panels = std::exchange(m_homePanelsHidden, {});
    if (panels.isEmpty() || !HomeScriptRuns() || m_inMeeting)
        return;
    for (QWidget* panel : panels)
        panel->show();
    m_rightPanel->raise();
    // The home script handed the keyboard to the code field: it has it
    // again, the code it holds selected, so that a new one replaces it.
    if (panels.contains(m_joinPanel))
        m_joinPanel->GiveFocus();
    if (C_TMain* core = C_TMain::getInstance())
        core->LogUI(QStringLiteral("Vorlequin > home shown again"));
}

// Starts joining a room by its code; an empty code runs the main script instead. Does nothing
// during a meeting.
void Vorlequin::Join(const QString& code, const QString& context, const QString& argument)
{
    if (m_inMeeting)
        return;
    m_joinArgument = argument;
    // " ABC12 " becomes "abc12". SetPageToGo passes m_pendingJoinCode itself as the code, so it
    // has to be copied here before it is cleared below.
    m_joinCode = code.toLower().trimmed();
    m_meetingCode = m_joinCode;
    m_joinContext = context;
    // Before SetPageToGo, which joins any waiting code: left in place, it would call this method
    // again from inside.
    m_pendingJoinCode.clear();

    SetPageToGo(PAGE_LOADING);

    if (m_joinCode.isEmpty()) {
        SendAction(C_TUIAction(UIACTION_RUN_MAIN_LUA));
        return;
    }
    // The list of past meetings is locked while joining; LeaveTheMeeting unlocks it.
    m_savePanel->ui.treeHistoric->setEnabled(false);
    SendAction(C_TUIAction(UIACTION_JOIN_MEETING).Add(m_joinCode).Add(m_joinArgument));
    // The join action only rejoins a lost room: a typed code reaches the
    // core's join check from here, whether a home script runs or not.
    if (C_TMain* core = C_TMain::getInstance(); core != nullptr) {
        // A lost connection is joined again by the core's rejoin of the
        // last room, on its next turn, not looked up as a code.
        if (m_joinCode == QLatin1String("#room_reconnect#"))
            QTimer::singleShot(0, this, [code = m_joinCode] {
                // Fetched again, since the core may be gone by the next turn. The timer is tied to
                // this window and does not fire once the window is destroyed.
                if (C_TMain* current = C_TMain::getInstance())
                    current->JoinAMeeting(code, QString());
            });
        else
            core->m_codeToJoin = m_joinCode;
    }
}

// The button wants a code: an empty field gives an error here, while Join would take it as a call
// for the main script.
void Vorlequin::JoinClick()
{
    const QString code = m_joinPanel->CodeEdit()->text();
    if (code.isEmpty())
        m_joinPanel->SetError(C_TJoinPanel::ERROR_EMPTY_CODE);
    else
        Join(code, QString(), QString());
}

void Vorlequin::GoInMyRoom()
{
    SetPageToGo(PAGE_LOADING);
    // The empty code makes Join run the main script; the room travels as the join context.
    Join(QString(), m_contactRoom, QString());
}

void Vorlequin::manualReconnectClick()
{
    SendAction(C_TUIAction(UIACTION_NETWORK_RESET));
}

void Vorlequin::continueOffline()
{
    // Before the page changes: only then does ConnectivityOK hold without a network and let the
    // table show.
    if (C_TMain* core = C_TMain::getInstance())
        core->SetBOUnplugged(true);
    SetPageToGo(PAGE_TABLE);
}

// Lays out the window for the room just entered. Relies on m_inMeeting being true already: without
// it SetTitle leaves out the room's name and ManageServerExclusion drops the notice.
void Vorlequin::EnterTheMeeting()
{
    // The room's table replaces the home script's page.
    m_homePanelsHidden.clear();
    emit ShowFocusUISignal();
    // The demo room's code is internal and is kept out of the field where people type theirs.
    if (m_meetingCode != kDemoRoom)
        m_joinPanel->CodeEdit()->setText(m_meetingCode);
    SetPageToGo(PAGE_TABLE);
    SetTitle();
    if (m_meetingCode == kDemoRoom) {
        if (C_TVorlBE* backend = C_TVorlBE::getInstance())
            backend->LogInfo(QStringLiteral("DEMO_ROOM"), QStringLiteral("ENTER"), true, true, false);
    }
    m_rightPanel->EnterMeeting();
    m_settingsPanel->EnterMeeting();
    // A stream cut off while the table was being entered.
    const C_TMain* main = C_TMain::getInstance();
    // Bit 1 for the sound, bit 2 for the picture, as ManageServerExclusion reads them.
    if (const C_TNetworkState* state = main != nullptr ? main->NetworkState() : nullptr)
        ManageServerExclusion((state->IsAudioExcluded() ? 1 : 0) | (state->IsVideoExcluded() ? 2 : 0));
    m_visioFrame->retranslate();
    RefreshSessionSystray();
    // Without a home script the join panel stands over the board: the table
    // takes its place.
    if (!HomeScriptRuns())
        m_joinPanel->SetVisible(false);
    C_TMain* core = C_TMain::getInstance();
    // Without a home script nobody else lays the room out: the side panel
    // stands at the right of the board, on the room's chat.
    if (!HomeScriptRuns())
        ShowSidePanel();
    // After the side panel, whose contacts page switches the device polls
    // off as it shows.
    PollDevicesWhenCountsChanged();
    // The board takes the keyboard last, after the panels above have been shown.
    if (QWidget* board = core != nullptr ? core->GetTableWidget() : nullptr)
        board->setFocus(Qt::OtherFocusReason);
    if (core != nullptr)
        core->LogUI(QStringLiteral("Vorlequin > table entered"));
}

void Vorlequin::PollDevicesWhenCountsChanged()
{
    // The stored counts are those of the last start: a device came or went
    // since, and the lists follow it by the audio poll.
    const C_TMain* core = C_TMain::getInstance();
    if (core == nullptr)
        return;
    const Ui::SettingsPanel& settings = m_settingsPanel->ui;
    // A difference in either count starts the audio poll; equal counts leave the polls as they
    // are.
    if (core->GetConf(C_TMain::TCONF_SOUND_DEVICE_COUNT) != settings.ListOutputAudio->count()
        || core->GetConf(C_TMain::START_TCONF_MICRO_DEVICE_COUNTESSION_MIC) != settings.ListInputAudio->count())
        EnableMediaDevicePolling(true, false);
}

// Docks the right panel beside the board, with the room's chat and the contacts. The flag
// m_sidePanelDocked set here is what LeaveTheMeeting looks at to give the board its full width
// back.
void Vorlequin::ShowSidePanel()
{
    // From below the settings button in the top right corner down the rest
    // of the centre: the button stays reachable over a docked panel.
    PlaceSettingsButton(ui->frameForStack->width());
    // After PlaceSettingsButton, since the panel starts below that button. With a centre 800 high
    // and a top of 50, the panel is 750 high.
    const int top = SidePanelTop();
    m_rightPanel->SetDock(C_TWidgetLua::DOCK_TOP_RIGHT);
    m_rightPanel->SetMarginTop(top);
    m_rightPanel->resize(SidePanelWidth, ui->frameForStack->height() - top);
    m_sidePanelDocked = true;
    // The board keeps the rest of the centre: nothing of it lies under the panel.
    ui->page_table->layout()->setContentsMargins(0, 0, SidePanelWidth, 0);
    // The board takes its narrower size now, before its next picture.
    ui->page_table->layout()->activate();
    m_rightPanel->ui.tabWidget->tabBar()->show();
    m_rightPanel->SetActiveTab(C_TRightPanel::TAB_CHAT);
    m_contactPanel->ShowContactsTab();
    PlaceContactButton();
    m_contactPanel->SetVisible(true);
    m_rightPanel->SetVisible(true);
    m_rightPanel->raise();
    // Once the panel is visible and on top, it is given the size of the whole centre to place
    // itself in.
    m_rightPanel->OnResize(ui->frameForStack->width(), ui->frameForStack->height());
    if (C_TMain* core = C_TMain::getInstance())
        core->LogUI(QStringLiteral("Vorlequin > side panel shown"));
}

// The width the panel takes from the centre: none when it is docked but hidden, or when it floats.
int Vorlequin::SidePanelShare() const
{
    return m_sidePanelDocked && !m_rightPanel->isHidden() ? SidePanelWidth : 0;
}

void Vorlequin::ShowContactPanel()
{
    m_rightPanel->SetActiveTab(C_TRightPanel::TAB_CHAT);
    m_contactPanel->SetVisible(true);
    m_rightPanel->SetVisible(true);
}

void Vorlequin::ShowRoomChat()
{
    ShowFocusUI();
    // A running share can cover this very screen, and the chat would open under it.
    if (m_projecting)
        StopProjector();
    ShowContactPanel();
    m_contactPanel->ShowRoomChat();
}

void Vorlequin::ShowPrivateChat(unsigned long long userId)
{
    ShowFocusUI();
    if (m_projecting)
        StopProjector();
    ShowContactPanel();
    // The contacts panel has to be on screen first; then the chat with this person is opened in
    // it.
    m_contactPanel->ChatWithContact(userId);
    C_TMain* core = C_TMain::getInstance();
    if (core != nullptr && core->m_contactManager != nullptr)
        core->LogUI(QStringLiteral("Vorlequin > private chat shown ") + core->m_contactManager->GetContactName(userId));
}

void Vorlequin::ShowTableChat()
{
    // The side panel's chat tab is where the meeting's chat is read.
    ShowRoomChat();
}

void Vorlequin::AnswerContactRequest(C_TChatPanel* panel, bool accepted, const QString& name)
{
    m_contactPanel->answerAdd(panel, accepted, name);
}

// Without a core or contact list nobody's line counts as one's own, so alerts still come.
bool Vorlequin::IsOwnLine(unsigned long long userId) const
{
    const C_TMain* core = C_TMain::getInstance();
    return core != nullptr && core->m_contactManager != nullptr && core->m_contactManager->GetMyUID() == userId;
}

// Tells of a new line in the room's chat by pop-up, sound and icon, unless the person wrote it or
// already has it in view.
void Vorlequin::RoomChatAlert(C_TChatPanel* panel, const QString& text, unsigned long long userId, int type, bool table)
{
    if (IsOwnLine(userId))
        return;
    // Both are needed: a visible chat in a window that is not active may go unread.
    if (isActiveWindow() && panel != nullptr && panel->isVisible())
        return;
    m_roomNotificator->SLOT_NewMessage(text, userId, static_cast<C_TChatLine::e_TChatType>(type), table);
    LogPopUp(QStringLiteral("room"), *m_roomNotificator);
    // A crowded room stays quiet.
    const C_TMain* core = C_TMain::getInstance();
    C_TRoom* room = core != nullptr ? core->m_room : nullptr;
    // The sound plays while the members are no more than the zone's slots: with 8 slots, 8 members
    // still hear it and 9 do not. Without a room there is no sound, but the pop-up and the icon
    // remain.
    if (room != nullptr && static_cast<int>(room->GetNbMemebers()) <= room->GetZoneSlotCount())
        PlaySoundEffect(AlertSound(type));
    UpdateAppIcon();
}

// The screen area taken by the visible chats, as one rectangle around all of them; empty when the
// window is minimised or no chat shows.
QRect Vorlequin::ChatOnScreen() const
{
    QRect chat;
    if (isMinimized())
        return chat;
    // Goes by the input fields, so a chat without a field does not count.
    for (const C_TChatEditWidget* input : m_contactPanel->findChildren<C_TChatEditWidget*>()) {
        if (!input->isVisible())
            continue;
        // The whole chat the field answers in: its last lines stand just
        // above the field.
        const QWidget* shown = input;
        for (const QWidget* above = input->parentWidget(); above != nullptr; above = above->parentWidget())
            if (qobject_cast<const C_TChatPanel*>(above) != nullptr) {
                shown = above;
                break;
            }
        // The union also takes in the gap between two chats that stand apart.
        chat |= QRect(shown->mapToGlobal(QPoint(0, 0)), shown->size());
    }
    return chat;
}

void Vorlequin::GiveKeyboardToChat()
{
    // The current tab need not be a chat: the cast then gives null and the keyboard stays where it
    // is.
    auto* chat = qobject_cast<C_TChatPanel*>(m_contactPanel->ui.m_chatTabs->currentWidget());
    if (chat == nullptr || chat->GetInput() == nullptr)
        return;
    // The chat's own window, which is not this one when the chat is undocked. It must be active
    // for the field to get the keys.
    chat->window()->activateWindow();
    chat->GetInput()->setFocus(Qt::MouseFocusReason);
}

int Vorlequin::AlertSound(int type)
{
    switch (type) {
    // People coming and going share one sound; all other lines use the message sound.
    case C_TChatLine::INVITATION_SENT:
    case C_TChatLine::USER_ENTERED:
    case C_TChatLine::USER_LEFT: return SOUND_ENTER_LEAVE;
    default: return SOUND_MESSAGE;
    }
}

void Vorlequin::LogPopUp(const QString& which, const QWidget& popUp)
{
    const QRect at = popUp.geometry();
    if (C_TMain* core = C_TMain::getInstance())
        core->LogUI(QStringLiteral("Vorlequin > %1 pop-up at %2,%3 %4x%5")
                        .arg(which)
                        .arg(at.x())
                        .arg(at.y())
                        .arg(at.width())
                        .arg(at.height()));
}

// Like RoomChatAlert, but for a chat with one person: it sounds whatever the size of the room, and
// only for a panel that is still among the tabs.
void Vorlequin::PrivateChatAlert(C_TChatPanel* panel, const QString& text, unsigned long long userId, int type)
{
    QStackedWidget* chats = m_contactPanel->ui.m_chatTabs;
    if (IsOwnLine(userId) || panel == nullptr || chats->indexOf(panel) < 0)
        return;
    // A hidden window comes back minimised, so the alert has something to show on without taking
    // the screen.
    if (isHidden())
        showMinimized();
    // The line counts as seen only if the window is active, the contacts frame shows and this very
    // chat is the tab in front.
    if (isActiveWindow() && m_contactPanel->ui.m_frameAdmin->isVisible() && chats->currentWidget() == panel
        && panel->isVisible())
        return;
    m_privateNotificator->SLOT_NewMessage(text, userId, static_cast<C_TChatLine::e_TChatType>(type), false);
    LogPopUp(QStringLiteral("private"), *m_privateNotificator);
    PlaySoundEffect(SOUND_MESSAGE);
    UpdateAppIcon();
}

// Undoes what a meeting set up: undocked parts come home, the codes are cleared, and the side
// panel, title and tray go back to their state outside a meeting.
void Vorlequin::LeaveTheMeeting()
{
    // The parts return to their places first, before the panels they belong to are told that the
    // meeting is over.
    if (m_webcamDedocked)
        redockingWebcam();
    redockingParticipants();
    redockingContact();
    redockingChat();
    if (m_visioMode)
        initPanelMode();
    m_showTable = true;
    // Must come before ManageServerExclusion and SetTitle below. The first reads the network flags
    // again and ignores the 0 it is given if there are any; only this flag makes it remove the
    // notice.
    m_inMeeting = false;
    m_meetingCode.clear();
    m_joinCode.clear();
    m_savePanel->ui.treeHistoric->setEnabled(true);
    ui->m_cordroomChat->hide();
    m_joinPanel->CodeEdit()->selectAll();
    m_rightPanel->LeaveMeeting();
    ManageServerExclusion(0);
    RefreshSessionSystray();
    // Only a panel docked by ShowSidePanel is hidden here; the margin goes with it, and the board
    // gets the full width.
    if (m_sidePanelDocked) {
        m_rightPanel->SetVisible(false);
        ui->page_table->layout()->setContentsMargins(0, 0, 0, 0);
    }
    m_sidePanelDocked = false;
    m_settingsPanel->LeaveMeeting();
    m_visioFrame->hideInfoHelp();
    SetTitle();
    // A meeting saved as it ended is listed on the start page it returns to.
    PopulateMeetings();
}

void Vorlequin::SetTitle()
{
    C_TMain* core = C_TMain::getInstance();
    const QString room = core != nullptr ? core->GetCurrentRoomName() : QString();
    // Both are needed, as the core may still name a room after the meeting has been left.
    if (m_inMeeting && !room.isEmpty())
        setWindowTitle(QStringLiteral("corvale - ") + room);
    else
        setWindowTitle(QStringLiteral("corvale"));
    if (core != nullptr)
        core->LogUI(QStringLiteral("Vorlequin > title ") + windowTitle());
}

// Turns a room's name into a code of a-z, 0-9, hyphens and single dots. "Salle n° 4" becomes
// "salle n° 4", then "salle.n..4", then "salle.n.4".
QString Vorlequin::FormatRoomName(const QString& name)
{
    static const struct
    {
        const char* accented;
        QChar plain;
    } kFolds[] = {
        {"àãâä", QLatin1Char('a')}, {"éèêë", QLatin1Char('e')}, {"ôòö", QLatin1Char('o')}, {"ìî", QLatin1Char('i')},
        {"ùûü", QLatin1Char('u')},  {"ñ", QLatin1Char('n')},    {"ç", QLatin1Char('c')},
    };
    // First of all: the table and the test below know lower case only, so an "É" left as it is
    // would end as a dot instead of an "e".
    QString code = name.toLower();
    for (const auto& fold : kFolds)
        for (const QChar accented : QString::fromUtf8(fold.accented))
            code.replace(accented, fold.plain);
    for (QChar& c : code) {
        // Accented letters outside the table, spaces and underscores become dots too; a dot at the
        // start or end stays.
        const ushort u = c.unicode();
        const bool kept = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || u == '-';
        if (!kept)
            c = QLatin1Char('.');
    }
    // Repeated because one pass only halves a run: four dots become two, then one.
    while (code.contains(QLatin1String("..")))
        code.replace(QLatin1String(".."), QLatin1String("."));
    return code;
}

QWidget* Vorlequin::GetProjectorWidget()
{
    return m_captureWindow;
}

// Tells the core the size of the shared picture. The sharing is paused first, before the size
// changes.
void Vorlequin::UpdateProjector(int width, int height, bool flag)
{
    if (C_TMain* core = C_TMain::getInstance())
        core->PauseShareScreen(200, false);
    // 1920 x 1040 becomes 1908 x 1028. A size with a zero in it is passed as it is, since taking
    // 12 away would make it negative and the unsigned cast would turn that into a huge number.
    if (width != 0 && height != 0) {
        width -= 12;
        height -= 12;
    }
    SendAction(C_TUIAction(UIACTION_PROJECTOR_UPDATE)
                   .Add(static_cast<unsigned short>(width))
                   .Add(static_cast<unsigned short>(height))
                   .Add(flag));
}

// 0 ends the projection, any other value starts it or sets its place anew. The frame goes on
// another screen if there is one, else over this window's own.
void Vorlequin::ManageProjection(long long value)
{
    if (value == 0) {
        // Cleared before the window state is restored and the frame and control are closed.
        m_projecting = false;
        RestoreState();
        if (m_captureWindow != nullptr)
            m_captureWindow->close();
        if (m_captureControl != nullptr)
            m_captureControl->close();
        return;
    }
    // A media window in the way of the share goes, its parts back home.
    if (m_dedockedWindow != nullptr && m_dedockedWindow->isWindow() && m_dedockedWindow->isVisible())
        m_dedockedWindow->close();
    // Only on the first start: a repeated one would save the state of a window already changed by
    // the share, and RestoreState would bring that back.
    if (!m_projecting)
        SaveState();
    m_projecting = true;
    if (m_captureWindow == nullptr)
        return;
    const QList<QScreen*> screens = QGuiApplication::screens();
    const QScreen* mine = screen();
    if (screens.size() == 1) {
        // The frame covers this window's screen; it shows once the share plays.
        const QRect area = mine != nullptr ? mine->availableGeometry() : screens.first()->availableGeometry();
        m_captureWindow->setGeometry(area);
        // For an area from 0 to 1919 and a control 200 wide, x is 1919 - 124 - 200 = 1595, near
        // the top right corner.
        if (m_captureControl != nullptr)
            m_captureControl->move(area.right() - 124 - m_captureControl->width(), area.top() + 2);
        UpdateProjector(area.width(), area.height(), false);
        return;
    }
    // With several screens the first one that is not this window's gets the frame, and it shows at
    // once, since it hides nothing of this window.
    for (const QScreen* other : screens) {
        if (other == mine)
            continue;
        const QRect area = other->availableGeometry();
        m_captureWindow->setGeometry(area);
        m_captureWindow->Show();
        UpdateProjector(area.width(), area.height(), false);
        return;
    }
}

// Starts or pauses the picture in the frame. On a single screen, playing also puts this window
// away and brings up the frame with its control.
void Vorlequin::ManageProjectionPlay(long long value)
{
    if (!m_projecting || m_captureWindow == nullptr)
        return;
    m_captureWindow->Play(value != 0);
    if (value == 0 || QGuiApplication::screens().size() != 1)
        return;
    m_projectorStartTime = static_cast<qint64>(C_TDatetime::currentTimestamp());
    // Before the frame shows: both would share the one screen.
    showMinimized();
    m_captureWindow->Show();
    // Over the frame, which covers the screen: the control takes the clicks.
    if (m_captureControl != nullptr) {
        m_captureControl->show();
        m_captureControl->raise();
        m_captureControl->Start();
    }
}

// Halts the sharing and hides the frame and its control, on a single screen only: elsewhere the
// frame does not cover this window. m_projecting stays true until ManageProjection gets a 0.
void Vorlequin::StopProjector()
{
    if (QGuiApplication::screens().size() != 1)
        return;
    C_TMain* core = C_TMain::getInstance();
    if (core != nullptr) {
        core->PauseShareScreen(-1, true);
        core->LogUI(QStringLiteral("Vorlequin > projection stopped"));
    }
    if (m_captureWindow != nullptr)
        m_captureWindow->Hide();
    if (m_captureControl != nullptr)
        m_captureControl->hide();
}

bool Vorlequin::IsPanelContactVisible()
{
    return m_contactPanel->ui.m_frameAdmin->isVisible();
}

// Null as long as there is no visio frame, so callers have to check.
C_TWebcamPanel* Vorlequin::GetWebcamPanel()
{
    return m_visioFrame != nullptr ? m_visioFrame->GetWebcamPanel() : nullptr;
}

bool Vorlequin::IsWebcamsVisible()
{
    // Tab 0 counts only while the right panel shows. Undocked webcams and the visio mode count by
    // themselves, whatever the panel does.
    if (m_rightPanel->GetActiveTab() == 0 && m_rightPanel->isVisible())
        return true;
    return m_webcamDedocked || m_visioMode;
}
