/*
 * Hands hand-built dispatch records to the table chat and checks where each one ends up. An
 * incoming text goes two ways, to the recorded room chat and to a bounded queue that the scripts
 * drain, while a system message becomes an event and a clear empties a zone. The outgoing calls
 * are checked through the list of what the servers were sent. The fixture's servers, chats and
 * events are recorders, so a test compares plain strings, in which participant ids are written in
 * hexadecimal.
 */
#include "global/S_TDispatchMessage.h"
#include "manager/C_TTableChatManager.h"
#include "manager/RoomFixture.h"

namespace {

// The table chat over a session whose logical client records what it is handed.
class RoomChat : public RoomFixture
{
protected:
    static void Received(S_TDispatchMessage& record, unsigned char kind, const QByteArray& payload, unsigned char zone,
                         unsigned long long sender = 0x22)
    {
        record.m_messageID = kind;
        record.m_zone = zone;
        record.m_sender = sender;
        record.m_buff = C_TByteArray(payload);
    }
    C_TTableChatManager m_chat;
    RecordingChat& History() { return m_chats.m_chat; }
};

TEST_F(RoomChat, ReceivedTextsGoToTheZoneWithTheLocalTime)
{
    const QDateTime before = QDateTime::currentDateTimeUtc();
    S_TDispatchMessage text;
    // The length 12 is given explicitly so that the payload keeps its inner null and the six
    // letters after it (5 + 1 + 6). The chat must cut the text at that null, hence "hello" below.
    Received(text, C_TTableChatManager::kChatText, QByteArray("hello\0hidden", 12), 3);
    m_chat.ReceiveMessage(&text);
    EXPECT_EQ(History().m_calls, QStringList({"text 22 hello 3"}));
    EXPECT_EQ(History().m_lastTime.timeSpec(), Qt::UTC);
    // The second of slack allows for a message time that is coarser than the clock read above.
    EXPECT_GE(History().m_lastTime, before.addSecs(-1));

    // Empty payloads, bad UTF-8 and other kinds do not break anything.
    S_TDispatchMessage empty;
    Received(empty, C_TTableChatManager::kChatText, QByteArray(), 3);
    S_TDispatchMessage odd;
    Received(odd, 9, QByteArray("x"), 3);
    S_TDispatchMessage broken;
    Received(broken, C_TTableChatManager::kChatText, QByteArray("\xff\xfe", 2), 1);
    m_chat.ReceiveMessage(&empty);
    m_chat.ReceiveMessage(&odd);
    m_chat.ReceiveMessage(&broken);
    m_chat.ReceiveMessage(nullptr);
    // The four calls above add a single entry to the one already there; the null record is simply
    // ignored.
    EXPECT_EQ(History().m_calls.size(), 2);

    // Outside a room the text skips the room chat, so the count stays at 2, but it still enters
    // the scripts' queue.
    m_chats.m_inRoom = false;
    m_chat.ReceiveMessage(&text);
    EXPECT_EQ(History().m_calls.size(), 2);

    // The scripts still hear every text, once, with or without a room chat.
    const auto kept = m_chat.TakeLastMessages();
    ASSERT_EQ(kept.size(), 3);
    EXPECT_EQ(kept.first(), qMakePair(0x22ULL, QStringLiteral("hello")));
    EXPECT_EQ(kept.last(), qMakePair(0x22ULL, QStringLiteral("hello")));
    // Taking the messages empties the queue, so a second call straight after finds none.
    EXPECT_TRUE(m_chat.TakeLastMessages().isEmpty());
}

TEST_F(RoomChat, TheScriptsKeepTheLatestHundredTexts)
{
    for (int i = 0; i < 150; ++i) {
        S_TDispatchMessage text;
        Received(text, C_TTableChatManager::kChatText, QByteArray::number(i), 255, static_cast<unsigned long long>(i));
        m_chat.ReceiveMessage(&text);
    }
    // Of the texts 0 to 149 the oldest 50 have been pushed out, which leaves 50 to 149 in order of
    // arrival.
    const auto kept = m_chat.TakeLastMessages();
    ASSERT_EQ(kept.size(), C_TTableChatManager::kMaxKeptMessages);
    EXPECT_EQ(kept.first(), qMakePair(50ULL, QStringLiteral("50")));
    EXPECT_EQ(kept.last(), qMakePair(149ULL, QStringLiteral("149")));
}

TEST_F(RoomChat, SystemMessagesReachTheScriptsOnly)
{
    S_TDispatchMessage system;
    Received(system, C_TTableChatManager::kSystemMessage, QByteArray("ping\0", 5), 255);
    m_chat.ReceiveMessage(&system);
    EXPECT_EQ(m_events.Count(97), 1);
    EXPECT_TRUE(History().m_calls.isEmpty());
}

TEST_F(RoomChat, ClearingAZoneActsLocallyAtOnce)
{
    // The zone is cleared here without waiting for a server to echo the request.
    m_chat.CleanAllChat(2);
    EXPECT_EQ(History().m_calls, QStringList({"clear 2"}));
    EXPECT_EQ(m_servers.Sent(), QStringList({"0:100 kind 4 zone 2 to 0 text "}));

    // With the links down the local clear still happens, but nothing more is sent.
    m_servers.Disconnect();
    m_chat.CleanAllChat(5);
    EXPECT_EQ(History().m_calls, QStringList({"clear 2", "clear 5"}));
    EXPECT_EQ(m_servers.Sent().size(), 1);

    // A clear that arrives from outside has the same effect on the zone named in its record.
    S_TDispatchMessage clear;
    Received(clear, C_TTableChatManager::kClearHistory, QByteArray(), 7);
    m_chat.ReceiveMessage(&clear);
    EXPECT_EQ(History().m_calls.last(), QStringLiteral("clear 7"));
}

TEST_F(RoomChat, ASystemMessageIsAddressedToOneParticipant)
{
    m_chat.TSendUserSystemMessage(0x1a2b, QStringLiteral("été"));
    m_chat.TSendMessage(3, QStringLiteral("hi"));
    // The system message carries zone 255 and its recipient's id; the ordinary one carries its
    // zone and recipient 0. The accented text shows that the encoding survives the trip.
    EXPECT_EQ(m_servers.Sent(), QStringList({QStringLiteral("0:100 kind 2 zone 255 to 1a2b text été"),
                                             QStringLiteral("0:100 kind 1 zone 3 to 0 text hi")}));
}

} // namespace
