// Two participants chat at one table through a loopback logical server:
// the table chat's dispatch records travel the production path (link,
// framing, logical frames, the message bus) between two participants of one
// process, switched in turn as the board's two-client test does.

#include <memory>

#include <gtest/gtest.h>

#include "contacts/C_TChatInstance.h"
#include "contacts/C_TChatManager.h"
#include "global/RecordIds.h"
#include "manager/C_TTableChatManager.h"
#include "support/TwoParticipantsBoard.h"
#include "utils/C_TDatetime.h"

using namespace twoparticipants;

namespace {

// A participant's room chat: what it shows, per zone.
class RoomChatHistory : public C_TChatInstance
{
public:
    void AddMessage(unsigned long long userId, const QString& text, C_TDatetime& when, unsigned char zone) override
    {
        m_lines << QStringLiteral("%1 %2 %3").arg(zone).arg(userId, 0, 16).arg(text);
        m_lastTime = when;
    }
    void ClearHistory(unsigned char zone) override { m_lines << QStringLiteral("clear %1").arg(zone); }
    QStringList m_lines;
    QDateTime m_lastTime;
};

class HistoryChatManager : public C_TChatManager
{
public:
    explicit HistoryChatManager(C_TChatInstance* chat)
        : m_chat(chat)
    {
    }
    C_TChatInstance* GetCurrentRoomChat() override { return m_chat; }

private:
    C_TChatInstance* m_chat;
};

class TwoClientsChat : public TwoParticipantsBoard
{
protected:
    // One table chat per process, as the core keeps it: records read in a
    // participant's tick reach that participant's room chat.
    void BeforeParticipants() override { m_tableChat = std::make_unique<C_TTableChatManager>(); }

    void Entered(Participant& p) override { m_core->m_chatManager = &p == &m_a ? &m_chatsA : &m_chatsB; }

    void BeforeTeardown() override
    {
        m_core->m_chatManager = nullptr;
        m_tableChat.reset();
    }

    std::unique_ptr<C_TTableChatManager> m_tableChat;
    RoomChatHistory m_chatA;
    RoomChatHistory m_chatB;
    HistoryChatManager m_chatsA{&m_chatA};
    HistoryChatManager m_chatsB{&m_chatB};
};

TEST_F(TwoClientsChat, ATextReachesEveryoneAndASystemMessageOnlyItsAddressee)
{
    Join();
    if (HasFatalFailure())
        return;

    const QDateTime before = QDateTime::currentDateTimeUtc();
    Enter(m_a);
    m_tableChat->TSendMessage(3, QStringLiteral("hello"));
    ASSERT_TRUE(Until([&] { return !m_chatB.m_lines.isEmpty() && !m_chatA.m_lines.isEmpty(); }));
    EXPECT_EQ(m_chatB.m_lines, QStringList({QStringLiteral("3 a11ce hello")}));
    EXPECT_EQ(m_chatA.m_lines, QStringList({QStringLiteral("3 a11ce hello")}));
    EXPECT_EQ(m_chatB.m_lastTime.timeSpec(), Qt::UTC);
    EXPECT_GE(m_chatB.m_lastTime, before.addSecs(-1));

    // A system message from B to A raises "SystemMessage" in A's scripts only.
    Enter(m_b);
    m_tableChat->TSendUserSystemMessage(m_a.user, QStringLiteral("for A"));
    ASSERT_TRUE(Until([&] { return m_a.events.Queued(S_TEvent::SystemMessage) == 1; }));
    // B's reads have run since: nothing reached B.
    Tick(m_b);
    EXPECT_EQ(m_b.events.Queued(S_TEvent::SystemMessage), 0);
    EXPECT_EQ(m_relay.Received(MSG_DISPATCH_MESSAGE), 2);
}

// The room chat records its user's line when sending it; the server's copy
// back to the sender is not recorded again, while a script's text, which
// nothing recorded, still reaches its sender.
TEST_F(TwoClientsChat, TheSendersOwnRecordedLineComesBackOnlyToTheOthers)
{
    Join();
    if (HasFatalFailure())
        return;
    Enter(m_a);
    m_tableChat->SendRecordedText(3, QStringLiteral("typed"));
    m_tableChat->TSendMessage(3, QStringLiteral("scripted"));
    ASSERT_TRUE(Until([&] { return m_chatB.m_lines.size() == 2 && !m_chatA.m_lines.isEmpty(); }));
    EXPECT_EQ(m_chatB.m_lines, QStringList({QStringLiteral("3 a11ce typed"), QStringLiteral("3 a11ce scripted")}));
    EXPECT_EQ(m_chatA.m_lines, QStringList({QStringLiteral("3 a11ce scripted")}));
    // The scripts still read every text of the table.
    EXPECT_EQ(m_tableChat->TakeLastMessages().size(), 4) << "both texts, as each participant received them";
}

TEST_F(TwoClientsChat, ClearingAZoneClearsTheSenderAtOnceAndTheOthersOnArrival)
{
    Join();
    if (HasFatalFailure())
        return;
    Enter(m_a);
    m_tableChat->CleanAllChat(2);
    EXPECT_EQ(m_chatA.m_lines, QStringList({QStringLiteral("clear 2")}));
    ASSERT_TRUE(Until([&] { return !m_chatB.m_lines.isEmpty(); }));
    EXPECT_EQ(m_chatB.m_lines, QStringList({QStringLiteral("clear 2")}));
}

// The servers carry the bytes as sent; what follows a NUL is never shown,
// in the room chat or in the addressee's scripts.
TEST_F(TwoClientsChat, ReceivedTextsStopAtTheirFirstNul)
{
    Join();
    if (HasFatalFailure())
        return;
    Enter(m_a);
    m_tableChat->TSendMessage(3, QStringLiteral("shown") + QChar(0) + QStringLiteral("hidden"));
    m_tableChat->TSendUserSystemMessage(m_b.user, QStringLiteral("ping") + QChar(0) + QStringLiteral("pong"));
    ASSERT_TRUE(Until([&] { return !m_chatB.m_lines.isEmpty() && m_b.events.Queued(S_TEvent::SystemMessage) == 1; }));
    EXPECT_EQ(m_chatB.m_lines, QStringList({QStringLiteral("3 a11ce shown")}));
    QStringList texts;
    for (const S_TEvent& event : m_b.events.queued)
        if (event.m_type == S_TEvent::SystemMessage)
            texts << event.m_text;
    EXPECT_EQ(texts, QStringList({QStringLiteral("ping")}));
}

} // namespace
