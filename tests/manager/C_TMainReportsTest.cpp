// The user's log report and the crash reports against a loopback backend:
// what reaches the backend is read back from the recorded upload (gzip and
// tar themselves unpack it), and the folder the client opens for the user is
// what the real xdg-open, in its generic mode, hands to a recording browser.

#include "global/CoreMessageIds.h"
#include "global/S_TSessionDescription.h"
#include "global/UIActionIds.h"
#include "manager/C_TRoom.h"
#include "network/LoginFixture.h"
#include "support/LogCapture.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/WaitUntil.h"
#include "utils/C_TLogFile.h"
#include "utils/MachineInfo.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace {

class CoreReportsTest : public LoginFixture
{
protected:
    // The system's name as archive names carry it: "Debian_GNU/Linux_12"
    // cannot be part of a file name as it stands.
    static QString OsInFileName() { return GetDeviceOSVersionString().replace(QLatin1Char('/'), QLatin1Char('_')); }

    void SetUp() override
    {
        LoginFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char* tool : {"xdg-open", "tar", "gzip"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                SKIP_OR_FAIL_WITHOUT_TOOL(std::string(tool) + " is not installed");
        m_log = dynamic_cast<C_TLogFile*>(GetLogInterface());
        ASSERT_NE(m_log, nullptr);
        m_savedSession = m_log->GetLogSessionId();
        m_userFolder = C_TPathManager::getInstance()->GetUserPath();
        m_log->SetPath(m_userFolder + "Log/");
        m_log->SetFlush(true);
        m_client->m_authToken = QStringLiteral("at-1");
        m_client->m_login = QStringLiteral("ann@example.org");
        m_core->SetConf(C_TMain::AUTHORIZE_SENDCRASH, 1, false);

        m_record = m_tools.File(QStringLiteral("opened.txt"));
        ASSERT_TRUE(m_tools.Write(QStringLiteral("browser.sh"),
                                  "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + m_record.toUtf8() + "\"\n"));
        QFile::setPermissions(m_tools.File(QStringLiteral("browser.sh")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        SaveAndSet("BROWSER", m_tools.File(QStringLiteral("browser.sh")).toUtf8());
        SaveAndSet("XDG_CURRENT_DESKTOP", "X-Generic");
        SaveAndSet("DISPLAY", QByteArray());
        SaveAndSet("WAYLAND_DISPLAY", QByteArray());
    }

    void TearDown() override
    {
        for (auto it = m_savedEnv.cbegin(); it != m_savedEnv.cend(); ++it) {
            if (it.value().isNull())
                qunsetenv(it.key().constData());
            else
                qputenv(it.key().constData(), it.value());
        }
        if (m_log != nullptr)
            m_log->SetLogSessionId(m_savedSession);
        LoginFixture::TearDown();
    }

    void SaveAndSet(const char* name, const QByteArray& value)
    {
        m_savedEnv.insert(name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    // What the opener was handed since the last call, once count openings
    // reached it: the opener runs detached.
    QStringList Opened(int count)
    {
        const QStringList lines = WaitForLines(m_record, count, 20000);
        QFile::remove(m_record);
        return lines;
    }

    QString SendlogFolder() const { return m_userFolder + "Log/sendlog/"; }
    QString CrashFolder() const { return m_userFolder + "Crash/"; }
    QStringList FilesIn(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    // The file of the last upload, written out under its own name.
    QString LastUpload()
    {
        const C_TStringHash<QString> body = LastBody("sendlog/");
        const QString path = m_tools.File(body.value(QStringLiteral("filename")));
        m_tools.Write(body.value(QStringLiteral("filename")),
                      QByteArray::fromBase64(body.value(QStringLiteral("file")).toLatin1()));
        return path;
    }
    static QByteArray Run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(10000) || process.exitCode() != 0)
            return {};
        return process.readAllStandardOutput();
    }

    // A crash report written secondsAgo seconds ago.
    void WriteReport(const QString& name, int secondsAgo, const QByteArray& text = "signal 11\n")
    {
        ASSERT_TRUE(QDir().mkpath(CrashFolder()));
        QFile file(CrashFolder() + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.write(text) == text.size() && file.flush());
        ASSERT_TRUE(
            file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime));
    }

    C_TLogFile* m_log = nullptr;
    int m_savedSession = 0;
    QString m_userFolder;
    TempFolder m_tools;
    QString m_record;
    QMap<QByteArray, QByteArray> m_savedEnv;
};

TEST_F(CoreReportsTest, TheUsersReportReachesTheBackendOrStaysForTheUser)
{
    ASSERT_TRUE(QDir().mkpath(SendlogFolder()));
    const QString kept = m_userFolder + "Log/" + "VorlNetwork.txt";
    QFile network(kept);
    ASSERT_TRUE(network.open(QIODevice::WriteOnly) && network.write("network statistics\n") > 0);
    network.close();
    const QRegularExpression name(QStringLiteral("^\\d{8}-\\d{6}-") + QRegularExpression::escape(OsInFileName())
                                  + QStringLiteral("-corvale-1\\.6\\.8\\.5680-manual-ann@example\\.org\\.txt\\.tla$"));
    struct S_TCase
    {
        const char* name;
        int status;
        const char* message;
        bool archiveKept;
    };
    const S_TCase cases[] = {
        {"backend up", 200, "22/1/", false},
        {"backend failing", 500, "22/0/", true},
    };
    for (const S_TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Script("POST", "sendlog/", c.status);
        Backend().ClearRequests();
        m_gui.Clear();
        ASSERT_TRUE(QFile(SendlogFolder() + "older.tla").open(QIODevice::WriteOnly));
        ASSERT_TRUE(QFile(SendlogFolder() + "notes.txt").open(QIODevice::WriteOnly));
        m_log->Log1(QStringLiteral("CoreReportsTest > before the report"), QStringLiteral("t#1"));

        m_core->SendLog(QStringLiteral("the board froze"), false);

        EXPECT_EQ(Count("sendlog/"), 1);
        const C_TStringHash<QString> body = LastBody("sendlog/");
        EXPECT_EQ(body.value(QStringLiteral("ftppath")), QStringLiteral("SentData/SendLog/prod/_TRANSIT_"));
        const QString uploaded = body.value(QStringLiteral("filename"));
        EXPECT_TRUE(name.match(uploaded).hasMatch()) << uploaded.toStdString();
        const QByteArray text = Run(QStringLiteral("gzip"), {QStringLiteral("-dc"), LastUpload()});
        const int log3 = text.indexOf("Log-3.txt");
        const int log0 = text.indexOf("Log-0.txt");
        EXPECT_TRUE(log3 >= 0 && log3 < text.indexOf("Log-2.txt") && text.indexOf("Log-1.txt") < log0)
            << text.constData();
        EXPECT_GT(text.lastIndexOf("before the report"), log0);
        EXPECT_GT(text.indexOf("network statistics"), text.lastIndexOf("before the report"));
        EXPECT_EQ(text.count("the board froze"), 4);

        EXPECT_EQ(m_gui.WithId(CORE_MSG_ERROR_REPORT), QStringList{QLatin1String(c.message)});
        const QStringList left = FilesIn(SendlogFolder());
        const QStringList expected = c.archiveKept ? QStringList{uploaded, QStringLiteral("notes.txt")}
                                                   : QStringList{QStringLiteral("notes.txt")};
        EXPECT_EQ(left, expected);
        EXPECT_EQ(Opened(c.archiveKept ? 1 : 0),
                  c.archiveKept ? QStringList{QUrl::fromLocalFile(SendlogFolder()).toString()} : QStringList());
        m_log->FlushOnce();
        m_log->Log1(QStringLiteral("CoreReportsTest > flushed"), QStringLiteral("t#1"));
        QFile freshFile(m_userFolder + "Log/Log-0.txt");
        const QByteArray fresh = freshFile.open(QIODevice::ReadOnly) ? freshFile.readAll() : QByteArray();
        EXPECT_TRUE(fresh.contains("Sending log - New Log") && !fresh.contains("before the report"))
            << fresh.constData();
        QFile::remove(SendlogFolder() + uploaded);
    }
}

TEST_F(CoreReportsTest, AutomaticReportsAndOfflineReportsStaySilent)
{
    Script("POST", "sendlog/", 200);
    struct S_TCase
    {
        const char* name;
        bool automatic;
        bool networkUp;
        int developer;
        int customPackage;
        int status;
        int uploads;
    };
    const S_TCase cases[] = {
        {"developer with a custom package", true, true, 1, 1, 200, 0},
        {"developer alone", true, true, 1, 0, 200, 1},
        {"custom package alone", true, true, 0, 1, 200, 1},
        {"failing backend", true, true, 0, 0, 500, 1},
        {"user's report offline", false, false, 0, 0, 200, 0},
        {"automatic offline", true, false, 0, 0, 200, 0},
    };
    for (const S_TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Script("POST", "sendlog/", c.status);
        Backend().ClearRequests();
        m_gui.Clear();
        m_core->SetConf(C_TMain::DEV_MODE, c.developer, false);
        m_core->SetConf(C_TMain::PACKAGE_CUSTOM, c.customPackage, false);
        m_core->m_networkManager = c.networkUp ? m_checker.get() : nullptr;

        m_core->SendLog(QStringLiteral("Automatic sendlog"), c.automatic);

        m_core->m_networkManager = m_checker.get();
        EXPECT_EQ(Count("sendlog/"), c.uploads);
        if (c.uploads > 0) {
            EXPECT_TRUE(LastBody("sendlog/").value(QStringLiteral("filename")).contains(QLatin1String("-auto-")));
        }
        EXPECT_TRUE(m_gui.WithId(CORE_MSG_ERROR_REPORT).isEmpty());
        EXPECT_TRUE(FilesIn(SendlogFolder()).isEmpty()) << FilesIn(SendlogFolder()).join(',').toStdString();
        EXPECT_TRUE(Opened(0).isEmpty());
    }
}

TEST_F(CoreReportsTest, ArchiveNamesAreFileNamesWhateverTheAccountHolds)
{
    Script("POST", "sendlog/", 500);
    const QString longName = QString(300, QLatin1Char('x')) + QStringLiteral("@example.org");
    for (const QString& email : {QStringLiteral("../../evil/ann@example.org"), QStringLiteral("a\nb\x01\\c:d"),
                                 longName, QString(200, QChar(0x00e9))}) {
        SCOPED_TRACE(email.left(40).toStdString());
        m_client->m_login = email;
        m_core->SetConf(QStringLiteral("Login"), email, false);

        m_core->SendLog(QStringLiteral("report"), false);

        const QStringList left = FilesIn(SendlogFolder());
        ASSERT_EQ(left.size(), 1) << "the archive stays in the sendlog folder";
        EXPECT_TRUE(left.first().endsWith(QLatin1String(".txt.tla")));
        EXPECT_LE(left.first().toUtf8().size(), 255);
        EXPECT_EQ(LastBody("sendlog/").value(QStringLiteral("filename")), left.first());
        EXPECT_EQ(Opened(1).size(), 1) << "the kept archive's folder is shown";
    }
    EXPECT_EQ(C_TMain::SafeFileName(QStringLiteral("v1-a/b?c"), QStringLiteral(".zip")),
              QStringLiteral("v1-a_b_c.zip"));
}

TEST_F(CoreReportsTest, TheNewestReportOfTheClientIsSentWithTheLogs)
{
    Script("POST", "sendlog/", 200);
    m_core->SetConf(QStringLiteral("Login"), QStringLiteral("ann@example.org"), false);
    WriteReport(QStringLiteral("corvale-100-7.crash"), 600);
    WriteReport(QStringLiteral("corvale-200-8.crash"), 60, "signal 11\nversion 1.6.8.5680\n");
    WriteReport(QStringLiteral("otherapp-300-9.crash"), 10);
    // A link in the folder, the newest entry: neither sent nor removed, and
    // what it names is left alone.
    ASSERT_TRUE(m_tools.Write(QStringLiteral("secret.txt"), "not for the backend"));
    ASSERT_TRUE(QFile::link(m_tools.File(QStringLiteral("secret.txt")), CrashFolder() + "corvale-999-1.crash"));
    ASSERT_TRUE(QDir().mkpath(CrashFolder() + "corvale-folder"));
    m_log->Log1(QStringLiteral("CoreReportsTest > in the log"), QStringLiteral("t#1"));
    LogCapture log;

    EXPECT_TRUE(m_core->TestCrash(false, false));

    ASSERT_EQ(Count("sendlog/"), 1);
    const C_TStringHash<QString> body = LastBody("sendlog/");
    EXPECT_EQ(body.value(QStringLiteral("ftppath")), QStringLiteral("SentData/CrashDump/prod/corvale"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^v1\\.6\\.8\\.5680-") + QRegularExpression::escape(OsInFileName())
                                   + QStringLiteral("-\\d{8}-\\d{6}-corvale-ann@example\\.org\\.zip$"))
                    .match(body.value(QStringLiteral("filename")))
                    .hasMatch())
        << body.value(QStringLiteral("filename")).toStdString();
    const QString archive = LastUpload();
    const QStringList listed = QString::fromUtf8(Run(QStringLiteral("tar"), {QStringLiteral("-tzf"), archive}))
                                   .split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(listed.contains(QStringLiteral("archive/corvale-200-8.crash"))) << listed.join(' ').toStdString();
    EXPECT_TRUE(listed.contains(QStringLiteral("archive/Log-0.txt"))) << listed.join(' ').toStdString();
    EXPECT_FALSE(listed.join(' ').contains(QLatin1String("corvale-100-7")));
    EXPECT_FALSE(listed.join(' ').contains(QLatin1String("corvale-999-1")));
    const QByteArray report =
        Run(QStringLiteral("tar"), {QStringLiteral("-xzOf"), archive, QStringLiteral("archive/corvale-200-8.crash")});
    EXPECT_EQ(report, QByteArray("signal 11\nversion 1.6.8.5680\n"));
    EXPECT_TRUE(
        log.Contains(QStringLiteral("C_TMain::TestCrash() find a crash ") + CrashFolder() + "corvale-200-8.crash"));

    EXPECT_EQ(FilesIn(CrashFolder()),
              (QStringList{QStringLiteral("corvale-999-1.crash"), QStringLiteral("otherapp-300-9.crash")}));
    EXPECT_EQ(m_tools.Read(QStringLiteral("secret.txt")), QByteArray("not for the backend"));
    EXPECT_TRUE(FilesIn(m_userFolder + "archive/").isEmpty());
    EXPECT_TRUE(QDir(m_userFolder).entryList({QStringLiteral("*.zip")}, QDir::Files).isEmpty());
    EXPECT_TRUE(m_gui.WithId(CORE_MSG_ASK_SEND_CRASH).isEmpty());

    // Nothing of the client left: nothing is sent.
    EXPECT_TRUE(m_core->TestCrash(false, false));
    EXPECT_EQ(Count("sendlog/"), 1);
}

TEST_F(CoreReportsTest, AFailedUploadKeepsTheReportForTheNextSignIn)
{
    Script("POST", "sendlog/", 500);
    WriteReport(QStringLiteral("corvale-200-8.crash"), 60);
    QFile(m_userFolder + "delete_error.zip").open(QIODevice::WriteOnly);
    LogCapture log;

    m_core->LoginOK();

    EXPECT_EQ(Count("sendlog/"), 1);
    EXPECT_TRUE(log.Contains(QStringLiteral("C_TMain::LoginOK() Crash detect but not send")));
    EXPECT_EQ(FilesIn(CrashFolder()), QStringList{QStringLiteral("corvale-200-8.crash")});
    EXPECT_TRUE(QDir(m_userFolder).entryList({QStringLiteral("*.zip")}, QDir::Files).isEmpty())
        << "the archive and the left-over of an earlier check are gone";
}

TEST_F(CoreReportsTest, TheUserDecidesWhenSendingIsNotAllowed)
{
    Script("POST", "sendlog/", 200);
    m_core->SetConf(C_TMain::AUTHORIZE_SENDCRASH, 0, false);
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        WriteReport(QStringLiteral("corvale-200-8.crash"), 60);
        Backend().ClearRequests();
        m_gui.Clear();

        EXPECT_TRUE(m_core->TestCrash(false, false));
        EXPECT_EQ(m_gui.Messages(), QStringList{QStringLiteral("61/0/")});
        EXPECT_EQ(Count("sendlog/"), 0);
        EXPECT_EQ(FilesIn(CrashFolder()), QStringList{QStringLiteral("corvale-200-8.crash")});

        // The answer comes back as UI action 61.
        const QByteArray action = QByteArray(1, static_cast<char>(UIACTION_SEND_CRASH & 0xFF))
                                  + char(UIACTION_SEND_CRASH >> 8) + (yes ? '\x01' : '\x00');
        m_core->AddUIAction(C_TByteArray(action.constData(), action.size()));
        m_core->ManageUIActions();

        EXPECT_EQ(Count("sendlog/"), yes ? 1 : 0);
        EXPECT_TRUE(FilesIn(CrashFolder()).isEmpty());
    }
}

TEST_F(CoreReportsTest, AReportFromBeforeTheLastUpgradeIsNamedSo)
{
    Script("POST", "sendlog/", 200);
    const QString format = QStringLiteral("yyyy.MM.dd hh:mm:ss");
    struct S_TCase
    {
        const char* name;
        int upgradeSecondsAgo; // 0: no upgrade recorded
        const char* prefix;
    };
    const S_TCase cases[] = {
        {"crash before the upgrade", 30, "Before1.6.8.5680-"},
        {"crash after the upgrade", 3600, "v1.6.8.5680-"},
        {"no upgrade recorded", 0, "v1.6.8.5680-"},
    };
    for (const S_TCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.upgradeSecondsAgo > 0)
            m_core->SetConf(QStringLiteral("LastUpgrade"),
                            QDateTime::currentDateTime().addSecs(-c.upgradeSecondsAgo).toString(format), false);
        else
            m_core->RemoveConf(QStringLiteral("LastUpgrade"));
        WriteReport(QStringLiteral("corvale-200-8.crash"), 120);

        EXPECT_TRUE(m_core->TestCrash(false, false));

        EXPECT_TRUE(LastBody("sendlog/").value(QStringLiteral("filename")).startsWith(QLatin1String(c.prefix)))
            << LastBody("sendlog/").value(QStringLiteral("filename")).toStdString();
    }
}

TEST_F(CoreReportsTest, TheTablesEndReportsAKickAndSendsTheLogWhenTheAccountAsks)
{
    Script("POST", "sendlog/", 200);
    Script("POST", "users/banish", 200);
    Script("POST", "rooms/get", 404);
    m_client->m_deviceUid = QStringLiteral("dev-1");
    C_TRoom room;
    S_TSessionDescription description;
    description.room_id = 9007199254740993ULL; // not exact as a double
    room.SessionDescription(&description);
    m_core->m_room = &room;
    struct S_TCase
    {
        const char* name;
        C_TMain::e_TEndTableReason reason;
        bool accountAsksForLogs;
        int banishments;
        int uploads;
    };
    const S_TCase cases[] = {
        {"kicked by the owner", C_TMain::ENDTABLE_KICK_BY_OWNER, false, 1, 0},
        {"ended by the owner, logs asked", C_TMain::ENDTABLE_END_BY_OWNER, true, 0, 1},
        {"ended by the owner", C_TMain::ENDTABLE_END_BY_OWNER, false, 0, 0},
    };
    for (const S_TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Backend().ClearRequests();
        m_client->m_sendLog = c.accountAsksForLogs;
        m_core->m_tableStarted = true;
        m_core->SetEndTable(c.reason, true);

        m_core->EndTable(false);

        EXPECT_EQ(Count("users/banish"), c.banishments);
        if (c.banishments > 0) {
            const C_TStringHash<QString> body = LastBody("users/banish");
            EXPECT_EQ(body.value(QStringLiteral("device_uuid")), QStringLiteral("dev-1"));
            EXPECT_EQ(body.value(QStringLiteral("room_id")), QStringLiteral("9007199254740993"));
        }
        EXPECT_EQ(Count("sendlog/"), c.uploads);
    }
    m_core->m_room = nullptr;
}

} // namespace
