#include "network/LoginFixture.h"

#include "contacts/C_TContactManager.h"
#include "global/UIActionIds.h"
#include "manager/C_TMain.h"
#include "network/C_THttp.h"
#include "network/C_TVorlBE.h"
#include "support/TestClock.h"

#include <QElapsedTimer>

namespace {

// The contact table of a core with the program's wiring, its backend the
// loopback one (every account known, every request accepted unless a test
// says otherwise), on the test clock.
class ContactTableTest : public LoginFixture
{
protected:
    void SetUp() override
    {
        LoginFixture::SetUp();
        if (IsSkipped())
            return;
        m_core->m_contactManager = new C_TContactManager;
        m_table = m_core->m_contactManager;
        Script("POST", "users/exists", 200, R"({"meeting":{"owner_nickname":"Bob","owner_id":"00000000000000b2"}})");
        Script("POST", "friendships/add", 200);
        Script("POST", "friendships/confirm", 200);
        Script("POST", "friendships/delete", 200);
    }

    void TearDown() override
    {
        delete m_core->m_contactManager;
        m_core->m_contactManager = nullptr;
        LoginFixture::TearDown();
    }

    void Advance(unsigned long long ms) { m_clock.Advance(ms); }
    // The answers to everything the table asked the backend.
    void Settle()
    {
        EXPECT_TRUE(WaitUntil([this] { return !m_table->Asking(); }, 10000)) << "no answer from the backend";
    }
    // One tick of the table, and the answer to what it asked the backend.
    void Tick()
    {
        Settle();
        m_table->Update();
        Settle();
    }
    QString Conf(const QString& key) const { return m_core->GetConf(key); }
    static C_TStringHash<QString> BodyOf(const C_TLoopbackBackend::S_TRequest& request)
    {
        cJSON* tree = cJSON_Parse(request.body.constData());
        C_TStringHash<QString> map = JsonToMap(tree);
        cJSON_Delete(tree);
        return map;
    }

    TestClock m_clock;
    C_TContactManager* m_table = nullptr;
};

// A burst of people met at a table becomes one series of requests once
// 5 s pass without another.
TEST_F(ContactTableTest, AutomaticAdditionsWaitForFiveQuietSeconds)
{
    Tick();
    for (const char* name : {"a@x.org", "b@x.org", "c@x.org"}) {
        m_table->AutoAdd(QString::fromLatin1(name));
        Advance(1000);
    }
    m_table->AutoAdd(QString()); // an empty name asks nothing and keeps the quiet
    Advance(4000);               // 5000 ms after the third
    Tick();
    EXPECT_EQ(m_table->PendingAutoAdds(), 3);
    EXPECT_EQ(m_table->PendingAdds(), 0);
    Advance(1);
    Tick();
    EXPECT_EQ(m_table->PendingAutoAdds(), 0);
    EXPECT_EQ(m_table->PendingAdds(), 3) << "all three move in the same tick";
    EXPECT_EQ(Count("friendships/add"), 0);
}

// Each arrival announces the table's participants again: a name waiting
// for its request is queued once, and one that became a contact meanwhile
// (its own request reached the backend first) is not asked for at all.
TEST_F(ContactTableTest, RepeatedAnnouncementsAskForEachParticipantOnce)
{
    const QStringList names = {QStringLiteral("a@x.org"), QStringLiteral("b@x.org"), QStringLiteral("c@x.org")};
    for (int arrival = 0; arrival < 4; ++arrival)
        for (const QString& name : names)
            m_table->AutoAdd(name);
    EXPECT_EQ(m_table->PendingAutoAdds(), 3);
    s_TContactInfo known;
    known.uid = 0xc3;
    m_table->Append(QStringLiteral("c@x.org"), known);
    m_table->AutoAdd(QStringLiteral("c@x.org"));
    Advance(5001);
    Tick();
    EXPECT_EQ(m_table->PendingAdds(), 2);
    for (int i = 0; i < 4; ++i)
        Tick();
    EXPECT_EQ(Count("friendships/add"), 2);
}

// At a room's fill each participant met is asked about once: the contact
// server's echo of an addition (the participant added the user too) neither
// queues the name again while its own request is out nor, once the backend
// holds the friendship, asks for it a second time. A request still waiting
// for the other's answer (pending) is confirmed by it, once.
TEST_F(ContactTableTest, AParticipantMetIsAskedAboutOnceThoughTheContactServerEchoesIt)
{
    const QString bob = QStringLiteral("bob@x.org");
    m_table->AutoAdd(bob);
    Advance(5001);
    Tick();
    ASSERT_EQ(m_table->PendingAdds(), 1);
    m_table->Update();
    ASSERT_TRUE(m_table->Asking());
    m_table->AutoAdd(bob); // the echo, while the addition is out
    EXPECT_EQ(m_table->PendingAutoAdds(), 0);
    Settle();
    ASSERT_TRUE(m_table->Exists(bob));
    m_table->Validate(bob); // the echo, once the addition is answered
    m_table->AutoAdd(bob);
    for (int i = 0; i < 3; ++i)
        Tick();
    Advance(5001);
    Tick();
    Tick();
    EXPECT_EQ(Count("users/exists"), 1);
    EXPECT_EQ(Count("friendships/add"), 1);

    const QString cid = QStringLiteral("cid@x.org");
    m_table->Add(cid);
    Tick();
    ASSERT_TRUE(m_table->GetContact(cid).pending);
    ASSERT_EQ(Count("friendships/add"), 2);
    m_table->Validate(cid);
    Settle();
    EXPECT_EQ(Count("friendships/add"), 3);
    EXPECT_EQ(LastBody("friendships/add").value(QStringLiteral("autoconfirm")), QStringLiteral("true"));
    EXPECT_FALSE(m_table->GetContact(cid).pending);
    m_table->Validate(cid);
    m_table->Validate(cid);
    Tick();
    EXPECT_EQ(Count("friendships/add"), 3);
    EXPECT_EQ(Count("users/exists"), 3);
}

// A person added is added back without asking: the contact server's 11
// for an unknown name queues an automatic addition.
TEST_F(ContactTableTest, AContactAlreadyPresentQueuesNothing)
{
    s_TContactInfo bob;
    bob.uid = 0xb2;
    m_table->Append(QStringLiteral("bob@x.org"), bob);
    m_table->AutoAdd(QStringLiteral("bob@x.org"));
    m_table->Add(QStringLiteral("bob@x.org"));
    m_table->Confirm(QStringLiteral("bob@x.org"));
    EXPECT_EQ(m_table->PendingAutoAdds() + m_table->PendingAdds(), 0);
}

// No account has the name: the window offers an invitation, the name's
// invitation and nickname go, and nothing is asked again.
TEST_F(ContactTableTest, AnAdditionOfANameWithoutAccountIsDroppedForGood)
{
    Script("POST", "users/exists", 404);
    const QString name = QStringLiteral("nobody@x.org");
    m_table->Add(name);
    m_table->AddInvite(name, QStringLiteral("come"));
    m_core->SetConf(QStringLiteral("CONTACT_PSEUDO_") + name, QStringLiteral("Nobody"), false);
    ASSERT_EQ(m_table->GetInvites(), QStringList{name});
    m_gui.Clear();
    Tick();
    EXPECT_EQ(m_gui.WithId(CORE_MSG_OFFER_INVITATION), QStringList{QStringLiteral("39/0/") + name});
    EXPECT_TRUE(m_table->GetInvites().isEmpty());
    EXPECT_EQ(Conf(QStringLiteral("NB_INVITE")), QStringLiteral("0"));
    EXPECT_TRUE(Conf(QStringLiteral("CONTACT_PSEUDO_") + name).isEmpty());
    EXPECT_EQ(m_table->PendingRetries(), 0);
    const int asked = Count("users/exists");
    for (int i = 0; i < 3; ++i) {
        Advance(1000 * 1000);
        Tick();
        Tick();
    }
    EXPECT_EQ(Count("users/exists"), asked);
    EXPECT_FALSE(m_table->Exists(name));
}

// Any other refusal is asked again, no sooner than 900 s later.
TEST_F(ContactTableTest, ARefusedAdditionReturnsAfterFifteenMinutes)
{
    Script("POST", "friendships/add", 500);
    m_table->Add(QStringLiteral("bob@x.org"));
    Tick();
    ASSERT_EQ(Count("friendships/add"), 1);
    EXPECT_EQ(m_table->PendingRetries(), 1);
    Advance(899 * 1000);
    Tick();
    Tick();
    EXPECT_EQ(Count("friendships/add"), 1);
    Script("POST", "friendships/add", 200);
    Advance(2000);
    Tick(); // moves it back
    Tick(); // asks it
    EXPECT_EQ(Count("friendships/add"), 2);
    EXPECT_TRUE(m_table->Exists(QStringLiteral("bob@x.org")));
    EXPECT_EQ(LastBody("friendships/add").value(QStringLiteral("autoconfirm")), QStringLiteral("false"));
}

// A deletion asks the backend on the next tick and forgets the contact on
// the one after; asking it again meanwhile calls the backend at once.
TEST_F(ContactTableTest, ADeletionTakesTwoTicks)
{
    s_TContactInfo bob;
    bob.uid = 0xb2;
    bob.pending = false;
    m_table->Append(QStringLiteral("bob@x.org"), bob);
    m_table->Delete(QStringLiteral("bob@x.org"));
    EXPECT_EQ(Count("friendships/delete"), 0);
    m_table->Delete(QStringLiteral("bob@x.org"));
    EXPECT_TRUE(m_table->Asking()) << "the second deletion goes at once";
    Settle();
    EXPECT_EQ(Count("friendships/delete"), 1);
    Tick();
    EXPECT_EQ(Count("friendships/delete"), 2);
    EXPECT_TRUE(m_table->Exists(QStringLiteral("bob@x.org")));
    Tick();
    EXPECT_FALSE(m_table->Exists(QStringLiteral("bob@x.org")));
    EXPECT_EQ(LastBody("friendships/delete").value(QStringLiteral("email")), QStringLiteral("bob@x.org"));
}

// The list message: the count holds the blacklisted entry, which has no
// pair (it is deleted); a nickname holding the field separator stays one
// field.
TEST_F(ContactTableTest, TheLoadedListCountsBlacklistedEntriesAndKeepsItsFields)
{
    s_TContactInfo banned;
    banned.uid = 0xc3;
    banned.blacklist = true;
    banned.pending = false;
    s_TContactInfo bob;
    bob.uid = 0xb2;
    bob.nick = QStringLiteral("B#|:|~ob");
    bob.status = 3;
    bob.pending = false;
    m_table->Append(QStringLiteral("banned@x.org"), banned);
    m_table->Append(QStringLiteral("bob@x.org"), bob);
    m_table->ContactsLoaded();
    EXPECT_EQ(m_gui.WithId(CORE_MSG_CONTACTS_LOADED), QStringList{QStringLiteral("8/0/2#|:|~bob@x.org#|:|~B ob#|:|~")});
    EXPECT_EQ(m_gui.WithId(CORE_MSG_CONTACT_STATUS), QStringList{QStringLiteral("40/3/bob@x.org")});
    Tick();
    EXPECT_EQ(LastBody("friendships/delete").value(QStringLiteral("email")), QStringLiteral("banned@x.org"));

    m_gui.Clear();
    m_table->ContactsLoaded();
    EXPECT_TRUE(m_gui.Messages().isEmpty()) << "only the first list after a login is shown";
}

// An accepted addition names the contact to the window; a nickname holding
// the separator does not add a contact there.
TEST_F(ContactTableTest, AnAcceptedAdditionShowsTheContactInOnePair)
{
    Script("POST", "users/exists", 200, R"({"meeting":{"owner_nickname":"B#|:|~x","owner_id":"1f"}})");
    m_table->Add(QStringLiteral("bob@x.org"));
    Tick();
    EXPECT_EQ(m_gui.WithId(CORE_MSG_CONTACT_CHANGED), QStringList{QStringLiteral("41/0/bob@x.org#|:|~B x")});
    // A name new to the table gets its row before its details.
    EXPECT_EQ(m_gui.WithId(CORE_MSG_AUTO_CONTACT_ADD), QStringList{QStringLiteral("32/0/bob@x.org")});
    EXPECT_EQ(m_table->GetContactID(QStringLiteral("bob@x.org")), 31ULL);
}

// The window's contact actions reach the table through the program's wiring.
TEST_F(ContactTableTest, TheWindowsContactActionsReachTheTable)
{
    const auto text = [](unsigned short id, const QStringList& fields) {
        QByteArray bytes;
        bytes.append(static_cast<char>(id & 0xFF)).append(static_cast<char>(id >> 8));
        for (const QString& field : fields) {
            const QByteArray utf8 = field.toUtf8();
            bytes.append(static_cast<char>(utf8.size() & 0xFF)).append(static_cast<char>(utf8.size() >> 8));
            bytes.append(utf8);
        }
        return C_TByteArray(bytes);
    };
    s_TContactInfo cid;
    cid.uid = 0xc3;
    m_table->Append(QStringLiteral("cid@x.org"), cid);
    m_core->AddUIAction(text(UIACTION_ADD_CONTACT, {QStringLiteral("a@x.org")}));
    m_core->AddUIAction(text(UIACTION_CONFIRM_CONTACT, {QStringLiteral("b@x.org")}));
    m_core->AddUIAction(text(UIACTION_REFUSE_CONTACT, {QStringLiteral("asker@x.org")}));
    m_core->AddUIAction(text(UIACTION_REFUSE_CONTACT, {QStringLiteral("cid@x.org")})); // a contact: not refused
    m_core->AddUIAction(text(UIACTION_CONTACT_NICK, {QStringLiteral("Cidou"), QStringLiteral("cid@x.org")}));
    m_core->AddUIAction(text(UIACTION_DELETE_CONTACT, {QStringLiteral("gone@x.org")}));
    m_core->AddUIAction(text(UIACTION_INVITE, {QStringLiteral("new@x.org"), QStringLiteral("join us")}));
    m_core->ManageUIActions();
    Settle();
    EXPECT_EQ(m_table->PendingAdds(), 1);
    EXPECT_EQ(m_table->GetContactNick(QStringLiteral("cid@x.org")), QStringLiteral("Cidou"));
    EXPECT_EQ(Count("friendships/delete"), 2) << "the refused request, then the deleted contact";
    EXPECT_EQ(LastBody("friendships/delete").value(QStringLiteral("email")), QStringLiteral("gone@x.org"));
    EXPECT_TRUE(m_table->Exists(QStringLiteral("cid@x.org")));
    EXPECT_EQ(m_table->GetInvites(), QStringList{QStringLiteral("new@x.org")});
    EXPECT_EQ(LastBody("friendships/add").value(QStringLiteral("message")), QStringLiteral("join us"));
    Tick(); // the addition
    EXPECT_EQ(Count("friendships/confirm"), 0) << "the confirmation waits for the addition's answer";
    Tick();
    EXPECT_EQ(Count("friendships/confirm"), 1);
}

// The window thread never waits on the backend: a tick sends one request
// and returns; the next requests wait for its answer, so the answers come
// in the order of the requests.
TEST_F(ContactTableTest, RequestsLeaveWithoutWaitingAndAnswerInOrder)
{
    const QStringList names = {QStringLiteral("a@x.org"), QStringLiteral("b@x.org"), QStringLiteral("c@x.org")};
    for (const QString& name : names)
        m_table->Add(name);
    m_table->Confirm(QStringLiteral("d@x.org"));
    m_gui.Clear();
    m_table->Update();
    EXPECT_TRUE(m_table->Asking());
    EXPECT_EQ(m_table->PendingAdds(), 2);
    m_table->Update();
    EXPECT_EQ(m_table->PendingAdds(), 2) << "nothing more is sent before the answer";
    ASSERT_TRUE(WaitUntil([this] { return !m_table->Asking(); }, 10000));
    for (int i = 0; i < 3; ++i)
        Tick();
    EXPECT_EQ(Count("friendships/add"), 3);
    EXPECT_EQ(Count("friendships/confirm"), 1);
    EXPECT_EQ(m_gui.WithId(CORE_MSG_AUTO_CONTACT_ADD),
              (QStringList{QStringLiteral("32/0/a@x.org"), QStringLiteral("32/0/b@x.org"),
                           QStringLiteral("32/0/c@x.org"), QStringLiteral("32/0/d@x.org")}));
    for (const QString& name : names + QStringList{QStringLiteral("d@x.org")})
        EXPECT_EQ(m_table->GetContactID(name), 0xb2ULL) << name.toStdString();
}

// Behind an addition whose answer is slow, a refusal, an invitation and the
// presence of an invited person who has since opened an account neither
// block the window thread nor overtake it: they leave in the order asked,
// one after the other's answer, and their answers reach the table. Each
// addition's answer takes three seconds: a call that waited for one would
// take them.
TEST_F(ContactTableTest, EveryBackendRequestWaitsItsTurnWithoutBlocking)
{
    Backend().Script("POST", "/api/friendships/add", Answer(200, "{}", C_TLoopbackBackend::eMode::Answer, 3000));
    m_table->Add(QStringLiteral("a@x.org"));
    QElapsedTimer took;
    took.start();
    m_table->Update();
    m_table->Refuse(QStringLiteral("asker@x.org"));
    m_table->AddInvite(QStringLiteral("new@x.org"), QStringLiteral("come"));
    m_table->SetContactStatus(0xb2, CONTACT_ONLINE);
    EXPECT_LT(took.elapsed(), 1500) << "a call waited for the slow answer";
    EXPECT_TRUE(m_table->Asking());
    // Two slow additions one after the other.
    EXPECT_TRUE(WaitUntil([this] { return !m_table->Asking(); }, 30000)) << "no answer from the backend";

    QList<QByteArray> asked;
    for (const auto& request : m_first->Requests())
        if (request.path.startsWith("/api/users/") || request.path.startsWith("/api/friendships/"))
            asked << request.path + ' ' + BodyOf(request).value(QStringLiteral("email")).toUtf8();
    EXPECT_EQ(asked, (QList<QByteArray>{"/api/users/exists a@x.org", "/api/friendships/add a@x.org",
                                        "/api/friendships/delete asker@x.org", "/api/friendships/add new@x.org",
                                        "/api/users/exists new@x.org"}));
    EXPECT_TRUE(m_table->Exists(QStringLiteral("a@x.org")));
    EXPECT_TRUE(m_table->Exists(QStringLiteral("new@x.org"))) << "the invited person became a contact";
    EXPECT_TRUE(m_gui.WithId(CORE_MSG_CONTACT_CHANGED).contains(QStringLiteral("41/0/new@x.org#|:|~Bob")));
}

// An answer that comes after a logout belongs to the account that left.
TEST_F(ContactTableTest, AnAnswerAfterTheResetIsDropped)
{
    m_table->Add(QStringLiteral("bob@x.org"));
    m_table->Update();
    ASSERT_TRUE(m_table->Asking());
    m_table->Reset();
    EXPECT_FALSE(m_table->Asking());
    // The transport is idle once the last answer was handed over.
    C_THttp* http = C_TVorlBE::getInstance()->GetHttp();
    ASSERT_TRUE(WaitUntil([this, http] { return Count("friendships/add") == 1 && !http->IsBusy(); }, 10000));
    EXPECT_FALSE(m_table->Exists(QStringLiteral("bob@x.org")));
    EXPECT_TRUE(m_gui.WithId(CORE_MSG_AUTO_CONTACT_ADD).isEmpty());
}

} // namespace
