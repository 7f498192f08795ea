/*
 * Checks how C_TMain reads, repairs, migrates and writes its settings at start-up. Most tests
 * prepare the user's file and the machine-wide one with WriteConf, run InitConf, and compare
 * GetConf with what ReadConf finds on disk afterwards. A restart is played by destroying and
 * creating the C_TMain singleton, which leaves the files as the link between two starts. Where a
 * reset request matters, CheckConfAskToRemoveConf has to run before InitConf, since it deletes the
 * file that InitConf would read. Captured log lines show what the start-up dump reveals of the
 * settings.
 */
#include "manager/C_TMain.h"

#include "manager/CoreFixture.h"
#include "network/C_TVorlBE.h"
#include "support/LogCapture.h"
#include "utils/C_TCrypto.h"

#include <QFile>
#include <QRegularExpression>
#include <QWidget>

#include <iterator>
#include <memory>

#include <sys/stat.h>

namespace {

using ConfStartTest = CoreFixture;

TEST_F(ConfStartTest, FirstStartWritesTheDefaults)
{
    m_core->CheckConfAskToRemoveConf();
    m_core->InitConf();

    C_TConfFile file = ReadConf(UserConfPath());
    // Keys of the form "#n#" carry the number of an integer setting, the others are named texts.
    // "#2#", for instance, is read back through MICRO_VOLUME and "#35#" through
    // WEBCAM_RENDERER_FPS in the tests below.
    const struct
    {
        const char* key;
        const char* value;
    } expected[] = {{"#1#", "1"},
                    {"#3#", "1"},
                    {"#5#", "1"},
                    {"#2#", "70"},
                    {"#4#", "70"},
                    {"#35#", "30"},
                    {"#7#", "0"},
                    {"#8#", "0"},
                    {"#17#", "10"},
                    {"#15#", "1"},
                    {"#21#", "1"},
                    {"#23#", "1"},
                    {"#24#", "1"},
                    {"#25#", "1"},
                    {"#33#", "1"},
                    {"#36#", "0"},
                    {"#52#", "1"},
                    {"#37#", "0"},
                    {"#43#", "0"},
                    {"#40#", "0"},
                    {"#41#", "0"},
                    {"#9#", "1"},
                    {"#44#", "1"},
                    {"#45#", "1"},
                    {"#46#", "2"},
                    {"#47#", "2"},
                    {"#50#", "0"},
                    {"#51#", "1"},
                    {"#6#", "0"},
                    {"fade_cords", "true"},
                    {"max_video_widget", "4"},
                    {"SaveChecked", "true"},
                    {"ExportChecked", "true"},
                    {"RateMeeting", "false"},
                    {"PreserveLastParam", "false"},
                    {"MigrationConf", "1.6.8.5680"},
                    {"IS_MASTER", "false"},
                    {"ROTATE_WEBCAM_180", "false"}};
    for (const auto& row : expected) {
        // Existence is asserted first, so a key that was not written stops the test under its own
        // name instead of showing up as a wrong value.
        ASSERT_TRUE(file.Exists(QString::fromLatin1(row.key))) << row.key;
        EXPECT_EQ(file[QString::fromLatin1(row.key)], QString::fromLatin1(row.value)) << row.key;
    }
    // A first start records the current version but is not an upgrade, so it leaves no upgrade
    // time.
    EXPECT_FALSE(file.Exists(QStringLiteral("LastUpgrade")));
    // The default follows the locale of the machine that runs the test, so both supported
    // languages are accepted.
    EXPECT_TRUE(file[QStringLiteral("Language")] == QLatin1String("en")
                || file[QStringLiteral("Language")] == QLatin1String("fr"));
    EXPECT_EQ(file[QStringLiteral("OpenFilePath")], C_TPathManager::getInstance()->GetOpenFilePath());
    EXPECT_EQ(file[QStringLiteral("CUSTOM_DEV_PATH")],
              C_TPathManager::getInstance()->GetExportPath() + "Customization/");
    EXPECT_TRUE(QDir(file[QStringLiteral("CUSTOM_DEV_PATH")]).exists());

    // Running, the application is not closed properly until its exit says so.
    EXPECT_EQ(m_core->GetConf(C_TMain::CLOSE_PROPERLY), 0);

    // Enciphered: no setting is readable in the bytes, and a plain reader finds nothing.
    QFile raw(UserConfPath());
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    // (Two chosen bytes such as ":=" do turn up by chance in random-looking
    // bytes; a whole key name does not.)
    EXPECT_FALSE(bytes.contains("MigrationConf"));
}

TEST_F(ConfStartTest, DefaultLanguageFollowsTheLocale)
{
    // The language decides, not the country: French in Canada gives "fr". German has no
    // translation of its own here and falls back to "en".
    EXPECT_EQ(C_TMain::DefaultLanguage(QLocale(QLocale::French, QLocale::Canada)), QStringLiteral("fr"));
    EXPECT_EQ(C_TMain::DefaultLanguage(QLocale(QLocale::German)), QStringLiteral("en"));
    EXPECT_EQ(C_TMain::DefaultLanguage(QLocale(QLocale::English)), QStringLiteral("en"));
}

TEST_F(ConfStartTest, MigrationFromAnotherVersion)
{
    ASSERT_TRUE(WriteConf(UserConfPath(), {{"MigrationConf", "1.6.0.100"}, {"PswdTmp", "tmp-secret"}, {"#2#", "40"}}));
    // The stored time has whole seconds, so it can lie up to a second before the real one.
    // Together with the second taken off in the comparison this leaves two seconds of slack: a
    // start at 12:00:05.9 is stored as 12:00:05 and compared with 12:00:03.9.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    m_core->InitConf();

    C_TConfFile file = ReadConf(UserConfPath());
    EXPECT_EQ(file[QStringLiteral("MigrationConf")], QStringLiteral("1.6.8.5680"));
    EXPECT_FALSE(file.Exists(QStringLiteral("PswdTmp")));
    const QString upgrade = file[QStringLiteral("LastUpgrade")];
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d{4}\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d$")).match(upgrade).hasMatch())
        << upgrade.toStdString();
    EXPECT_GE(StringToDateTime(upgrade, false), before.addSecs(-1));
    // The migration must not cost the user a setting: the stored 40 survives instead of the
    // default 70.
    EXPECT_EQ(m_core->GetConf(C_TMain::MICRO_VOLUME), 40);

    // Already migrated: nothing more happens at the next start.
    C_TMain::Destroy();
    // The pointer has to be fetched again after each Destroy and Create, because the old object is
    // gone. Settings held in memory go with it, so the new start knows what the files tell it.
    C_TMain::Create();
    m_core = C_TMain::getInstance();
    ASSERT_TRUE(WriteConf(UserConfPath(), {{"MigrationConf", "1.6.8.5680"}, {"PswdTmp", "x"}}));
    m_core->InitConf();
    EXPECT_FALSE(ReadConf(UserConfPath()).Exists(QStringLiteral("LastUpgrade")));
}

TEST_F(ConfStartTest, StoredValuesPassThroughTheWriters)
{
    // Each entry exercises one rule. The -1 under "#7#" meets a second spelling of the same
    // number, "#07#". The 41 under "#51#" is raised by one at the start, and "#6#" is kept because
    // PreserveLastParam is true.
    ASSERT_TRUE(WriteConf(UserConfPath(), {{"#8#", "0"},
                                           {"Pswd", "kept-secret"},
                                           {"#36#", "1"},
                                           {"#52#", "0"},
                                           {"#7#", "-1"},
                                           {"#07#", "3"},
                                           {"#6#", "1"},
                                           {"PreserveLastParam", "true"},
                                           {"#51#", "41"},
                                           {"#29#", "2"},
                                           {"Video_DID2", "cam-2"},
                                           {"Video_DID3", "cam-3"}}));
    QStringList calls;
    C_TMain::S_TComponentHooks hooks;
    // Source 2 has type 1 and the others type 5. Both Video_DID2 and Video_DID3 are stored, but
    // the device is set for source 2 alone, so the type decides whether a stored device is
    // applied.
    hooks.getVideoSourceType = [](unsigned int source) { return source == 2 ? 1 : 5; };
    hooks.setVideoSourceDevice = [&](unsigned int source, QString& id) {
        calls << QStringLiteral("device:%1:%2").arg(source).arg(id);
    };
    m_core->SetComponentHooks(hooks);
    C_TVorlBE::Create();
    // The file holds no "#30#", the key of the server port. The 8443 set here must therefore give
    // way to 0 during InitConf.
    C_TVorlBE::getInstance()->m_forcedPort = 8443;
    LogCapture log;
    RecordingGUI gui;
    QWidget window;
    gui.m_mainWidget = &window;
    m_core->m_adminGUI = &gui;

    m_core->InitConf();
    // The GUI and its window are locals of this test. The core's pointer is cleared right after
    // InitConf so that no later step reaches them through it.
    m_core->m_adminGUI = nullptr;

    EXPECT_EQ(m_core->GetConf(QStringLiteral("Pswd")), QStringLiteral("kept-secret"));
    EXPECT_EQ(m_core->GetConf(C_TMain::ENABLE_AGC), 0);
    EXPECT_EQ(m_core->GetConf(C_TMain::TCONF_ENABLE_VAD), 1);
    EXPECT_EQ(m_core->GetConf(C_TMain::AUTO_JOIN), 1);
    // The counter is read, raised and stored by InitConf: 41 becomes 42. On a first start it
    // begins at 1.
    EXPECT_EQ(m_core->GetConf(C_TMain::TCONF_LOG_SESSION_ID), 42);
    // In memory the odd spelling stays a key of its own, although its value is also written under
    // "#7#".
    EXPECT_TRUE(m_core->ConfExists(QStringLiteral("#07#")));
    EXPECT_TRUE(log.Contains(QStringLiteral("C_TMain::SetGuiScale(2)")));
    EXPECT_TRUE(calls.contains(QStringLiteral("device:2:cam-2")));
    EXPECT_FALSE(calls.contains(QStringLiteral("device:3:cam-3")));
    EXPECT_EQ(C_TVorlBE::getInstance()->m_forcedPort, 0) << "the stored server port";
    C_TVorlBE::Destroy();

    C_TConfFile file = ReadConf(UserConfPath());
    // "#07#" was written as "#7#" after "#7#" itself, so its value wins.
    EXPECT_EQ(file[QStringLiteral("#7#")], QStringLiteral("3"));
    // Preserving works for one start. InitConf sets the flag back to false while "#6#" stays 1 in
    // the file, and the next start then resets AUTO_JOIN to 0.
    EXPECT_EQ(file[QStringLiteral("PreserveLastParam")], QStringLiteral("false"));
    EXPECT_EQ(file[QStringLiteral("#6#")], QStringLiteral("1"));

    // The next start does not preserve it again.
    C_TMain::Destroy();
    C_TMain::Create();
    m_core = C_TMain::getInstance();
    m_core->InitConf();
    EXPECT_EQ(m_core->GetConf(C_TMain::AUTO_JOIN), 0);
}

TEST_F(ConfStartTest, NegativeStoredIntegerIsWrittenBackAsZero)
{
    // Three kinds of bad integer: a negative one, one that does not begin with a digit, and one
    // too large for 32 bits. The first two end up as 0 in the file.
    ASSERT_TRUE(WriteConf(UserConfPath(), {{"#7#", "-1"}, {"#27#", "x12"}, {"#28#", "99999999999"}}));
    m_core->InitConf();
    C_TConfFile file = ReadConf(UserConfPath());
    EXPECT_EQ(file[QStringLiteral("#7#")], QStringLiteral("0"));
    EXPECT_EQ(file[QStringLiteral("#27#")], QStringLiteral("0"));
    // A value that is too large keeps its low 32 bits and is not clamped. 99999999999 less 23
    // times 4294967296 leaves 1215752191, which still fits a positive int.
    EXPECT_EQ(file[QStringLiteral("#28#")], QString::number(static_cast<int>(99999999999ULL & 0xFFFFFFFFULL)));
}

TEST_F(ConfStartTest, ResetRequestDiscardsTheUserFile)
{
    // The values differ from the defaults on purpose. Had the file been read, the session counter
    // would be 8 and the volume 12, not 1 and 70.
    ASSERT_TRUE(WriteConf(UserConfPath(), {{"RESET_CONF_ON_NEXT_INIT_CONF", "TRUE"}, {"#51#", "7"}, {"#2#", "12"}}));
    ASSERT_TRUE(WriteConf(CommonConfPath(), {{"#30#", "443"}, {"ProxyHost", "proxy.example"}}));
    m_core->CheckConfAskToRemoveConf();
    EXPECT_FALSE(QFile::exists(UserConfPath()));
    m_core->InitConf();
    EXPECT_EQ(m_core->GetConf(C_TMain::TCONF_LOG_SESSION_ID), 1);
    EXPECT_EQ(m_core->GetConf(C_TMain::MICRO_VOLUME), 70);
    // The reset concerns the user's file. The machine-wide one stays, and its port and proxy host
    // reach the fresh settings.
    EXPECT_EQ(m_core->GetConf(C_TMain::SERVER_PORT), 443);
    EXPECT_EQ(m_core->GetConf(QStringLiteral("ProxyHost")), QStringLiteral("proxy.example"));

    // An empty request value asks for nothing.
    ASSERT_TRUE(WriteConf(UserConfPath(), {{"RESET_CONF_ON_NEXT_INIT_CONF", ""}}));
    m_core->CheckConfAskToRemoveConf();
    EXPECT_TRUE(QFile::exists(UserConfPath()));
}

TEST_F(ConfStartTest, MachineWideFileOverridesItsKeys)
{
    // The user's zeros for "#17#" and "#15#" do not count. The machine-wide file has neither key,
    // and the proxy type and its switch come out as 10 and 1, the same as on a first start.
    ASSERT_TRUE(WriteConf(UserConfPath(),
                          {{"#17#", "0"}, {"#15#", "0"}, {"#16#", "3128"}, {"#42#", "1"}, {"ProxyUser", "mine"}}));
    ASSERT_TRUE(WriteConf(CommonConfPath(), {{"#16#", "8080"}, {"ProxyUser", "shared"}, {"#42#", "0"}}));
    m_core->InitConf();
    EXPECT_EQ(m_core->GetConf(C_TMain::PROXY_TYPE), 10);
    EXPECT_EQ(m_core->GetConf(C_TMain::PROXY_ENABLE), 1);
    // Where both files hold a value, the machine-wide one wins: 8080 over 3128 and "shared" over
    // "mine".
    EXPECT_EQ(m_core->GetConf(C_TMain::PROXY_PORT), 8080);
    EXPECT_EQ(m_core->GetConf(QStringLiteral("ProxyUser")), QStringLiteral("shared"));
    // Not copied from the machine-wide file.
    EXPECT_EQ(m_core->GetConf(C_TMain::USE_COMMON_CONF), 1);
}

TEST_F(ConfStartTest, DamagedFilesKeepTheDefaults)
{
    // A line without ":=" (older writers made one of a key holding a line
    // break) is skipped, the rest read.
    {
        // Built by hand because the line without a separator has to be inside the enciphered text.
        // The inner block also closes the file before InitConf opens it; otherwise buffered bytes
        // might not be on disk yet.
        const QByteArray text("junk line\n#35#:=12\nfade_cords:=false\n");
        int length = 0;
        const std::unique_ptr<char[]> container = C_TCrypto::CryptV2(&text, &length);
        QFile file(UserConfPath());
        ASSERT_TRUE(container && file.open(QIODevice::WriteOnly));
        // The store is one leading byte followed by the enciphered container. The length is passed
        // along because the container may hold zero bytes.
        file.write("\x02", 1);
        file.write(container.get(), length);
    }
    m_core->InitConf();
    EXPECT_EQ(m_core->GetConf(C_TMain::WEBCAM_RENDERER_FPS), 12);
    EXPECT_EQ(m_core->GetConf(QStringLiteral("fade_cords")), QStringLiteral("false"));
    EXPECT_FALSE(m_core->ConfExists(QStringLiteral("junk line")));

    // An empty file, readable plain text, a long run of one byte, and a very short file. The plain
    // text holds valid lines, yet its 12 must not be taken: it is not enciphered, so the default
    // 30 stands. The last entry gives its length because the array would otherwise end at its
    // first zero byte.
    const QByteArray damaged[] = {QByteArray(), QByteArray("#35#:=12\nfade_cords:=false\n"), QByteArray(300, '\x5a'),
                                  QByteArray("\x00\x01\x02", 3)};
    for (const QByteArray& bytes : damaged) {
        // Each round begins with a new core, so that settings from the round before cannot hide a
        // failed read.
        C_TMain::Destroy();
        C_TMain::Create();
        m_core = C_TMain::getInstance();
        // Both files are damaged alike, so neither can supply values for the other. Each QFile
        // closes at the end of its pass, before InitConf runs.
        for (const QString& path : {UserConfPath(), CommonConfPath()}) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
        }
        m_core->InitConf();
        // The bytes are mostly unprintable, so a failure names its case in hexadecimal.
        EXPECT_EQ(m_core->GetConf(C_TMain::WEBCAM_RENDERER_FPS), 30) << bytes.toHex().toStdString();
        EXPECT_EQ(m_core->GetConf(QStringLiteral("fade_cords")), QStringLiteral("true"));
        EXPECT_EQ(m_core->GetConf(C_TMain::PROXY_TYPE), 10);
        // The store is written anew, readable again.
        EXPECT_EQ(ReadConf(UserConfPath())[QStringLiteral("#35#")], QStringLiteral("30"));
        // What it held is kept beside it, as it was: one copy, the last.
        QFile copy(UserConfPath() + QStringLiteral(".damaged"));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << bytes.toHex().toStdString();
        // Every round writes different bytes to the same ".damaged" name, so this also shows that
        // the earlier copy was replaced.
        EXPECT_EQ(copy.readAll(), bytes);
    }
    // A start that reads its file keeps the copy as it is.
    C_TMain::Destroy();
    C_TMain::Create();
    m_core = C_TMain::getInstance();
    // The last round left a rewritten, readable store. This start has nothing to set aside, and
    // the copy must still hold the three bytes of that round.
    m_core->InitConf();
    QFile copy(UserConfPath() + QStringLiteral(".damaged"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), damaged[std::size(damaged) - 1]);
}

TEST_F(ConfStartTest, MissingMachineWideFolder)
{
    // A machine-wide folder that cannot exist: below a plain file.
    ASSERT_TRUE(m_machine.Write(QStringLiteral("plain"), "x"));
    // "plain" is a file, so no folder can be made below it, whatever rights the test runs with.
    // InitConf must still finish with the defaults.
    qputenv("CORVALE_MACHINE_DIR", QFile::encodeName(m_machine.File(QStringLiteral("plain/corvale/"))));
    m_core->InitConf();
    EXPECT_EQ(m_core->GetConf(C_TMain::PROXY_TYPE), 10);

    LogCapture log;
    // Writing the machine-wide file fails, but the value is still kept in three places: the
    // settings in use, the machine-wide set in memory, and the user's own file. The failure is
    // reported in the log.
    m_core->SetConf(C_TMain::SERVER_PORT, 443, true);
    EXPECT_EQ(m_core->GetConf(C_TMain::SERVER_PORT), 443);
    EXPECT_EQ(m_core->m_commonConf[QStringLiteral("#30#")], QStringLiteral("443"));
    EXPECT_TRUE(log.Contains(QStringLiteral("C_TConfFile"))) << log.Text().toStdString();
    EXPECT_EQ(ReadConf(UserConfPath())[QStringLiteral("#30#")], QStringLiteral("443"));
}

TEST_F(ConfStartTest, SecretsNeverReachTheConfLines)
{
    // Each value ends in "-secret", so a single search of the log covers them all. The keys
    // include plain names as well as composed ones, with a host and port in front or a contact's
    // name behind.
    const QList<QPair<QString, QString>> secrets = {{"Pswd", "pw-1-secret"},
                                                    {"ProxyPswd", "pw-2-secret"},
                                                    {"RoomPswd", "pw-3-secret"},
                                                    {"proxy.example:3128_ask_proxy_credentials_pwd", "pw-4-secret"},
                                                    {"proxy.example:3128_ask_proxy_credentials_login", "pw-5-secret"},
                                                    {"CrashReportPWD", "pw-6-secret"},
                                                    {"PackageFtpPWD", "pw-7-secret"},
                                                    {"CONTACT_PSEUDO_abc", "pw-8-secret"}};
    QList<QPair<QString, QString>> entries = secrets;
    // No name is known for "#53#", so the dump shows a placeholder in its place. Together with
    // Login it proves that ordinary entries are dumped with their values.
    entries.append(qMakePair(QStringLiteral("#53#"), QStringLiteral("1")));
    entries.append(qMakePair(QStringLiteral("Login"), QStringLiteral("ann@example.org")));
    ASSERT_TRUE(WriteConf(UserConfPath(), entries));
    // A different password from the user's "pw-2-secret", so the check below can tell which file
    // the value came from.
    ASSERT_TRUE(WriteConf(CommonConfPath(), {{"ProxyPswd", "pw-9-secret"}}));

    LogCapture log;
    m_core->InitConf();

    // These lines must be present first. Without them, the search for secrets would also succeed
    // on a dump that was not written at all.
    EXPECT_TRUE(log.Contains(QStringLiteral("<CONF> C_TMain::InitConf() > CONF Login : ann@example.org")));
    EXPECT_TRUE(log.Contains(QStringLiteral("<CONF> C_TMain::InitConf() > CONF !Error_Unknwon_Key! : 1")));
    // The frame rate was not stored, so the dump runs after the defaults have been filled in.
    EXPECT_TRUE(log.Contains(QStringLiteral("<CONF> C_TMain::InitConf() > CONF WEBCAM_RENDERER_FPS : 30")));
    EXPECT_TRUE(log.Contains(QStringLiteral("C_TMain::InitConf() > OK")));
    EXPECT_FALSE(log.Contains(QStringLiteral("-secret"))) << log.Text().toStdString();
    // Every user of the machine reads the machine-wide file: a secret found
    // there is neither taken nor left there.
    EXPECT_EQ(m_core->GetConf(QStringLiteral("ProxyPswd")), QStringLiteral("pw-2-secret"));
    EXPECT_FALSE(ReadConf(CommonConfPath()).Exists(QStringLiteral("ProxyPswd")));
}

// The remembered password (no secret service here) and the proxy's live in
// the user's file, which only the user may read; the machine-wide file gets
// the proxy's settings without its password. A value with line feeds (a
// script may set one) stays one line of the start-up's dump of the store.
TEST_F(ConfStartTest, SecretsStayInTheUsersOwnFileAndEveryValueIsOneLineOfTheDump)
{
    m_core->InitConf();
    m_core->SetConf(QStringLiteral("Pswd"), QStringLiteral("pw-secret"), true);
    m_core->SetConf(QStringLiteral("ProxyPswd"), QStringLiteral("proxy-secret"), true);
    m_core->SetConf(QStringLiteral("ProxyHost"), QStringLiteral("proxy.example"), true);
    // Written out raw, this middle line of the value would look exactly like a genuine entry of
    // the dump.
    const QString forged = QStringLiteral("<CONF> C_TMain::InitConf() > CONF Forged : 1");
    m_core->SetConf(QStringLiteral("ScriptNote"), "a\n" + forged + "\nb", true);

    struct stat status = {};
    ASSERT_EQ(::stat(QFile::encodeName(UserConfPath()).constData(), &status), 0);
    // The mask drops the file type bits and keeps the permissions. 0600 means that the owner may
    // read and write, while group and others may do neither.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadConf(UserConfPath())[QStringLiteral("ProxyPswd")], QStringLiteral("proxy-secret"));
    EXPECT_EQ(ReadConf(UserConfPath())[QStringLiteral("Pswd")], QStringLiteral("pw-secret"));
    C_TConfFile common = ReadConf(CommonConfPath());
    EXPECT_EQ(common[QStringLiteral("ProxyHost")], QStringLiteral("proxy.example"));
    EXPECT_FALSE(common.Exists(QStringLiteral("ProxyPswd")));

    // The dump belongs to InitConf, so a restart is needed to see the stored note in it.
    C_TMain::Destroy();
    C_TMain::Create();
    m_core = C_TMain::getInstance();
    LogCapture log;
    m_core->InitConf();
    // Line feeds are written as %0A, so the forged text stays inside the entry it belongs to.
    EXPECT_TRUE(log.Contains("CONF ScriptNote : a%0A" + forged + "%0Ab")) << log.Text().toStdString();
    for (const QString& line : log.Lines()) {
        if (line.contains(QStringLiteral("<CONF>"))) {
            // Trimming takes off the line end of the record itself; a line feed that remains would
            // come from a value.
            EXPECT_FALSE(line.trimmed().contains('\n')) << line.toStdString();
        }
    }
}

TEST_F(ConfStartTest, SwitchingToTheMachineWideFolderCopiesNoSecret)
{
    m_core->InitConf();
    // The secrets are set with false and Login afterwards with true. The user's file holds Pswd at
    // the end, so a value set with false is carried along by a later write.
    m_core->SetConf(QStringLiteral("Pswd"), QStringLiteral("pw-secret"), false);
    m_core->SetConf(QStringLiteral("RoomPswd"), QStringLiteral("room-secret"), false);
    m_core->SetConf(QStringLiteral("h:1_ask_proxy_credentials_pwd"), QStringLiteral("proxy-secret"), false);
    m_core->SetConf(QStringLiteral("Login"), QStringLiteral("ann"), true);
    ASSERT_TRUE(m_user.Write(QStringLiteral("Packages/p.dat"), "package"));

    // Switching on brings the user's files into the machine-wide folder, packages included, and
    // stores "#42#" as 1 in both settings files.
    m_core->SwitchCommonConfUsage(true);

    EXPECT_EQ(ReadConf(UserConfPath())[QStringLiteral("#42#")], QStringLiteral("1"));
    EXPECT_EQ(ReadConf(CommonConfPath())[QStringLiteral("#42#")], QStringLiteral("1"));
    EXPECT_EQ(m_machine.Read(QStringLiteral("Packages/p.dat")), QByteArray("package"));
    // The copied settings lie under this name in the machine-wide folder. Login shows that the
    // copy really took place, so the missing secrets were left out rather than the whole file.
    C_TConfFile copied = ReadConf(m_machine.File(QStringLiteral("vorl.client.conf")));
    EXPECT_EQ(copied[QStringLiteral("Login")], QStringLiteral("ann"));
    for (const char* secret : {"Pswd", "RoomPswd", "h:1_ask_proxy_credentials_pwd"})
        EXPECT_FALSE(copied.Exists(QString::fromLatin1(secret))) << secret;
    // The user's own file keeps them.
    EXPECT_EQ(ReadConf(UserConfPath())[QStringLiteral("Pswd")], QStringLiteral("pw-secret"));

    // Switching off stores 0 and copies nothing.
    m_core->SwitchCommonConfUsage(false);
    EXPECT_EQ(ReadConf(CommonConfPath())[QStringLiteral("#42#")], QStringLiteral("0"));
}

} // namespace
