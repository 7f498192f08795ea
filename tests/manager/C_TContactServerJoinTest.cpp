/*
 * Drives the core's contact link through ticks on a test clock, against a scripted backend answer
 * and a loopback server. The fixture puts the core in a signed-in, online state; each tick then
 * moves the clock and runs the core's update, which asks the backend where to connect and opens
 * the link. The tests read the outcome from the core's join state, the messages the window got,
 * the backend's request count and the logins the server received.
 */
#include "contacts/C_TContactServer.h"
#include "global/CoreMessageIds.h"
#include "global/S_TMessage.h"
#include "network/LoginFixture.h"
#include "support/C_TLoopbackRoomServer.h"
#include "support/TestClock.h"
#include "utils/C_TDatetime.h"

#include <memory>

namespace {

// The loopback server and the backend's answer must carry this same key, or the server could not
// read the link's messages.
const QByteArray kContactKey = "0123456789abcdef0123456789abcdef";

// The signed-in user's contact server joined by the core's tick: the
// loopback backend names a loopback contact server, which the tick's link
// reaches on the contact cipher key with the contact token.
class ContactServerJoinTest : public LoginFixture
{
protected:
    void SetUp() override
    {
        LoginFixture::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it is
        // checked again here.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The server starts before the answer is scripted, because the answer contains its port.
        m_server = std::make_unique<C_TLoopbackRoomServer>(kContactKey);
        ASSERT_TRUE(m_server->Start());
        Script("POST", "users/joincontact", 200,
               R"({"contact_token":"ct-1","contact_cryptkey":")" + kContactKey
                   + R"(","contact_server":{"ip_address":"127.0.0.1","port":")" + QByteArray::number(m_server->Port())
                   + "\"}}");
        m_client->m_authToken = QStringLiteral("at-1");
        m_login->SetLogged(true);
        m_core->m_contactRoom = QStringLiteral("cr-1");
        m_clock = std::make_unique<TestClock>(C_TDatetime::currentTimestamp());
        m_core->SetupUI(&m_gui, nullptr, false, false, false);
        m_core->m_online = true;
    }

    void TearDown() override
    {
        // The contact link goes first, while the server and the clock it ran with still exist.
        C_TContactServer::DestroyAll();
        m_server.reset();
        m_clock.reset();
        m_login->SetLogged(false);
        LoginFixture::TearDown();
    }

    void Tick(unsigned long long ms = 30)
    {
        m_clock->Advance(ms);
        m_core->Update();
    }
    bool TickUntil(const std::function<bool()>& condition, unsigned long long ms = 30)
    {
        // The condition is read after a tick, so at least one tick runs, and the clock moves 30 ms
        // per poll however long the poll really takes.
        return WaitUntil([&] {
            Tick(ms);
            return condition();
        });
    }
    // Counts over the server's whole life, so a rejoin takes it from 1 to 2.
    int Logins() { return m_server->ReceivedIds().count(MSG_SERVER_ASK_CONNECT); }

    std::unique_ptr<C_TLoopbackRoomServer> m_server;
    std::unique_ptr<TestClock> m_clock;
};

TEST_F(ContactServerJoinTest, TheTickJoinsAndAfterALostLinkRejoinsTenStepsLater)
{
    ASSERT_TRUE(TickUntil([&] { return m_core->ContactServer().joined; }));
    EXPECT_EQ(m_gui.WithId(CORE_MSG_CONTACT_SERVER_STATE), QStringList{QStringLiteral("9/1/")});
    // The core can report the join before the server has read the login, hence the wait without
    // further ticks.
    ASSERT_TRUE(WaitUntil([&] { return Logins() == 1; }));
    EXPECT_EQ(m_server->LastToken(), QStringLiteral("ct-1"));
    EXPECT_EQ(m_server->ReadErrors(), 0) << "the link speaks the contact cipher";

    // The server drops the link: the window hears of it and the backend is
    // asked again at once, but the link waits ten one-second steps.
    m_gui.Clear();
    m_server->CloseClient();
    ASSERT_TRUE(TickUntil([&] { return !m_core->ContactServer().joined; }));
    EXPECT_EQ(m_gui.WithId(CORE_MSG_CONTACT_SERVER_STATE), QStringList{QStringLiteral("9/0/")});
    // At 30 ms a tick, one step of the delay spans over thirty ticks, so the value 10 is seen
    // before it drops.
    ASSERT_TRUE(TickUntil([&] { return m_core->ContactServer().joinDelay == 10; }));
    // One request for the first join and one right after the drop.
    const int asked = Count("users/joincontact");
    EXPECT_EQ(asked, 2);
    // Each tick passes a full second and so takes one step off the delay: 10 down to 0.
    for (int step = 0; step < 10; ++step)
        Tick(1001);
    // The tick that brings the delay to 0 does not join yet; that falls to a later one.
    EXPECT_EQ(m_core->ContactServer().joinDelay, 0);
    EXPECT_FALSE(m_core->ContactServer().joined);
    EXPECT_EQ(Logins(), 1);

    ASSERT_TRUE(TickUntil([&] { return m_core->ContactServer().joined; }));
    EXPECT_EQ(Count("users/joincontact"), asked + 1);
    EXPECT_TRUE(WaitUntil([&] { return Logins() == 2; }));
    EXPECT_EQ(m_gui.WithId(CORE_MSG_CONTACT_SERVER_STATE),
              (QStringList{QStringLiteral("9/0/"), QStringLiteral("9/1/")}));
}

TEST_F(ContactServerJoinTest, ARefusedConnectionCountsOneFailurePerTick)
{
    // Nobody listens where the backend points.
    Script("POST", "users/joincontact", 200,
           R"({"contact_token":"ct-1","contact_cryptkey":")" + kContactKey
               + R"(","contact_server":{"ip_address":"127.0.0.1","port":")"
               + QByteArray::number(C_TLoopbackRoomServer::RefusedPort()) + "\"}}");
    // The backend still answers 200 here, so the failure lies in the link alone.
    Tick();
    EXPECT_FALSE(m_core->ContactServer().joined);
    EXPECT_EQ(Count("users/joincontact"), 2) << "two attempts in the tick";
    EXPECT_EQ(m_core->ContactServer().joinAttempts, 1);
    // Shorter than the 10 steps set after a lost link.
    EXPECT_EQ(m_core->ContactServer().joinDelay, 5);
    // The state never left "not joined", so the window is told nothing.
    EXPECT_TRUE(m_gui.WithId(CORE_MSG_CONTACT_SERVER_STATE).isEmpty());
}

} // namespace
