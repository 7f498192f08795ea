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
#include "gui/ThemePicture.h"
#include "gui/Vorlequin.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QWheelEvent>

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
    : C_TWidgetLua(parent, mainWindow)
{
    ui.setupUi(this);
    ui.tabWidget->setUsesScrollButtons(false);
    ui.tabWidget->setTabText(TAB_WEBCAMS, QCoreApplication::translate("RightPanel", "WEBCAMS"));
    ui.tabWidget->setTabText(TAB_CHAT, tr("Tchat"));
    ui.tabWidget->setTabText(TAB_USERS, tr("TTR_Users_list"));
    ui.room_code->setToolTip(tr("Code de la salle"));
    ui.user_count->setToolTip(tr("Nombre de participants"));

    m_flashTimer = new QTimer(this);
    m_flashTimer->setInterval(kFlashIntervalMs);
    setAttribute(Qt::WA_AcceptTouchEvents);

    connect(ui.m_close, &QToolButton::clicked, this, &C_TRightPanel::onClose);
    connect(ui.m_leaveTable, &QPushButton::clicked, this, &C_TRightPanel::onLeave);
    connect(ui.tabWidget, &QTabWidget::currentChanged, this, &C_TRightPanel::OnTabChanged);
    connect(ui.room_code, &C_TClickableLabel::clicked, this, &C_TRightPanel::roomCodeClicked);
    connect(m_flashTimer, &QTimer::timeout, this, &C_TRightPanel::onFlash);
    connect(ui.m_undo, &QPushButton::clicked, this, &C_TRightPanel::onUndo);
    connect(ui.m_redo, &QPushButton::clicked, this, &C_TRightPanel::onRedo);

    ui.m_close->hide();
    ui.user_icon->hide();
    ui.room_code->hide();
    ui.m_leaveTable->hide();
    ui.table_icon->hide();
    ui.m_lockRoom->hide();
    ui.m_lockRoom->setEnabled(false);
    ui.m_FollowCheckBox->hide();
    ui.m_mediaFollowCheckBox->hide();
    ui.m_undo->hide();
    ui.m_redo->hide();
    ui.frameHeader->hide();
    ui.tabWidget->tabBar()->hide();

    // The contacts and chats panel is the chat tab.
    m_contactPanel = mainWindow != nullptr ? mainWindow->GetContactPanel() : nullptr;
    if (m_contactPanel != nullptr) {
        ui.tabRoomChat->layout()->setContentsMargins(0, 0, 0, 0);
        ui.tabRoomChat->layout()->addWidget(m_contactPanel);
        m_contactPanel->show();
    }
}

void C_TRightPanel::Init()
{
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
    ui.m_close->hide();
    ui.user_icon->hide();
    ui.room_code->hide();
    ui.m_lockRoom->hide();
    ui.m_FollowCheckBox->hide();
    ui.m_mediaFollowCheckBox->hide();
    m_flashTimer->stop();
    C_TMain* core = C_TMain::getInstance();
    if (core == nullptr || core->m_room == nullptr)
        return;
    CanUndoRedo(false, false);
    for (const QMetaObject::Connection& connection : qAsConst(m_userCountConnections))
        disconnect(connection);
    m_userCountConnections.clear();
}

void C_TRightPanel::retranslate()
{
    // The form's own texts would put back the placeholder tab titles.
    const QString chatTitle = ui.tabWidget->tabText(TAB_CHAT);
    retranslateUi();
    ui.tabWidget->setTabText(TAB_WEBCAMS, QCoreApplication::translate("RightPanel", "WEBCAMS"));
    ui.tabWidget->setTabText(TAB_CHAT, chatTitle);
    ui.tabWidget->setTabText(TAB_USERS, tr("TTR_Users_list").toUpper());
    ui.room_code->setToolTip(tr("Code de la salle"));
    ui.user_count->setToolTip(tr("Nombre de participants"));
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
    C_TWidgetLua::SetVisible(visible);
    _UpdateVideoReception();
    if (C_TMain* core = C_TMain::getInstance())
        core->ForceNewrender();
}

void C_TRightPanel::OnTabChanged(int /*index*/)
{
    _UpdateVideoReception();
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

bool C_TRightPanel::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::Gesture: event->accept(); return true;
    default: return C_TWidgetLua::event(event);
    }
}

void C_TRightPanel::mousePressEvent(QMouseEvent* event)
{
    C_TWidgetLua::mousePressEvent(event);
    event->accept();
}

void C_TRightPanel::mouseReleaseEvent(QMouseEvent* event)
{
    C_TWidgetLua::mouseReleaseEvent(event);
    event->accept();
}

void C_TRightPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    C_TWidgetLua::mouseDoubleClickEvent(event);
    event->accept();
}

void C_TRightPanel::mouseMoveEvent(QMouseEvent* event)
{
    C_TWidgetLua::mouseMoveEvent(event);
    event->accept();
}

void C_TRightPanel::wheelEvent(QWheelEvent* event)
{
    C_TWidgetLua::wheelEvent(event);
    event->accept();
}

void C_TRightPanel::removeTabFocus()
{
    for (QWidget* child : findChildren<QWidget*>())
        child->setFocusPolicy(Qt::ClickFocus);
}

void C_TRightPanel::RefreshStyle()
{
    m_notification = ThemePicture(QStringLiteral("notif.png"));
}
