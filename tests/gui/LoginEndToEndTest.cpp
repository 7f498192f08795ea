// Signing in and making an account as the user does it: typed into the
// window, through the real core, login manager and backend client, against
// the loopback HTTPS backend.
#include "global/CoreMessageIds.h"
#include "gui/SignInFixture.h"
#include "support/LogCapture.h"
#include "support/TestClock.h"
#include "utils/C_TDatetime.h"

#include <QTimer>

#include <algorithm>

namespace {

using LoginEndToEnd = SignInTest;

// Follows a sign-in through its two steps: the address is checked at the backend, then the
// password is sent. The window must end signed in, with its form unlocked and the account's
// details in the settings.
TEST_F(LoginEndToEnd, AGoodLoginShowsRisingProgressThenTheTablePageSignedIn)
{
    // Started before anything is typed, so that the check at the end covers the whole sign-in.
    LogCapture log;
    ScriptAccount();
    Script("POST", "users/login", 200, kLoginAnswer);
    SeamedWindow& window = Window();
    TypeEmail(QStringLiteral("ann@example.org"));
    ASSERT_FALSE(window.GetLoginPanel()->IsEmailOnly()) << "the account exists: the password step";
    EXPECT_TRUE(LastBody("users/exists").contains("ann@example.org"));

    QList<int> percents;
    // Connected before the sign-in, because the progress messages arrive while the call below is
    // still running.
    QObject::connect(&window, &Vorlequin::MessageFromCoreSignal, &window, [&](int id, qint64 value) {
        if (id == CORE_MSG_JOIN_PROGRESS) {
            percents << static_cast<int>(value);
            EXPECT_EQ(ShownPage(), Vorlequin::PAGE_LOADING);
        }
    });
    TypePasswordAndSignIn(QStringLiteral("secret1"));

    ASSERT_FALSE(percents.isEmpty());
    // Equal neighbours pass this check, so a percentage may be shown twice but may never fall.
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.last(), 100);
    EXPECT_TRUE(window.m_loggedIn);
    EXPECT_EQ(ShownPage(), Vorlequin::PAGE_TABLE);
    // Clicking the sign-in locked these two; the result has to unlock them for a later sign-in.
    EXPECT_TRUE(window.GetLoginPanel()->ui.m_accountLogin->isEnabled());
    EXPECT_TRUE(window.GetLoginPanel()->ui.m_mdp->isEnabled());
    EXPECT_EQ(window.GetSettingsPanel()->ui.m_company->text(), QStringLiteral("Acme"));
    const QByteArray login = LastBody("users/login");
    EXPECT_TRUE(login.contains("ann@example.org")) << login.toStdString();
    EXPECT_TRUE(login.contains("secret1"));
    EXPECT_FALSE(log.Contains(QStringLiteral("secret1"))) << "the password is never logged";
}

TEST_F(LoginEndToEnd, AnAddressWithoutAtIsRefusedWithoutAskingTheBackend)
{
    ScriptAccount();
    SeamedWindow& window = Window();
    TypeEmail(QStringLiteral("ann.example.org"));
    // The backend is ready to answer, so a count of zero shows that the window stopped the address
    // itself.
    EXPECT_EQ(Count("users/exists"), 0);
    EXPECT_TRUE(window.GetLoginPanel()->IsEmailOnly());
    EXPECT_FALSE(window.GetLoginPanel()->ui.m_errorLogin->isHidden());
    EXPECT_EQ(window.GetLoginPanel()->ui.m_errorLogin->text(), QStringLiteral("Votre email est invalide"));
}

TEST_F(LoginEndToEnd, ABadPasswordShowsTheAuthenticationError)
{
    ScriptAccount();
    Script("POST", "users/login", 401);
    SeamedWindow& window = Window();
    TypeEmail(QStringLiteral("ann@example.org"));
    TypePasswordAndSignIn(QStringLiteral("wrong-password"));
    EXPECT_EQ(Count("users/login"), 1) << "a refused password is sent once";
    EXPECT_FALSE(window.m_loggedIn);
    // Only the start of the text is compared, which leaves the rest of the message free.
    EXPECT_TRUE(
        window.GetLoginPanel()->ui.m_errorLogin->text().startsWith(QStringLiteral("Erreur d'authentification")));
    EXPECT_FALSE(window.GetLoginPanel()->ui.m_errorLogin->isHidden());
    EXPECT_FALSE(window.GetLoginPanel()->isHidden()) << "the sign-in is offered again";
}

// While the backend is in maintenance, a page asked for is remembered but not shown. The last one
// asked for wins: the create-room page appears at the end, not the table page requested first.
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
    // Ending the maintenance is what lets the remembered page through; nothing asks for it again.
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
    // Checks the state common to these failures, then undoes it. The 503 case would otherwise
    // leave maintenance on for the next one, and an error label still showing could pass for a new
    // error.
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
        // The body is valid JSON that says nothing about the address, so the status or the broken
        // transfer alone decides the case.
        Script("POST", "users/exists", c.status, R"({"x":1})", c.mode);
        TypeEmail(QStringLiteral("ann@example.org"));
        expectLoginPanelKept();
    }
    {
        // A backend that never answers: its time-out passes on the test clock
        // once the request is in.
        SCOPED_TRACE("silent until the time-out");
        Script("POST", "users/exists", 200, "{}", C_TLoopbackBackend::eMode::Silent);
        // Taken before the address is typed, so that the timer can tell when this very request has
        // reached the backend.
        const int before = Count("users/exists");
        TestClock clock(C_TDatetime::currentTimestamp());
        QTimer expire;
        // The timer fires inside the event loop that runs while the address step waits. It leaves
        // the clock alone until the request is in; moving it earlier could use up the time-out
        // before there is a request to expire.
        QObject::connect(&expire, &QTimer::timeout, [&] {
            if (Count("users/exists") > before)
                clock.Advance(C_THttp::HTTP_DEFAULT_TIMEOUT + 1);
        });
        expire.start(20);
        TypeEmail(QStringLiteral("ann@example.org"));
        expectLoginPanelKept();
    }
    SCOPED_TRACE("connection refused");
    // Points the client at a local port where no server is expected, so the connection itself
    // fails. This comes last, because requests no longer reach the scripted backend afterwards.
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
    // The address step has already succeeded, so the connection that breaks in the middle of its
    // answer is the login's own.
    Script("POST", "users/login", 200, "", C_TLoopbackBackend::eMode::CloseMidAnswer);
    TypePasswordAndSignIn(QStringLiteral("secret1"));
    EXPECT_FALSE(window.m_loggedIn);
    EXPECT_FALSE(window.GetLoginPanel()->ui.m_errorLogin->isHidden());
    EXPECT_FALSE(window.GetLoginPanel()->ui.m_errorLogin->text().isEmpty());
}

// An address the backend does not know leads to the creation form, already filled in from that
// address. The account is then made and signed in without the password being typed a second time
// for the login.
TEST_F(LoginEndToEnd, AnUnknownAddressMakesAnAccountAndSignsInWithIt)
{
    LogCapture log;
    ScriptAccount();
    // Takes the place of the scripted account's answer to this path, so that the address counts as
    // unknown.
    Script("POST", "users/exists", 404);
    Script("POST", "users", 201, R"({"user":{"id":"u-2","key":"1f","auth_token":"tok-new"}})");
    Script("POST", "users/login", 200, kLoginAnswer);
    SeamedWindow& window = Window();
    window.AdjustCenterPanel(1000, 600);
    TypeEmail(QStringLiteral("jean.dupont@example.org"));
    C_TCreateAccountPanel& create = *window.GetCreateAccountPanel();
    EXPECT_TRUE(window.GetLoginPanel()->isHidden());
    ASSERT_FALSE(create.isHidden());
    EXPECT_EQ(create.ui.m_email->text(), QStringLiteral("jean.dupont@example.org"));
    // The suggested nickname comes from the part before the "@": its dot becomes a blank and each
    // word gets a capital.
    EXPECT_EQ(create.ui.m_pseudo->text(), QStringLiteral("Jean Dupont"));
    // The form stands in the middle of the centre, its top in view.
    EXPECT_NEAR(create.x() + create.width() / 2, 500, 3);
    EXPECT_GE(create.y(), 0);

    emit create.ui.label_cgu->linkActivated(QStringLiteral("#"));
    create.ui.m_acceptTOS->click();
    QTest::keyClicks(create.ui.m_mdp, QStringLiteral("abcd1234"));
    QTest::keyClicks(create.ui.m_confirm, QStringLiteral("abcd1234"));
    QTest::mouseClick(create.ui.m_accountOK, Qt::LeftButton);
    m_core->ManageUIActions(); // the creation, whose success queues the sign-in
    // The address check has also gone to a path that begins with "users", so this count of one is
    // for the creation path alone.
    EXPECT_EQ(Count("users"), 1);
    EXPECT_TRUE(LastBody("users").contains("jean.dupont@example.org"));
    m_core->ManageUIActions(); // the sign-in with the new account
    EXPECT_EQ(Count("users/login"), 1);
    EXPECT_TRUE(LastBody("users/login").contains("abcd1234"));
    EXPECT_TRUE(window.m_loggedIn);
    EXPECT_EQ(ShownPage(), Vorlequin::PAGE_TABLE);
    EXPECT_FALSE(log.Contains(QStringLiteral("abcd1234"))) << "the password is never logged";
}

// The refusal arrives as a 422 with the reason in its body. The form must stay usable, with an
// error showing and its button enabled, so that the user can correct the entry and try again.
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
    // Return in the last field submits the form just as the create button does.
    QTest::keyClick(create.ui.m_confirm, Qt::Key_Return);
    m_core->ManageUIActions();
    EXPECT_FALSE(window.m_loggedIn);
    EXPECT_FALSE(create.ui.m_errorCreate->isHidden());
    EXPECT_FALSE(create.ui.m_errorCreate->text().isEmpty());
    EXPECT_TRUE(create.ui.m_accountOK->isEnabled());
}

// The demo room's entry reaches the backend's log; another room's does not.
TEST_F(LoginEndToEnd, EnteringTheDemoRoomIsLoggedAtTheBackend)
{
    SeamedWindow& window = Window();
    // Counts the log requests that hold both the room's code and the word for entering; other log
    // entries the window may send are passed over.
    const auto demoLogs = [this] {
        int count = 0;
        for (const auto& request : m_backend->Requests())
            count += request.path == "/api/logs" && request.body.contains("DEMO_ROOM") && request.body.contains("ENTER")
                         ? 1
                         : 0;
        return count;
    };
    for (const char* code : {"salon1", "demo_room"}) {
        // The code is set before entering, and each room is left again before the next one is
        // entered.
        window.m_meetingCode = QLatin1String(code);
        window.EnterTheMeeting();
        window.LeaveTheMeeting();
    }
    // The other room came first: its entry, had it been logged, would be there too.
    EXPECT_TRUE(QTest::qWaitFor([&] { return demoLogs() > 0; }, 10000)) << "the demo room's entry";
    EXPECT_EQ(demoLogs(), 1) << "once, for the demo room only";
}

} // namespace
