/*
 * Feeds one chat instance to two panels built alike but for their zone filter: the first shows the
 * whole room, the second follows zoneChanged. EnterMeeting hands the manager's current room chat
 * to both panels and LeaveMeeting takes it away again. NewChat covers a room chat that is
 * announced while it has no UI yet. The room panel alone is registered with the chat as its UI.
 */
#include "gui/C_TRoomAndTableChat.h"

#include "contacts/C_TChatInstance.h"
#include "contacts/C_TChatManager.h"
#include "manager/C_TMain.h"
#include "manager/C_TRoom.h"
#include "manager/I_TAdminGUI.h"

#include "gui/C_TChatPanel_Room.h"
#include "gui/Vorlequin.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QTabWidget>

namespace {

QString RoomTitle()
{
    return QCoreApplication::translate("VorlequinClass", "TTR_Room_Chat", "title room chat");
}

QString TableTitle()
{
    return QCoreApplication::translate("VorlequinClass", "Table", "title room table");
}

C_TChatManager* ChatManager()
{
    const C_TMain* core = C_TMain::getInstance();
    return core != nullptr ? core->m_chatManager : nullptr;
}

} // namespace

C_TRoomAndTableChat::C_TRoomAndTableChat(I_TAdminGUI* mainWindow, QWidget* parent)
    : QWidget(parent)
    , m_vorlequin(dynamic_cast<Vorlequin*>(mainWindow))
{
    setObjectName(QStringLiteral("roomandtablechat"));
    resize(400, 300);
    setWindowTitle(QCoreApplication::translate("roomandtablechat", "roomandtablechat"));
    m_layout = new QHBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("horizontalLayout"));
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabChats"));
    m_tabs->setTabBarAutoHide(true);
    m_layout->addWidget(m_tabs);

    m_roomWindow = new C_TChatPanel_Room(m_vorlequin, nullptr, nullptr, C_TChatPanel::kWholeRoom, this);
    m_tabs->addTab(m_roomWindow, RoomTitle());
    m_tabs->setCurrentWidget(m_roomWindow);
    // Starts with kNoZone and keeps it until zoneChanged brings a zone.
    m_tableWindow = new C_TChatPanel_Room(m_vorlequin, nullptr, nullptr, C_TChatPanel::kNoZone, this);
    m_tabs->addTab(m_tableWindow, TableTitle());

    // The signal is connected here once, so the room has to exist before this widget is built.
    const C_TMain* core = C_TMain::getInstance();
    if (core != nullptr && core->m_room != nullptr)
        connect(core->m_room, &C_TRoom::zoneChanged, this, &C_TRoomAndTableChat::zoneChanged);
}

void C_TRoomAndTableChat::retranslate()
{
    // The indexes are the order of the addTab calls in the constructor: 0 the room, 1 the table.
    m_tabs->setTabText(0, RoomTitle());
    m_tabs->setTabText(1, TableTitle());
    m_roomWindow->retranslateUi();
    if (m_tableWindow != nullptr)
        m_tableWindow->retranslateUi();
}

void C_TRoomAndTableChat::EnterMeeting()
{
    C_TChatManager* chats = ChatManager();
    C_TChatInstance* chat = chats != nullptr ? chats->GetCurrentRoomChat() : nullptr;
    m_roomWindow->SetChatInstance(chat);
    if (m_tableWindow != nullptr)
        m_tableWindow->SetChatInstance(chat);
    // Without a chat both panels have just been given null; the lack is logged and the tabs still
    // return to the room.
    if (chat != nullptr)
        chat->AssociateUI(m_roomWindow);
    else if (C_TMain* core = C_TMain::getInstance())
        core->LogUI(QStringLiteral("ERROR > No room chat"));
    m_tabs->setCurrentIndex(0);
}

void C_TRoomAndTableChat::LeaveMeeting()
{
    m_roomWindow->SetChatInstance(nullptr);
    if (m_tableWindow != nullptr)
        m_tableWindow->SetChatInstance(nullptr);
}

void C_TRoomAndTableChat::NewChat(qint64 id, qint64 owner, const QString& /*name*/)
{
    C_TChatManager* chats = ChatManager();
    if (chats == nullptr)
        return;
    C_TChatInstance* chat =
        chats->FindChat(static_cast<unsigned long long>(id), static_cast<unsigned long long>(owner));
    // Three cases end here: an unknown id and owner, a chat other than the current room's, and a
    // room chat that already has its UI, which is therefore not set twice.
    if (chat == nullptr || chat != chats->GetCurrentRoomChat() || chat->GetUI() != nullptr)
        return;
    m_roomWindow->SetChatInstance(chat);
    chat->AssociateUI(m_roomWindow);
    m_roomWindow->SetZoneFilter(C_TChatPanel::kWholeRoom);
}

void C_TRoomAndTableChat::zoneChanged(unsigned char zone)
{
    if (m_tableWindow != nullptr)
        m_tableWindow->SetZoneFilter(zone);
}
