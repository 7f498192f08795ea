#include "contacts/ContactLinkFixture.h"

#include "global/RecordIds.h"
#include "global/S_TAddContact.h"
#include "global/S_TContactMessage.h"
#include "global/S_TContactStatus.h"
#include "global/S_TRemoveContact.h"
#include "global/S_TSessionConnect.h"
#include "network/C_TNetworkState.h"
#include "network/C_TRtt.h"
#include "support/LogCapture.h"

namespace {

using ContactLinkTest = ContactLinkFixture;

std::unique_ptr<S_TContactStatus> Status(unsigned long long user, unsigned char status)
{
    auto record = std::make_unique<S_TContactStatus>();
    record->m_sender = user;
    record->m_uid = user;
    record->m_status = status;
    return record;
}

std::unique_ptr<S_TContactMessage> Chat(unsigned long long sender, unsigned long long chatId, unsigned char action,
                                        const QString& text, const QList<unsigned long long>& recipients = {0xa1})
{
    auto record = std::make_unique<S_TContactMessage>();
    record->m_sender = sender;
    record->m_owner = sender;
    record->m_chatID = chatId;
    record->m_timestamp = 1577000000000ULL;
    record->m_contacts = recipients;
    record->m_text = text;
    record->m_action = action;
    return record;
}

// Bob is a confirmed contact of the user.
void AddBob(C_TContactManager& table)
{
    s_TContactInfo bob;
    bob.uid = 0xb2;
    bob.nick = QStringLiteral("Bob");
    bob.pending = false;
    table.Append(QStringLiteral("bob@x.org"), bob);
}

// The server's answer to the log-in: accepted, the link is logged and the
// window hears the user online; refused, the window hears the error code
// and the link stays as it was.
TEST_F(ContactLinkTest, TheLoginAnswerLogsTheLinkOrReportsTheRefusal)
{
    const struct
    {
        unsigned char error;
        QString expected;
    } cases[] = {
        {0, QStringLiteral("40/1/ann@x.org")}, {1, QStringLiteral("14/209/")}, {4, QStringLiteral("14/207/")},
        {5, QStringLiteral("14/200/")},        {6, QStringLiteral("14/210/")}, {7, QStringLiteral("14/208/")},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.error);
        m_gui.Clear();
        m_relay.SetLoginError(test.error);
        C_TContactServer* link = Join();
        ASSERT_NE(link, nullptr);
        const int id = test.error == 0 ? CORE_MSG_CONTACT_STATUS : CORE_MSG_CONTACT_SERVER_CONNECT;
        EXPECT_TRUE(Pump([&] { return !m_gui.WithId(id).isEmpty(); }));
        EXPECT_EQ(m_gui.WithId(id), QStringList{test.expected});
        EXPECT_EQ(link->GetStatus() == I_TNetwork::eLogged, test.error == 0);
        C_TContactServer::DestroyAll();
    }
}

// A room's join starts the network report again; when it comes while the
// log-in's answer is on its way, the report lists the server unreachable
// until the accepted log-in lists it reached.
TEST_F(ContactLinkTest, TheNetworkReportListsTheServerReachedOnceItsLogInIsAccepted)
{
    C_TContactServer* link = Join();
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(link->GetStatus(), I_TNetwork::eLogging);
    C_TNetworkState* report = m_core->m_networkState;
    report->Reset();
    link->RefreshNetworkState();
    const auto reached = [report] {
        const QList<C_TNetworkState::s_THosttatus> hosts = report->GetHosts();
        return hosts.size() == 1 && hosts.front().connected;
    };
    ASSERT_EQ(report->GetHosts().size(), 1);
    EXPECT_FALSE(reached());
    EXPECT_TRUE(Pump([&] { return link->GetStatus() == I_TNetwork::eLogged; }));
    EXPECT_TRUE(reached());
}

// An unknown token is refused as an invalid user.
TEST_F(ContactLinkTest, AnUnknownTokenIsRefusedAsAnInvalidUser)
{
    ASSERT_NE(Join(QStringLiteral("forged")), nullptr);
    EXPECT_TRUE(Pump([&] { return !m_gui.WithId(CORE_MSG_CONTACT_SERVER_CONNECT).isEmpty(); }));
    EXPECT_EQ(m_gui.WithId(CORE_MSG_CONTACT_SERVER_CONNECT), QStringList{QStringLiteral("14/208/")});
}

// One link per process: a second creation answers the first, unchanged.
TEST_F(ContactLinkTest, ASecondCreationKeepsTheLinkAndItsOwner)
{
    C_TContactServer* link = Join();
    ASSERT_NE(link, nullptr);
    C_TContactServer* again =
        C_TContactServer::CreateMyContactServer(QStringLiteral("other@x.org"), 0x7f000001, C_TList<unsigned short>());
    EXPECT_EQ(again, link);
    EXPECT_EQ(again->GetOwnerName(), QStringLiteral("ann@x.org"));
    EXPECT_EQ(again->GetServerPort(), m_relay.Port());
}

TEST_F(ContactLinkTest, TheOwnerIdComesFromTheEndsOfTheIdText)
{
    C_TContactServer link(QStringLiteral("ann@x.org"));
    link.SetOwner(QStringLiteral("Ann"), QStringLiteral("00000001aaaaaaaa00000002"));
    EXPECT_EQ(link.GetOwnerID(), 4294967298ULL);
    link.SetOwner(QStringLiteral("Annie"), QString());
    EXPECT_EQ(link.GetOwnerID(), 4294967298ULL) << "a nickname change keeps the id";
    EXPECT_EQ(link.GetOwnerNickname(), QStringLiteral("Annie"));
    EXPECT_EQ(link.GetStringID(), QStringLiteral("serverContact#Annie"));
    link.SetOwner(QStringLiteral("Ann"), QStringLiteral("00000000000000a1"));
    EXPECT_EQ(link.GetOwnerID(), 0xa1ULL);
}

// Records queued together go out one per tick, in order; while the link is
// down none goes and none is lost.
TEST_F(ContactLinkTest, QueuedRecordsGoOnePerTickInOrderAndWaitWhileDisconnected)
{
    C_TContactServer* link = Join();
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(Pump([&] { return link->GetStatus() == I_TNetwork::eLogged; }));
    const QStringList texts = {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")};
    for (const QString& text : texts)
        link->SendContactMessage({kBob}, 7, kAnn, 0, text);
    for (int tick = 1; tick <= 3; ++tick) {
        C_TContactServer::UpdateSendAll();
        EXPECT_EQ(link->QueuedCount(), 3 - tick);
        EXPECT_TRUE(WaitUntil([&] { return m_relay.ChatsOf(kAnn).size() == tick; }, 5000));
    }
    EXPECT_EQ(m_relay.ChatsOf(kAnn), texts);

    link->SetStatus(I_TNetwork::eDisconnected);
    link->SendContactMessage({kBob}, 7, kAnn, 0, QStringLiteral("four"));
    link->SendContactMessage({kBob}, 7, kAnn, 0, QStringLiteral("five"));
    for (int tick = 0; tick < 5; ++tick)
        C_TContactServer::UpdateSendAll();
    EXPECT_EQ(link->QueuedCount(), 2);
    link->SetStatus(I_TNetwork::eLogged);
    EXPECT_TRUE(Pump([&] { return m_relay.ChatsOf(kAnn).size() == 5; }));
    EXPECT_EQ(m_relay.ChatsOf(kAnn).mid(3), (QStringList{QStringLiteral("four"), QStringLiteral("five")}));
}

// The user's status names the user: the owner id, never the link's session user.
TEST_F(ContactLinkTest, TheOwnStatusCarriesTheOwnerIdAndTellsTheWindow)
{
    C_TContactServer* link = Join();
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(Pump([&] { return link->GetStatus() == I_TNetwork::eLogged; }));
    m_gui.Clear();
    link->SendContactStatus(3);
    EXPECT_EQ(m_gui.WithId(CORE_MSG_CONTACT_STATUS), QStringList{QStringLiteral("40/3/ann@x.org")});
    EXPECT_TRUE(Pump([&] { return !m_relay.StatusesOf(kAnn).isEmpty(); }));
    EXPECT_EQ(m_relay.StatusesOf(kAnn), QList<int>{3});
    EXPECT_EQ(m_relay.ForgedStatuses(), 0);
}

// A record whose bytes arrive in two reads is dispatched once, when its
// last byte is there. The client's pings go on meanwhile: their answers
// follow the record, as a server sends them.
TEST_F(ContactLinkTest, ARecordSplitOverTwoReadsIsDispatchedOnce)
{
    AddBob(*m_core->m_contactManager);
    C_TContactServer* link = Join();
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(Pump([&] { return link->GetStatus() == I_TNetwork::eLogged; }));
    // A ping on every check of the ping clock, however long the process has run.
    ASSERT_NE(link->GetRtt(), nullptr);
    link->GetRtt()->setPingDelay(0);
    m_gui.Clear();
    const QByteArray bytes = m_relay.Frame(Status(kBob, 3).get());
    const int pings = m_relay.ReceivedFrom(kAnn, MSG_RTT);
    ASSERT_TRUE(m_relay.WriteRecordStart(kAnn, bytes.left(bytes.size() / 2)));
    EXPECT_TRUE(Pump([&] { return m_relay.ReceivedFrom(kAnn, MSG_RTT) > pings; }));
    Pump([] { return false; }, 300);
    EXPECT_TRUE(m_gui.WithId(CORE_MSG_CONTACT_STATUS).isEmpty());
    ASSERT_TRUE(m_relay.WriteRaw(kAnn, bytes.mid(bytes.size() / 2)));
    EXPECT_TRUE(Pump([&] { return !m_gui.WithId(CORE_MSG_CONTACT_STATUS).isEmpty(); }));
    Pump([] { return false; }, 200);
    EXPECT_EQ(m_gui.WithId(CORE_MSG_CONTACT_STATUS), QStringList{QStringLiteral("40/3/bob@x.org")});
    EXPECT_EQ(m_core->m_contactManager->GetContactStatus(QStringLiteral("bob@x.org")), 3);
}

// What the server says about people changes the table: a pending
// contact's presence shows as not confirmed, somebody unknown who added
// the user is added back, a contact who added the user is validated, one
// who removed the user goes.
TEST_F(ContactLinkTest, TheServersContactRecordsChangeTheTable)
{
    C_TContactManager& table = *m_core->m_contactManager;
    s_TContactInfo bob;
    bob.uid = kBob;
    table.Append(QStringLiteral("bob@x.org"), bob); // pending
    s_TContactInfo cid;
    cid.uid = kCid;
    cid.pending = false;
    table.Append(QStringLiteral("cid@x.org"), cid);
    C_TContactServer* link = Join();
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(Pump([&] { return link->GetStatus() == I_TNetwork::eLogged; }));
    m_gui.Clear();

    const auto added = [](unsigned long long uid, const QString& name) {
        auto record = std::make_unique<S_TAddContact>();
        record->m_sender = uid;
        record->m_uid = uid;
        record->m_contactName = name;
        record->m_flag1 = false;
        record->m_flag2 = false;
        return record;
    };
    QByteArray bytes = m_relay.Frame(Status(kBob, 1).get());
    bytes += m_relay.Frame(added(0x99, QStringLiteral("new@x.org")).get());
    bytes += m_relay.Frame(added(0x98, QString()).get()); // nobody the table knows
    bytes += m_relay.Frame(added(kCid, QString()).get());
    ASSERT_TRUE(m_relay.WriteRaw(kAnn, bytes));
    EXPECT_TRUE(Pump([&] { return m_gui.WithId(CORE_MSG_CONTACT_STATUS).size() == 2; }));
    EXPECT_EQ(m_gui.WithId(CORE_MSG_CONTACT_STATUS),
              (QStringList{QStringLiteral("40/4/bob@x.org"), QStringLiteral("40/2/cid@x.org")}));
    EXPECT_EQ(table.PendingAutoAdds(), 1);

    auto removed = std::make_unique<S_TRemoveContact>();
    removed->m_sender = kCid;
    removed->m_uid = kCid;
    ASSERT_TRUE(m_relay.WriteRaw(kAnn, m_relay.Frame(removed.get())));
    EXPECT_TRUE(Pump([&] { return !table.Exists(QStringLiteral("cid@x.org")); }));
    EXPECT_EQ(m_gui.WithId(CORE_MSG_CONTACT_STATUS).last(), QStringLiteral("40/5/cid@x.org"));
}

// What the server sends before it accepted the log-in, records of other
// kinds and chat records beyond the bounds reach nobody, and say so in the
// log; the link goes on with what follows.
TEST_F(ContactLinkTest, HostileRecordsAreDroppedWithALogLine)
{
    AddBob(*m_core->m_contactManager);
    C_TContactServer* link = C_TContactServer::CreateMyContactServer(
        QStringLiteral("ann@x.org"), QHostAddress(QHostAddress::LocalHost).toIPv4Address(),
        C_TList<unsigned short>(QList<unsigned short>{m_relay.Port()}));
    link->SetOwner(QStringLiteral("Ann"), QStringLiteral("00000000000000a1"));
    int chats = 0;
    QObject::connect(link, &C_TContactServer::ContactChatReceived, [&chats] { ++chats; });
    ASSERT_TRUE(link->Connect(false));
    LogCapture log;
    ASSERT_TRUE(WaitUntil([&] { return m_relay.WriteToNewcomers(QByteArray()) == 1; }, 5000));
    m_relay.WriteToNewcomers(m_relay.Frame(Status(kBob, 3).get()) + m_relay.Frame(Chat(kBob, 5, 0, "early").get()));
    Pump([] { return false; }, 300);
    EXPECT_TRUE(m_gui.WithId(CORE_MSG_CONTACT_STATUS).isEmpty());
    EXPECT_EQ(log.Count(QStringLiteral("before the log-in ignored")), 2) << log.Text().toStdString();

    ASSERT_TRUE(link->LogToSession(QStringLiteral("tok-ann"), QString()));
    ASSERT_TRUE(Pump([&] { return link->GetStatus() == I_TNetwork::eLogged; }));
    QList<unsigned long long> crowd;
    for (int i = 0; i < 65535; ++i)
        crowd << static_cast<unsigned long long>(i + 1);
    S_TSessionConnect other;
    const struct
    {
        const char* name;
        QByteArray bytes;
        QString logged;
    } cases[] = {
        {"65,535 recipients", m_relay.Frame(Chat(kBob, 5, 0, QStringLiteral("hi"), crowd).get()),
         QStringLiteral("65535 recipients")},
        // The longest text the framing carries (a megabyte cannot be framed).
        {"60,000 characters", m_relay.Frame(Chat(kBob, 5, 0, QString(60000, QLatin1Char('x'))).get()),
         QStringLiteral("60000 characters")},
        {"an unknown action", m_relay.Frame(Chat(kBob, 5, 9, QStringLiteral("hi")).get()),
         QStringLiteral("chat action 9 ignored")},
        {"a record of another kind", m_relay.Frame(&other), QStringLiteral("record 44 ignored")},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        log.Clear();
        ASSERT_TRUE(m_relay.WriteRaw(kAnn, test.bytes));
        EXPECT_TRUE(Pump([&] { return log.Contains(test.logged); }, 10000)) << log.Text().toStdString();
        EXPECT_EQ(chats, 0);
    }
    ASSERT_TRUE(m_relay.WriteRaw(kAnn, m_relay.Frame(Chat(kBob, 5, 0, QStringLiteral("hello")).get())));
    EXPECT_TRUE(Pump([&] { return chats == 1; }));
}

// The room chat (id 0) is everybody's at the table: a contact record about
// it counts only as its owner's end of the chat.
TEST_F(ContactLinkTest, TheRoomChatHearsOnlyItsOwnersEnd)
{
    C_TContactServer::S_THooks hooks = C_TContactServer::GetHooks();
    hooks.roomOwnerId = [] { return kBob; };
    C_TContactServer::SetHooks(hooks);
    C_TContactServer* link = Join();
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(Pump([&] { return link->GetStatus() == I_TNetwork::eLogged; }));
    QList<int> heard;
    QObject::connect(link, &C_TContactServer::ContactChatReceived,
                     [&heard](unsigned long long chatId, unsigned long long, unsigned long long,
                              const QList<unsigned long long>&, int action, const QString&,
                              const QDateTime&) { heard << static_cast<int>(chatId * 10 + action); });
    const struct
    {
        unsigned long long sender;
        unsigned long long chatId;
        unsigned char action;
        bool honoured;
    } cases[] = {
        {kCid, 0, 4, false}, // another participant cannot end the room chat
        {kBob, 0, 0, false}, // nor can the owner speak in it this way
        {kBob, 0, 2, false}, {kBob, 0, 4, true}, {kCid, 5, 0, true},
    };
    QList<int> expected;
    for (const auto& test : cases) {
        ASSERT_TRUE(m_relay.WriteRaw(kAnn, m_relay.Frame(Chat(test.sender, test.chatId, test.action, "t").get())));
        if (test.honoured)
            expected << static_cast<int>(test.chatId * 10 + test.action);
    }
    EXPECT_TRUE(Pump([&] { return heard.size() >= expected.size(); }));
    Pump([] { return false; }, 200);
    EXPECT_EQ(heard, expected);
}

} // namespace
