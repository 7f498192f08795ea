#include "gui/C_TRightPanel.h"

#include "contacts/C_TChatInstance.h"
#include "contacts/C_TChatManager.h"
#include "items/C_TItemHistory.h"
#include "items/C_TItemManager.h"
#include "manager/C_TMain.h"
#include "manager/C_TRoom.h"
#include "manager/I_TAdminGUI.h"
#include "network/C_TBandwitdthManager.h"
#include "utils/OsServices.h"
#include "zek/C_TEventManager.h"

#include "gui/C_TContactPanel.h"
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

void PostEvent(int type)
{
    const C_TMain* core = C_TMain::getInstance();
    if (core != nullptr && core->m_eventManager != nullptr)
        core->m_eventManager->AddEvent(S_TEvent(static_cast<S_TEvent::eventsType>(type)));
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
    QWidget* chatPage = m_contactPanel != nullptr ? static_cast<QWidget*>(m_contactPanel) : new QWidget(this);
    ui.tabWidget->insertTab(TAB_CHAT, chatPage, tr("Tchat"));
    if (m_contactPanel != nullptr)
        m_contactPanel->show();
    ui.tabWidget->setTabText(TAB_USERS, tr("TTR_Users_list"));

    for (QWidget* widget : std::initializer_list<QWidget*>{
             ui.comboMode, ui.m_AllRecordPushButton, ui.m_LookAtMeButton, ui.labelHandUp, ui.m_FollowCheckBox,
             ui.labelForceFollow, ui.m_mediaFollowCheckBox, ui.labelTakeMic, ui.frameModes, ui.m_redo, ui.m_undo})
        widget->hide();

    ui.room_code->setToolTip(tr("Code de la salle"));
    ui.user_count->setToolTip(tr("Nombre de participants"));

    m_usersList = new C_TUsersList(this, mainWindow);
    ui.tabParticipants->layout()->addWidget(m_usersList);

    m_flashTimer = new QTimer(this);
    m_flashTimer->setInterval(kFlashIntervalMs);
    ui.lineTable->setProperty("line", true);

    connect(ui.m_close, &QToolButton::clicked, this, &C_TRightPanel::onClose);
    connect(ui.m_leaveTable, &QToolButton::clicked, this, &C_TRightPanel::onLeave);
    connect(ui.tabWidget, &QTabWidget::currentChanged, this, &C_TRightPanel::OnTabChanged);
    connect(ui.room_code, &C_TClickableLabel::clicked, this, &C_TRightPanel::roomCodeClicked);
    connect(m_flashTimer, &QTimer::timeout, this, &C_TRightPanel::onFlash);
    const C_TMain* core = C_TMain::getInstance();
    if (core != nullptr && core->m_room != nullptr) {
        connect(core->m_room, &C_TRoom::roomStarted, this, &C_TRightPanel::RoomStarted);
        connect(core->m_room, &C_TRoom::roomEnded, this, &C_TRightPanel::RoomEnded);
    }

    for (QWidget* widget : std::initializer_list<QWidget*>{ui.m_close, ui.user_icon, ui.room_code, ui.frameHeaderTable,
                                                           ui.m_leaveTable, ui.table_icon})
        widget->hide();
    for (QWidget* indicator : std::initializer_list<QWidget*>{ui.m_lockRoom, ui.m_confidentialRoom, ui.m_magnetroom}) {
        indicator->hide();
        indicator->setEnabled(false);
    }

    for (QWidget* label : std::initializer_list<QWidget*>{ui.user_icon, ui.user_count}) {
        QSizePolicy policy = label->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Expanding);
        policy.setHorizontalStretch(0);
        policy.setVerticalStretch(0);
        label->setSizePolicy(policy);
    }
    // The style sheet reaches the combo's items only through a styled delegate.
    ui.comboMode->setItemDelegate(new QStyledItemDelegate(this));

    connect(ui.m_undo, &QToolButton::clicked, this, &C_TRightPanel::onUndo);
    connect(ui.m_redo, &QToolButton::clicked, this, &C_TRightPanel::onRedo);
    ui.frameHeader->hide();
    ui.frameModes->hide();
    ui.tabWidget->tabBar()->hide();
}

void C_TRightPanel::Init()
{
    ui.m_LookAtMeButton->setIconSize(QSize(48, 48));
    ui.m_AllRecordPushButton->setIconSize(QSize(150, 42));
    m_usersList->Init();
    RefreshStyle();
    CanUndoRedo(false, false);
}

void C_TRightPanel::EnterMeeting()
{
    C_TMain* core = C_TMain::getInstance();
    if (core == nullptr || core->m_room == nullptr)
        return;
    ui.m_close->show();
    ui.user_icon->show();
    UpdateUserCount();
    CanUndoRedo(false, false);
    m_flashTimer->start();
    _ShowRoomChat();
    m_userCountConnections << connect(core->m_room, &C_TRoom::UserNumberChanged, this, &C_TRightPanel::UpdateUserCount);
}

void C_TRightPanel::_ShowRoomChat()
{
    const C_TMain* core = C_TMain::getInstance();
    C_TChatInstance* chat =
        core != nullptr && core->m_chatManager != nullptr ? core->m_chatManager->GetCurrentRoomChat() : nullptr;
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
    for (QWidget* widget : std::initializer_list<QWidget*>{
             ui.m_close, ui.user_icon, ui.room_code, ui.m_lockRoom, ui.m_confidentialRoom, ui.m_magnetroom,
             ui.m_FollowCheckBox, ui.labelForceFollow, ui.m_mediaFollowCheckBox, ui.labelTakeMic})
        widget->hide();
    m_flashTimer->stop();
    C_TMain* core = C_TMain::getInstance();
    if (core == nullptr || core->m_room == nullptr)
        return;
    CanUndoRedo(false, false);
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
    ui.m_leaveTable->setEnabled(room != nullptr && room->GetZoneCount() >= 2);
    if (room != nullptr) {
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

void C_TRightPanel::retranslate()
{
    // The chat tab is not the form's: its title stays the one set at construction.
    ui.retranslateUi(this);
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
    PostEvent(S_TEventTypes::LeaveTableClicked);
}

void C_TRightPanel::onUndo()
{
    const C_TMain* core = C_TMain::getInstance();
    if (core != nullptr && core->m_itemManager != nullptr && core->m_itemManager->GetHistory() != nullptr)
        core->m_itemManager->GetHistory()->Undo();
}

void C_TRightPanel::onRedo()
{
    const C_TMain* core = C_TMain::getInstance();
    if (core != nullptr && core->m_itemManager != nullptr && core->m_itemManager->GetHistory() != nullptr)
        core->m_itemManager->GetHistory()->Redo();
}

void C_TRightPanel::roomCodeClicked()
{
    const C_TMain* core = C_TMain::getInstance();
    if (core != nullptr && core->m_room != nullptr)
        PutStringInClipboard(core->m_room->GetKey().toUpper());
    PostEvent(S_TEventTypes::RoomCodeDialogBoxEvent);
}

void C_TRightPanel::UpdateUserCount()
{
    const C_TMain* core = C_TMain::getInstance();
    if (core == nullptr || core->m_room == nullptr)
        return;
    ui.user_count->setText(
        QStringLiteral("%1/%2").arg(core->m_room->GetNbMemebers()).arg(core->m_room->GetMaxClient()));
}

void C_TRightPanel::onFlash()
{
    // The follow boxes are styled on this property by the theme's style sheet.
    m_flashOn = !m_flashOn;
    for (QCheckBox* box : {ui.m_FollowCheckBox, ui.m_mediaFollowCheckBox}) {
        box->setProperty("flashing", m_flashOn);
        box->style()->unpolish(box);
        box->style()->polish(box);
    }
}

void C_TRightPanel::SetVisible(bool visible)
{
    C_TShieldedPanel::SetVisible(visible);
    _UpdateVideoReception();
    _RefreshCams();
    if (C_TMain* core = C_TMain::getInstance())
        core->ForceNewrender();
}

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
