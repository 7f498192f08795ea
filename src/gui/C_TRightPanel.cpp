/*
 * Drives the side panel of a meeting: it shows the room's state in indicators and follow boxes,
 * and passes the user's clicks to the room, to the core or to the scripts as events. The two
 * directions share the same check boxes, so the slots that show room state block the box's signals
 * while they set it; otherwise the change would go back to the room as if the user had made it.
 * The constructor wires everything, and EnterMeeting and LeaveMeeting pair up over the flash timer
 * and the user count connection. Core, room and local participant are looked up at each use and
 * may be null.
 */
#include "gui/C_TRightPanel.h"

#include "contacts/C_TChatInstance.h"
#include "contacts/C_TChatManager.h"
#include "global/Branding.h"
#include "global/ScriptEventTypes.h"
#include "manager/C_TMain.h"
#include "manager/C_TRoom.h"
#include "manager/I_TAdminGUI.h"
#include "network/C_TBandwitdthManager.h"
#include "utils/OsServices.h"
#include "zek/C_TEventManager.h"
#include "zek/C_ZEKUser.h"

#include "gui/C_TContactPanel.h"
#include "gui/C_TMessageBox.h"
#include "gui/C_TPlaceLog.h"
#include "gui/C_TUsersList.h"
#include "gui/C_TWebcamPanel.h"
#include "gui/ThemePicture.h"
#include "gui/Vorlequin.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTimer>

namespace {

constexpr int kFlashIntervalMs = 500;
constexpr int kAnimatorBoxTimeoutS = 10;
// The edition whose follow controls go by the participant's rights.
const char* const kRightsEdition = "Veltrane";

// Without a core or an event manager the event is dropped, and the caller is not told.
void PostPanelEvent(const S_TEvent& event)
{
    const C_TMain* core = C_TMain::getInstance();
    if (core != nullptr && core->m_eventManager != nullptr)
        core->m_eventManager->AddEvent(event);
}

void PostPanelEvent(int type)
{
    PostPanelEvent(S_TEvent(static_cast<S_TEvent::eventsType>(type)));
}

C_TRoom* CurrentRoom()
{
    C_TMain* core = C_TMain::getInstance();
    return core != nullptr ? core->m_room : nullptr;
}

// Null both when there is no room and when the room has no local participant yet, so callers need
// a single test.
C_ZEKUser* LocalParticipant()
{
    C_TRoom* room = CurrentRoom();
    return room != nullptr ? room->GetMe() : nullptr;
}

// The controls' changes go on with the board, as the keyboard's target.
void FocusBoard()
{
    const C_TMain* core = C_TMain::getInstance();
    if (QWidget* board = core != nullptr ? core->GetTableWidget() : nullptr)
        board->setFocus(Qt::OtherFocusReason);
}

} // namespace

C_TRightPanel::C_TRightPanel(QWidget* parent, I_TAdminGUI* mainWindow)
    : C_TShieldedPanel(parent, mainWindow)
{
    ui.setupUi(this);
    ui.tabWidget->setUsesScrollButtons(false);

    // The contacts and chats panel is the chat tab; without one the tab
    // keeps its place so the participants stay tab 2.
    m_contactPanel = mainWindow != nullptr ? mainWindow->GetContactPanel() : nullptr;
    // insertTab makes the page a child of the tab widget, so the contact panel taken from the main
    // window lives under this panel from here on.
    QWidget* chatPage = m_contactPanel != nullptr ? static_cast<QWidget*>(m_contactPanel) : new QWidget(this);
    // The languages write its title in capitals, as the other tabs.
    ui.tabWidget->insertTab(TAB_CHAT, chatPage, tr("Tchat"));
    if (m_contactPanel != nullptr)
        m_contactPanel->show();
    ui.tabWidget->setTabText(TAB_USERS, tr("TTR_Users_list"));

    // Hidden until there is a reason to show them: RoomStarted brings back the attention button
    // and its label, onChangeOnMe the follow boxes that the role allows.
    for (QWidget* widget : std::initializer_list<QWidget*>{
             ui.comboMode, ui.m_AllRecordPushButton, ui.m_LookAtMeButton, ui.labelHandUp, ui.m_FollowCheckBox,
             ui.labelForceFollow, ui.m_mediaFollowCheckBox, ui.labelTakeMic, ui.frameModes, ui.m_redo, ui.m_undo})
        widget->hide();

    ui.room_code->setToolTip(tr("Code de la salle"));
    ui.user_count->setToolTip(tr("Nombre de participants"));

    // Adding the list to the layout makes it a child of the participants page, whatever parent it
    // is given here.
    m_usersList = new C_TUsersList(this, mainWindow);
    ui.tabParticipants->layout()->addWidget(m_usersList);

    // The flash timer repeats for the whole meeting. The other two fire once per attention
    // request: they start together in lookAtMeClicked, one lowers the hand after 500 ms, the other
    // gives the button back after 10000 ms.
    m_flashTimer = new QTimer(this);
    m_flashTimer->setInterval(kFlashIntervalMs);
    m_handDownTimer = new QTimer(this);
    m_handDownTimer->setSingleShot(true);
    m_handDownTimer->setInterval(kHandDownMs);
    m_lookAtMeRestTimer = new QTimer(this);
    m_lookAtMeRestTimer->setSingleShot(true);
    m_lookAtMeRestTimer->setInterval(kLookAtMeRestMs);
    ui.lineTable->setProperty("line", true);

    // Connected after the tabs are in place, so inserting them does not run OnTabChanged on a
    // half-built panel.
    connect(ui.m_close, &QToolButton::clicked, this, &C_TRightPanel::onClose);
    connect(ui.m_leaveTable, &QToolButton::clicked, this, &C_TRightPanel::onLeave);
    connect(ui.tabWidget, &QTabWidget::currentChanged, this, &C_TRightPanel::OnTabChanged);
    connect(ui.m_FollowCheckBox, &QCheckBox::stateChanged, this, &C_TRightPanel::FollowChanged);
    connect(ui.m_mediaFollowCheckBox, &QCheckBox::stateChanged, this, &C_TRightPanel::MediaFollowChanged);
    connect(ui.m_AllRecordPushButton, &QPushButton::clicked, this, &C_TRightPanel::AllRecordPushButtonClicked);
    connect(ui.room_code, &C_TClickableLabel::clicked, this, &C_TRightPanel::roomCodeClicked);
    connect(ui.m_lockRoom, &QCheckBox::stateChanged, this, &C_TRightPanel::doorLocked);
    connect(ui.m_confidentialRoom, &QCheckBox::stateChanged, this, &C_TRightPanel::confidentialChanged);
    connect(ui.m_magnetroom, &QCheckBox::stateChanged, this, &C_TRightPanel::roomMagnet);
    for (QCheckBox* indicator : {ui.m_lockRoom, ui.m_confidentialRoom, ui.m_magnetroom})
        connect(indicator, &QCheckBox::pressed, this, &C_TRightPanel::checkAnimator);
    // The room's signals are connected here and not in EnterMeeting, so the room must exist before
    // the panel is built for its changes to reach these slots.
    if (C_TRoom* room = CurrentRoom()) {
        connect(room, &C_TRoom::roomStarted, this, &C_TRightPanel::RoomStarted);
        connect(room, &C_TRoom::roomEnded, this, &C_TRightPanel::RoomEnded);
        connect(room, &C_TRoom::forceFollowChanged, this, &C_TRightPanel::onRoomForceFollow);
        connect(room, &C_TRoom::meChanged, this, &C_TRightPanel::onChangeOnMe);
        connect(room, &C_TRoom::roomDoorChanged, this, &C_TRightPanel::RoomDoor);
        connect(room, &C_TRoom::roomPwdChanged, this, &C_TRightPanel::RoomPassword);
        connect(room, &C_TRoom::confidentialChanged, this, &C_TRightPanel::Confidential);
        connect(room, &C_TRoom::magnetChanged, this, &C_TRightPanel::magnetRoom);
    }
    connect(m_flashTimer, &QTimer::timeout, this, &C_TRightPanel::onFlash);
    connect(m_handDownTimer, &QTimer::timeout, this, &C_TRightPanel::stopLookAtMeFlag);
    connect(m_lookAtMeRestTimer, &QTimer::timeout, this, &C_TRightPanel::stopLookAtMeButton);

    for (QWidget* widget : std::initializer_list<QWidget*>{ui.m_close, ui.user_icon, ui.room_code, ui.frameHeaderTable,
                                                           ui.m_leaveTable, ui.table_icon})
        widget->hide();
    // A disabled box still shows its check state but takes no clicks. UpdateDoorIcon, Confidential
    // and magnetRoom set the state from code and show the box when there is something to tell.
    for (QWidget* indicator : std::initializer_list<QWidget*>{ui.m_lockRoom, ui.m_confidentialRoom, ui.m_magnetroom}) {
        indicator->hide();
        indicator->setEnabled(false);
    }

    for (QWidget* label : std::initializer_list<QWidget*>{ui.user_icon, ui.user_count}) {
        // sizePolicy() returns a copy, so the changes count only once it is set back on the label.
        QSizePolicy policy = label->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Expanding);
        policy.setHorizontalStretch(0);
        policy.setVerticalStretch(0);
        label->setSizePolicy(policy);
    }
    // The style sheet reaches the combo's items only through a styled delegate.
    ui.comboMode->setItemDelegate(new QStyledItemDelegate(this));

    connect(ui.m_LookAtMeButton, &QToolButton::clicked, this, &C_TRightPanel::lookAtMeClicked);
    connect(ui.m_undo, &QToolButton::clicked, this, &C_TRightPanel::onUndo);
    connect(ui.m_redo, &QToolButton::clicked, this, &C_TRightPanel::onRedo);
    // Hiding a frame leaves its children's own shown or hidden state alone, so whoever shows the
    // frame again finds them as they were last set.
    ui.frameHeader->hide();
    ui.frameModes->hide();
    QTabBar* tabs = ui.tabWidget->tabBar();
    tabs->hide();
    // Gives the log a line with the text and centre of each visible tab, such as "Vorlequin > side
    // tabs: A at 40,12; B at 120,12", or an empty string when no tab is visible. The window is
    // asked for at each call, so the positions stay relative to the window that holds the tabs at
    // that moment.
    new C_TPlaceLog(tabs, [tabs] {
        QStringList places;
        for (int tab = 0; tab < tabs->count(); ++tab) {
            if (!tabs->isTabVisible(tab))
                continue;
            const QPoint centre = tabs->mapTo(tabs->window(), tabs->tabRect(tab).center());
            places << QStringLiteral("%1 at %2,%3").arg(tabs->tabText(tab)).arg(centre.x()).arg(centre.y());
        }
        return places.isEmpty() ? QString()
                                : QStringLiteral("Vorlequin > side tabs: ") + places.join(QStringLiteral("; "));
    });
}

void C_TRightPanel::Init()
{
    ui.m_LookAtMeButton->setIconSize(QSize(48, 48));
    ui.m_AllRecordPushButton->setIconSize(QSize(150, 42));
    m_usersList->Init();
    RefreshStyle();
    CanUndoRedo(false, false);
}

// Does nothing without a room. LeaveMeeting undoes the flash timer and the connection made here.
void C_TRightPanel::EnterMeeting()
{
    C_TMain* core = C_TMain::getInstance();
    if (core == nullptr || core->m_room == nullptr)
        return;
    ui.m_close->show();
    ui.user_icon->show();
    // Filled in at once, because the signal connected below reports only later changes.
    UpdateUserCount();
    CanUndoRedo(false, false);
    m_flashTimer->start();
    _ShowRoomChat();
    // The handle is kept for LeaveMeeting. Without the disconnection there, entering the same room
    // again would add a second connection and run the update twice for each change.
    m_userCountConnections << connect(core->m_room, &C_TRoom::UserNumberChanged, this, &C_TRightPanel::UpdateUserCount);
}

void C_TRightPanel::_ShowRoomChat()
{
    const C_TMain* core = C_TMain::getInstance();
    C_TChatInstance* chat =
        core != nullptr && core->m_chatManager != nullptr ? core->m_chatManager->GetCurrentRoomChat() : nullptr;
    // An ended chat is not brought up, and without a contact panel there is nowhere to show one.
    if (chat == nullptr || chat->IsEnded() || m_contactPanel == nullptr)
        return;
    // The room's chat window is made when its history arrives; a room
    // entered before that gets it now.
    if (chat->GetUI() == nullptr)
        m_contactPanel->BuildAChatUI(chat, false, QString());
    m_contactPanel->ShowRoomChat();
}

void C_TRightPanel::LeaveMeeting()
{
    // The widgets and the timer are dealt with before the room is looked up, so they are reset
    // even when the room has already gone.
    for (QWidget* widget : std::initializer_list<QWidget*>{
             ui.m_close, ui.user_icon, ui.room_code, ui.m_lockRoom, ui.m_confidentialRoom, ui.m_magnetroom,
             ui.m_FollowCheckBox, ui.labelForceFollow, ui.m_mediaFollowCheckBox, ui.labelTakeMic})
        widget->hide();
    m_flashTimer->stop();
    C_TMain* core = C_TMain::getInstance();
    if (core == nullptr || core->m_room == nullptr)
        return;
    CanUndoRedo(false, false);
    // Disconnecting by handle removes just what EnterMeeting connected; the room connections made
    // in the constructor stay for the next meeting.
    for (const QMetaObject::Connection& connection : qAsConst(m_userCountConnections))
        disconnect(connection);
    m_userCountConnections.clear();
}

void C_TRightPanel::RoomStarted()
{
    ui.m_LookAtMeButton->setEnabled(true);
    ui.m_undo->hide();
    ui.m_redo->hide();
    ui.m_LookAtMeButton->show();
    ui.labelHandUp->show();
    // Standing up means moving to another table of the same room.
    C_TMain* core = C_TMain::getInstance();
    C_TRoom* room = core != nullptr ? core->m_room : nullptr;
    // With a single zone there is no other table to go to: 1 leaves the button disabled, 2 or more
    // enable it, and so does no room leave it disabled.
    ui.m_leaveTable->setEnabled(room != nullptr && room->GetZoneCount() >= 2);
    if (room != nullptr) {
        _ShowFollows(room->GetUserIDViewFollow(), room->GetUserIDMediaFollow());
        // Unblocked, setting the box would run roomMagnet and post the room's own value as a new
        // request. Only the check state is set here; onChangeOnMe and magnetRoom decide whether
        // the box shows.
        const QSignalBlocker blocker(ui.m_magnetroom);
        ui.m_magnetroom->setChecked(room->GetMagnet());
    }
}

void C_TRightPanel::RoomEnded()
{
    for (QWidget* widget :
         std::initializer_list<QWidget*>{ui.frameModes, ui.m_LookAtMeButton, ui.labelHandUp, ui.m_redo, ui.m_undo})
        widget->hide();
}

// The form puts back its own texts first, so whatever the code had changed has to be set after it:
// the tab titles, the tooltips and the microphone button, whose text depends on
// m_participantsMicOn.
void C_TRightPanel::retranslate()
{
    // The chat tab is not the form's: the form leaves its title as it was.
    ui.retranslateUi(this);
    ui.tabWidget->setTabText(TAB_CHAT, tr("Tchat"));
    ui.tabWidget->setTabText(TAB_USERS, tr("TTR_Users_list").toUpper());
    m_usersList->retranslate();
    ui.room_code->setToolTip(tr("Code de la salle"));
    ui.user_count->setToolTip(tr("Nombre de participants"));
    ui.m_AllRecordPushButton->setText(
        m_participantsMicOn ? QCoreApplication::translate("RightPanel", "Le micro des participants\nest actif.")
                            : QCoreApplication::translate("RightPanel", "Le micro des participants\nest inactif."));
}

void C_TRightPanel::CanUndoRedo(bool undo, bool redo)
{
    ui.m_undo->setEnabled(undo);
    ui.m_redo->setEnabled(redo);
}

void C_TRightPanel::onClose()
{
    if (C_TMain* core = C_TMain::getInstance())
        core->TryToquit(1);
}

void C_TRightPanel::onLeave()
{
    PostPanelEvent(S_TEventTypes::LeaveTableClicked);
}

void C_TRightPanel::onUndo()
{
    if (C_TMain* core = C_TMain::getInstance())
        core->Undo();
}

void C_TRightPanel::onRedo()
{
    if (C_TMain* core = C_TMain::getInstance())
        core->Redo();
}

// Only the copy to the clipboard needs a room; the event is posted without one too.
void C_TRightPanel::roomCodeClicked()
{
    const C_TMain* core = C_TMain::getInstance();
    if (core != nullptr && core->m_room != nullptr)
        PutStringInClipboard(core->m_room->GetKey().toUpper());
    PostPanelEvent(S_TEventTypes::RoomCodeDialogBoxEvent);
}

void C_TRightPanel::UpdateUserCount()
{
    const C_TMain* core = C_TMain::getInstance();
    if (core == nullptr || core->m_room == nullptr)
        return;
    // Members over places, so 3 people in a room for 12 read "3/12". Without a room the last text
    // stays.
    ui.user_count->setText(
        QStringLiteral("%1/%2").arg(core->m_room->GetNbMemebers()).arg(core->m_room->GetMaxClient()));
}

void C_TRightPanel::onFlash()
{
    // The follow boxes are styled on this property by the theme's style sheet.
    m_flashOn = !m_flashOn;
    // Qt does not apply a style sheet again when a dynamic property changes, so each box is
    // unpolished and polished to pick up the new value. At one change every 500 ms, a full on and
    // off cycle lasts a second.
    for (QCheckBox* box : {ui.m_FollowCheckBox, ui.m_mediaFollowCheckBox}) {
        box->setProperty("flashing", m_flashOn);
        box->style()->unpolish(box);
        box->style()->polish(box);
    }
}

void C_TRightPanel::SetVisible(bool visible)
{
    // Whoever shows the panel, its tabs show with it.
    if (visible)
        ui.tabWidget->tabBar()->show();
    // The base class changes the visibility first, because the next call asks the main window
    // whether the webcams can be seen.
    C_TShieldedPanel::SetVisible(visible);
    _UpdateVideoReception();
    _RefreshCams();
    if (C_TMain* core = C_TMain::getInstance())
        core->ForceNewrender();
}

// The index is not needed: what matters is whether the webcams are visible now, and the main
// window answers that.
void C_TRightPanel::OnTabChanged(int /*index*/)
{
    _UpdateVideoReception();
    _RefreshCams();
}

void C_TRightPanel::_RefreshCams()
{
    // The tiles were not painted while hidden: they fill their background again.
    C_TWebcamPanel* webcams = MainWindow() != nullptr ? MainWindow()->GetWebcamPanel() : nullptr;
    if (webcams != nullptr)
        webcams->RefreshCams();
}

void C_TRightPanel::_UpdateVideoReception()
{
    const C_TBandwitdthManager* bandwidth = C_TBandwitdthManager::getInstance();
    // While the webcams are held the room keeps what it was last told; the next tab change or
    // SetVisible after that asks again. Without a bandwidth manager nothing counts as held.
    if (bandwidth != nullptr && bandwidth->WebcamHeld())
        return;
    const C_TMain* core = C_TMain::getInstance();
    if (core != nullptr && core->m_room != nullptr && MainWindow() != nullptr)
        core->m_room->SetVideoReceive(MainWindow()->IsWebcamsVisible());
}

void C_TRightPanel::removeTabFocus()
{
    removeTabFocus(this);
}

// Walks the whole object tree below root and gives every widget click focus, even one that took no
// focus before: a click can still focus it, the Tab key passes it by. Widgets created later keep
// their own policy until this runs again.
void C_TRightPanel::removeTabFocus(QObject* root)
{
    if (root == nullptr)
        return;
    if (auto* widget = qobject_cast<QWidget*>(root))
        widget->setFocusPolicy(Qt::ClickFocus);
    const QObjectList children = root->children();
    for (QObject* child : children)
        removeTabFocus(child);
}

void C_TRightPanel::RefreshStyle()
{
    m_notifPixmap = ThemePicture(QStringLiteral("notif.png"));
}

void C_TRightPanel::UpdateDoorIcon()
{
    C_TRoom* room = CurrentRoom();
    if (room == nullptr)
        return;
    // Without the blocker the partly checked state would reach doorLocked, which opens the door
    // only for an unchecked box, so showing a password would tell the room to close its door.
    const QSignalBlocker blocker(ui.m_lockRoom);
    // The password is tested first, so a room that is open but has a password still shows the
    // partly checked lock.
    if (room->IsPasswordLocked()) {
        ui.m_lockRoom->setCheckState(Qt::PartiallyChecked);
        ui.m_lockRoom->setVisible(true);
    } else if (room->IsOpen()) {
        ui.m_lockRoom->setCheckState(Qt::Unchecked);
        ui.m_lockRoom->setVisible(false);
    } else {
        ui.m_lockRoom->setCheckState(Qt::Checked);
        ui.m_lockRoom->setVisible(true);
    }
}

// The argument is ignored here and in RoomPassword: the icon depends on door and password
// together, so both are read from the room.
void C_TRightPanel::RoomDoor(bool /*open*/)
{
    UpdateDoorIcon();
}

void C_TRightPanel::RoomPassword(bool /*locked*/)
{
    UpdateDoorIcon();
}

void C_TRightPanel::Confidential(bool on)
{
    // Besides sending the value back, an unblocked change would run FocusBoard and take the
    // keyboard from wherever the user is typing.
    const QSignalBlocker blocker(ui.m_confidentialRoom);
    ui.m_confidentialRoom->setChecked(on);
    ui.m_confidentialRoom->setVisible(on);
}

void C_TRightPanel::magnetRoom(bool on)
{
    const QSignalBlocker blocker(ui.m_magnetroom);
    ui.m_magnetroom->setChecked(on);
    ui.m_magnetroom->setVisible(on);
}

void C_TRightPanel::_ShowFollows(unsigned long long viewUser, unsigned long long mediaUser)
{
    const C_ZEKUser* me = LocalParticipant();
    const unsigned long long myId = me != nullptr ? me->GetUserId() : 0ULL;
    const QSignalBlocker viewBlocker(ui.m_FollowCheckBox);
    const QSignalBlocker mediaBlocker(ui.m_mediaFollowCheckBox);
    // A user number of 0 means nobody is followed. The test for 0 matters when there is no local
    // participant: myId is then 0 as well, and 0 == 0 would tick the box. With myId 42, a viewUser
    // of 42 ticks it and 43 does not.
    ui.m_FollowCheckBox->setChecked(viewUser != 0 && viewUser == myId);
    ui.m_mediaFollowCheckBox->setChecked(mediaUser != 0 && mediaUser == myId);
}

void C_TRightPanel::onRoomForceFollow(unsigned long long viewUser, unsigned long long mediaUser)
{
    if (CurrentRoom() == nullptr)
        return;
    _ShowFollows(viewUser, mediaUser);
}

bool C_TRightPanel::_IsVisioMode() const
{
    // The flag belongs to Vorlequin and not to the interface, hence the cast. No main window, or
    // one of another kind, counts as not being in visio mode.
    const auto* window = dynamic_cast<const Vorlequin*>(MainWindow());
    return window != nullptr && window->m_visioMode;
}

void C_TRightPanel::onChangeOnMe()
{
    C_TRoom* room = CurrentRoom();
    const C_ZEKUser* me = LocalParticipant();
    if (room == nullptr || me == nullptr)
        return;
    // The edition is compared by its text. In this one the rights alone decide on the follow
    // controls, visio mode plays no part, and the return leaves the indicators below untouched.
    if (qstrcmp(branding::kBrandWord, kRightsEdition) == 0) {
        const bool leads = me->getRights() == 1;
        for (QWidget* widget : std::initializer_list<QWidget*>{ui.m_FollowCheckBox, ui.labelForceFollow,
                                                               ui.m_mediaFollowCheckBox, ui.labelTakeMic})
            widget->setVisible(leads);
        ui.m_AllRecordPushButton->setVisible(me->IsAnimator());
        return;
    }
    const bool master = me->IsMaster();
    const bool visio = _IsVisioMode();
    ui.m_FollowCheckBox->setVisible(master && !visio);
    ui.labelForceFollow->setVisible(master && !visio);
    // Taking the microphone has one condition more than the view: a master outside visio mode in a
    // room with sequential sitting sees the view follow box but not this one.
    const bool takesMic = master && !visio && !room->GetSequentialSit();
    ui.m_mediaFollowCheckBox->setVisible(takesMic);
    ui.labelTakeMic->setVisible(takesMic);
    // Anything but unchecked shows the lock, which covers both a closed door and a password. The
    // indicators follow their own state and not the role, so participants see them as well.
    ui.m_lockRoom->setVisible(ui.m_lockRoom->checkState() != Qt::Unchecked);
    ui.m_confidentialRoom->setVisible(ui.m_confidentialRoom->isChecked() && !visio);
    ui.m_magnetroom->setVisible(ui.m_magnetroom->isChecked());
    ui.frameModes->hide();
    if (C_TMain* core = C_TMain::getInstance())
        core->RedrawAll();
}

void C_TRightPanel::doorLocked(int state)
{
    // A ticked box means a closed door, so the value is turned round for the room.
    if (C_TRoom* room = CurrentRoom())
        room->OpenTheDoor(state == Qt::Unchecked);
    FocusBoard();
}

void C_TRightPanel::confidentialChanged(int state)
{
    if (C_TRoom* room = CurrentRoom())
        room->Confidential(state == Qt::Checked);
    FocusBoard();
}

// Unlike the door and confidential boxes, this one does not call the room: the wish goes out as an
// event.
void C_TRightPanel::roomMagnet(int state)
{
    S_TEvent event(static_cast<S_TEvent::eventsType>(S_TEventTypes::SetTableMagnetize));
    event.m_bValue = state == Qt::Checked;
    PostPanelEvent(event);
}

void C_TRightPanel::checkAnimator()
{
    const C_ZEKUser* me = LocalParticipant();
    // A missing local participant is treated like one who is not the master and gets the notice.
    if (me != nullptr && me->IsMaster())
        return;
    // The box only tells: the room itself refuses what a participant may not change.
    int id = 0;
    C_TMessageBox::information(
        this, QCoreApplication::translate("VorlequinClass", "Fonctionalité animateur"),
        QCoreApplication::translate("VorlequinClass", "Vous devez être animateur pour faire cette modificatione."), id,
        nullptr, QMessageBox::Ok, QMessageBox::Ok, kAnimatorBoxTimeoutS);
}

void C_TRightPanel::FollowChanged(int state)
{
    if (C_TRoom* room = CurrentRoom()) {
        const C_ZEKUser* me = room->GetMe();
        // Ticking names the local participant as the one to follow; unticking, or having no local
        // participant, sends 0, which releases everyone.
        room->ForceViewFollow(state == Qt::Checked && me != nullptr ? me->GetUserId() : 0ULL);
    }
    FocusBoard();
}

void C_TRightPanel::MediaFollowChanged(int state)
{
    // Same rule as in FollowChanged, for the media: the own number when ticked, 0 otherwise.
    if (C_TRoom* room = CurrentRoom()) {
        const C_ZEKUser* me = room->GetMe();
        room->ForceMediaFollow(state == Qt::Checked && me != nullptr ? me->GetUserId() : 0ULL);
    }
    FocusBoard();
}

void C_TRightPanel::lookAtMeClicked()
{
    if (C_ZEKUser* me = LocalParticipant()) {
        // The flag is raised before UserChanged is posted, so the event cannot run ahead of the
        // state it announces.
        me->SetHandUp(true);
        // One request at a time: the button rests until the other timer gives it back.
        ui.m_LookAtMeButton->setEnabled(false);
        m_lookAtMeRestTimer->start();
        m_handDownTimer->start();
        S_TEvent event(static_cast<S_TEvent::eventsType>(S_TEventTypes::UserChanged));
        event.m_ID64 = me->GetUserId();
        PostPanelEvent(event);
    }
    FocusBoard();
}

void C_TRightPanel::stopLookAtMeButton()
{
    ui.m_LookAtMeButton->setEnabled(true);
}

void C_TRightPanel::stopLookAtMeFlag()
{
    // Looked up again and not kept from the click, since the room may have been left in the half
    // second between.
    if (C_ZEKUser* me = LocalParticipant())
        me->SetHandUp(false);
}

void C_TRightPanel::AllRecordPushButtonClicked()
{
    // The flag changes by clicks on this button only and starts as true, in step with the button's
    // first text.
    m_participantsMicOn = !m_participantsMicOn;
    ui.m_AllRecordPushButton->setText(
        m_participantsMicOn ? QCoreApplication::translate("RightPanel", "Le micro des participants\nest actif.")
                            : QCoreApplication::translate("RightPanel", "Le micro des participants\nest inactif."));
    S_TEvent event(static_cast<S_TEvent::eventsType>(S_TEventTypes::MuteAll));
    // The event says whether to mute, the reverse of the flag: the first click turns the flag from
    // true to false, the text to inactive, and sends true.
    event.m_bValue = !m_participantsMicOn;
    PostPanelEvent(event);
}
