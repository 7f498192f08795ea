// Joining by code as the user does it: signed in through the window, the code
// typed into the join panel goes through the real core's tick, the backend
// client and the program's room-server links to the loopback logical relay
// and media servers, and the window follows the join to the table page.
#include "global/CoreMessageIds.h"
#include "global/S_TMessage.h"
#include "gui/SignInFixture.h"
#include "manager/C_TRoom.h"
#include "manager/C_TRoomConnector.h"
#include "manager/C_TSaveManager.h"
#include "manager/JoinSessionFakes.h"
#include "network/I_TServersManager.h"
#include "support/C_TLoopbackJoinRoom.h"
#include "support/C_TLoopbackLogicalRelay.h"
#include "support/C_TLoopbackRoomServer.h"
#include "synch/C_TClientSynchItem.h"

#include <algorithm>
#include <vector>

namespace {

const QByteArray kCryptKey = "00112233445566778899aabbccddeeff";
constexpr unsigned long long kSession = 0x5E55;
constexpr unsigned long long kAnn = 0xA11CE;
// Ann's account as the backend knows it, without a contact room, so the tick
// has no contact server to reach.
const QByteArray kAnnAccount =
    R"({"user":{"id":"u-17","key":"00000000000a11ce","email":"ann@example.org","nickname":"Ann",)"
    R"("confirmed_at":"2025-01-01T00:00:00Z","auth_token":"tok-1"}})";

class JoinEndToEnd : public SignInTest
{
protected:
    void SetUp() override
    {
        SignInTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        I_TServersManager::Create();
        m_packages = RecordingPackages::Install();
        m_core->m_saveManager = new C_TSaveManager;
        m_core->m_room = new C_TRoom;
        C_TClientSynchItem::Create();

        ASSERT_TRUE(m_room.Start(kCryptKey, kSession, kAnn));
        SignIn();
    }

    void TearDown() override
    {
        if (I_TServersManager* servers = I_TServersManager::getInstance())
            servers->DisconnectAll();
        delete m_core->m_roomConnector;
        m_core->m_roomConnector = nullptr;
        I_TServersManager::Destroy();
        C_TClientSynchItem::Destroy();
        delete m_core->m_room;
        m_core->m_room = nullptr;
        m_room.Stop();
        delete m_core->m_saveManager;
        m_core->m_saveManager = nullptr;
        I_TPackageManager::Destroy();
        SignInTest::TearDown();
    }

    // Signed in by keyboard; from here the core ticks online, as the
    // program's update timer makes it.
    void SignIn()
    {
        ScriptAccount();
        Script("POST", "users/login", 200, kAnnAccount);
        TypeEmail(QStringLiteral("ann@example.org"));
        TypePasswordAndSignIn(QStringLiteral("secret1"));
        ASSERT_TRUE(Window().m_loggedIn);
        ASSERT_FALSE(Window().GetJoinPanel()->isHidden()) << "signed in, the join panel is offered";
        m_core->m_uiReady = true;
        m_core->m_online = true;
    }

    QByteArray JoinAnswer() const { return m_room.JoinAnswer(kCryptKey); }

    void TypeCodeAndJoin(const QString& code)
    {
        C_TJoinPanel& join = *Window().GetJoinPanel();
        QTest::keyClicks(join.CodeEdit(), code);
        QTest::mouseClick(join.ui.m_joinBtn, Qt::LeftButton);
    }

    // Ticks the core, as the program's update timer does, until the condition
    // holds (bounded in wall time).
    bool TickUntil(const std::function<bool()>& condition, int boundMs = 10000)
    {
        return WaitUntil(
            [&] {
                m_core->Update();
                return condition();
            },
            boundMs);
    }

    RecordingPackages* m_packages = nullptr;
    C_TLoopbackJoinRoom m_room;
};

TEST_F(JoinEndToEnd, ATypedCodeLeadsThroughTheLoadingPageToTheTable)
{
    Script("POST", "rooms/sessioncodejoin", 200, JoinAnswer());
    SeamedWindow& window = Window();
    QList<int> percents;
    QList<int> pagesWhileLoading;
    QObject::connect(&window, &Vorlequin::MessageFromCoreSignal, &window, [&](int id, qint64 value) {
        if (id == CORE_MSG_JOIN_PROGRESS) {
            percents << static_cast<int>(value);
            pagesWhileLoading << ShownPage();
        }
    });
    TypeCodeAndJoin(QStringLiteral(" C0DE"));
    EXPECT_EQ(ShownPage(), Vorlequin::PAGE_LOADING);

    // The package is in place once it is loaded: the table starts when the
    // servers have described it.
    ASSERT_TRUE(TickUntil([&] {
        if (RecordingPackage* package = m_packages->Current())
            package->m_itemsLocked = true;
        return window.m_inMeeting && ShownPage() == Vorlequin::PAGE_TABLE;
    })) << "page "
        << ShownPage();

    const QList<C_TLoopbackBackend::S_TRequest> requests = m_backend->Requests();
    const auto join = std::find_if(requests.begin(), requests.end(), [](const C_TLoopbackBackend::S_TRequest& r) {
        return r.path == "/api/rooms/sessioncodejoin";
    });
    ASSERT_NE(join, requests.end());
    EXPECT_TRUE(join->body.contains("\"c0de\"")) << "the code as the window hands it on: trimmed, lower case";
    EXPECT_EQ(m_packages->m_loads, QStringList{QStringLiteral("pk-s")});
    EXPECT_EQ(m_packages->Current()->m_bridge.m_calls, QStringList{QStringLiteral("start")});
    ASSERT_FALSE(percents.isEmpty());
    EXPECT_TRUE(std::all_of(pagesWhileLoading.begin(), pagesWhileLoading.end(),
                            [](int page) { return page == Vorlequin::PAGE_LOADING; }));
    // Every step of the bar is shown once at least. A slow machine may show
    // a few of them twice: the progress lets events run between its steps,
    // and a step reached meanwhile starts again from the last one stored.
    QStringList shown;
    for (int percent : percents)
        shown << QString::number(percent);
    for (int percent = 0; percent < 100; ++percent)
        EXPECT_TRUE(percents.contains(percent)) << percent << " in " << shown.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(percents.first(), 0);
    EXPECT_GE(percents.last(), 99);
    EXPECT_TRUE(window.GetJoinPanel()->isHidden());
    EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join(QLatin1Char('|')).toStdString();
}

// A join the backend or the package refuses shows its box, leaves nothing
// half-entered, and gives the join panel back for another code.
TEST_F(JoinEndToEnd, ARefusedCodeShowsItsBoxAndGivesTheJoinPanelBack)
{
    const struct
    {
        const char* name;
        int status;
        const char* refusedPackage;
        const char* missingPackage;
        const char* text;
    } cases[] = {
        {"no such code", 404, "", "", "Aucune salle ne porte ce code."},
        {"the room's package cannot start", 200, "pk-s", "",
         "La mise à jour de la salle a échouée. Veuillez réesayer plus tard."},
        // One box that names the fault, before any script is asked to start.
        {"the room's package is missing", 200, "", "pk-s",
         "Le package de cette salle est introuvable sur cet ordinateur."},
    };
    SeamedWindow& window = Window();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Script("POST", "rooms/sessioncodejoin", c.status, c.status == 200 ? JoinAnswer() : QByteArray("{}"));
        m_packages->m_refuse = QString::fromLatin1(c.refusedPackage);
        m_packages->m_missing = QString::fromLatin1(c.missingPackage);
        m_packages->m_loads.clear();
        window.GetJoinPanel()->CodeEdit()->clear();
        TypeCodeAndJoin(QStringLiteral("C0DE"));
        ASSERT_TRUE(TickUntil([] { return !Boxes().isEmpty(); }));

        EXPECT_EQ(BoxTexts(), QStringList{QString::fromUtf8(c.text)});
        EXPECT_FALSE(window.m_inMeeting);
        EXPECT_FALSE(m_core->IsInAMeeting());
        EXPECT_EQ(ShownPage(), Vorlequin::PAGE_TABLE);
        EXPECT_FALSE(window.GetJoinPanel()->isHidden());
        EXPECT_EQ(m_room.relay->Received(MSG_SERVER_ASK_CONNECT), 0);
        if (*c.missingPackage != '\0') {
            EXPECT_FALSE(m_packages->m_loads.contains(QStringLiteral("pk-s")));
        }
        CloseBoxes();
    }
}

} // namespace
