// Hostile use of the local deployment by real client processes: a second
// client signed in with the account of one seated at a table cannot join
// while the first keeps its table; a client pointed at a host whose
// certificate does not come from the local authority refuses that host, even
// with the local server running beside it; a room server that speaks
// garbage is dropped within the link's bound, with the client's memory flat
// while it streams, and the person is told of the lost connection.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "network/C_TThreadedNetworkClientTCP.h"

#include "support/C_TLoopbackBackend.h"
#include "support/C_TLoopbackPeer.h"
#include "support/C_TPingServers.h"
#include "support/TempFolder.h"
#include "support/UnderSanitizers.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

namespace {

TEST(HostileJoin, ASecondClientOfASeatedAccountIsRefusedAndTheFirstKeepsItsTable)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder data;
    LocalServerProcess server;
    QString reason;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    SeatedClient first(QStringLiteral("ann"));
    ASSERT_TRUE(first.Start(server.ClientConfFile())) << first.Trace();
    ASSERT_TRUE(first.SignIn(server, QStringLiteral("ann@corvale.local")));
    ASSERT_TRUE(first.TypeCode(QStringLiteral("SALON1")));
    ASSERT_TRUE(first.WaitFor(kSessionStarted)) << first.Trace();

    // The same account from a second machine: signing in works, but the
    // room's servers keep the account's seat for the client sitting in it,
    // so the join fails (code 1, "Erreur durant la connexion") and the join
    // panel comes back.
    SeatedClient second(QStringLiteral("ann again"));
    ASSERT_TRUE(second.Start(server.ClientConfFile())) << second.Trace();
    ASSERT_TRUE(second.SignIn(server, QStringLiteral("ann@corvale.local")));
    const QString joinPanel = QStringLiteral("UI Vorlequin > join panel shown");
    const int joinPanels = second.Count(joinPanel);
    ASSERT_TRUE(second.TypeCode(QStringLiteral("SALON1")));
    EXPECT_TRUE(second.WaitFor(QStringLiteral("UI Vorlequin > join ended with code 1"), 1, 30000)) << second.Trace();
    EXPECT_TRUE(second.WaitFor(joinPanel, joinPanels + 1, kWindowReactionMs)) << second.Trace();
    KeepScreen(QStringLiteral("hostile-same-account.png"));
    EXPECT_EQ(second.Count(kTableEntered), 0) << second.Trace();
    EXPECT_TRUE(second.Running());

    // The first kept every link: a cut one would end its table within two
    // seconds and a half.
    EXPECT_FALSE(first.WaitFor(QStringLiteral("UI Vorlequin > end of table"), 1, 3000)) << first.Trace();
    EXPECT_TRUE(first.Running());
    EXPECT_EQ(first.Count(QStringLiteral("The remote host closed the connection")), 0) << first.Trace();
}

TEST(HostileJoin, AHostOfAnotherAuthorityIsRefusedBesideTheLocalServer)
{
    if (!HasXDisplay())
        GTEST_SKIP() << "no X display for the client's window";
    TempFolder data;
    LocalServerProcess server;
    QString reason;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    TempFolder otherFolder;
    C_TTestCertificates other;
    if (!other.Make(otherFolder.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    C_TLoopbackBackend impostor(other);
    ASSERT_TRUE(impostor.Start());

    // The local server's override file, its host swapped for the impostor's:
    // the same address, the local authority trusted for it.
    QFile original(server.ClientConfFile());
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QJsonObject conf = QJsonDocument::fromJson(original.readAll()).object();
    conf.insert(QStringLiteral("hosts"), impostor.Host());
    TempFolder confFolder;
    ASSERT_TRUE(confFolder.Write(QStringLiteral("network.conf"), QJsonDocument(conf).toJson()));

    // Every request meets the impostor's certificate and its handshake
    // fails. The start's network check then turns the window to its offline
    // page, which tells why. Ann may type her address before or after that
    // page shows (the check runs on its own thread): typed before, the
    // sign-in's request fails its handshake too, and the address never
    // reaches the impostor.
    SeatedClient client(QStringLiteral("ann"));
    ASSERT_TRUE(client.Start(confFolder.File(QStringLiteral("network.conf")))) << client.Trace();
    ASSERT_TRUE(client.TypeCode(QStringLiteral("ann@corvale.local")));
    EXPECT_TRUE(client.WaitFor(
        QStringLiteral("UI Vorlequin > offline page tells: THE SERVER'S IDENTITY COULD NOT BE VERIFIED."), 1, 30000))
        << client.Trace();
    if (client.Count(QStringLiteral("/api/users/exists start")) > 0) {
        EXPECT_TRUE(client.WaitFor(QStringLiteral("/api/users/exists Error SslHandshakeFailedError"), 1, 30000))
            << client.Trace();
    }
    Keep(client.Picture(QStringLiteral("corvale")), QStringLiteral("hostile-foreign-authority.png"));
    EXPECT_EQ(impostor.RequestCount(), 0) << "no request passed the handshake";
    EXPECT_EQ(client.Count(QStringLiteral("UI Vorlequin > join panel shown")), 0);
    EXPECT_TRUE(client.Running());
}

// The client's resident size in KiB; -1 when unread.
long long ClientResidentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Ann sits at her table when its room's logical server starts sending random
// bytes as fast as her client takes them, and no record: her client drops
// the link within its bound (a megabyte, or ten seconds, without one
// record), her window shows the lost connection, and her memory stays flat
// meanwhile.
TEST(HostileJoin, ARoomServerSpeakingGarbageIsDroppedAndTheLossIsShown)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder folder;
    const QString network = folder.File(QStringLiteral("network"));
    ASSERT_TRUE(folder.Write(QStringLiteral("network"), {}));
    LocalServerProcess server;
    QString reason;
    if (!server.Start(folder.File(QStringLiteral("data")), &reason, {QStringLiteral("--network"), network}))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    SeatedClient ann(QStringLiteral("ann-garbage"));
    ASSERT_TRUE(Enter(ann, server, QStringLiteral("ann@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();
    const QString dropped = QStringLiteral(" speaks no protocol: ");
    const QString shown = QStringLiteral("UI Vorlequin > end of table 4 shown: ");
    const int droppedBefore = ann.Count(dropped);
    const int shownBefore = ann.Count(shown);
    const long long before = ClientResidentKiB(ann.Pid());

    ASSERT_TRUE(folder.Write(QStringLiteral("network"), "garbage"));
    ASSERT_TRUE(server.WaitForLines(QStringLiteral("network: room servers speak garbage"), 1));
    QElapsedTimer streaming;
    streaming.start();
    long long peak = before;
    const auto told = [&] { return ann.Count(shown) > shownBefore; };
    const long long bound = static_cast<long long>(C_TThreadedNetworkClientTCP::kMaxRejectedMs) + 15000;
    while (!told() && ann.Running() && streaming.elapsed() < bound + kWindowReactionMs) {
        ann.WaitFor(shown, shownBefore + 1, 50);
        peak = std::max(peak, ClientResidentKiB(ann.Pid()));
    }
    const qint64 toldAfter = streaming.elapsed();
    std::cout << "[ figures  ] garbage from the room server: resident " << before << " KiB, peak " << peak
              << " KiB, told after " << toldAfter << " ms" << std::endl;
    EXPECT_EQ(ann.Count(dropped), droppedBefore + 1) << ann.Trace();
    EXPECT_TRUE(told()) << ann.Trace();
    EXPECT_LT(toldAfter, bound + kWindowReactionMs);
    if (!kUnderAddressSanitizer && before > 0) {
        EXPECT_LT(peak - before, 64 * 1024) << "resident memory grew from " << before << " KiB to " << peak << " KiB";
    }
    KeepScreen(QStringLiteral("hostile-garbage-room.png"));
    EXPECT_TRUE(ann.Running());
}

} // namespace
