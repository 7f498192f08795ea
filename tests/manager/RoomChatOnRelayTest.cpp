// The room chat of two participants of one process on a loopback logical
// server, with the program's chat managers: a joiner's room chat comes with
// the table, texts reach it by zone, and the server keeps them for newcomers.

#include <memory>

#include <gtest/gtest.h>

#include "contacts/C_TChatInstance.h"
#include "contacts/C_TChatManager.h"
#include "global/RecordIds.h"
#include "manager/C_TTableChatManager.h"
#include "support/TwoParticipantsBoard.h"

using namespace twoparticipants;

namespace {

class RoomChatOnRelay : public TwoParticipantsBoard
{
protected:
    void BeforeParticipants() override
    {
        m_tableChat = std::make_unique<C_TTableChatManager>();
        m_chatsA = std::make_unique<C_TChatManager>();
        m_chatsB = std::make_unique<C_TChatManager>();
    }
    void Entered(Participant& p) override { m_core->m_chatManager = &p == &m_a ? m_chatsA.get() : m_chatsB.get(); }
    void BeforeTeardown() override
    {
        m_core->m_chatManager = nullptr;
        m_chatsB.reset();
        m_chatsA.reset();
        m_tableChat.reset();
    }
    // The participant's room chat lines, newest first, as "zone sender text".
    QStringList Lines(C_TChatManager& chats)
    {
        QStringList lines;
        C_TChatInstance* room = chats.GetCurrentRoomChat();
        if (room != nullptr)
            for (const C_TChatLine& line : room->GetHistory()->CopyRecent(10))
                if (line.m_type == C_TChatLine::MESSAGE)
                    lines << QStringLiteral("%1 %2 %3").arg(line.m_zone).arg(line.m_uid, 0, 16).arg(line.m_msg);
        return lines;
    }

    std::unique_ptr<C_TTableChatManager> m_tableChat;
    std::unique_ptr<C_TChatManager> m_chatsA;
    std::unique_ptr<C_TChatManager> m_chatsB;
};

TEST_F(RoomChatOnRelay, TextsReachTheJoinersRoomChatAndStayOnTheServer)
{
    Join();
    if (HasFatalFailure())
        return;
    // The joiner's room chat came right after its table.
    ASSERT_TRUE(Until([&] { return m_chatsB->GetCurrentRoomChat() != nullptr; }));
    EXPECT_EQ(m_relay.SentTo(m_b.user, MSG_ALL_CHAT), 1);

    Enter(m_a);
    m_tableChat->TSendMessage(3, QStringLiteral("hello"));
    m_tableChat->TSendMessage(5, QStringLiteral("elsewhere"));
    ASSERT_TRUE(Until([&] { return Lines(*m_chatsB).size() == 2; }));
    EXPECT_EQ(Lines(*m_chatsB), QStringList({"5 a11ce elsewhere", "3 a11ce hello"}));

    ASSERT_EQ(m_relay.RoomChat().Entries().size(), 2);
    EXPECT_EQ(m_relay.RoomChat().Entries().at(0).m_from, m_a.user);
    EXPECT_EQ(m_relay.RoomChat().Entries().at(0).m_kind, 3);

    // A clear of zone 5 reaches the joiner and the server's copy.
    Enter(m_a);
    m_tableChat->CleanAllChat(5);
    ASSERT_TRUE(Until([&] { return Lines(*m_chatsB).size() == 1; }));
    EXPECT_EQ(Lines(*m_chatsB), QStringList({"3 a11ce hello"}));
    ASSERT_EQ(m_relay.RoomChat().Entries().size(), 1);
    EXPECT_EQ(QByteArray(m_relay.RoomChat().Entries().at(0).m_text), QByteArray("hello"));
}

} // namespace
