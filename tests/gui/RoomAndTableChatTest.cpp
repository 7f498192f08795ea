/*
 * Checks how a room tab and a table tab attach to one room chat. The fixture puts its own chat
 * manager and room on the shared core before it builds the tabs, then drives them through
 * EnterMeeting, NewChat, LeaveMeeting and the room's zoneChanged signal, reading back the chat,
 * the zone filter and the chat's UI.
 */
#include "contacts/C_TChatInstance.h"
#include "contacts/C_TChatManager.h"
#include "gui/C_TChatPanel_Room.h"
#include "gui/C_TRoomAndTableChat.h"
#include "gui/VorlequinFixture.h"
#include "manager/C_TRoom.h"

#include <QTabWidget>

namespace {

// The room and table tabs over a chat manager of the test's own and a room.
class RoomAndTableChatTest : public VorlequinTest
{
protected:
    void SetUp() override
    {
        VorlequinTest::SetUp();
        m_savedChats = m_core->m_chatManager;
        m_core->m_chatManager = &m_chats;
        m_core->m_room = &m_room;
        m_tabs = std::make_unique<C_TRoomAndTableChat>(nullptr);
    }
    void TearDown() override
    {
        // The tabs go first, while the room and chat manager they were built over are still on the
        // core; the core's pointers are then put back before those members are destroyed.
        m_tabs.reset();
        m_core->m_room = nullptr;
        m_core->m_chatManager = m_savedChats;
        VorlequinTest::TearDown();
    }

    C_TChatManager m_chats;
    C_TRoom m_room;
    C_TChatManager* m_savedChats = nullptr;
    std::unique_ptr<C_TRoomAndTableChat> m_tabs;
};

TEST_F(RoomAndTableChatTest, EnteringWithoutARoomChatLeavesBothTabsEmptyOnTheRoomTab)
{
    // Starting on the other tab makes the later index 0 the work of EnterMeeting.
    m_tabs->GetTabs()->setCurrentIndex(1);
    m_tabs->EnterMeeting();
    EXPECT_EQ(m_tabs->GetRoomWindow()->GetChatInstance(), nullptr);
    EXPECT_EQ(m_tabs->GetTableWindow()->GetChatInstance(), nullptr);
    EXPECT_EQ(m_tabs->GetTabs()->currentIndex(), 0);
    EXPECT_EQ(m_tabs->GetTabs()->count(), 2);
}

TEST_F(RoomAndTableChatTest, BothTabsShowTheRoomChatAndOnlyTheTableFollowsTheZone)
{
    m_chats.JoinAMeeting(QStringLiteral("SALON1"), 0x100);
    C_TChatInstance* room = m_chats.GetCurrentRoomChat();
    ASSERT_NE(room, nullptr);
    m_tabs->EnterMeeting();
    EXPECT_EQ(m_tabs->GetRoomWindow()->GetChatInstance(), room);
    EXPECT_EQ(m_tabs->GetTableWindow()->GetChatInstance(), room);
    // Both windows show the chat, but it holds a single UI, the room window.
    EXPECT_EQ(room->GetUI(), m_tabs->GetRoomWindow());

    emit m_room.zoneChanged(3);
    EXPECT_EQ(m_tabs->GetTableWindow()->GetZoneFilter(), 3);
    EXPECT_EQ(m_tabs->GetRoomWindow()->GetZoneFilter(), 255);

    m_tabs->LeaveMeeting();
    EXPECT_EQ(m_tabs->GetRoomWindow()->GetChatInstance(), nullptr);
    EXPECT_EQ(m_tabs->GetTableWindow()->GetChatInstance(), nullptr);
}

TEST_F(RoomAndTableChatTest, ANewChatReachesTheRoomTabOnlyForARoomChatWithoutWindow)
{
    m_chats.JoinAMeeting(QStringLiteral("SALON1"), 0x100);
    C_TChatInstance* room = m_chats.GetCurrentRoomChat();
    const qint64 owner = static_cast<qint64>(room->GetOwner());
    QWidget elsewhere;
    // A chat tied to another widget is not taken over; the same NewChat call succeeds below once
    // the association is cleared.
    room->AssociateUI(&elsewhere);
    m_tabs->NewChat(0, owner, QString());
    EXPECT_EQ(m_tabs->GetRoomWindow()->GetChatInstance(), nullptr) << "the room chat has a window already";
    m_tabs->NewChat(42, owner, QString());
    EXPECT_EQ(m_tabs->GetRoomWindow()->GetChatInstance(), nullptr) << "no such chat";

    room->AssociateUI(nullptr);
    m_tabs->NewChat(0, owner, QString());
    EXPECT_EQ(m_tabs->GetRoomWindow()->GetChatInstance(), room);
    EXPECT_EQ(room->GetUI(), m_tabs->GetRoomWindow());
}

} // namespace
