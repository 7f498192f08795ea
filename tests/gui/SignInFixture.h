/*
 * Signs a user in through the real panels while a local HTTPS server plays the backend. SetUp
 * creates certificates, network state, server and managers in that order, because each step uses
 * what the earlier ones prepared, then opens the login panel at its e-mail step. A test scripts
 * its answers, types through the helpers and examines the requests the server recorded. TearDown
 * destroys the managers before the server and restores the process-wide settings for the next
 * test.
 */
#pragma once

// The window on the real core, login manager and backend client, against the
// loopback HTTPS backend: what the user types goes the whole way, and each
// test scripts the backend's answers.
#include "gui/C_TCreateAccountPanel.h"
#include "gui/C_TJoinPanel.h"
#include "gui/C_TLoginPanel.h"
#include "gui/C_TSettingsPanel.h"
#include "gui/CoreMessageFixture.h"
#include "network/C_TBESwitch.h"
#include "network/C_THttp.h"
#include "network/C_TKessaCache.h"
#include "network/C_TLoginManager.h"
#include "network/C_TNetworkManager.h"
#include "network/C_TNetworkState.h"
#include "network/C_TVorlBE.h"
#include "support/C_TLoopbackBackend.h"
#include "support/C_TPingServers.h"

#include <QSslConfiguration>
#include <QTest>

// The account that ScriptAccount serves for users/readaccount. The adjacent raw strings join into
// one JSON object.
inline const QByteArray kLoginAnswer =
    R"({"user":{"id":"u-17","key":"00000000000000ab","email":"ann@example.org","nickname":"Ann","firstname":"Ann",)"
    R"("lastname":"Lee","society":"Acme","phone":"0102030405","contact_room":"cr-1",)"
    R"("confirmed_at":"2025-01-01T00:00:00Z","auth_token":"tok-1"}})";
inline const QByteArray kCatalog = R"({"catalog":{"packages":[{"id":"1","package_key":"pk","name":"Board"}]}})";

class SignInTest : public CoreMessageTest
{
protected:
    void SetUp() override
    {
        CoreMessageTest::SetUp();
        QString reason;
        // The skip returns before m_backend exists, which is how TearDown knows that the managers
        // were not created.
        if (!m_certificates.Make(m_certFolder.Path(), &reason))
            GTEST_SKIP() << reason.toStdString();
        C_TNetworkManager::SetBackendHooks({});
        // Reports one fixed interface, so the result does not depend on the machine's real
        // network.
        C_TNetworkManager::SetConfigurationSource([] {
            return QList<C_TNetworkManager::S_TNetworkConf>{{QStringLiteral("eth0"), true}};
        });
        m_checker = std::make_unique<C_TNetworkManager>();
        m_checker->ResetOK();
        // The core borrows this pointer; m_checker keeps ownership, and TearDown clears the core's
        // copy before releasing it.
        m_core->m_networkManager = m_checker.get();
        // Owned through the core's raw pointer and deleted by hand in TearDown.
        m_core->m_networkState = new C_TNetworkState;
        C_TBESwitch::ResetToDefaults();
        C_THttp::ResetFirstRequest();
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        // Adds the test authority to the default ones so that the loopback server's certificate is
        // accepted with verification still in place.
        tls.addCaCertificates({m_certificates.m_authority});
        C_TNetworkManager::SetSslConfiguration(tls);
        m_backend = std::make_unique<C_TLoopbackBackend>(m_certificates);
        ASSERT_TRUE(m_backend->Start());
        // The loopback server fills both host lists, so it has to be started before its address is
        // handed over.
        ASSERT_TRUE(C_TBESwitch::InitHosts({m_backend->Host()}, {m_backend->Host()}));
        C_TVorlBE::Create();
        C_TLoginManager::Create();
        C_TKessaCache::Create(m_cacheFolder.Path());
        // Scripted before StartConnect so that log posts already have an answer when the managers
        // begin to work.
        Script("POST", "logs", 200);
        m_core->m_adminGUI = m_window.get();
        // Nothing stored: the manager becomes its own callback and asks the form.
        C_TLoginManager::getInstance()->StartConnect(nullptr);
        Window().GetLoginPanel()->SetEmailOnly();
        Window().GetLoginPanel()->SetVisible(true);
    }

    void TearDown() override
    {
        if (m_backend != nullptr) {
            // Clients go first, and pending events are then delivered while the server still
            // exists. Releasing the server earlier would leave that last work without a peer.
            C_TLoginManager::Destroy();
            C_TKessaCache::Destroy();
            C_TVorlBE::Destroy();
            QCoreApplication::processEvents();
            m_backend.reset();
            C_TNetworkManager::SetSslConfiguration(QSslConfiguration::defaultConfiguration());
            C_TBESwitch::ResetToDefaults();
        }
        m_core->m_networkManager = nullptr;
        delete m_core->m_networkState;
        m_core->m_networkState = nullptr;
        m_checker.reset();
        C_TNetworkManager::SetConfigurationSource({});
        CoreMessageTest::TearDown();
    }

    // Paths are given without their prefix: "logs" is scripted as "/api/logs". By default the
    // answer is an empty JSON object sent normally; another mode replaces that behaviour.
    void Script(const QByteArray& method, const QByteArray& path, int status, const QByteArray& body = "{}",
                C_TLoopbackBackend::eMode mode = C_TLoopbackBackend::eMode::Answer)
    {
        C_TLoopbackBackend::S_TAnswer answer;
        answer.status = status;
        answer.body = body;
        answer.mode = mode;
        m_backend->Script(method, "/api/" + path, answer);
    }
    // Not part of SetUp: a test that signs in calls it first, or scripts these paths itself to try
    // other answers.
    void ScriptAccount()
    {
        Script("POST", "users/exists", 200, R"({"meeting_owner_nickname":"","meeting_owner_id":""})");
        Script("POST", "rooms/list", 200, R"({"rooms":[]})");
        Script("GET", "catalogs/VorlFree", 200, kCatalog);
        Script("GET", "users/readaccount", 200, kLoginAnswer);
    }
    int Count(const QByteArray& path) const { return m_backend->CountPath("/api/" + path); }
    // Later matches overwrite earlier ones, leaving the most recent body. The result is empty when
    // the path was not requested, so Count is what tells that from an empty body.
    QByteArray LastBody(const QByteArray& path) const
    {
        QByteArray body;
        for (const auto& request : m_backend->Requests())
            if (request.path == "/api/" + path)
                body = request.body;
        return body;
    }

    // Types the address and presses Return, as the user does in the e-mail step.
    void TypeEmail(const QString& address)
    {
        QLineEdit* email = Window().GetLoginPanel()->ui.m_email;
        email->clear();
        QTest::keyClicks(email, address);
        QTest::keyClick(email, Qt::Key_Return);
    }
    void TypePasswordAndSignIn(const QString& password)
    {
        // Refers to the panel's own widgets, so the typing and the click pass through their normal
        // signals.
        Ui::LoginPanel& login = Window().GetLoginPanel()->ui;
        login.m_mdp->clear();
        QTest::keyClicks(login.m_mdp, password);
        QTest::mouseClick(login.m_accountLogin, Qt::LeftButton);
        // The core's tick runs the queued action: the login runs to its end inside it.
        m_core->ManageUIActions();
    }

    // Members are destroyed in reverse order, so the folders outlive the certificates and the
    // server declared below them.
    TempFolder m_certFolder;
    TempFolder m_cacheFolder;
    C_TTestCertificates m_certificates;
    std::unique_ptr<C_TNetworkManager> m_checker;
    std::unique_ptr<C_TLoopbackBackend> m_backend;
};
