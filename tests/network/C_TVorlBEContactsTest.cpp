/*
 * Checks the contact calls of the backend client from the HTTP answer through to the core's
 * contact table and the message sent to the GUI. The fixture hangs a contact manager on the core
 * for the length of a test, because a join hands its list over there. Joins and pictures return
 * their result directly; additions and confirmations answer later through a callback, so their
 * test has to wait for it before it looks at the outcome.
 */
#include "network/LoginFixture.h"

#include "contacts/C_TContactManager.h"
#include "global/ResultCodes.h"
#include "manager/C_TMain.h"
#include "support/LogCapture.h"

namespace {

// The backend's contact calls with the program's wiring: the contact list
// of a join reaches the core's contact table.
class ContactCallsTest : public LoginFixture
{
protected:
    void SetUp() override
    {
        LoginFixture::SetUp();
        // The base set-up may skip the test; in that case no manager is installed.
        if (IsSkipped())
            return;
        m_core->m_contactManager = new C_TContactManager;
    }
    void TearDown() override
    {
        // The manager goes before the base is torn down, and the pointer is cleared so that the
        // core is not left with the address of a deleted object.
        delete m_core->m_contactManager;
        m_core->m_contactManager = nullptr;
        LoginFixture::TearDown();
    }
    // The contacts are pasted in as raw JSON, so a test can pass an array or, to provoke the
    // error, an object.
    static QByteArray JoinAnswer(const QByteArray& contacts)
    {
        return R"({"contact_token":"ct","contact_cryptkey":"00112233445566778899aabbccddeeff",)"
               R"("contact_server":{"ip_address":"127.0.0.1","port":"5000"},"contacts":)"
               + contacts + "}";
    }
    C_TContactManager& Table() { return *m_core->m_contactManager; }
};

TEST_F(ContactCallsTest, AJoinLoadsTheContactListIntoTheTable)
{
    Script("POST", "users/joincontact", 200, JoinAnswer(R"([
        {"pending":"1","blacklist":"0","user":{"contact_room":"bob@x.org","contact_id":"1f","nickname":"Bob"}},
        {"pending":"0","blacklist":"0","user":{"contact_room":"","contact_id":"2","nickname":"Nobody"}},
        {"pending":"0","blacklist":"0","user":{"contact_room":"cid@x.org","contact_id":"c3","nickname":"Cid"}}])"));
    EXPECT_EQ(m_client->JoinContact(true), 0);
    EXPECT_EQ(LastBody("users/joincontact").value(QStringLiteral("crypt")), QStringLiteral("1"));
    EXPECT_EQ(m_client->m_contactToken, QStringLiteral("ct"));
    // The entry with an empty contact_room is dropped, which leaves two names of three.
    EXPECT_EQ(Table().GetcontactsName().size(), 2);
    // The text 1f is 1 * 16 + 15 = 31.
    EXPECT_EQ(Table().GetContactID(QStringLiteral("bob@x.org")), 31ULL) << "the id is hexadecimal";
    EXPECT_TRUE(Table().GetContact(QStringLiteral("bob@x.org")).pending);
    EXPECT_FALSE(Table().GetContact(QStringLiteral("cid@x.org")).pending);
    EXPECT_EQ(Table().GetContactNick(0xc3, true), QStringLiteral("Cid"));
    // One message covers the whole list; it is not sent once per contact.
    EXPECT_EQ(m_gui.WithId(CORE_MSG_CONTACTS_LOADED).size(), 1);
}

TEST_F(ContactCallsTest, AListThatIsNoArrayLoadsNothing)
{
    LogCapture log;
    Script("POST", "users/joincontact", 200, JoinAnswer(R"({"user":{"contact_room":"bob@x.org"}})"));
    // The join itself still succeeds: a bad list costs the contacts, not the join.
    EXPECT_EQ(m_client->JoinContact(false), 0);
    EXPECT_TRUE(log.Contains(QStringLiteral("C_TVorlBE::GetContactsList : invalid json array")));
    EXPECT_TRUE(Table().GetcontactsName().isEmpty());
    EXPECT_TRUE(m_gui.WithId(CORE_MSG_CONTACTS_LOADED).isEmpty());
}

// A friendship request first checks the account, then asks, without
// waiting; the confirmation flag travels as the words.
TEST_F(ContactCallsTest, AnAdditionChecksTheAccountFirst)
{
    struct S_TAnswer
    {
        bool came = false;
        int result = -1;
        QString nick, id;
    };
    // Builds a callback that writes into the given answer by reference. That answer must therefore
    // live until the callback has run.
    const auto answer = [](S_TAnswer& into) {
        return [&into](int result, const QString& nick, const QString& id) { into = {true, result, nick, id}; };
    };
    Script("POST", "users/exists", 200, R"({"meeting":{"owner_nickname":"Bob","owner_id":"1f"}})");
    Script("POST", "friendships/add", 200);
    for (const bool autoconfirm : {false, true}) {
        S_TAnswer added;
        m_client->AddContactThen(QStringLiteral("bob@x.org"), autoconfirm, answer(added));
        EXPECT_FALSE(added.came) << "never inside the call";
        // The answer is local to this round, so the round must not go on before the callback has
        // written to it.
        ASSERT_TRUE(WaitUntil([&added] { return added.came; }, 10000));
        EXPECT_EQ(added.result, 0);
        EXPECT_EQ(added.nick, QStringLiteral("Bob"));
        EXPECT_EQ(added.id, QStringLiteral("1f"));
        EXPECT_EQ(LastBody("friendships/add").value(QStringLiteral("autoconfirm")),
                  autoconfirm ? QStringLiteral("true") : QStringLiteral("false"));
        EXPECT_EQ(LastBody("friendships/add").value(QStringLiteral("email")), QStringLiteral("bob@x.org"));
    }
    Script("POST", "users/exists", 404);
    S_TAnswer confirmed;
    m_client->ConfirmContactThen(QStringLiteral("nobody@x.org"), answer(confirmed));
    ASSERT_TRUE(WaitUntil([&confirmed] { return confirmed.came; }, 10000));
    EXPECT_EQ(confirmed.result, 404) << "untranslated";
    EXPECT_EQ(Count("friendships/confirm"), 0);
    Script("POST", "users/exists", 200, R"({"meeting":{"owner_nickname":"Bob","owner_id":"1f"}})");
    Script("POST", "friendships/confirm", 500);
    // Without the reset, came would still be true from the 404 above and the wait would end at
    // once.
    confirmed = S_TAnswer();
    m_client->ConfirmContactThen(QStringLiteral("bob@x.org"), answer(confirmed));
    ASSERT_TRUE(WaitUntil([&confirmed] { return confirmed.came; }, 10000));
    // A failure of the second step is translated as a contact request, unlike that of the account
    // check, which is passed on as 404.
    EXPECT_EQ(confirmed.result, m_client->TranslateErrorCode(500, C_TVorlBE::ReqContact));
    EXPECT_FALSE(LastBody("friendships/confirm").contains(QStringLiteral("autoconfirm")));
}

// The pictures of a user come as raw bytes; an empty picture is none.
TEST_F(ContactCallsTest, UserPicturesAnswerTheirBytesOrNotFound)
{
    const struct
    {
        const char* name;
        int status;
        QByteArray body;
        int result;
    } cases[] = {
        {"a picture", 200, Png(), 0},
        {"an empty picture", 200, QByteArray(), 404},
        {"a refusal", 403, QByteArray(), 403},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The number 0xabc travels as sixteen hexadecimal digits, filled with zeros from the left.
        Script("POST", "users/webcam/0000000000000abc", test.status, test.body);
        Script("POST", "rooms/getuseravatar", test.status, test.body);
        // A start value that no answer contains shows whether a failed call left the caller's
        // bytes alone.
        QByteArray webcam("kept");
        QByteArray avatar("kept");
        EXPECT_EQ(m_client->GetUserWebcam(0xabc, webcam), test.result);
        EXPECT_EQ(m_client->GetUserAvatar(0xabc, QStringLiteral("r9"), avatar), test.result);
        EXPECT_EQ(webcam, test.result == 0 ? test.body : QByteArray("kept"));
        EXPECT_EQ(avatar, test.result == 0 ? test.body : QByteArray("kept"));
    }
    EXPECT_EQ(LastBody("rooms/getuseravatar").value(QStringLiteral("user_code")), QStringLiteral("0000000000000abc"));
    EXPECT_EQ(LastBody("rooms/getuseravatar").value(QStringLiteral("room_id")), QStringLiteral("r9"));
}

} // namespace
