// Signing in, making an account and joining by code as the user does it:
// typed into the window, through the real core, login manager and backend
// client, against the loopback HTTPS backend.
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

namespace {

const QByteArray kLoginAnswer =
    R"({"user":{"id":"u-17","key":"00000000000000ab","email":"ann@example.org","nickname":"Ann","firstname":"Ann",)"
    R"("lastname":"Lee","society":"Acme","phone":"0102030405","contact_room":"cr-1",)"
    R"("confirmed_at":"2025-01-01T00:00:00Z","auth_token":"tok-1"}})";
const QByteArray kCatalog = R"({"catalog":{"packages":[{"id":"1","package_key":"pk","name":"Board"}]}})";

class LoginEndToEnd : public CoreMessageTest
{
protected:
    void SetUp() override
    {
        CoreMessageTest::SetUp();
        QString reason;
        if (!m_certificates.Make(m_certFolder.Path(), &reason))
            GTEST_SKIP() << reason.toStdString();
        C_TNetworkManager::SetBackendHooks({});
        C_TNetworkManager::SetConfigurationSource([] {
            return QList<C_TNetworkManager::S_TNetworkConf>{{QStringLiteral("eth0"), true}};
        });
        m_checker = std::make_unique<C_TNetworkManager>();
        m_checker->ResetOK();
        m_core->m_networkManager = m_checker.get();
        m_core->m_networkState = new C_TNetworkState;
        C_TBESwitch::ResetToDefaults();
        C_THttp::ResetFirstRequest();
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates({m_certificates.m_authority});
        C_TNetworkManager::SetSslConfiguration(tls);
        m_backend = std::make_unique<C_TLoopbackBackend>(m_certificates);
        ASSERT_TRUE(m_backend->Start());
        ASSERT_TRUE(C_TBESwitch::InitHosts({m_backend->Host()}, {m_backend->Host()}));
        C_TVorlBE::Create();
        C_TLoginManager::Create();
        C_TKessaCache::Create(m_cacheFolder.Path());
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

    void Script(const QByteArray& method, const QByteArray& path, int status, const QByteArray& body = "{}",
                C_TLoopbackBackend::eMode mode = C_TLoopbackBackend::eMode::Answer)
    {
        C_TLoopbackBackend::S_TAnswer answer;
        answer.status = status;
        answer.body = body;
        answer.mode = mode;
        m_backend->Script(method, "/api/" + path, answer);
    }
    void ScriptAccount()
    {
        Script("POST", "users/exists", 200, R"({"meeting_owner_nickname":"","meeting_owner_id":""})");
        Script("POST", "rooms/list", 200, R"({"rooms":[]})");
        Script("GET", "catalogs/VorlFree", 200, kCatalog);
        Script("GET", "users/readaccount", 200, kLoginAnswer);
    }
    int Count(const QByteArray& path) const { return m_backend->CountPath("/api/" + path); }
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
        Ui::LoginPanel& login = Window().GetLoginPanel()->ui;
        login.m_mdp->clear();
        QTest::keyClicks(login.m_mdp, password);
        QTest::mouseClick(login.m_accountLogin, Qt::LeftButton);
        // The core's tick runs the queued action: the login runs to its end inside it.
        m_core->ManageUIActions();
    }

    TempFolder m_certFolder;
    TempFolder m_cacheFolder;
    C_TTestCertificates m_certificates;
    std::unique_ptr<C_TNetworkManager> m_checker;
    std::unique_ptr<C_TLoopbackBackend> m_backend;
};

TEST_F(LoginEndToEnd, AGoodLoginShowsRisingProgressThenTheTablePageSignedIn)
{
    ScriptAccount();
    Script("POST", "users/login", 200, kLoginAnswer);
    SeamedWindow& window = Window();
    TypeEmail(QStringLiteral("ann@example.org"));
    ASSERT_FALSE(window.GetLoginPanel()->IsEmailOnly()) << "the account exists: the password step";
    EXPECT_TRUE(LastBody("users/exists").contains("ann@example.org"));

    QList<int> percents;
    QObject::connect(&window, &Vorlequin::MessageFromCoreSignal, &window, [&](int id, qint64 value) {
        if (id == 44) {
            percents << static_cast<int>(value);
            EXPECT_EQ(ShownPage(), Vorlequin::PAGE_LOADING);
        }
    });
    TypePasswordAndSignIn(QStringLiteral("secret1"));

    ASSERT_FALSE(percents.isEmpty());
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.last(), 100);
    EXPECT_TRUE(window.m_loggedIn);
    EXPECT_EQ(ShownPage(), Vorlequin::PAGE_TABLE);
    EXPECT_TRUE(window.GetLoginPanel()->ui.m_accountLogin->isEnabled());
    EXPECT_TRUE(window.GetLoginPanel()->ui.m_mdp->isEnabled());
    EXPECT_EQ(window.GetSettingsPanel()->ui.m_company->text(), QStringLiteral("Acme"));
    const QByteArray login = LastBody("users/login");
    EXPECT_TRUE(login.contains("ann@example.org")) << login.toStdString();
    EXPECT_TRUE(login.contains("secret1"));
}

TEST_F(LoginEndToEnd, ABadPasswordShowsTheAuthenticationError)
{
    ScriptAccount();
    Script("POST", "users/login", 401);
    SeamedWindow& window = Window();
    TypeEmail(QStringLiteral("ann@example.org"));
    TypePasswordAndSignIn(QStringLiteral("wrong-password"));
    EXPECT_EQ(Count("users/login"), 2) << "refused twice";
    EXPECT_FALSE(window.m_loggedIn);
    EXPECT_TRUE(
        window.GetLoginPanel()->ui.m_errorLogin->text().startsWith(QStringLiteral("Erreur d'authentification")));
    EXPECT_FALSE(window.GetLoginPanel()->ui.m_errorLogin->isHidden());
}

TEST_F(LoginEndToEnd, MaintenanceHoldsItsPageUntilTheBackendIsBack)
{
    ScriptAccount();
    Script("POST", "users/login", 503);
    SeamedWindow& window = Window();
    window.SetPageToGo(Vorlequin::PAGE_TABLE);
    TypeEmail(QStringLiteral("ann@example.org"));
    TypePasswordAndSignIn(QStringLiteral("secret1"));
    EXPECT_TRUE(window.m_maintenance);
    EXPECT_EQ(ShownPage(), Vorlequin::PAGE_MAINTENANCE);
    window.SetPageToGo(Vorlequin::PAGE_CREATE_ROOM);
    EXPECT_EQ(ShownPage(), Vorlequin::PAGE_MAINTENANCE);
    m_core->SetMaintenanceMode(false);
    EXPECT_EQ(ShownPage(), Vorlequin::PAGE_CREATE_ROOM);
}

// A backend that cannot answer the e-mail step knows nothing about the
// address: the form stays with a connection error instead of offering to
// make an account that may well exist.
TEST_F(LoginEndToEnd, ABackendDownAtTheEmailStepKeepsTheLoginPanel)
{
    SeamedWindow& window = Window();
    const struct
    {
        const char* name;
        int status;
        C_TLoopbackBackend::eMode mode;
    } cases[] = {
        {"server error", 500, C_TLoopbackBackend::eMode::Answer},
        {"maintenance", 503, C_TLoopbackBackend::eMode::Answer},
        {"closing mid-answer", 200, C_TLoopbackBackend::eMode::CloseMidAnswer},
        {"garbage", 200, C_TLoopbackBackend::eMode::Garbage},
    };
    const auto expectLoginPanelKept = [&window, this] {
        EXPECT_TRUE(window.GetLoginPanel()->IsEmailOnly());
        EXPECT_FALSE(window.GetLoginPanel()->isHidden());
        EXPECT_TRUE(window.GetCreateAccountPanel()->isHidden());
        EXPECT_EQ(window.GetLoginPanel()->ui.m_errorLogin->text(),
                  QStringLiteral("Erreur durant la connexion .\nVeuillez réessayer plus tard."));
        EXPECT_FALSE(window.GetLoginPanel()->ui.m_errorLogin->isHidden());
        m_core->SetMaintenanceMode(false);
        window.GetLoginPanel()->ui.m_errorLogin->hide();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Script("POST", "users/exists", c.status, R"({"x":1})", c.mode);
        TypeEmail(QStringLiteral("ann@example.org"));
        expectLoginPanelKept();
    }
    SCOPED_TRACE("connection refused");
    ASSERT_TRUE(C_TBESwitch::InitHosts({QStringLiteral("127.0.0.1:1")}, {QStringLiteral("127.0.0.1:1")}));
    TypeEmail(QStringLiteral("ann@example.org"));
    expectLoginPanelKept();
}

TEST_F(LoginEndToEnd, ABackendDownAtLoginShowsTheAuthenticationError)
{
    ScriptAccount();
    SeamedWindow& window = Window();
    TypeEmail(QStringLiteral("ann@example.org"));
    ASSERT_FALSE(window.GetLoginPanel()->IsEmailOnly());
    Script("POST", "users/login", 200, "", C_TLoopbackBackend::eMode::CloseMidAnswer);
    TypePasswordAndSignIn(QStringLiteral("secret1"));
    EXPECT_FALSE(window.m_loggedIn);
    EXPECT_FALSE(window.GetLoginPanel()->ui.m_errorLogin->isHidden());
    EXPECT_FALSE(window.GetLoginPanel()->ui.m_errorLogin->text().isEmpty());
}

TEST_F(LoginEndToEnd, AnUnknownAddressMakesAnAccountAndSignsInWithIt)
{
    ScriptAccount();
    Script("POST", "users/exists", 404);
    Script("POST", "users", 201, R"({"user":{"id":"u-2","key":"1f","auth_token":"tok-new"}})");
    Script("POST", "users/login", 200, kLoginAnswer);
    SeamedWindow& window = Window();
    TypeEmail(QStringLiteral("jean.dupont@example.org"));
    C_TCreateAccountPanel& create = *window.GetCreateAccountPanel();
    EXPECT_TRUE(window.GetLoginPanel()->isHidden());
    ASSERT_FALSE(create.isHidden());
    EXPECT_EQ(create.ui.m_email->text(), QStringLiteral("jean.dupont@example.org"));
    EXPECT_EQ(create.ui.m_pseudo->text(), QStringLiteral("Jean Dupont"));

    emit create.ui.label_cgu->linkActivated(QStringLiteral("#"));
    create.ui.m_acceptTOS->click();
    QTest::keyClicks(create.ui.m_mdp, QStringLiteral("abcd1234"));
    QTest::keyClicks(create.ui.m_confirm, QStringLiteral("abcd1234"));
    QTest::mouseClick(create.ui.m_accountOK, Qt::LeftButton);
    m_core->ManageUIActions(); // the creation, whose success queues the sign-in
    EXPECT_EQ(Count("users"), 1);
    EXPECT_TRUE(LastBody("users").contains("jean.dupont@example.org"));
    m_core->ManageUIActions(); // the sign-in with the new account
    EXPECT_EQ(Count("users/login"), 1);
    EXPECT_TRUE(LastBody("users/login").contains("abcd1234"));
    EXPECT_TRUE(window.m_loggedIn);
    EXPECT_EQ(ShownPage(), Vorlequin::PAGE_TABLE);
}

TEST_F(LoginEndToEnd, ARefusedAccountShowsItsReason)
{
    Script("POST", "users/exists", 404);
    Script("POST", "users", 422, R"({"errors":{"email":["taken"]}})");
    SeamedWindow& window = Window();
    TypeEmail(QStringLiteral("ann@example.org"));
    C_TCreateAccountPanel& create = *window.GetCreateAccountPanel();
    emit create.ui.label_cgu->linkActivated(QStringLiteral("#"));
    create.ui.m_acceptTOS->click();
    QTest::keyClicks(create.ui.m_mdp, QStringLiteral("abcd1234"));
    QTest::keyClicks(create.ui.m_confirm, QStringLiteral("abcd1234"));
    QTest::keyClick(create.ui.m_confirm, Qt::Key_Return);
    m_core->ManageUIActions();
    EXPECT_FALSE(window.m_loggedIn);
    EXPECT_FALSE(create.ui.m_errorCreate->isHidden());
    EXPECT_FALSE(create.ui.m_errorCreate->text().isEmpty());
    EXPECT_TRUE(create.ui.m_accountOK->isEnabled());
}

} // namespace
