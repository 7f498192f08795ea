// A table package larger than any JSON answer: corvale-localserver offers a
// package carrying a large resource that does not compress, and a client
// entering the room downloads it, installs it and runs its script.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

const QString kBigSession = QStringLiteral("BigProbe > session started");

const QByteArray kBigProbeRooms = R"({
  "accounts": [ { "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" } ],
  "rooms": [ { "name": "Grenier", "code": "BIG1", "kind": "permanent", "owner": "ann@corvale.local",
               "package": "BigProbe" } ]
})";

const QByteArray kBigProbeScript = R"(-- BigProbe: a table whose package carries a large picture.
PROBE_SCENE = 52

local function ShowTheTable()
    TSetPropertyValue(PROBE_SCENE, PROPERTY_SCENE_VISIBLE, 0, true)
    TSetPropertyValue(PROBE_SCENE, PROPERTY_SCENE_INTERACTIVE, 0, true)
end

function TInitLocal(parameter)
    ShowTheTable()
    return true
end

function TInitGlobal()
    return true
end

function TStartSession()
    ShowTheTable()
    TLog("BigProbe > session started")
    return true
end

function TFrameUpdate()
    return true
end
)";

// The package "BigProbe.dat" in the folder packages/ of work: its script,
// its version and 10 MiB of random bytes, which no compression shrinks.
bool MakeBigProbe(const TempFolder& work, QString* reason)
{
    QByteArray padding(10 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(padding.data()),
                                          padding.size() / static_cast<int>(sizeof(quint32)));
    const QByteArray list = "<RCC><qresource prefix=\"/QRCPackage\"><file>BigProbe/BigProbe.lua</file>"
                            "<file>BigProbe/version.info</file><file>BigProbe/padding.bin</file>"
                            "</qresource></RCC>\n";
    if (!work.Write(QStringLiteral("BigProbe/BigProbe.lua"), kBigProbeScript)
        || !work.Write(QStringLiteral("BigProbe/version.info"), "1.0.0\n")
        || !work.Write(QStringLiteral("BigProbe/padding.bin"), padding)
        || !work.Write(QStringLiteral("BigProbe.qrc"), list) || !work.Write(QStringLiteral("packages/.keep"), "")) {
        *reason = QStringLiteral("the package's sources could not be written");
        return false;
    }
    QProcess rcc;
    rcc.start(QLibraryInfo::location(QLibraryInfo::BinariesPath) + QStringLiteral("/rcc"),
              {QStringLiteral("-binary"), QStringLiteral("-no-compress"), work.File(QStringLiteral("BigProbe.qrc")),
               QStringLiteral("-o"), work.File(QStringLiteral("packages/BigProbe.dat"))});
    if (!rcc.waitForFinished(60000) || rcc.exitStatus() != QProcess::NormalExit || rcc.exitCode() != 0) {
        *reason = QStringLiteral("rcc: ") + QString::fromLocal8Bit(rcc.readAllStandardError());
        return false;
    }
    return true;
}

TEST(LargePackageClient, APackageLargerThanAnyJsonAnswerIsInstalledAndRuns)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder work;
    QString reason;
    ASSERT_TRUE(MakeBigProbe(work, &reason)) << reason.toStdString();
    const QString served = work.File(QStringLiteral("packages/BigProbe.dat"));
    ASSERT_GT(QFileInfo(served).size(), 10LL * 1024 * 1024);
    ASSERT_TRUE(work.Write(QStringLiteral("rooms.json"), kBigProbeRooms));
    LocalServerProcess server;
    if (!server.Start(work.File(QStringLiteral("data")), &reason,
                      {QStringLiteral("--rooms"), work.File(QStringLiteral("rooms.json")), QStringLiteral("--packages"),
                       work.File(QStringLiteral("packages"))}))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    SeatedClient ann(QStringLiteral("ann-big-package"));
    ASSERT_TRUE(Enter(ann, server, QStringLiteral("ann@corvale.local"), QStringLiteral("BIG1")));
    ASSERT_TRUE(ann.WaitFor(kBigSession, 1, kMeetingWaitMs)) << ann.Trace();
    EXPECT_EQ(ann.Count(QStringLiteral("BigProbe from 0.0.0 replaced")), 1) << ann.Trace();
    EXPECT_EQ(ann.Count(QStringLiteral("answer refused")), 0) << ann.Trace();

    // The installed file is the served one, and the download is gone.
    const QString packages = ann.CustomConfFolder() + QStringLiteral("../Packages/");
    QFile installed(packages + QStringLiteral("BigProbe.dat"));
    QFile offered(served);
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly)) << installed.fileName().toStdString();
    ASSERT_TRUE(offered.open(QIODevice::ReadOnly));
    EXPECT_TRUE(installed.readAll() == offered.readAll());
    EXPECT_FALSE(QFile::exists(packages + QStringLiteral("tmp.dat")));
    EXPECT_TRUE(ann.Running()) << ann.Trace();
}

} // namespace
