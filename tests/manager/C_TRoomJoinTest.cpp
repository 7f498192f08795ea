/*
 * Plays whole joins against a loopback backend whose answers are scripted per route, with
 * recorders in place of the room servers, the package manager and the interface. A join by room or
 * by code asks the backend for the session, checks the packages for updates, configures and
 * connects the servers, logs in and applies the room's configuration. The tests follow that path
 * through three traces: the progress steps, the interface messages written as id/first/second, and
 * the list of server calls. The later tests start from the core, which keeps pending requests and
 * turns them into joins when it is asked to check.
 */
#include "file/C_TRccManager.h"
#include "global/CoreMessageIds.h"
#include "manager/C_TPathManager.h"
#include "manager/C_TRoomConnector.h"
#include "manager/C_TSaveManager.h"
#include "manager/JoinSessionFakes.h"
#include "network/LoginFixture.h"
#include "network/s_TSessionServers.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>

namespace {

// The join answer of a session "sk-1" on servers 10.0.0.1 to 10.0.0.6 with
// the room configuration rConf.
QByteArray JoinAnswer(const QByteArray& rConf = "{}", const QByteArray& sessionKey = "sk-1",
                      const QByteArray& packageKey = "pk-s")
{
    // The backend sends the room's configuration as a JSON text.
    QByteArray quoted = rConf;
    // The configuration travels as a string inside the JSON answer, where a raw line break or a
    // bare quote would make the answer invalid. So {"a":1} becomes {\"a\":1}, and line breaks
    // become blanks.
    quoted.replace('\n', ' ').replace('"', "\\\"");
    return R"({"token":"st-1","cryptkey":"ck-1",
        "session":{"key":")"
           + sessionKey + R"(","code":"c-1","owner_id":"ab","package_key":")" + packageKey + R"("},
        "room":{"name":"Salon","kind":0,"r_conf":")"
           + quoted + R"("},
        "logical":{"ip_address":"10.0.0.1","port":"5000"},
        "audio":{"ip_address":"10.0.0.2","port":"5002"},
        "video":{"ip_address":"10.0.0.3","port":"5003"},
        "application":{"ip_address":"10.0.0.4","port":"5004"},
        "file":{"ip_address":"10.0.0.5","port":"5005"},
        "contact":{"ip_address":"10.0.0.6","port":"5006"}})";
}

// The backend client on a loopback backend, with recording room servers and
// package manager, a save manager and an answering password dialog.
class RoomJoinTest : public LoginFixture
{
protected:
    void SetUp() override
    {
        LoginFixture::SetUp();
        // A skip or a fatal failure returns from the base SetUp() only, so it has to be checked
        // here before its members are used.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_servers = RecordingServers::Install();
        m_packages = RecordingPackages::Install();
        m_core->m_saveManager = new C_TSaveManager;
        m_client->m_authToken = QStringLiteral("at-1");
        m_client->m_deviceOwnerKey = QStringLiteral("dev-9");
        // Stands in for the password dialog: it counts how often it is asked and answers with
        // whatever the test has typed, which is empty by default.
        C_TRoomConnector::SetPasswordPrompt([this] {
            ++m_prompts;
            return m_typedPassword;
        });
    }

    void TearDown() override
    {
        // The prompt is static and its lambda holds this fixture, so it must be gone before the
        // fixture is.
        C_TRoomConnector::SetPasswordPrompt({});
        // The core keeps the last join's connector until the next join or Shut.
        delete m_core->m_roomConnector;
        m_core->m_roomConnector = nullptr;
        delete m_core->m_saveManager;
        m_core->m_saveManager = nullptr;
        I_TPackageManager::Destroy();
        I_TServersManager::Destroy();
        LoginFixture::TearDown();
    }

    bool JoinRoom(const QString& id)
    {
        S_TRooms room;
        // Only the id is filled in. The room's other details, its package among them, come from
        // the scripted answer to rooms/get.
        room.m_id = id;
        m_connector.reset(C_TRoomConnector::ConnectByRoom(room, QString()));
        return m_connector->JoinTheRoom(QString());
    }

    RecordingServers* m_servers = nullptr;
    RecordingPackages* m_packages = nullptr;
    std::unique_ptr<C_TRoomConnector> m_connector;
    QString m_typedPassword;
    int m_prompts = 0;
};

TEST_F(RoomJoinTest, ARoomJoinOpensTheSessionAndAppliesTheRoomsConfiguration)
{
    // The room names pk-room while the join answer below names pk-s. The first is what the join
    // request must send, the second is what must be loaded.
    Script("POST", "rooms/get", 200, R"({"id":"42","name":"Salon","kind":0,"package_key":"pk-room"})");
    Script("POST", "rooms/join", 200, JoinAnswer(R"({"audio_min_bitrate":0,"audio_max_bitrate":0,"audio_bitrate":32,
                          "webcam_fps":0,"max_video_widget":0,"disable_vad":true})"));
    m_bw->ConfigureWebcamKbps(100, 200);

    ASSERT_TRUE(JoinRoom(QStringLiteral("42")));

    QList<int> steps;
    // A complete join reports the steps 0 to 44, each once and in order.
    for (int step = 0; step < 45; ++step)
        steps << step;
    EXPECT_EQ(Progress(), steps);
    const QStringList messages = m_gui.Messages();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.first(), QStringLiteral("17/5/"));
    EXPECT_EQ(messages.last(), QStringLiteral("13/0/"));
    EXPECT_EQ(LastBody("rooms/join").value(QStringLiteral("package_key")), QStringLiteral("pk-room"))
        << "the room's own package when none was given";
    EXPECT_EQ(Count("packages/corvale_Orbanique_MAC/upgrade/1.6.8.5680/5.2"), 1) << "an update check before the join";

    EXPECT_EQ(m_servers->m_calls.filter(QRegularExpression(QStringLiteral("^(configure|connect|login)"))),
              (QStringList{QStringLiteral("configure:0:10.0.0.1:5000"), QStringLiteral("configure:1:10.0.0.2:5002"),
                           QStringLiteral("configure:2:10.0.0.3:5003"), QStringLiteral("configure:4:10.0.0.5:5005"),
                           QStringLiteral("connect:0"), QStringLiteral("login:st-1")}));
    EXPECT_EQ(m_servers->m_sessionName, QStringLiteral("sk-1"));
    EXPECT_EQ(m_packages->m_loads, QStringList{QStringLiteral("pk-s")}) << "the join answer's package";
    EXPECT_TRUE(m_core->IsInAMeeting());
    EXPECT_TRUE(QDir(C_TPathManager::getInstance()->GetCacheForSessionPath() + QStringLiteral("sk-1/")).exists());
    // The link combines the device owner key set in SetUp() with the key of the session just
    // joined.
    EXPECT_EQ(m_core->GetJoinDeviceLink(), QStringLiteral("corvale://?deviceowner=dev-9&sessionkey=sk-1"));

    // Both limits came as 0, so the single rate of 32 serves as minimum and maximum alike.
    EXPECT_EQ(m_bw->m_min_audio_kbps, 32);
    EXPECT_EQ(m_bw->m_max_audio_kbps, 32);
    // Zeros in the configuration do not reach the settings: a frame rate of 0 ends as 30 and a
    // widget count of 0 as 4. The voice detection entry is inverted, since "disable" true has to
    // become "enable" 0.
    EXPECT_EQ(m_core->GetConf(C_TMain::WEBCAM_RENDERER_FPS), 30);
    EXPECT_EQ(m_core->GetConf(QStringLiteral("max_video_widget")), QStringLiteral("4"));
    EXPECT_EQ(m_core->GetConf(C_TMain::TCONF_ENABLE_VAD), 0);
    EXPECT_EQ(m_core->GetConf(QStringLiteral("ROTATE_WEBCAM_180")), QStringLiteral("false"));
}

TEST_F(RoomJoinTest, ARoomConfigurationWithoutAudioRatesLeavesThemAlone)
{
    Script("POST", "rooms/get", 200, R"({"id":"42","name":"Salon","kind":0})");
    Script("POST", "rooms/join", 200,
           JoinAnswer(R"({"audio_min_bitrate":0,"audio_max_bitrate":0,"audio_bitrate":0,"max_video_widget":6})"));
    // These limits are set before the join. The configuration has 0 for all three audio rates, so
    // 20 and 40 must survive it, whereas its widget count of 6 is taken as it stands.
    m_bw->ConfigureAudioKbps(20, 40);
    ASSERT_TRUE(JoinRoom(QStringLiteral("42")));
    EXPECT_EQ(m_bw->m_min_audio_kbps, 20);
    EXPECT_EQ(m_bw->m_max_audio_kbps, 40);
    EXPECT_EQ(m_core->GetConf(QStringLiteral("max_video_widget")), QStringLiteral("6"));
}

TEST_F(RoomJoinTest, ACodeForARoomWithAPasswordAsksForItAndJoinsWithIt)
{
    // The first answer, 405, is how the backend asks for a password; the second accepts the
    // request repeated with it.
    Backend().ScriptSequence("POST", "/api/rooms/sessioncodejoin", {Answer(405, "{}"), Answer(200, JoinAnswer())});
    m_typedPassword = QStringLiteral("pw-7");
    m_connector.reset(C_TRoomConnector::ConnectByCode(QStringLiteral("CODE-1")));
    ASSERT_TRUE(m_connector->JoinTheRoom(QString()));
    EXPECT_EQ(m_prompts, 1);
    const auto requests = RequestsTo("rooms/sessioncodejoin");
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(LastBody("rooms/sessioncodejoin").value(QStringLiteral("password")), QStringLiteral("pw-7"));
    // The 405 is only a step on the way, so the single end-of-join message is the successful one
    // with code 0.
    EXPECT_EQ(m_gui.WithId(CORE_MSG_JOIN_END), QStringList{QStringLiteral("13/0/")});
}

// Every failure is told the same way and leaves the meeting.
TEST_F(RoomJoinTest, FailuresAreReportedAndLeaveTheMeeting)
{
    // One row is one way to fail: the answer to the code join, whether the recorded servers accept
    // the connection and the login, and what must be seen afterwards.
    struct S_TCase
    {
        const char* name;
        QByteArray answer; // of the code join
        int status;
        bool connects;
        bool logsIn;
        int code;
        const char* logLine;
        bool serversReached;
    };
    // A 405 answered with an empty password ends as code 5 and a 504 as code 203, both before a
    // session exists. The last three rows get a good answer and fail later, all with code 1, so
    // the log line tells them apart. The key "../up" would lead out of the session cache folder
    // and must stop the join before the servers are contacted.
    const S_TCase cases[] = {
        {"an empty password", "{}", 405, true, true, 5, nullptr, false},
        {"the backend's refusal", "{}", 504, true, true, 203, nullptr, false},
        {"unreachable servers", JoinAnswer(), 200, false, true, 1,
         "Can't connect to Orbanique server, please check your internet access.", true},
        {"refused logins", JoinAnswer(), 200, true, false, 1, "C_TMain::LogToRoom() Connection refused", true},
        {"a session key that names no folder", JoinAnswer("{}", "../up"), 200, true, true, 1,
         "the session names no usable folder", false},
    };
    for (const S_TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Script("POST", "rooms/sessioncodejoin", c.status, c.answer);
        // The same fixture serves all rows, so the calls, the typed password and the messages of
        // the previous row are wiped first.
        m_servers->m_calls.clear();
        m_servers->m_connects = c.connects;
        m_servers->m_logsIn = c.logsIn;
        m_typedPassword.clear();
        m_gui.Clear();
        // A capture per row keeps a line logged by one row from satisfying the check of another.
        LogCapture log;
        m_connector.reset(C_TRoomConnector::ConnectByCode(QStringLiteral("CODE-1")));
        EXPECT_FALSE(m_connector->JoinTheRoom(QString()));
        EXPECT_EQ(m_connector->GetErrorCode(), c.code);
        const QStringList messages = m_gui.Messages();
        const int report = messages.indexOf(QStringLiteral("13/%1/").arg(c.code));
        // The message before the report is read next, so the report cannot be the first one.
        ASSERT_GE(report, 1) << messages.join(QLatin1Char(' ')).toStdString();
        // The report of the error sits between the same two messages whatever the cause, and the
        // next check makes sure it is told once.
        EXPECT_EQ(
            messages.mid(report - 1, 3),
            (QStringList{QStringLiteral("17/6/"), QStringLiteral("13/%1/").arg(c.code), QStringLiteral("16/0/")}));
        EXPECT_EQ(messages.filter(QRegularExpression(QStringLiteral("^13/"))).size(), 1);
        if (c.logLine != nullptr) {
            EXPECT_TRUE(log.Contains(QLatin1String(c.logLine))) << log.Text().toStdString();
        }
        // An attempt is recorded even when it fails, which is why the row with unreachable servers
        // counts as having reached them.
        EXPECT_EQ(m_servers->m_calls.filter(QStringLiteral("connect")).isEmpty(), !c.serversReached);
        EXPECT_FALSE(m_core->IsInAMeeting());
    }
}

// Code joins whose answers name the packages in turn; every update asked for
// is served or not.
class PackageChangeTest : public RoomJoinTest
{
protected:
    // Scripts both routes side by side: the n-th code join names the n-th package key, always for
    // session sk-1, and the update requests take their answers from the second list in turn.
    void Answers(const QList<QByteArray>& packageKeys, const QList<C_TLoopbackBackend::S_TAnswer>& updates)
    {
        QList<C_TLoopbackBackend::S_TAnswer> joins;
        for (const QByteArray& key : packageKeys)
            joins << Answer(200, JoinAnswer("{}", "sk-1", key));
        Backend().ScriptSequence("POST", "/api/rooms/sessioncodejoin", joins);
        Backend().ScriptSequence("POST", "/api/packages/getlastversion", updates);
    }
    // The package of each update request, in order.
    QStringList Asked() const
    {
        // Reads the key nested in each request body, package then package_key. A body without it
        // would show up as an empty entry rather than vanish.
        QStringList packages;
        for (const C_TLoopbackBackend::S_TRequest& request : RequestsTo("packages/getlastversion"))
            packages << QJsonDocument::fromJson(request.body)
                            .object()
                            .value(QStringLiteral("package"))
                            .toObject()
                            .value(QStringLiteral("package_key"))
                            .toString();
        return packages;
    }
    bool JoinByCode()
    {
        m_connector.reset(C_TRoomConnector::ConnectByCode(QStringLiteral("CODE-1")));
        return m_connector->JoinTheRoom(QString());
    }
    // A sound package file, as an update serves it: a damaged download
    // never takes a package's place.
    QByteArray NewPackage()
    {
        EXPECT_TRUE(m_work.Write("package/Board/version.info", "2.0.0\n"));
        // The paths in the list are relative to the list file itself, so the version file ends up
        // in the resource as QRCPackage/Board/version.info.
        EXPECT_TRUE(m_work.Write("package/list.qrc", "<RCC><qresource prefix=\"/QRCPackage\">"
                                                     "<file>Board/version.info</file></qresource></RCC>\n"));
        const QString out = m_work.File("package.dat");
        // The file is built with Qt's own rcc in binary form, so these tests need that tool in
        // Qt's folder of binaries. If the result cannot be opened, an empty array is returned.
        EXPECT_EQ(QProcess::execute(QLibraryInfo::location(QLibraryInfo::BinariesPath) + "/rcc",
                                    {"-binary", m_work.File("package/list.qrc"), "-o", out}),
                  0);
        QFile file(out);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void TearDown() override
    {
        // The installed updates stay mounted until unregistered.
        const QString folder = C_TPathManager::getInstance()->GetUserPath() + QStringLiteral("Packages/");
        for (const QString& name : QDir(folder).entryList({QStringLiteral("*.dat")}, QDir::Files))
            C_TRccManager::Unregister(folder + name);
        RoomJoinTest::TearDown();
    }

    TempFolder m_work;
};

// An update that changes the table's package key starts the join again from
// the beginning; the retry finds the new key settled and goes on with it.
TEST_F(PackageChangeTest, APackageChangedByItsUpdateIsJoinedAgainFromTheStart)
{
    // The first join names pk-a, whose update is served. Asking again then gives pk-b, so the join
    // starts over. The third answer repeats pk-b, the update asked for it is answered with 404,
    // and the join carries on with the package it has.
    Answers({"pk-a", "pk-b", "pk-b"}, {Answer(200, NewPackage()), Answer(404, "{}")});
    LogCapture log;
    ASSERT_TRUE(JoinByCode());
    // The main package is asked for once the table's package is current.
    EXPECT_EQ(Asked(), (QStringList{QStringLiteral("pk-a"), QStringLiteral("pk-b"), QStringLiteral("corvale_CUSTO")}));
    EXPECT_EQ(m_packages->m_loads, QStringList{QStringLiteral("pk-b")});
    EXPECT_EQ(m_gui.WithId(CORE_MSG_JOIN_END), QStringList{QStringLiteral("13/0/")});
    EXPECT_TRUE(log.Contains(QStringLiteral("Session has chaned, retry the process.")));
    // The first attempt gets as far as step 24 before the change is noticed, and the second runs
    // through all 45 steps.
    QList<int> steps;
    for (int step = 0; step < 25; ++step)
        steps << step;
    for (int step = 0; step < 45; ++step)
        steps << step;
    EXPECT_EQ(Progress(), steps) << "the retry starts again at 0";
    EXPECT_TRUE(m_core->IsInAMeeting());
}

TEST_F(PackageChangeTest, ASecondChangeOnTheRetryIsReported)
{
    // The first attempt goes from pk-a to pk-b and is restarted; the retry begins with pk-c and
    // finds pk-d after its update. One restart is allowed, so this second change ends the join
    // with code 215 instead of looping. No update is requested for pk-b or pk-d, as each of them
    // only reveals a change.
    Answers({"pk-a", "pk-b", "pk-c", "pk-d"}, {Answer(200, NewPackage())});
    EXPECT_FALSE(JoinByCode());
    EXPECT_EQ(m_connector->GetErrorCode(), 215);
    EXPECT_EQ(Asked(), (QStringList{QStringLiteral("pk-a"), QStringLiteral("pk-c")}));
    EXPECT_EQ(m_gui.WithId(CORE_MSG_JOIN_END), QStringList{QStringLiteral("13/215/")});
    const QStringList messages = m_gui.Messages();
    const int report = messages.indexOf(QStringLiteral("13/215/"));
    ASSERT_GE(report, 1);
    EXPECT_EQ(messages.mid(report - 1, 3),
              (QStringList{QStringLiteral("17/6/"), QStringLiteral("13/215/"), QStringLiteral("16/0/")}));
    EXPECT_TRUE(m_servers->m_calls.filter(QStringLiteral("connect")).isEmpty()) << "no server is reached";
    EXPECT_FALSE(m_core->IsInAMeeting());
}

// A meeting asked for with a package (a saved meeting reopened) is held in
// the first ordinary room the person owns. Without one the join ends at once
// with its own code, the copy of the save made for it leaves the list, and
// no room is joined.
TEST_F(RoomJoinTest, AMeetingWithoutAnOrdinaryRoomOfOnesOwnEndsItsJoinAndLetsTheSaveGo)
{
    // Only the three fields that decide whether a room can hold the meeting are filled in.
    const auto room = [](const char* id, int kind, bool owner) {
        S_TRooms made;
        made.m_id = QString::fromLatin1(id);
        made.m_kind = kind;
        made.m_owner = owner;
        return made;
    };
    struct S_TCase
    {
        const char* name;
        QList<S_TRooms> rooms;
        QString joined; // empty: none can hold it
    };
    // The second row has a room that fails on ownership and one that fails on kind, so both
    // conditions are needed. The third puts a permanent room first to show that it is passed over.
    // The successful row must stay last: its copy of the save is kept, and a row after it would
    // count three saves instead of two.
    const S_TCase cases[] = {
        {"no room at all", {}, QString()},
        {"an ordinary room of somebody else's and a permanent one of one's own",
         {room("7", ROOM_KIND_ORDINARY, false), room("8", ROOM_KIND_PERMANENT, true)},
         QString()},
        {"the first ordinary room of one's own",
         {room("8", ROOM_KIND_PERMANENT, true), room("9", ROOM_KIND_ORDINARY, true)},
         QStringLiteral("9")},
    };
    C_TSaveManager* saves = m_core->m_saveManager;
    ASSERT_TRUE(saves->CreateNewSave(QStringLiteral("Revue")));
    // The id of the original is remembered, because each row makes a copy of it and the original
    // must outlive them all.
    const unsigned long long saved = saves->GetCurrentSaveId();
    for (const S_TCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_gui.Clear();
        m_core->m_roomToJoin = S_TRooms();
        // The save opened for the meeting is a copy of it, current.
        saves->ContinueWithANewSave(saved);
        ASSERT_NE(saves->GetCurrentSaveId(), saved);
        // The original and the copy made for this row. It holds for the second and third rows only
        // because the row before has removed its own copy.
        ASSERT_EQ(saves->GetSaveCount(), 2);
        m_client->m_roomsList = c.rooms;

        // A true result means a room was found and noted as pending, not that it was joined.
        EXPECT_EQ(m_core->CreateAMeeting(QStringLiteral("Sample")), !c.joined.isEmpty());
        EXPECT_EQ(m_core->m_roomToJoin.m_id, c.joined);
        if (c.joined.isEmpty()) {
            EXPECT_EQ(m_gui.WithId(CORE_MSG_JOIN_END),
                      QStringList{QStringLiteral("13/%1/").arg(C_TMain::kJoinNoOwnRoom)});
            // An id of 0 stands for no current save: the copy was the current one and it is gone.
            EXPECT_EQ(saves->GetCurrentSaveId(), 0u);
            EXPECT_EQ(saves->GetSaveCount(), 1);
            EXPECT_NE(saves->FindSave(saved), nullptr) << "the save itself stays";
        } else {
            EXPECT_TRUE(m_gui.WithId(CORE_MSG_JOIN_END).isEmpty());
            EXPECT_EQ(m_core->m_roomToJoinPackage, QStringLiteral("Sample"));
            EXPECT_NE(saves->GetCurrentSaveId(), 0u) << "the room's table takes the save";
        }
    }
    EXPECT_EQ(Count("rooms/join"), 0) << "the join itself waits for the next check";
}

TEST_F(RoomJoinTest, AJoinCheckStartsTheRoomBeforeALinkAndForgetsBoth)
{
    Script("POST", "rooms/get", 200, R"({"id":"42","name":"Salon","kind":0})");
    // The join of the own room is refused, so that the check has to go on to the link, whose
    // answer below is good.
    Script("POST", "rooms/join", 404, "{}");
    Script("POST", "rooms/linkjoin", 200, JoinAnswer());
    S_TRooms own;
    // The room is owned and of kind 0, which makes it the one chosen to hold the private package.
    own.m_id = QStringLiteral("42");
    own.m_kind = 0;
    own.m_owner = true;
    m_client->m_roomsList = {own};
    m_core->SetPrivatePackage(QStringLiteral("Quiz"));
    m_core->SetLinkToJoin(QStringLiteral("https://l.example/abc"), QString());

    // The meeting in the own room fails: the link's join follows in the same pass.
    m_core->CheckRoomToJoin();
    EXPECT_EQ(Count("rooms/join"), 1);
    EXPECT_EQ(LastBody("rooms/join").value(QStringLiteral("package_key")), QStringLiteral("Quiz"));
    EXPECT_EQ(Count("rooms/linkjoin"), 1);
    // Two joins ended in one check: the refused room, whose 404 is reported as 202, and then the
    // link with 0.
    EXPECT_EQ(m_gui.WithId(CORE_MSG_JOIN_END), (QStringList{QStringLiteral("13/202/"), QStringLiteral("13/0/")}));
    EXPECT_TRUE(m_core->IsInAMeeting());
    // The requests are forgotten whether they worked or not, so the refused room is not tried
    // again at the next check.
    EXPECT_TRUE(m_core->m_linkToJoin.isEmpty());
    EXPECT_TRUE(m_core->m_roomToJoin.m_id.isEmpty());
    EXPECT_TRUE(m_core->m_packageToOpen.isEmpty());

    // In the meeting: a code waits, a link is dropped.
    m_core->m_codeToJoin = QStringLiteral("CODE-2");
    m_core->SetLinkToJoin(QStringLiteral("https://l.example/def"), QString());
    m_core->CheckRoomToJoin();
    EXPECT_EQ(m_core->m_codeToJoin, QStringLiteral("CODE-2"));
    EXPECT_TRUE(m_core->m_linkToJoin.isEmpty());
    EXPECT_EQ(Count("rooms/linkjoin"), 1);
}

} // namespace
