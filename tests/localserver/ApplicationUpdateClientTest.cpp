// The client's update check as a person meets it, against corvale-localserver
// answering "outdated" or "banned": an outdated client asks for the new
// version to be installed and ends once the box is read; a banned one hands
// the server's page to the desktop's opener (xdg-open, whose BROWSER here is
// a recording script) and ends. With the update files served, a client of a
// temporary installation of its own downloads them, hands over to the real
// updater and ends, and the updater starts the new version (a script that
// notes its arguments) with the client's; a corrupted download or an
// installation the user may not write leaves the installed client running.
#include "ClientProcess.h"
#include "DisplayKeyboard.h"
#include "LocalServerProcess.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"
#include "support/UpdateFiles.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

constexpr int kClientWaitMs = 60000;
const QString kUpdateCheck = QStringLiteral("GET /api/packages/corvale_Orbanique_MAC/upgrade/1.6.8.5680/5.2 -> 200");

bool WaitForText(ClientProcess& client, const QString& text, int timeoutMs = kClientWaitMs)
{
    C_TLoopbackPeer::WaitUntil([&] { return !client.Running() || client.Output().contains(text); }, timeoutMs);
    return client.Output().contains(text);
}

// An installation of the client in folder ("/"-terminated): the build's
// client and updater (hard links where possible) with the files the client
// reads beside itself.
bool MakeInstallation(const QString& folder)
{
    const QString build = QFileInfo(QStringLiteral(CORVALE_CLIENT)).absolutePath() + QLatin1Char('/');
    const auto place = [](const QString& from, const QString& to) {
        QDir().mkpath(QFileInfo(to).absolutePath());
        return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0
               || QFile::copy(from, to);
    };
    if (!place(QStringLiteral(CORVALE_CLIENT), folder + QStringLiteral("corvale"))
        || !place(QStringLiteral(CORVALE_UPDATER), folder + QStringLiteral("updater")))
        return false;
    for (const QString& shipped : {QStringLiteral("Packages"), QStringLiteral("Themes")}) {
        QDirIterator it(build + shipped, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (!place(file, folder + file.mid(build.size())))
                return false;
        }
    }
    return !QFile::exists(build + QStringLiteral("vrzek.dat"))
           || place(build + QStringLiteral("vrzek.dat"), folder + QStringLiteral("vrzek.dat"));
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The new version: a client that notes its arguments beside the installation.
const QByteArray kNewClient = "#!/bin/sh\necho \"$@\" >> \"$(dirname \"$0\")/../started.txt\"\n";

class ApplicationUpdate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MakeInstallation(Installation()));
        ASSERT_TRUE(WriteUpdateFiles(m_root.File(QStringLiteral("served")),
                                     {{QStringLiteral("corvale"), kNewClient, true}},
                                     Read(QStringLiteral(CORVALE_UPDATER))));
        m_client.SetProgram(Installation() + QStringLiteral("corvale"));
    }
    void TearDown() override
    {
        QFile::setPermissions(Installation(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QString Installation() const { return m_root.File(QStringLiteral("app/")); }
    QString Started() const { return m_root.File(QStringLiteral("started.txt")); }
    bool StartServer(const QStringList& more = {})
    {
        QString reason;
        if (m_server.Start(
                m_data.Path(), &reason,
                QStringList{"--upgrade", "outdated", "--upgrade-files", m_root.File(QStringLiteral("served"))} + more))
            return true;
        m_reason = reason;
        return false;
    }

    TempFolder m_root;
    TempFolder m_data;
    TempFolder m_home;
    LocalServerProcess m_server;
    ClientProcess m_client;
    QString m_reason;
};

// The marker beside the client turns the automatic installation off.
TEST_F(ApplicationUpdate, AnOutdatedClientWithTheMarkerAsksForTheNewVersionAndEndsOnceTold)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder data;
    LocalServerProcess server;
    QString reason;
    const QString page = QStringLiteral("https://download.corvale.local/linux");
    if (!server.Start(data.Path(), &reason, {"--upgrade", "outdated", "--download-page", page}))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    ASSERT_TRUE(m_root.Write(QStringLiteral("app/noautoupdate"), QByteArray()));
    TempFolder home;
    ClientProcess client;
    client.SetProgram(Installation() + QStringLiteral("corvale"));
    ASSERT_TRUE(client.Start(home.Path(), server.ClientConfFile()));
    EXPECT_TRUE(WaitForText(client, QStringLiteral("a new version is to be installed from ") + page))
        << client.Output().toStdString();
    EXPECT_TRUE(server.WaitForLines(kUpdateCheck, 1, kWindowReactionMs));
    // The box over the window, under the same title, waits for its OK; the
    // client asks for no account meanwhile.
    DisplayKeyboard keyboard;
    ASSERT_TRUE(keyboard.FocusTopmost(client.Pid(), QStringLiteral("corvale"), 2))
        << keyboard.LastError().toStdString() << client.Output().toStdString();
    EXPECT_TRUE(client.Running()) << client.Ended().toStdString();
    EXPECT_FALSE(client.Output().contains(QStringLiteral("UI Vorlequin > login panel shown")));
    ASSERT_TRUE(keyboard.Press(QStringLiteral("Return"))) << keyboard.LastError().toStdString();
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return !client.Running(); }, kClientWaitMs))
        << client.Output().toStdString();
    EXPECT_EQ(client.Ended(), QStringLiteral("ended with code 0")) << client.Output().toStdString();
    EXPECT_EQ(client.Output().count(QStringLiteral("a new version is to be installed from")), 1);
    EXPECT_FALSE(client.Output().contains(QStringLiteral("UPGRADE_BEGIN")));
}

TEST_F(ApplicationUpdate, ABannedClientHandsThePageToTheOpenerAndEnds)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        SKIP_OR_FAIL_WITHOUT_TOOL("xdg-open (xdg-utils) is not installed");
    TempFolder data;
    LocalServerProcess server;
    QString reason;
    if (!server.Start(data.Path(), &reason, {"--upgrade", "banned"}))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    TempFolder tools;
    const QString opened = tools.File(QStringLiteral("opened.txt"));
    ASSERT_TRUE(tools.Write(QStringLiteral("browser.sh"), "#!/bin/sh\necho \"$1\" >> '" + opened.toUtf8() + "'\n"));
    QFile::setPermissions(tools.File(QStringLiteral("browser.sh")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    TempFolder home;
    ClientProcess client;
    // No desktop: xdg-open takes its generic path, which honours BROWSER.
    ASSERT_TRUE(client.Start(home.Path(), server.ClientConfFile(), {},
                             {QStringLiteral("BROWSER=") + tools.File(QStringLiteral("browser.sh")),
                              QStringLiteral("XDG_CURRENT_DESKTOP="), QStringLiteral("DESKTOP_SESSION=")}));
    const QString page = QStringLiteral("https://") + server.BackendHost() + QStringLiteral("/banned");
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return !client.Running(); }, kClientWaitMs))
        << client.Output().toStdString();
    EXPECT_TRUE(client.Output().contains(QStringLiteral("UPGRADE_BANNED, exit and open url=") + page))
        << client.Output().toStdString();
    // The opener runs detached: it may write after the client ended.
    EXPECT_EQ(WaitForLines(opened, 1, kClientWaitMs), QStringList{page}) << client.Output().toStdString();
}

TEST_F(ApplicationUpdate, TheClientHandsTheCheckedFilesToTheUpdaterWhichStartsTheNewVersionWithItsArguments)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    if (!StartServer())
        SKIP_OR_FAIL_WITHOUT_TOOL(m_reason.toStdString());
    ASSERT_TRUE(m_client.Start(m_home.Path(), m_server.ClientConfFile(), {QStringLiteral("/maximize")}));
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return !m_client.Running(); }, kClientWaitMs))
        << m_client.Output().toStdString();
    EXPECT_EQ(m_client.Ended(), QStringLiteral("ended with code 0")) << m_client.Output().toStdString();
    const QString output = m_client.Output();
    const QString upgradeAddress = QStringLiteral("https://") + m_server.BackendHost() + QStringLiteral("/downloads/");
    for (const QString& record : {QStringLiteral("UPGRADE_BEGIN = ") + upgradeAddress,
                                  QStringLiteral("UPGRADE_TRY = 0"), QStringLiteral("UPGRADE_END = OK")})
        EXPECT_TRUE(output.contains(record)) << record.toStdString() << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("updater started: ") + Installation()
                                + QStringLiteral("updater --install-dir ") + Installation()
                                + QStringLiteral(" --package-dir ")))
        << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral(" --script file_list.xml --auto-close")));
    for (const char* file :
         {"GET /downloads/updater -> 200", "GET /downloads/file_list.xml -> 200", "GET /downloads/app.zip -> 200"})
        EXPECT_TRUE(m_server.WaitForLines(QLatin1String(file), 1, kWindowReactionMs)) << file;

    // The updater replaced the installation and started the new client with
    // the arguments of the one that ended.
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return QFileInfo(Started()).size() > 0; }, kClientWaitMs));
    EXPECT_EQ(Read(Started()), "/restart /maximize\n");
    EXPECT_EQ(Read(Installation() + QStringLiteral("corvale")), kNewClient);
    EXPECT_TRUE(QFile::exists(Installation() + QStringLiteral("Themes")));
}

TEST_F(ApplicationUpdate, ACorruptedDownloadLeavesTheInstalledClientRunningAndIsReported)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    if (!StartServer())
        SKIP_OR_FAIL_WITHOUT_TOOL(m_reason.toStdString());
    // Described at the server's start, damaged before it is served.
    const QString archive = m_root.File(QStringLiteral("served/app.zip"));
    QByteArray bytes = Read(archive);
    bytes[bytes.size() / 2] = static_cast<char>(bytes.at(bytes.size() / 2) ^ 1);
    ASSERT_TRUE(m_root.Write(QStringLiteral("served/app.zip"), bytes));
    const QByteArray installed = Read(Installation() + QStringLiteral("corvale"));

    ASSERT_TRUE(m_client.Start(m_home.Path(), m_server.ClientConfFile()));
    EXPECT_TRUE(WaitForText(m_client, QStringLiteral("UPGRADE_END = FAIL"))) << m_client.Output().toStdString();
    EXPECT_TRUE(WaitForText(m_client, QStringLiteral("UI Vorlequin > login panel shown")))
        << m_client.Output().toStdString();
    EXPECT_TRUE(m_client.Running()) << m_client.Ended().toStdString();
    const QString output = m_client.Output();
    EXPECT_TRUE(output.contains(QStringLiteral("refused app.zip: its size or digest differs from the answer's")))
        << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("updater started")));
    EXPECT_TRUE(Read(Installation() + QStringLiteral("corvale")) == installed);
    EXPECT_FALSE(QFile::exists(Started()));
}

TEST_F(ApplicationUpdate, AnInstallationTheUserMayNotWriteShowsTheDownloadPage)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    const QString page = QStringLiteral("https://download.corvale.local/linux");
    if (!StartServer({"--download-page", page}))
        SKIP_OR_FAIL_WITHOUT_TOOL(m_reason.toStdString());
    ASSERT_TRUE(QFile::setPermissions(Installation(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    ASSERT_TRUE(m_client.Start(m_home.Path(), m_server.ClientConfFile()));
    EXPECT_TRUE(WaitForText(m_client, QStringLiteral("a new version is to be installed from ") + page))
        << m_client.Output().toStdString();
    EXPECT_TRUE(m_client.Running()) << m_client.Ended().toStdString();
    EXPECT_FALSE(m_client.Output().contains(QStringLiteral("UPGRADE_BEGIN")));
    EXPECT_EQ(m_server.CountLines(QStringLiteral("GET /downloads/")), 0);
    EXPECT_FALSE(QFile::exists(Started()));
}

} // namespace
