// The client's update check as a person meets it, against corvale-localserver
// answering "outdated" or "banned": an outdated client asks for the new
// version to be installed and ends once the box is read; a banned one hands
// the server's page to the desktop's opener (xdg-open, whose BROWSER here is
// a recording script) and ends.
#include "ClientProcess.h"
#include "DisplayKeyboard.h"
#include "LocalServerProcess.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

constexpr int kClientWaitMs = 60000;
const QString kUpdateCheck = QStringLiteral("GET /api/packages/corvale_Orbanique_MAC/upgrade/1.6.8.5680/5.2 -> 200");

bool WaitForText(ClientProcess& client, const QString& text, int timeoutMs = kClientWaitMs)
{
    C_TLoopbackPeer::WaitUntil([&] { return !client.Running() || client.Output().contains(text); }, timeoutMs);
    return client.Output().contains(text);
}

TEST(ApplicationUpdate, AnOutdatedClientAsksForTheNewVersionAndEndsOnceTold)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder data;
    LocalServerProcess server;
    QString reason;
    const QString page = QStringLiteral("https://download.corvale.local/linux");
    if (!server.Start(data.Path(), &reason, {"--upgrade", "outdated", "--download-page", page}))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    TempFolder home;
    ClientProcess client;
    ASSERT_TRUE(client.Start(home.Path(), server.ClientConfFile()));
    EXPECT_TRUE(WaitForText(client, QStringLiteral("a new version is to be installed from ") + page))
        << client.Output().toStdString();
    EXPECT_TRUE(server.WaitForLines(kUpdateCheck, 1, 10000));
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
}

TEST(ApplicationUpdate, ABannedClientHandsThePageToTheOpenerAndEnds)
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
    QFile record(opened);
    ASSERT_TRUE(record.open(QIODevice::ReadOnly)) << client.Output().toStdString();
    EXPECT_EQ(QString::fromUtf8(record.readAll()).trimmed(), page);
}

} // namespace
