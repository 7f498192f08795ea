#include "contacts/C_TContactServer.h"
#include "global/CoreMessageIds.h"
#include "manager/JoinSessionFakes.h"
#include "network/LoginFixture.h"
#include "support/LogCapture.h"
#include "support/TestClock.h"

namespace {

// The core's login edges and contact-server join against a loopback
// backend, on the test clock; the restart box is recorded.
class CoreLoginTest : public LoginFixture
{
protected:
    void SetUp() override
    {
        LoginFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        C_TMain::SetCriticalBox([this](const QString& title, const QString& text) { m_boxes << title + ": " + text; });
        m_client->m_authToken = QStringLiteral("at-1");
        m_core->m_contactRoom = QStringLiteral("cr-1");
    }

    void TearDown() override
    {
        C_TMain::SetCriticalBox({});
        C_TContactServer::DestroyAll();
        LoginFixture::TearDown();
    }

    TestClock m_clock;
    QStringList m_boxes;
};

TEST_F(CoreLoginTest, TheAccountsDeveloperModeIsAppliedAtLogin)
{
    struct S_TCase
    {
        const char* name;
        int accountMode;
        int setting18;
        int theme;
        int package;
        int after;
        bool restart;
    };
    const S_TCase cases[] = {
        {"granted", 2, 0, 0, 0, 2, false},
        {"refused with a custom package", 0, 1, 0, 1, 0, true},
        {"refused with a custom theme", 0, 1, 1, 0, 0, true},
        {"refused without customisation", 0, 1, 0, 0, 0, false},
        {"never on", 0, 0, 1, 1, 0, false},
    };
    for (const S_TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Script("GET", "users/readaccount", 200,
               LoginAnswer("at-1", ",\"dev_mode\":" + QByteArray::number(c.accountMode)));
        m_core->SetConf(C_TMain::DEV_MODE, c.setting18, false);
        m_core->SetConf(C_TMain::THEME_CUSTOM, c.theme, false);
        m_core->SetConf(C_TMain::PACKAGE_CUSTOM, c.package, false);
        m_core->m_loggedOut = true;
        m_core->m_endTableReason = C_TMain::ENDTABLE_DISCONNECT;
        m_boxes.clear();
        m_gui.Clear();

        m_core->LoginOK();

        EXPECT_EQ(m_core->GetConf(C_TMain::DEV_MODE), c.after);
        EXPECT_EQ(m_core->m_contactRoom, QStringLiteral("cr-1"));
        EXPECT_EQ(m_boxes.size(), c.restart ? 1 : 0);
        EXPECT_EQ(m_gui.WithId(CORE_MSG_END_APPLICATION),
                  c.restart ? QStringList{QStringLiteral("0/0/")} : QStringList());
        EXPECT_FALSE(m_core->m_loggedOut) << "a pending logout is dropped";
        EXPECT_EQ(m_core->m_endTableReason, C_TMain::ENDTABLE_NONE);
    }
}

TEST_F(CoreLoginTest, FailedContactJoinsAreCountedThrottledAndStopAfterTheThird)
{
    struct S_TCase
    {
        const char* name;
        int status;
        int delay;
        QStringList messages;
    };
    const S_TCase cases[] = {
        {"busy (203)", 504, 1000, {}},
        {"refused (205)", 506, 5, {QStringLiteral("9/3/")}},
        {"any other", 404, 5, {}},
    };
    for (const S_TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Script("POST", "users/joincontact", c.status, "{}");
        m_core->ContactServer() = C_TMain::S_TContactServerState();
        m_client->m_contactRoom = QStringLiteral("cr-1");
        m_gui.Clear();
        LogCapture log;
        const int before = Count("users/joincontact");
        m_core->JoinMyContactServer(false);
        EXPECT_EQ(Count("users/joincontact") - before, 2) << "a failed call tries once more at once";
        EXPECT_EQ(m_core->ContactServer().joinAttempts, 1);
        EXPECT_EQ(m_core->ContactServer().joinDelay, c.delay);
        EXPECT_EQ(m_gui.WithId(CORE_MSG_CONTACT_SERVER_STATE), c.messages);
        EXPECT_EQ(log.Count(QStringLiteral("C_TMain::JoinMyContactServer() Cannot join self contact room cr-1")), 1);
    }

    // The delay runs down one step per second, then the third failure is told.
    m_gui.Clear();
    m_core->ContactServer().joinDelay = 2;
    m_core->ContactServer().joinAttempts = 2;
    const int before = Count("users/joincontact");
    for (int i = 0; i < 3; ++i) {
        m_clock.Advance(1001);
        m_core->JoinMyContactServer(false);
    }
    EXPECT_EQ(m_core->ContactServer().joinDelay, 5) << "two steps waited, then a failure added 5";
    EXPECT_EQ(Count("users/joincontact") - before, 2);
    EXPECT_EQ(m_core->ContactServer().joinAttempts, 3);
    EXPECT_EQ(m_gui.WithId(CORE_MSG_CONTACT_SERVER_STATE), QStringList{QStringLiteral("9/2/")});

    m_core->ContactServer().joinDelay = 0;
    m_core->JoinMyContactServer(false);
    EXPECT_EQ(Count("users/joincontact") - before, 2) << "no attempt after three failures";
}

TEST_F(CoreLoginTest, UnpluggedTheContactServerCountsAsJoinedWithoutTraffic)
{
    m_core->m_boUnplugged = true;
    m_core->ContactServer().joinAttempts = 1;
    m_core->JoinMyContactServer(false);
    EXPECT_TRUE(m_core->ContactServer().joined);
    EXPECT_EQ(m_core->ContactServer().joinAttempts, 0);
    EXPECT_EQ(m_gui.WithId(CORE_MSG_CONTACT_SERVER_STATE), QStringList{QStringLiteral("9/0/")});
    EXPECT_EQ(Count("users/joincontact"), 0);
}

TEST_F(CoreLoginTest, AJoinAfterALostLinkWaitsTenSteps)
{
    Script(
        "POST", "users/joincontact", 200,
        R"({"contact_token":"ct-1","contact_cryptkey":"00","contact_server":{"ip_address":"127.0.0.1","port":"9"}})");
    m_core->ContactServer().rejoin = true;
    m_core->JoinMyContactServer(false);
    EXPECT_FALSE(m_core->ContactServer().rejoin);
    EXPECT_EQ(m_core->ContactServer().joinDelay, 10);
    EXPECT_EQ(C_TContactServer::m_myContactInstance, nullptr) << "the link is built after the delay";
}

TEST_F(CoreLoginTest, ALinksTokenIsTakenOnlyWhileNobodyIsSignedIn)
{
    m_client->m_authToken = QStringLiteral("at-2");
    m_login->SetLogged(true);
    LogCapture log;
    m_core->SetAuthToken(QStringLiteral("intruder-token"));
    EXPECT_EQ(m_client->m_authToken, QStringLiteral("at-2"));
    EXPECT_FALSE(log.Text().contains(QStringLiteral("intruder-token")));

    m_login->Logout();
    m_core->SetAuthToken(QStringLiteral("link-token"));
    EXPECT_EQ(m_client->m_authToken, QStringLiteral("link-token"));
}

} // namespace
