// A hostile table package in a running client seated at a room of
// corvale-localserver: it reaches for the person's account and identifiers,
// sends a request elsewhere than its address says, rewrites a large setting
// every frame and then spends its frames in native string work. The client
// keeps the person's settings, writes the file at its own pace and stops the
// script with its time.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "manager/C_TMain.h"
#include "support/C_TLoopbackPeer.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"
#include "utils/C_TConfFile.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

constexpr char kBoundsProbeRooms[] = R"({
  "accounts": [ { "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" } ],
  "rooms": [ { "name": "Bornes", "code": "BOUNDS1", "kind": "permanent", "owner": "ann@corvale.local",
               "package": "BoundsProbe" } ]
})";

// The settings file's identity: a new write gives a new inode or time.
QString Identity(const QString& path)
{
    struct stat info
    {};
    if (::stat(path.toLocal8Bit().constData(), &info) != 0)
        return QString();
    return QStringLiteral("%1/%2.%3/%4")
        .arg(info.st_ino)
        .arg(info.st_mtim.tv_sec)
        .arg(info.st_mtim.tv_nsec)
        .arg(info.st_size);
}

TEST(ScriptBoundsClient, AHostilePackageKeepsOutOfTheAccountAndWithinItsTime)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder folder;
    ASSERT_TRUE(folder.Write(QStringLiteral("rooms.json"), kBoundsProbeRooms));
    LocalServerProcess server;
    QString reason;
    if (!server.Start(folder.File(QStringLiteral("data")), &reason,
                      {QStringLiteral("--rooms"), folder.File(QStringLiteral("rooms.json")),
                       QStringLiteral("--packages"), QStringLiteral(CORVALE_PROBE_PACKAGES)}))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    SeatedClient ann(QStringLiteral("ann"));
    ASSERT_TRUE(Enter(ann, server, QStringLiteral("ann@corvale.local"), QStringLiteral("BOUNDS1")));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("BoundsProbe > session started"), 1, 30000)) << ann.Trace();
    // Nothing of the person's reaches the package, and its request with a
    // Host header of its own is refused before it goes out.
    EXPECT_EQ(ann.Count(QStringLiteral("BoundsProbe > read login nil, device nil, proxy user nil")), 1) << ann.Trace();
    EXPECT_EQ(ann.Count(QStringLiteral("BoundsProbe > request with a Host header: 0")), 1) << ann.Trace();

    // A large setting rewritten every frame: the file is written every few
    // seconds, not every tick.
    const QString settings = ann.CustomConfFolder() + QStringLiteral("../vorl.client.conf");
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("BoundsProbe > writing a setting every frame"), 1, 30000)) << ann.Trace();
    int writes = 0;
    QString last = Identity(settings);
    QElapsedTimer watched;
    watched.start();
    while (watched.elapsed() < 4000 && ann.Count(QStringLiteral("BoundsProbe > settings written")) == 0) {
        C_TLoopbackPeer::WaitUntil([&] { return Identity(settings) != last; }, 10);
        const QString now = Identity(settings);
        if (now != last) {
            ++writes;
            last = now;
        }
    }
    const qint64 watchedMs = watched.elapsed();
    ASSERT_GE(watchedMs, 1000) << "the frames went by too fast to watch";
    EXPECT_LE(writes, 1 + watchedMs / C_TMain::kScriptConfSaveGapMs + 1) << "in " << watchedMs << " ms";

    // Then frames of megabyte strings: each ends with its time, and the
    // script is disabled after a few.
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("BoundsProbe > a frame of megabyte strings"), 1, 60000)) << ann.Trace();
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("C_TScriptLimits > a script ran past 3000 ms in one call"), 1, 30000))
        << ann.Trace();
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("none of its functions runs again"), 1, 60000)) << ann.Trace();
    EXPECT_EQ(ann.Count(QStringLiteral("BoundsProbe > the megabyte strings are done")), 0);
    EXPECT_TRUE(ann.Running()) << ann.Trace();

    // The person's account and choices as they were.
    C_TConfFile stored;
    stored.SetFile(settings);
    ASSERT_TRUE(stored.Load(true));
    EXPECT_EQ(stored[QStringLiteral("Login")], QStringLiteral("ann@corvale.local"));
    EXPECT_NE(stored[QStringLiteral("Language")], QStringLiteral("xx"));
    EXPECT_EQ(stored[C_TMain::ConfValue(I_TCore::START_SESSION_MIC)], QStringLiteral("1"));
    EXPECT_NE(stored[C_TMain::ConfValue(I_TCore::START_SESSION_CAM)], QStringLiteral("1"));
    EXPECT_EQ(server.CountLines(QStringLiteral("PUT /api/users")), 0);
}

} // namespace
