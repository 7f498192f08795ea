// The core's updates against a loopback backend: the application's own check
// (banned, outdated, neither, no answer), the main package, the package
// descriptions of the catalogue and the reset of every downloaded package.
#include "file/C_TRccManager.h"
#include "global/CoreMessageIds.h"
#include "manager/C_TMain.h"
#include "manager/C_TPathManager.h"
#include "manager/CoreFixture.h"
#include "network/BackendFixture.h"
#include "network/C_TBESwitch.h"
#include "network/C_TLoginManager.h"
#include "network/C_TVorlBE.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The version in this path, 1.6.8.5680, also ends the configuration key UpdateTry1.6.8.5680 that
// the cases below read and write. A new client version has to change both, or the scripted answers
// no longer match the requests and the attempt counter is read under the wrong key.
const QByteArray kUpgradePath = "/api/packages/corvale_Orbanique_MAC/upgrade/1.6.8.5680/5.2";

// Runs the core against two loopback peers that are scripted alike, and replaces what would leave
// the process (opening a page, starting or ending a program, showing a box) by recorders. A case
// scripts answers, calls the core, then compares the lists m_opened, m_backendLog and m_gui with
// what it expects.
class UpgradeTest : public BackendPeersFixture
{
protected:
    void SetUp() override
    {
        BackendPeersFixture::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be asked for
        // again here before the peers are used.
        if (IsSkipped())
            return;
        C_TVorlBE::Create();
        C_TVorlBE::getInstance()->m_authToken = QStringLiteral("at-1");
        for (C_TLoopbackBackend* peer : {m_first.get(), m_second.get()})
            peer->Script("POST", "/api/logs", Answer(200, "{}"));
        // The process control and the boxes are static, so they outlive a test. The present
        // control is kept for TearDown, and the copy changes just the three members set below;
        // launch stays as it was until AutomaticUpgradeTest replaces it.
        m_savedControl = C_TMain::GetProcessControl();
        C_TMain::S_TProcessControl control = m_savedControl;
        control.openUrl = [this](const QUrl& url) {
            m_opened << url.toString();
            return true;
        };
        // Claims success without starting a program. Together with the kill recorder this lets a
        // restart run to its end inside the test process, where m_ends then counts how often the
        // core asked to be ended.
        control.startDetached = [](const QStringList&) { return true; };
        control.kill = [this] { ++m_ends; };
        C_TMain::SetProcessControl(control);
        C_TMain::SetInformationBox([this](const QString&, const QString& text) { m_boxes << text; });
        // Starts from the hooks already in place, because SetComponentHooks takes the whole set: a
        // fresh struct would drop what the base fixture installed.
        C_TMain::S_TComponentHooks hooks = m_core->GetComponentHooks();
        hooks.backendLogInfo = [this](const QString& key, const QString& value, bool, bool, bool) {
            // Records as "key=value" without the three flags, so a case can pick its records with
            // filter("UPGRADE") and compare whole strings.
            m_backendLog << key + "=" + value;
        };
        m_core->SetComponentHooks(hooks);
        m_userPath = C_TPathManager::getInstance()->GetUserPath();
        // The installation is a folder of the test's own; the marker keeps
        // the client from installing, as the cases of the download page ask.
        m_savedApplication = C_TPathManager::getInstance()->GetApplicationPath();
        // The application path ends with a slash, while permissions are set on the folder as
        // File("app"), without one. The updater's expected command line shows the same difference.
        C_TPathManager::getInstance()->SetApplicationPath(m_work.File("app/"));
        ASSERT_TRUE(m_work.Write("app/noautoupdate", ""));
    }
    void TearDown() override
    {
        // Qt keeps registered resource packages for the whole process. One left mounted would
        // still answer under ":/QRCPackage" or ":/Vorlequin" in the next test, so they are
        // unregistered while their names can still be listed from the folder. Without a Packages
        // folder the list is empty and the loop does nothing.
        for (const QString& name : QDir(m_userPath + "Packages/").entryList(QDir::Files))
            C_TRccManager::Unregister(m_userPath + "Packages/" + name);
        C_TRccManager::Unregister(m_userPath + "vrzek.dat");
        // The recorder captures this fixture, so it has to be gone before the fixture is.
        C_TMain::SetInformationBox({});
        C_TMain::SetProcessControl(m_savedControl);
        // One case takes the write permission from this folder. It is given back here, before
        // m_work is destroyed, because the entries of a folder without it cannot be deleted.
        QFile::setPermissions(m_work.File("app"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        C_TPathManager::getInstance()->SetApplicationPath(m_savedApplication);
        C_TVorlBE::Destroy();
        BackendPeersFixture::TearDown();
    }

    // Either peer may be the one the client talks to, so both get the same answer. Cases script
    // the same path again in each round and rely on the latest answer being the one served.
    void ServeAll(const QByteArray& method, const QByteArray& path, const C_TLoopbackBackend::S_TAnswer& answer)
    {
        for (C_TLoopbackBackend* peer : {m_first.get(), m_second.get()})
            peer->Script(method, path, answer);
    }
    // Sums over both peers, so the count does not depend on which one was asked. The method is not
    // part of the count: where HEAD and GET are both scripted for a path, the two are counted
    // together.
    int Requests(const QByteArray& path)
    {
        int count = 0;
        for (C_TLoopbackBackend* peer : {m_first.get(), m_second.get()})
            count += peer->CountPath(path);
        return count;
    }
    // A resource package whose files lie under prefix ("/QRCPackage",
    // "/Vorlequin"): each path relative to the prefix with its content.
    QByteArray Package(const QByteArray& prefix, const QList<QPair<QString, QByteArray>>& files)
    {
        // A new folder for each package, p1/, p2/ and so on, keeps the sources and the output of
        // one package apart from those of the next one built in the same test.
        static int serial = 0;
        const QString root = QStringLiteral("p%1/").arg(++serial);
        // The file names are relative to list.qrc and are appended to the prefix: prefix
        // "/Vorlequin" with "Main/version.info" is later read as ":/Vorlequin/Main/version.info".
        // Names go into the XML unescaped, so they must not contain characters such as "&" or "<".
        QByteArray list = "<RCC><qresource prefix=\"" + prefix + "\">";
        for (const auto& file : files) {
            EXPECT_TRUE(m_work.Write(root + file.first, file.second));
            list += "<file>" + file.first.toUtf8() + "</file>";
        }
        EXPECT_TRUE(m_work.Write(root + "list.qrc", list + "</qresource></RCC>\n"));
        const QString out = m_work.File(root + "out.dat");
        // The rcc tool of the Qt in use writes the binary form that can be registered at run time.
        // A failing run is reported here without stopping the test, and the caller gets empty
        // bytes if no output can be opened.
        EXPECT_EQ(QProcess::execute(QLibraryInfo::location(QLibraryInfo::BinariesPath) + "/rcc",
                                    {"-binary", m_work.File(root + "list.qrc"), "-o", out}),
                  0);
        QFile file(out);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QByteArray MainPackage(const QByteArray& version)
    {
        return Package("/Vorlequin", {{"Main/version.info", version + "\n"}, {"Main/Main.lua", "-- home\n"}});
    }
    // The cover text repeats the version, so an extracted cover shows which package it came from:
    // key "Poker" with "2.0.0" gives Poker_DESC/img/cover.txt with "cover of 2.0.0".
    QByteArray Description(const QString& key, const QByteArray& version)
    {
        return Package("/QRCPackage", {{key + "_DESC/version.info", version + "\n"},
                                       {key + "_DESC/img/cover.txt", "cover of " + version + "\n"}});
    }
    // Creates the folders on the way and truncates a file already there. A short write counts as a
    // failure, which the callers turn into a failed assertion.
    static bool WriteFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    // A file that cannot be opened reads as empty bytes, just like an empty file. Where the
    // difference matters, the cases ask QFile::exists.
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    TempFolder m_work;
    QString m_userPath;
    QString m_savedApplication;
    C_TMain::S_TProcessControl m_savedControl;
    QStringList m_opened;
    QStringList m_backendLog;
    QStringList m_boxes;
    int m_ends = 0;
};

// The rows fix the precedence and the spelling. Banned wins over outdated: row one sets both, and
// the page opens, the client ends and nothing is offered. Only "1" counts as yes, so "true" and
// "yes" lead to nothing. The outdated row is answered with the core's own download page, not with
// urlUpgrade, because the marker forbids the installation.
TEST_F(UpgradeTest, TheBackendsAnswerDecidesBetweenEndingTellingAndNothing)
{
    m_core->m_downloadPage = "https://download.example/corvale";
    const QString api = "https://" + C_TBESwitch::GetAPIHost();
    const struct
    {
        const char* answer;
        bool result;
        const char* opened; // null: nothing opened
        bool ended;
        const char* told; // null: no core message 47
        const char* logged;
    } cases[] = {
        {R"({"upgrade":{"banned":"1","outdated":"1","urlBanned":"https://vendor.example/banned"}})", false,
         "https://vendor.example/banned", true, nullptr,
         "UPGRADE_BANNED, exit and open url=https://vendor.example/banned=OK"},
        {R"({"upgrade":{"banned":"1","outdated":"0","urlBanned":"/banned?v=1"}})", false, "API/banned?v=1", true,
         nullptr, "UPGRADE_BANNED, exit and open url=API/banned?v=1=OK"},
        {R"({"upgrade":{"banned":"0","outdated":"1","urlUpgrade":"/files/"}})", true, nullptr, false,
         "47/0/https://download.example/corvale", nullptr},
        {R"({"upgrade":{"banned":"0","outdated":"0"}})", false, nullptr, false, nullptr, nullptr},
        {R"({"upgrade":{"banned":"true","outdated":"yes"}})", false, nullptr, false, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        ServeAll("GET", kUpgradePath, Answer(200, c.answer));
        m_gui.Clear();
        m_opened.clear();
        m_backendLog.clear();
        // Cleared in each round, so that the check after the call proves this round's answer set
        // it and not an earlier one.
        m_core->m_upgradeChecked = false;
        EXPECT_EQ(m_core->TestUpgrade(true), c.result);
        EXPECT_TRUE(m_core->m_upgradeChecked);
        EXPECT_EQ(m_opened, c.opened ? QStringList{QString(c.opened).replace("API", api)} : QStringList());
        EXPECT_EQ(m_gui.WithId(CORE_MSG_END_APPLICATION).size(), c.ended ? 1 : 0);
        EXPECT_EQ(m_gui.WithId(CORE_MSG_MANDATORY_UPGRADE), c.told ? QStringList{c.told} : QStringList());
        EXPECT_EQ(m_backendLog.filter("UPGRADE"),
                  c.logged ? QStringList{QString(c.logged).replace("API", api)} : QStringList());
    }
    // Five rows and five requests: a call of TestUpgrade asks the backend once, whatever the
    // answer says.
    EXPECT_EQ(Requests(kUpgradePath), 5);
}

TEST_F(UpgradeTest, AnOutdatedVersionIsToldOnceAndTheClientGoesOn)
{
    m_core->m_downloadPage = "https://download.example/corvale";
    ServeAll("GET", kUpgradePath, Answer(200, R"({"upgrade":{"outdated":"1"}})"));
    RecordingGUI window; // records the window's showing too
    // The core keeps a plain pointer to the window. It is set back to m_gui before the
    // comparisons, because this local window is gone at the end of the test while the core is
    // still used in TearDown.
    m_core->m_adminGUI = &window;
    EXPECT_TRUE(m_core->TestUpgrade(true));
    // The next online start goes on to the login; later checks stay quiet.
    EXPECT_FALSE(m_core->TestUpgrade(true));
    // The second and third calls get the same "outdated" answer but return false and add no
    // message, so the two messages compared below both come from the first call.
    EXPECT_FALSE(m_core->TestUpgrade(true));
    m_core->m_adminGUI = &m_gui;
    EXPECT_EQ(window.m_messages,
              (QStringList{QStringLiteral("show/0"), QStringLiteral("47/0/https://download.example/corvale")}));
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST_F(UpgradeTest, OnlyHttpsPagesAreEverOpenedOrOffered)
{
    // banned page, download page
    const char* const pages[] = {
        "file:///etc/passwd",
        "javascript:alert(1)",
        "http://vendor.example/banned",
        // Appended to "https://" + the API host, these would name another host.
        "evil.example/banned",
        ".evil.example/x",
        "@evil.example/x",
        // Offered as the deployment's download page.
        "download.example/page",
        "https://user:pw@download.example/",
    };
    // Each page is tried in both roles: first as the page of a banned version, then as the
    // download page of an outdated one. A refused page does not change the decision itself, so the
    // banned client still ends and the outdated one is still told, just without an address.
    for (const char* page : pages) {
        SCOPED_TRACE(page);
        const QJsonObject banned{{"upgrade", QJsonObject{{"banned", "1"}, {"urlBanned", page}}}};
        ServeAll("GET", kUpgradePath, Answer(200, QJsonDocument(banned).toJson()));
        m_gui.Clear();
        EXPECT_FALSE(m_core->TestUpgrade(true));
        EXPECT_EQ(m_gui.WithId(CORE_MSG_END_APPLICATION).size(), 1) << "banned ends all the same";

        ServeAll("GET", kUpgradePath, Answer(200, R"({"upgrade":{"outdated":"1"}})"));
        m_core->m_downloadPage = page;
        // The offer is made once per run. Without this reset the second page onwards would return
        // false here and send no message 47.
        m_core->m_manualUpgradeTold = false;
        EXPECT_TRUE(m_core->TestUpgrade(true));
        // The text after "47/0/" is empty: the message goes out, but the refused page is not
        // handed to the window.
        EXPECT_EQ(m_gui.WithId(CORE_MSG_MANDATORY_UPGRADE), QStringList{"47/0/"});
    }
    // m_opened is not cleared between the rounds, so this one check covers all eight pages in both
    // roles.
    EXPECT_TRUE(m_opened.isEmpty()) << m_opened.join(" ").toStdString();
}

// The same 503 is judged twice. Without a network manager m_upgradeChecked stays false, so the
// check still counts as open; with m_checker in place the failed check counts as done. In both
// cases the client neither ends nor offers a page.
TEST_F(UpgradeTest, AFailedCheckCountsAsDoneOnlyWhileTheNetworkIsUp)
{
    ServeAll("GET", kUpgradePath, Answer(503, "{}"));
    m_core->m_upgradeChecked = false;
    m_core->m_networkManager = nullptr; // no network
    EXPECT_FALSE(m_core->TestUpgrade(true));
    EXPECT_FALSE(m_core->m_upgradeChecked);
    m_core->m_networkManager = m_checker.get();
    EXPECT_FALSE(m_core->TestUpgrade(true));
    EXPECT_TRUE(m_core->m_upgradeChecked);
    EXPECT_TRUE(m_gui.WithId(CORE_MSG_END_APPLICATION).isEmpty()) << m_gui.Messages().join(" ").toStdString();
    EXPECT_TRUE(m_gui.WithId(CORE_MSG_MANDATORY_UPGRADE).isEmpty());
    EXPECT_TRUE(m_opened.isEmpty());
}

// The network works but the backend is out of reach: its HTTPS check failed.
// The online start still makes its one update call, counts the check as
// done, and offers the sign-in, whose own call then meets the failure.
TEST_F(UpgradeTest, ABackendOutOfReachOnAWorkingNetworkIsCheckedOnceAndTheSignInIsOffered)
{
    ServeAll("GET", kUpgradePath, Answer(503, "{}"));
    m_checker->MakeSimpleTest(); // no checker thread: its HTTPS check fails
    // The case rests on the difference between these two answers: the backend is not reached, yet
    // the network itself works. If either changed, the expectations below would describe another
    // kind of start.
    ASSERT_FALSE(m_checker->IsNetworkConnected());
    ASSERT_TRUE(m_checker->IsNetworkUp());
    C_TLoginManager::Create();
    m_core->m_upgradeChecked = false;
    m_core->OnlineStart();
    EXPECT_EQ(Requests(kUpgradePath), 1);
    EXPECT_TRUE(m_core->m_upgradeChecked);
    EXPECT_FALSE(m_core->m_online);
    EXPECT_EQ(m_gui.WithId(CORE_MSG_LOGIN_STARTED).size(), 1) << m_gui.Messages().join(" ").toStdString();
    EXPECT_TRUE(m_gui.WithId(CORE_MSG_LOGIN_RESULT).isEmpty()) << "no offline start";
    C_TLoginManager::Destroy();
}

// ---------------------------------------------------------------------------
// The automatic installation

class AutomaticUpgradeTest : public UpgradeTest
{
protected:
    void SetUp() override
    {
        UpgradeTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The base fixture wrote the marker that forbids the installation. It is removed here, so
        // the same "outdated" answer now leads to a download.
        QFile::remove(m_work.File("app/noautoupdate"));
        // The control read here already holds the recorders of the base fixture, so adding launch
        // keeps openUrl, startDetached and kill as they are. TearDown of the base then restores
        // the control saved before both changes.
        C_TMain::S_TProcessControl control = C_TMain::GetProcessControl();
        control.launch = [this](const QString& program, const QStringList& arguments) {
            m_launched << program + " " + arguments.join(" ");
            return m_launchWorks;
        };
        C_TMain::SetProcessControl(control);
        // "/restart" is there to be dropped: the first case expects the other two, in their order,
        // in relaunch.json.
        m_core->SetLaunchArguments({"/restart", "/maximize", "corvale://join/R1"});
        Serve(m_files);
    }
    // The answer describes files; the peers serve served (by name).
    void Serve(const QMap<QString, QByteArray>& served, bool described = true)
    {
        // Sizes and digests are taken from m_files, not from the bytes served. A case that serves
        // a changed copy therefore gets an answer that no longer fits the download. With described
        // false the loop does not run, and the answer names just the folder.
        QJsonObject upgrade{{"outdated", "1"}, {"urlUpgrade", "/files/"}};
        const QStringList fields{"updater", "fileList", "app"};
        // The two lists run in parallel, since field names and file names differ: "fileList" gives
        // fileListSize and fileListSha256 for file_list.xml. The order has to stay the same in
        // both.
        const QStringList names{"updater", "file_list.xml", "app.zip"};
        for (int i = 0; i < names.size() && described; ++i) {
            upgrade.insert(fields[i] + "Size", QString::number(m_files[names[i]].size()));
            upgrade.insert(fields[i] + "Sha256", QString(Sha256(m_files[names[i]])));
        }
        ServeAll("GET", kUpgradePath, Answer(200, QJsonDocument(QJsonObject{{"upgrade", upgrade}}).toJson()));
        // A name absent from served is answered with 404, which is how a case takes one file away
        // while the answer still describes it.
        for (const QString& name : names)
            ServeAll("GET", "/files/" + name.toUtf8(),
                     served.contains(name) ? Answer(200, served[name]) : Answer(404, "{}"));
    }
    static QByteArray Sha256(const QByteArray& bytes)
    {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    }
    QStringList UpgradeRecords() const { return m_backendLog.filter("UPGRADE"); }

    // The reference copy of the three files. Being const, it cannot be changed by a case that
    // wants a damaged file; such a case copies the map and alters the copy.
    const QMap<QString, QByteArray> m_files{
        {"updater", "updater bytes"}, {"file_list.xml", "<update/>"}, {"app.zip", QByteArray(100000, 'z')}};
    QStringList m_launched;
    bool m_launchWorks = true;
};

TEST_F(AutomaticUpgradeTest, AnOutdatedVersionIsDownloadedCheckedAndHandedToTheUpdater)
{
    // A stored value that is no number counts as zero attempts: the record says UPGRADE_TRY=0 and
    // the counter afterwards is "1".
    m_core->SetConf("UpdateTry1.6.8.5680", QStringLiteral("4x"), false); // no number: none made
    RecordingGUI window;
    m_core->m_adminGUI = &window;
    EXPECT_TRUE(m_core->TestUpgrade(true));
    m_core->m_adminGUI = &m_gui;

    const QString base = "https://" + C_TBESwitch::GetAPIHost() + "/files/";
    EXPECT_EQ(UpgradeRecords(), (QStringList{"UPGRADE_BEGIN=" + base, "UPGRADE_TRY=0", "UPGRADE_END=OK"}));
    EXPECT_EQ(m_core->GetConf("UpdateTry1.6.8.5680"), "1");
    EXPECT_EQ(m_core->GetConf("PreserveLastParam"), "true");
    // The downloads lie in the user data folder under their plain names. That folder is what the
    // updater gets as --package-dir, with the script named relative to it.
    for (const QString& name : m_files.keys())
        EXPECT_EQ(Read(m_userPath + name), m_files[name]) << name.toStdString();
    const QString application = m_work.File("app");
    EXPECT_EQ(m_launched, QStringList{application + "/updater --install-dir " + application + "/ --package-dir "
                                      + m_userPath + " --script file_list.xml --auto-close"});
    EXPECT_EQ(Read(m_userPath + "relaunch.json"), R"(["/maximize","corvale://join/R1"])");
    ASSERT_FALSE(window.m_messages.isEmpty());
    EXPECT_EQ(window.m_messages.first(), "show/0");
    // value(0) gives an empty string if no such message was sent, so the comparison fails with a
    // readable difference where first() on an empty list would be invalid.
    EXPECT_EQ(window.m_messages.filter(QRegularExpression("^43/")).value(0), "43/1/1#|:|~0");
    EXPECT_EQ(window.m_messages.filter(QRegularExpression("^0/")).size(), 1) << "the client ends for the updater";
    EXPECT_TRUE(window.m_messages.filter(QRegularExpression("^47/")).isEmpty());

    // The order of the downloads: the updater, its script, the application.
    QList<QByteArray> fetched;
    // Picks the GET requests below "/files/" and cuts off these seven characters. The peers are
    // read one after the other, so the list shows the order of requests as long as one peer served
    // them.
    for (C_TLoopbackBackend* peer : {m_first.get(), m_second.get()})
        for (const C_TLoopbackBackend::S_TRequest& request : peer->Requests())
            if (request.method == "GET" && request.path.startsWith("/files/"))
                fetched << request.path.mid(7);
    EXPECT_EQ(fetched, (QList<QByteArray>{"updater", "file_list.xml", "app.zip"}));
}

TEST_F(AutomaticUpgradeTest, AnAttemptThatFailsEndsWithFailAndTheClientGoesOn)
{
    QMap<QString, QByteArray> noScript = m_files;
    noScript.remove("file_list.xml");
    QMap<QString, QByteArray> corrupted = m_files;
    // One byte of 100000 changes and the length stays, so the size still fits and only the digest
    // can reveal it.
    corrupted["app.zip"][500] = 'y';
    QMap<QString, QByteArray> longer = m_files;
    // The opposite case: the updater grows from 13 to 14 bytes, so its size already differs from
    // the one described. It is the first file, and nothing is kept.
    longer["updater"] += "!";
    const struct
    {
        const char* what;
        QMap<QString, QByteArray> served;
        bool described;
        bool launchWorks;
        QStringList kept; // the files left in the user data folder
        const char* end;  // the UPGRADE_END records
    } cases[] = {
        {"the script is missing: the application is not asked for", noScript, true, true, {"updater"}, "FAIL"},
        {"the application's digest differs", corrupted, true, true, {"updater", "file_list.xml"}, "FAIL"},
        {"the updater's size differs", longer, true, true, {}, "FAIL"},
        {"the answer describes no file", m_files, false, true, {}, "FAIL"},
        {"the updater does not start", m_files, true, false, {"updater", "file_list.xml", "app.zip"}, "OK FAIL"},
    };
    // One attempt made already; each case makes the second.
    m_core->SetConf("UpdateTry1.6.8.5680", QStringLiteral("1"), false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Files kept by the previous round would be counted as kept by this one. The recorded
        // requests are cleared for the same reason, since the first case expects none for app.zip.
        for (const QString& name : m_files.keys())
            QFile::remove(m_userPath + name);
        for (C_TLoopbackBackend* peer : {m_first.get(), m_second.get()})
            peer->ClearRequests();
        Serve(c.served, c.described);
        m_launchWorks = c.launchWorks;
        m_backendLog.clear();
        m_gui.Clear();
        EXPECT_FALSE(m_core->TestUpgrade(true));
        QStringList ends;
        for (const QString& record : UpgradeRecords().filter("UPGRADE_END="))
            ends << record.section('=', 1);
        // The records are cut after the first "=" and joined. "OK FAIL" is the case where the
        // downloads ended well and the updater then did not start, which adds a second record; the
        // other cases stop at one FAIL.
        EXPECT_EQ(ends.join(" "), c.end);
        EXPECT_EQ(UpgradeRecords().value(1), "UPGRADE_TRY=1");
        // The attempt is counted even though it failed. This is what makes the client give up
        // after three attempts of a version.
        EXPECT_EQ(m_core->GetConf("UpdateTry1.6.8.5680"), "2");
        QStringList kept;
        for (const char* name : {"updater", "file_list.xml", "app.zip"})
            if (QFile::exists(m_userPath + name))
                kept << name;
        EXPECT_EQ(kept, c.kept);
        if (!c.served.contains("file_list.xml")) {
            EXPECT_EQ(Requests("/files/app.zip"), 0);
        }
        EXPECT_TRUE(m_gui.WithId(CORE_MSG_END_APPLICATION).isEmpty()) << "the client goes on";
        // The launch recorder notes the call before it reports failure, so the last case shows one
        // launch. In the others the updater must not be started at all.
        EXPECT_EQ(m_launched.size(), c.launchWorks ? 0 : 1);
        m_launched.clear();
        // Back to one attempt for the next case. Left alone, the counter would go from 1 to 2 to
        // 3, and the third case would get the download page instead of a new attempt.
        m_core->SetConf("UpdateTry1.6.8.5680", QStringLiteral("1"), false);
    }
}

// Three separate reasons keep the client from installing itself: the marker, a folder it cannot
// write and three attempts already made. In each the result is the offer of the page, with no
// upgrade record, no download and no end of the client.
TEST_F(AutomaticUpgradeTest, TheDownloadPageIsOfferedWhereTheClientMayNotInstallItself)
{
    m_core->m_downloadPage = "https://download.example/corvale";
    const struct
    {
        const char* what;
        std::function<void()> prepare;
    } cases[] = {
        {"the marker", [this] { ASSERT_TRUE(m_work.Write("app/noautoupdate", "")); }},
        {"an installation the user may not write",
         [this] { QFile::setPermissions(m_work.File("app"), QFileDevice::ReadOwner | QFileDevice::ExeOwner); }},
        {"three failed attempts of this version",
         [this] { m_core->SetConf("UpdateTry1.6.8.5680", QStringLiteral("3"), false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        m_gui.Clear();
        m_backendLog.clear();
        // The page is offered once per run, so each case has to start as if nothing had been told
        // yet.
        m_core->m_manualUpgradeTold = false;
        EXPECT_TRUE(m_core->TestUpgrade(true));
        EXPECT_EQ(m_gui.WithId(CORE_MSG_MANDATORY_UPGRADE), QStringList{"47/0/https://download.example/corvale"});
        EXPECT_TRUE(UpgradeRecords().isEmpty());
        EXPECT_TRUE(m_gui.WithId(CORE_MSG_END_APPLICATION).isEmpty());
        // Once per run.
        EXPECT_FALSE(m_core->TestUpgrade(true));
        // The conditions of all three cases are undone after each one, whichever it was. Otherwise
        // the marker of the first case would also explain the result of the next two.
        QFile::remove(m_work.File("app/noautoupdate"));
        QFile::setPermissions(m_work.File("app"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_core->SetConf("UpdateTry1.6.8.5680", QString(), false);
    }
    EXPECT_EQ(Requests("/files/updater"), 0);
    EXPECT_TRUE(m_launched.isEmpty());
}

// ---------------------------------------------------------------------------
// The main package

TEST_F(UpgradeTest, ANewerMainPackageReplacesTheInstalledOneAndRenewsTheLogin)
{
    // The version inside this installed package is what the client reports to the backend; the
    // last expectation finds "1.0.0" in the request body.
    ASSERT_TRUE(WriteFile(m_userPath + "vrzek.dat", MainPackage("1.0.0")));
    ServeAll("POST", "/api/packages/getlastversion", Answer(200, MainPackage("1.1.0")));
    C_TLoginManager::Create();
    C_TLoginManager::getInstance()->SetLogged(true);
    EXPECT_TRUE(m_core->TestUpgradeCusto());
    // Reading through the resource path shows that the new package is mounted, not merely stored
    // on disk.
    QFile version(":/Vorlequin/Main/version.info");
    ASSERT_TRUE(version.open(QIODevice::ReadOnly));
    EXPECT_EQ(version.readAll().trimmed(), "1.1.0");
    EXPECT_EQ(m_gui.WithId(CORE_MSG_SHOW_PAGE), QStringList{"17/6/"});
    EXPECT_FALSE(m_gui.WithId(CORE_MSG_LOGIN_RESULT).isEmpty());
    C_TLoginManager::Destroy();
    // Looks at the last request of the current peer, so the question for the package has to be the
    // last thing the client sent.
    const QJsonObject asked = QJsonDocument::fromJson(Current().Requests().last().body).object();
    EXPECT_EQ(asked.value("package").toObject().value("package_key").toString(), "corvale_CUSTO");
    EXPECT_EQ(asked.value("package").toObject().value("version").toString(), "1.0.0");
}

// A download is accepted as main package only if it mounts and holds Main/version.info. The four
// answers break this in different ways, and the installed file has to stay the same byte for byte.
// The last part repeats it without an installed package, where nothing may be written.
TEST_F(UpgradeTest, WithoutANewerMainPackageOrWithABrokenOneNothingIsTouched)
{
    const QByteArray installed = MainPackage("1.0.0");
    const struct
    {
        const char* what;
        int status;
        QByteArray served;
    } cases[] = {
        {"no newer", 204, QByteArray()},
        {"backend error", 500, QByteArray()},
        {"not a package", 200, QByteArray("<html>busy</html>")},
        {"no version", 200, Package("/Vorlequin", {{"Main/Main.lua", "-- home\n"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The package of the previous round may still be mounted from this very path. It is
        // released before the file is written anew.
        C_TRccManager::Unregister(m_userPath + "vrzek.dat");
        ASSERT_TRUE(WriteFile(m_userPath + "vrzek.dat", installed));
        ServeAll("POST", "/api/packages/getlastversion", Answer(c.status, c.served));
        m_gui.Clear();
        EXPECT_FALSE(m_core->TestUpgradeCusto());
        EXPECT_EQ(Read(m_userPath + "vrzek.dat"), installed);
        EXPECT_TRUE(m_gui.WithId(CORE_MSG_SHOW_PAGE).isEmpty());
    }

    // With none installed, another kind of package is no main package either.
    C_TRccManager::Unregister(m_userPath + "vrzek.dat");
    ASSERT_TRUE(QFile::remove(m_userPath + "vrzek.dat"));
    ServeAll("POST", "/api/packages/getlastversion",
             Answer(200, Package("/Vorlequin", {{"Themes/Default/version.info", "3.0.0\n"}})));
    EXPECT_FALSE(m_core->TestUpgradeCusto());
    EXPECT_FALSE(QFile::exists(m_userPath + "vrzek.dat"));
    EXPECT_FALSE(QFile::exists(":/Vorlequin/Themes/Default/version.info")) << "nothing stays mounted";
}

TEST_F(UpgradeTest, ATablePackageDownloadWithoutVersionNeverReplacesAWorkingOne)
{
    const QString file = m_userPath + "Packages/Board.dat";
    const QByteArray installed = Package("/QRCPackage", {{"Board/version.info", "1.0.0\n"}});
    for (const QByteArray& served :
         {QByteArray("<html>busy</html>"), Package("/QRCPackage", {{"Board/main.lua", "-- no version\n"}})}) {
        C_TRccManager::Unregister(file);
        ASSERT_TRUE(WriteFile(file, installed));
        ServeAll("POST", "/api/packages/getlastversion", Answer(200, served));
        // Starts as true, so the false below shows that the call itself wrote the result.
        bool updated = true;
        EXPECT_TRUE(m_core->TestUpgradePackage("Board", updated)) << "the join goes on with the installed one";
        EXPECT_FALSE(updated);
        QFile version(":/QRCPackage/Board/version.info");
        ASSERT_TRUE(version.open(QIODevice::ReadOnly));
        EXPECT_EQ(version.readAll().trimmed(), "1.0.0");
        C_TRccManager::Unregister(file);
        // The resource read above shows which package is mounted; this one shows that the file on
        // disk was not replaced either.
        EXPECT_EQ(Read(file), installed);
    }
}

// ---------------------------------------------------------------------------
// Package descriptions

TEST_F(UpgradeTest, OnlyNewerDescriptionsAreDownloadedAndExtracted)
{
    const QString packages = m_userPath + "Packages/";
    ASSERT_TRUE(WriteFile(packages + "Chess_DESC.dat", Description("Chess", "1.2.0")));
    ASSERT_TRUE(WriteFile(packages + "Go_DESC.dat", Description("Go", "1.10.0")));
    ASSERT_TRUE(WriteFile(packages + "Poker_DESC.dat", Description("Poker", "1.0.0")));
    const QString base = "https://" + Current().Host() + "/desc/";
    // The served packages have version 2.0.0, unlike the installed ones and the versions in the
    // catalogue, so a 2.0.0 found later can only come from a download.
    for (const char* key : {"Chess", "Go", "Poker", "Bridge", "Blue"}) {
        const QByteArray path = "/desc/" + QByteArray(key) + ".dat";
        ServeAll("GET", path, Answer(200, Description(key, "2.0.0")));
        ServeAll("HEAD", path, Answer(200));
    }
    // An entry is fetched if its version is newer than the installed one. "1.2" equals the
    // installed 1.2.0, and 1.9.9 is older than 1.10.0 because the parts compare as numbers, not as
    // text. Bridge is not installed, so even 0.0.1 is newer, but an entry lacking its version or
    // its address is passed over, as is the theme.
    const struct
    {
        const char* key;
        const char* version;
        const char* url;
        bool fetched;
    } cases[] = {
        {"Blue_THEME", "9.0.0", "Blue.dat", false},
        {"Bridge", "", "Bridge-old.dat", false},
        {"Bridge", "9.0.0", "", false},
        {"Chess", "1.2", "Chess.dat", false},
        {"Go", "1.9.9", "Go.dat", false},
        {"Poker", "1.0.1", "Poker.dat", true},
        {"Bridge", "0.0.1", "Bridge.dat", true},
    };
    QList<s_TPackageInfo> catalogue;
    for (const auto& c : cases) {
        s_TPackageInfo entry;
        entry.m_packageKey = c.key;
        entry.m_descPackageVersion = c.version;
        // The empty address has to stay empty: with the base put before it, the entry would look
        // like one that can be downloaded.
        entry.m_descResourceUrl = *c.url ? base + c.url : QString();
        catalogue << entry;
    }
    m_core->TestUpgradePackagesDesc(catalogue);

    const QString extracted = C_TPathManager::getInstance()->GetLuaMainPath() + "DESC/";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.version);
        const QByteArray path = "/desc/" + QByteArray(c.url);
        if (*c.url) {
            EXPECT_EQ(Requests(path) > 0, c.fetched);
        }
        if (!c.fetched)
            continue;
        QFile version(":/QRCPackage/" + QString(c.key) + "_DESC/version.info");
        ASSERT_TRUE(version.open(QIODevice::ReadOnly));
        EXPECT_EQ(version.readAll().trimmed(), "2.0.0");
        // The package is mounted under "Poker_DESC" but extracted to "DESC/Poker", without the
        // suffix.
        EXPECT_EQ(Read(extracted + c.key + "/img/cover.txt"), "cover of 2.0.0\n");
    }
    EXPECT_FALSE(QDir(extracted + "Chess").exists());
    EXPECT_EQ(QDir(extracted).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList({"Bridge", "Poker"}));
}

TEST_F(UpgradeTest, AFailedDescriptionDownloadIsLoggedAndTheNextEntryStillRuns)
{
    LogCapture log;
    const QString base = "https://" + Current().Host() + "/desc/";
    ServeAll("HEAD", "/desc/Lost.dat", Answer(404));
    ServeAll("GET", "/desc/Lost.dat", Answer(404));
    ServeAll("HEAD", "/desc/Junk.dat", Answer(200));
    ServeAll("GET", "/desc/Junk.dat", Answer(200, "not a package"));
    ServeAll("HEAD", "/desc/Chess.dat", Answer(200));
    ServeAll("GET", "/desc/Chess.dat", Answer(200, Description("Chess", "1.0.0")));
    // Older than the 1.0.0 of the catalogue, so the download of the junk is really tried and has
    // something to replace.
    const QByteArray installed = Description("Junk", "0.5.0");
    ASSERT_TRUE(WriteFile(m_userPath + "Packages/Junk_DESC.dat", installed));
    QList<s_TPackageInfo> catalogue;
    // The address of the "../Chess" entry is built without the "../" and would be served. What
    // keeps this entry out is therefore its key, not a failed download.
    for (const char* key : {"Lost", "Junk", "../Chess", "Chess"}) {
        s_TPackageInfo entry;
        entry.m_packageKey = key;
        entry.m_descPackageVersion = "1.0.0";
        entry.m_descResourceUrl = base + QString(key).remove("../") + ".dat";
        catalogue << entry;
    }
    // One failure makes the whole result false, although the last entry is still downloaded and
    // extracted.
    EXPECT_FALSE(m_core->TestUpgradePackagesDesc(catalogue));
    EXPECT_TRUE(log.Contains("C_TMain::TestUpgradePackagesDesc() fail to download " + base + "Lost.dat"));
    // The answer that is no package leaves the installed description in place.
    C_TRccManager::Unregister(m_userPath + "Packages/Junk_DESC.dat");
    EXPECT_EQ(Read(m_userPath + "Packages/Junk_DESC.dat"), installed);
    const QString extracted = C_TPathManager::getInstance()->GetLuaMainPath() + "DESC/";
    EXPECT_EQ(QDir(extracted).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"Chess"});
    // Where "Packages/../Chess_DESC.dat" would have landed, one folder above the packages.
    EXPECT_FALSE(QFile::exists(m_userPath + "Chess_DESC.dat"));
}

// ---------------------------------------------------------------------------
// Reset

TEST_F(UpgradeTest, TheResetRemovesTheDownloadedPackagesAndTheCacheThenRestarts)
{
    const QString cache = C_TPathManager::getInstance()->GetCachePath();
    ASSERT_TRUE(WriteFile(m_userPath + "Packages/Board.dat", "x"));
    ASSERT_TRUE(WriteFile(m_userPath + "Themes/Dark.dat", "x"));
    ASSERT_TRUE(WriteFile(m_userPath + "vrzek.dat", "x"));
    ASSERT_TRUE(WriteFile(m_userPath + "vorl.client.keep", "kept"));
    ASSERT_TRUE(WriteFile(cache + "Kessa/logo", "x"));
    // Without a window the end of the client goes through the process control, where m_ends counts
    // it. The window is set again right after the call, for the teardown.
    m_core->m_adminGUI = nullptr;
    m_core->ResetAllPackages();
    m_core->m_adminGUI = &m_gui;
    EXPECT_FALSE(QDir(m_userPath + "Packages").exists());
    EXPECT_FALSE(QDir(m_userPath + "Themes").exists());
    EXPECT_FALSE(QFile::exists(m_userPath + "vrzek.dat"));
    EXPECT_FALSE(QFile::exists(cache + "Kessa/logo"));
    // The reset removes the packages by folder and name and does not empty the user data folder,
    // so this unrelated file keeps its content.
    EXPECT_EQ(Read(m_userPath + "vorl.client.keep"), "kept");
    // The relaunch itself happens once per process, whichever end asks first.
    EXPECT_TRUE(m_core->m_restartAsked);
    EXPECT_EQ(m_ends, 1);
}

// ---------------------------------------------------------------------------
// The developer's customisation

class CustoTest : public UpgradeTest
{
protected:
    void SetUp() override
    {
        UpgradeTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Paths below are built by plain concatenation, such as m_custo + "Main/Main.lua", so the
        // slash has to be part of the value.
        m_custo = m_custoFolder.Path() + "/";
        m_core->SetConf("CUSTOM_DEV_PATH", m_custo, false);
        m_core->SetConf(C_TMain::DEV_MODE, 1, false);
        C_TLoginManager::Create();
        // Answers with m_answer at the time of the question, so a case can switch between yes and
        // no between two builds. The recorder captures this fixture and is taken out first in
        // TearDown.
        C_TMain::SetQuestionBox([this](const QString&, const QString& text) {
            m_questions << text;
            return m_answer;
        });
    }
    void TearDown() override
    {
        C_TMain::SetQuestionBox({});
        C_TLoginManager::Destroy();
        UpgradeTest::TearDown();
    }
    // A backup is a folder of its own below the package's name, so the size of the list is the
    // number of backups. Before the first backup the folder does not exist and the list is empty.
    QStringList Backups(const QString& name) const
    {
        return QDir(m_custo + "Backups/" + name).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }

    TempFolder m_custoFolder;
    QString m_custo;
    QStringList m_questions;
    bool m_answer = true;
};

TEST_F(CustoTest, TheInterfaceExtractionRestoresDeletedFilesAndKeepsEditedOnes)
{
    ASSERT_TRUE(WriteFile(m_userPath + "vrzek.dat", Package("/Vorlequin", {{"Main/version.info", "1.0.0\n"},
                                                                           {"Main/Main.lua", "-- home\n"},
                                                                           {"TLibraries/lib.lua", "-- lib\n"}})));
    // The extraction reads the mounted package, so the file just written has to be registered by
    // hand; no update runs in this case to do it.
    ASSERT_TRUE(C_TRccManager::Register(m_userPath + "vrzek.dat"));
    m_core->SetConf(C_TMain::THEME_CUSTOM, 1, false);
    m_core->ExtractCusto(false);
    ASSERT_EQ(Read(m_custo + "Main/Main.lua"), "-- home\n");
    ASSERT_EQ(Read(m_custo + "TLibraries/lib.lua"), "-- lib\n");

    // One file is deleted and one edited before the second extraction. The deleted one comes back
    // from the package, while the edited one differs from it and is still left as it is.
    ASSERT_TRUE(QFile::remove(m_custo + "TLibraries/lib.lua"));
    ASSERT_TRUE(WriteFile(m_custo + "Main/Main.lua", "-- edited\n"));
    m_core->ExtractCusto(false);
    EXPECT_EQ(Read(m_custo + "TLibraries/lib.lua"), "-- lib\n");
    EXPECT_EQ(Read(m_custo + "Main/Main.lua"), "-- edited\n");
}

TEST_F(CustoTest, APackageIsExtractedOnlyForASignedInUserAndBackedUpOnce)
{
    m_core->SetConf(C_TMain::PACKAGE_CUSTOM, 1, false);
    m_core->SetConf("CurrentPackagECustom", "Board", false);
    ASSERT_TRUE(WriteFile(m_userPath + "Packages/Board.dat",
                          Package("/QRCPackage", {{"Board/version.info", "1.0.0\n"}, {"Board/main.lua", "-- b\n"}})));
    // 204 means no newer package, so the installed Board.dat is the one that gets extracted.
    ServeAll("POST", "/api/packages/getlastversion", Answer(204));

    m_core->ExtractCusto(false);
    EXPECT_FALSE(QDir(m_custo + "Packages").exists()) << "signed out";
    EXPECT_FALSE(QDir(m_custo + "Backups").exists());
    EXPECT_EQ(Requests("/api/packages/getlastversion"), 0);

    // The same call as before, now signed in. The request count goes from 0 to 1, which shows that
    // the signed-out call stopped before it asked the backend.
    C_TLoginManager::getInstance()->SetLogged(true);
    m_core->ExtractCusto(false);
    EXPECT_EQ(Read(m_custo + "Packages/Board/main.lua"), "-- b\n");
    EXPECT_EQ(Requests("/api/packages/getlastversion"), 1);
    EXPECT_EQ(m_gui.WithId(CORE_MSG_SHOW_PAGE), QStringList{"17/6/"});
    ASSERT_EQ(Backups("Board").size(), 1);
    EXPECT_EQ(Read(m_custo + "Backups/Board/" + Backups("Board").first() + "/main.lua"), "-- b\n");
    EXPECT_FALSE(QFile::exists(":/QRCPackage/Board/main.lua")) << "unmounted afterwards";

    // The developer's folder exists now: no copy and no new backup.
    ASSERT_TRUE(WriteFile(m_custo + "Packages/Board/main.lua", "-- edited\n"));
    m_gui.Clear();
    // The argument is true for a call made by a join. The folder exists by now, so the edited file
    // and the single backup stay, and no page message is sent.
    m_core->ExtractCusto(true);
    EXPECT_EQ(Read(m_custo + "Packages/Board/main.lua"), "-- edited\n");
    EXPECT_EQ(Backups("Board").size(), 1);
    EXPECT_TRUE(m_gui.WithId(CORE_MSG_SHOW_PAGE).isEmpty()) << "the join shows its own page";
}

TEST_F(CustoTest, ABuildIsUploadedOnlyWhenTheDeveloperSaysYes)
{
    m_core->SetConf(C_TMain::THEME_CUSTOM, 1, false);
    ASSERT_TRUE(WriteFile(m_custo + "Main/version.info", "1.0.4"));
    ASSERT_TRUE(WriteFile(m_custo + "Main/Main.lua", "-- home\n"));
    ASSERT_TRUE(WriteFile(m_custo + "TLibraries/lib.lua", "-- lib\n"));
    ServeAll("POST", "/api/packages/updateversion", Answer(200, "{}"));

    // Saying no gives the same message as a build that failed, 46/666/0.0.0, and leaves the
    // version file at 1.0.4: the number is not raised for a build that is not uploaded.
    m_answer = false;
    m_core->BuildCusto();
    EXPECT_EQ(m_gui.WithId(CORE_MSG_CUSTO_BUILT), QStringList{"46/666/0.0.0"});
    EXPECT_TRUE(m_backendLog.filter("UPDATE_PACKAGE").isEmpty());
    EXPECT_EQ(Requests("/api/packages/updateversion"), 0);
    EXPECT_EQ(Read(m_custo + "Main/version.info"), "1.0.4");

    m_answer = true;
    m_gui.Clear();
    m_core->BuildCusto();
    // The last part of the version goes up by one, from 1.0.4 to 1.0.5. The same number has to
    // appear in the message, in the log record, in the request and inside the uploaded package.
    EXPECT_EQ(m_gui.WithId(CORE_MSG_CUSTO_BUILT), QStringList{"46/0/1.0.5"});
    const QStringList progress = m_gui.WithId(CORE_MSG_UPLOAD_PROGRESS);
    // Has to stop the test on failure, because first() and last() must not be called on an empty
    // list.
    ASSERT_GE(progress.size(), 2);
    EXPECT_EQ(progress.first(), "45/1/0");
    EXPECT_EQ(progress.last(), "45/0/0");
    EXPECT_EQ(m_backendLog.filter("UPDATE_PACKAGE"), QStringList{"UPDATE_PACKAGE=Vrzek 1.0.5"});
    ASSERT_EQ(Requests("/api/packages/updateversion"), 1);
    QJsonObject body;
    for (C_TLoopbackBackend* peer : {m_first.get(), m_second.get()})
        for (const C_TLoopbackBackend::S_TRequest& request : peer->Requests())
            if (request.path == "/api/packages/updateversion")
                body = QJsonDocument::fromJson(request.body).object();
    EXPECT_EQ(body.value("package").toObject().value("package_key").toString(), "corvale_CUSTO");
    EXPECT_EQ(body.value("package").toObject().value("version").toString(), "1.0.5");
    const QString uploaded = m_work.File("uploaded.dat");
    // The package travels as base64 text inside the JSON body. It is decoded into a file again, so
    // its version can be read from the package itself and not just from the request around it.
    ASSERT_TRUE(WriteFile(uploaded, QByteArray::fromBase64(body.value("file").toString().toLatin1())));
    QString version;
    EXPECT_TRUE(C_TMain::GetRccVersion(uploaded, ":/Vorlequin/Main/version.info", false, version));
    EXPECT_EQ(version, "1.0.5");
}

TEST_F(CustoTest, APackageBuildWithoutItsFolderAsksNothingAndLogsNothing)
{
    LogCapture log;
    m_core->SetConf(C_TMain::PACKAGE_CUSTOM, 1, false);
    m_core->SetConf("CurrentPackagECustom", "Board", false);
    m_core->BuildCusto();
    // The folder is looked for before the developer is asked, so a build that cannot succeed
    // raises no question.
    EXPECT_TRUE(m_questions.isEmpty());
    EXPECT_EQ(m_gui.WithId(CORE_MSG_CUSTO_BUILT), QStringList{"46/666/0.0.0"});
    EXPECT_TRUE(m_backendLog.filter("UPDATE_PACKAGE").isEmpty());
    EXPECT_TRUE(log.Contains("C_TMain::BuildCusto() FAILED path " + m_custo + "Packages/Board nout found"));

    // With the folder, the table package is built, backed up and uploaded under its name.
    ASSERT_TRUE(WriteFile(m_custo + "Packages/Board/version.info", "2.0.0"));
    ASSERT_TRUE(WriteFile(m_custo + "Packages/Board/main.lua", "-- b\n"));
    ServeAll("POST", "/api/packages/updateversion", Answer(200, "{}"));
    m_gui.Clear();
    m_core->BuildCusto();
    // The list still covers both builds of this test, so one entry means that the first build
    // asked nothing and the second asked once.
    EXPECT_EQ(m_questions.size(), 1);
    EXPECT_TRUE(m_questions.first().contains("Board"));
    EXPECT_EQ(m_gui.WithId(CORE_MSG_CUSTO_BUILT), QStringList{"46/0/2.0.1"});
    EXPECT_EQ(m_backendLog.filter("UPDATE_PACKAGE"), QStringList{"UPDATE_PACKAGE=Board 2.0.1"});
    ASSERT_EQ(Backups("Board").size(), 1);
}

} // namespace
