/*
 * Checks where a request to open a savefile or a link ends up, before and after a window is
 * registered. Without a window, Open leaves the path and the link's code in static targets; with
 * TheUI set, the window is told to open the savefile and the code reaches the core. The statics
 * outlive a test, so the fixture clears them before and after each one.
 */
#include "gui/MacVorlApplication.h"
#include "manager/C_TMain.h"
#include "manager/I_TAdminGUI.h"
#include "support/LogCapture.h"
#include "support/TempCore.h"
#include "support/TempFolder.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace {

class RecordingWindow : public I_TAdminGUI
{
public:
    using I_TAdminGUI::ReceiveCoreMessage;
    // The using-declaration above keeps the base's other overloads of this name visible, which the
    // override would otherwise hide.
    void ReceiveCoreMessage(int, long long, const QString&) override {}
    void ReceiveCoreMessageForceAsynch(int, long long, const QString&) override {}
    void UserOpenASavefile() override { ++m_opened; }
    int m_opened = 0;
};

class OpenRequestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_core = CreateTempCore(m_user, m_machine, m_savedMachine);
        // A fatal failure here skips the test's body, but TearDown still runs.
        ASSERT_NE(m_core, nullptr);
        MacVorlApplication::ArgToLoad().clear();
        MacVorlApplication::LinkFields() = {};
        MacVorlApplication::TheUI() = nullptr;
    }
    void TearDown() override
    {
        // m_window dies with the fixture, so the static pointer to it has to go first.
        MacVorlApplication::TheUI() = nullptr;
        MacVorlApplication::LinkFields() = {};
        MacVorlApplication::ArgToLoad().clear();
        // The two folders are members and outlive TearDown, so they still exist while the core is
        // destroyed.
        DestroyTempCore(m_savedMachine);
    }

    TempFolder m_user;
    TempFolder m_machine;
    QByteArray m_savedMachine;
    C_TMain* m_core = nullptr;
    RecordingWindow m_window;
};

TEST_F(OpenRequestTest, BeforeTheWindowRequestsOnlyFillTheTargets)
{
    LogCapture log;
    MacVorlApplication::Open(QStringLiteral("/tmp/a.vrso"), QUrl());
    MacVorlApplication::Open(QString(), QUrl(QStringLiteral("corvale://?code=12&auth_token=secret-token")));
    // The code 99 must not replace the 12 kept from the link before.
    MacVorlApplication::Open(QString(), QUrl(QStringLiteral("https://example.com/?code=99")));
    EXPECT_EQ(MacVorlApplication::ArgToLoad(), QStringLiteral("/tmp/a.vrso"));
    EXPECT_EQ(MacVorlApplication::LinkFields().code, QStringLiteral("12"));
    EXPECT_EQ(m_window.m_opened, 0);
    // isNull is stricter than isEmpty: an assigned empty text would fail here too.
    EXPECT_TRUE(m_core->m_codeToJoin.isNull()) << "handed over by the start-up";
    EXPECT_FALSE(log.Contains(QStringLiteral("UI ")));
}

TEST_F(OpenRequestTest, OnceTheWindowExistsRequestsReachTheCore)
{
    MacVorlApplication::TheUI() = &m_window;
    LogCapture log;
    MacVorlApplication::Open(QStringLiteral("/tmp/b.vrso"), QUrl());
    EXPECT_EQ(MacVorlApplication::ArgToLoad(), QStringLiteral("/tmp/b.vrso"));
    EXPECT_EQ(m_window.m_opened, 1);

    MacVorlApplication::Open(QString(), QUrl(QStringLiteral("corvale://?code=12&auth_token=secret-token-value")));
    EXPECT_EQ(m_core->m_codeToJoin, QStringLiteral("12"));
    EXPECT_TRUE(log.Contains(QStringLiteral("UI corvale://?code=12&auth_token=")));
    EXPECT_FALSE(log.Contains(QStringLiteral("secret-token-value"))) << "the token is masked in the log";

    // Another scheme changes nothing but is logged.
    MacVorlApplication::Open(QString(), QUrl(QStringLiteral("https://example.com/?code=99")));
    EXPECT_EQ(m_core->m_codeToJoin, QStringLiteral("12"));
    EXPECT_TRUE(log.Contains(QStringLiteral("UI https://example.com/?code=99")));
}

} // namespace
