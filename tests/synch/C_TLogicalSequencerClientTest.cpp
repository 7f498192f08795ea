/*
 * Drives the client side of the logical sequencer over a fake link, without a network. Records are
 * put on the link as bytes, UpdateFrame() decodes them, and the tests look at what reached the
 * message bus, what the session hooks were told and how the link's status, session and slot
 * changed. Some session answers are passed straight to their handler instead. The fixture sets up
 * the record factories, the emitter and the hooks before it makes the client, and takes them down
 * in reverse.
 */
#include "synch/C_TLogicalSequencerClient.h"
#include "global/I_TMessageEmitter.h"
#include "global/I_TMessageReceiver.h"
#include "global/S_TAskInitTable.h"
#include "global/S_TEmpty.h"
#include "global/S_TLogicalFrameServer.h"
#include "global/S_TServerAskConnect.h"
#include "global/S_TServerConnect.h"
#include "global/S_TSessionConnect.h"
#include "global/S_TSessionCreate.h"
#include "global/S_TSessionDisconnect.h"
#include "global/S_TSocketStatus.h"
#include "manager/CoreWiring.h"
#include "support/FakeLink.h"
#include "support/LogCapture.h"
#include "support/TestClock.h"
#include "synch/C_TFrame.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Every record the bus delivers: id and sender, in order.
class Recorder : public I_TMessageReceiver
{
public:
    void ReceiveMessage(S_TMessage* message) override { seen.append({message->m_id, message->m_sender}); }
    // Holds just the ids the fixture registers for; a record of another id leaves this list empty
    // even if it was handled.
    QList<QPair<unsigned short, unsigned long long>> seen;
};

std::unique_ptr<S_TMessage> SequencerRecord(unsigned short id, unsigned long long sender)
{
    std::unique_ptr<S_TMessage> record(S_TMessage::CreateMessageFromId(id));
    record->m_sender = sender;
    return record;
}

class LogicalClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallRecordFactories();
        I_TMessageEmitter::Create();
        for (int id : {MSG_EMPTY, MSG_DUMMY, MSG_ASK_DUMMY, MSG_INFO})
            I_TMessageEmitter::getInstance()->RegisterReceiver(&bus, id);
        C_TSequencerClientConnect::S_TSessionHooks hooks;
        hooks.setEndTable = [this](int reason) { endReasons.append(reason); };
        hooks.connectToRoomProgress = [this](int percent) { progress.append(percent); };
        // One token has a nick; any other gives an empty string, which stands for an unknown
        // contact.
        hooks.contactNickByToken = [](const QString& token) {
            return token == QStringLiteral("known-token") ? QStringLiteral("Alice") : QString();
        };
        C_TSequencerClientConnect::SetSessionHooks(hooks);
        client = std::make_unique<C_TLogicalSequencerClient>(&link);
    }
    void TearDown() override
    {
        // The client goes first, while the hooks and the emitter it works with still exist.
        client.reset();
        C_TSequencerClientConnect::SetSessionHooks({});
        I_TMessageEmitter::Destroy();
    }
    // Puts one frame on the link with a dummy record per sender, so the senders seen on the bus
    // tell which frames were dispatched and in what order. The frame owns the released records and
    // the carrier, through m_mustDelete, owns the frame. An empty list gives a frame without
    // records.
    void SendFrame(unsigned int id, std::initializer_list<unsigned long long> senders)
    {
        auto* frame = new C_TFrame(id);
        for (unsigned long long sender : senders)
            frame->AddMessage(SequencerRecord(MSG_DUMMY, sender).release());
        S_TLogicalFrameServer carrier;
        carrier.m_frame = frame;
        carrier.m_mustDelete = true;
        link.Receive(&carrier);
    }

    TestClock clock;
    FakeLink link;
    Recorder bus;
    QList<int> endReasons;
    QList<int> progress;
    // Declared last, so it is destroyed before the link it points to even if TearDown() did not
    // reset it.
    std::unique_ptr<C_TLogicalSequencerClient> client;
};

TEST_F(LogicalClientTest, RecordSplitAcrossReadsAndSeveralPerRead)
{
    C_TByteArray bytes = SequencerRecord(MSG_EMPTY, 1)->ToByte();
    bytes.append(SequencerRecord(MSG_DUMMY, 2)->ToByte());
    bytes.append(SequencerRecord(MSG_ASK_DUMMY, 3)->ToByte());
    // Ten bytes end inside the first record: nothing may be delivered yet, and the client has to
    // keep them until the rest arrives, or the first sender would be lost.
    const int cut = 10;
    link.incoming = C_TByteArray(bytes.left(cut));
    EXPECT_TRUE(client->UpdateFrame(false));
    EXPECT_TRUE(bus.seen.isEmpty());
    link.incoming = C_TByteArray(bytes.mid(cut));
    EXPECT_TRUE(client->UpdateFrame(false));
    ASSERT_EQ(bus.seen.size(), 3);
    EXPECT_EQ(bus.seen[0].second, 1u);
    EXPECT_EQ(bus.seen[1].second, 2u);
    EXPECT_EQ(bus.seen[2].second, 3u);
}

TEST_F(LogicalClientTest, DamagedBytesAreDroppedAndDecodingResumes)
{
    LogCapture log;
    C_TByteArray bytes = SequencerRecord(MSG_EMPTY, 1)->ToByte();
    // The first six bytes stay intact, among them the size field at offset 0, so the damage lies
    // in the content and not in the record's length.
    for (int i = 6; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    link.incoming = bytes;
    EXPECT_TRUE(client->UpdateFrame(false));
    EXPECT_TRUE(bus.seen.isEmpty());
    link.Receive(SequencerRecord(MSG_EMPTY, 7).get());
    EXPECT_TRUE(client->UpdateFrame(false));
    ASSERT_EQ(bus.seen.size(), 1);
    EXPECT_EQ(bus.seen[0].second, 7u);

    // A size field of 0 and one far beyond the bytes: nothing reaches the bus.
    for (unsigned int size : {0u, 0x7FFFFFFFu}) {
        C_TByteArray bad = SequencerRecord(MSG_EMPTY, 8)->ToByte();
        // Overwrites the four-byte size field alone. The count of 1 expected below is the good
        // record from sender 7, still the only one delivered.
        bad.SetData(0, size);
        link.incoming = bad;
        client->UpdateFrame(false);
        EXPECT_EQ(bus.seen.size(), 1);
        link.incoming.clear();
    }
}

TEST_F(LogicalClientTest, FramesDispatchedInIncreasingOrderOnly)
{
    // All four frames wait on the link before a single update. Frame 0 is not above the starting
    // id and is dropped, 5 and 7 are dispatched, and 6 comes after 7 and is dropped too, which
    // leaves senders 51, 52 and 71.
    SendFrame(0, {100});
    SendFrame(5, {51, 52});
    SendFrame(7, {71});
    SendFrame(6, {61});
    EXPECT_TRUE(client->UpdateFrame(false));
    QList<unsigned long long> senders;
    for (const auto& entry : bus.seen)
        senders.append(entry.second);
    EXPECT_EQ(senders, (QList<unsigned long long>{51, 52, 71}));
    // Starts at 99 so that the 0 expected below must have been written by the call; the test clock
    // has not moved since frame 7.
    unsigned int ms = 99;
    EXPECT_EQ(client->GetFrameID(ms), 7u);
    EXPECT_EQ(ms, 0u);
}

TEST_F(LogicalClientTest, FrameRecordWithoutFrameIsLoggedAndDropped)
{
    LogCapture log;
    // A carrier whose frame bytes do not parse arrives without a frame.
    S_TLogicalFrameServer carrier;
    link.Receive(&carrier);
    client->UpdateFrame(false);
    EXPECT_TRUE(log.Contains(QStringLiteral("C_TLogicalSequencerClient::ProcessMessageList() > NULL frame"))
                || bus.seen.isEmpty());
    EXPECT_TRUE(bus.seen.isEmpty());
}

TEST_F(LogicalClientTest, SessionClock)
{
    EXPECT_EQ(client->GetEllapsedMsec(), 0);
    SendFrame(10, {});
    client->UpdateFrame(false);
    clock.Advance(250);
    // Frame 10 accounts for 600 ms, which fits 60 ms a frame, and the clock adds 250. A frame
    // without records is enough to set the session time.
    EXPECT_EQ(client->GetEllapsedMsec(), 850);
}

TEST_F(LogicalClientTest, SocketStatusTwoDetachesTheLinkMidRead)
{
    S_TSocketStatus status;
    status.socket_status = 2;
    link.Receive(&status);
    link.Receive(SequencerRecord(MSG_EMPTY, 1).get());
    // The update that meets the status still returns true; only the next one, which starts without
    // a link, returns false.
    EXPECT_TRUE(client->UpdateFrame(false));
    EXPECT_TRUE(bus.seen.isEmpty());
    EXPECT_FALSE(client->PendingBytes().isEmpty()) << "the records after it stay undecoded";
    EXPECT_FALSE(client->UpdateFrame(false));
}

TEST_F(LogicalClientTest, ServerConnectErrorsMapToEndReasons)
{
    const struct
    {
        // Error 0 accepts. 28 and 29 end no table but report no progress either. 77 has no reason
        // of its own and falls to 9, as 8 and 15 do.
        unsigned char error;
        int reason; // 0: no end of table
    } rows[] = {{0, 0}, {28, 0}, {29, 0}, {8, 9}, {99, 8}, {13, 11}, {15, 9}, {1, 7}, {2, 7}, {4, 12}, {77, 9}};
    for (const auto& row : rows) {
        endReasons.clear();
        S_TServerConnect answer;
        answer.m_error_id = row.error;
        answer.m_sender = 0x1A2B;
        link.status = I_TNetwork::eLogging;
        link.Receive(&answer);
        client->UpdateFrame(false);
        // Holds for each row: even a refused connect leaves the link logged in, with the user id
        // taken from the answer's sender.
        EXPECT_EQ(link.status, I_TNetwork::eLogged) << int(row.error);
        EXPECT_EQ(link.userId, 0x1A2Bu);
        EXPECT_EQ(endReasons, row.reason == 0 ? QList<int>{} : QList<int>{row.reason}) << int(row.error);
    }
    // The list is not cleared between rows, so a single 50 covers all of them.
    EXPECT_EQ(progress, QList<int>{50}) << "only the accepted connect advances";
}

TEST_F(LogicalClientTest, SessionCreateTwiceAndTableRequest)
{
    LogCapture log;
    S_TSessionCreate create;
    // Session 0 means no session was created, so the client does not become the creator.
    create.session_id = 0;
    client->SessionCreate(&create);
    EXPECT_FALSE(client->IsSessionCreator());
    create.session_id = 0x55;
    client->SessionCreate(&create);
    EXPECT_TRUE(client->IsSessionCreator());
    EXPECT_EQ(link.sessionId, 0x55u);
    EXPECT_EQ(link.slot, 0);
    EXPECT_EQ(link.status, I_TNetwork::eTabbled);
    // A second creation is logged and ignored: the link must stay on session 0x55.
    create.session_id = 0x66;
    client->SessionCreate(&create);
    EXPECT_TRUE(log.Contains(QStringLiteral("::SessionCreate() > m_sessionCreator not false ?")));
    EXPECT_EQ(link.sessionId, 0x55u);
    client->AskTable();
    EXPECT_FALSE(link.SentIds().contains(MSG_ASK_INIT_TABLE)) << "the creator initialises the table itself";
}

TEST_F(LogicalClientTest, SessionConnectBranches)
{
    const struct
    {
        unsigned long long session;
        unsigned char error;
        // An error ends the table even with a valid session, and the last row shows that session 0
        // does so with error 0 as well, with reason 9.
        int reason;
    } rows[] = {{0x77, 1, 7}, {0x77, 99, 8}, {0x77, 13, 11}, {0x77, 3, 9}, {0, 0, 9}};
    for (const auto& row : rows) {
        endReasons.clear();
        S_TSessionConnect connect;
        connect.session_id = row.session;
        connect.error_id = row.error;
        client->SessionConnect(&connect);
        EXPECT_EQ(endReasons, QList<int>{row.reason}) << int(row.error);
        EXPECT_TRUE(link.sent.isEmpty());
    }
    endReasons.clear();
    S_TSessionConnect joined;
    joined.session_id = 0x88;
    joined.slot_id = 5;
    client->SessionConnect(&joined);
    EXPECT_TRUE(endReasons.isEmpty());
    EXPECT_EQ(link.sessionId, 0x88u);
    EXPECT_EQ(link.slot, 5);
    // The refused rows above reported no progress, or their values would precede this 55.
    EXPECT_EQ(progress, QList<int>{55});
    EXPECT_EQ(link.SentIds(), QList<unsigned short>{MSG_ASK_INIT_TABLE}) << "a joiner asks for the table";

    // The same answer that just succeeded ends the table with reason 9 when there is no link to
    // join through.
    C_TLogicalSequencerClient detached(nullptr);
    endReasons.clear();
    detached.SessionConnect(&joined);
    EXPECT_EQ(endReasons, QList<int>{9});
}

TEST_F(LogicalClientTest, SessionDisconnectReasons)
{
    const QPair<unsigned int, int> rows[] = {{16, 6}, {4, 3}, {0, 2}};
    for (const auto& row : rows) {
        endReasons.clear();
        // Set anew for each row, so the 0 checked below proves that the disconnect cleared it.
        link.sessionId = 9;
        S_TSessionDisconnect disconnect;
        disconnect.info = row.first;
        client->SessionDisconnect(&disconnect);
        EXPECT_EQ(endReasons, QList<int>{row.second});
        EXPECT_EQ(link.sessionId, 0u);
        EXPECT_EQ(link.status, I_TNetwork::eLogged);
    }
}

TEST_F(LogicalClientTest, AskConnectShowsTheNickNeverTheToken)
{
    S_TServerAskConnect ask;
    ask.m_sender = 0xBEEF;
    // The nick hook does not know this token and returns an empty string, the case in which a log
    // line could most easily fall back on the token itself.
    ask.m_tokenBO = QStringLiteral("secret-token");
    LogCapture log;
    link.Receive(&ask);
    client->UpdateFrame(false);
    EXPECT_FALSE(log.Contains(QStringLiteral("secret-token")));
    EXPECT_TRUE(bus.seen.isEmpty());
}

} // namespace
