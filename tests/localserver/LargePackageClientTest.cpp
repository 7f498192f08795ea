// A table package larger than any JSON answer: corvale-localserver offers a
// package carrying a large resource that does not compress, and a client
// entering the room downloads it, installs it and runs its script.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "ProbePackage.h"
#include "SeatedClient.h"

#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

const QString kBigSession = ProbeSessionLine(QStringLiteral("BigProbe"));

// The package "BigProbe.dat": 10 MiB of random bytes, which no compression
// shrinks, stored as they are.
bool MakeBigProbe(const TempFolder& work, QString* reason)
{
    QByteArray padding(10 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(padding.data()),
                                          padding.size() / static_cast<int>(sizeof(quint32)));
    return MakeProbePackage(work, QStringLiteral("BigProbe"),
                            QStringLiteral("a table whose package carries a large picture."),
                            {{QStringLiteral("padding.bin"), padding}}, false, reason);
}

TEST(LargePackageClient, APackageLargerThanAnyJsonAnswerIsInstalledAndRuns)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder work;
    QString reason;
    ASSERT_TRUE(MakeBigProbe(work, &reason)) << reason.toStdString();
    const QString served = work.File(QStringLiteral("packages/BigProbe.dat"));
    ASSERT_GT(QFileInfo(served).size(), 10LL * 1024 * 1024);
    ASSERT_TRUE(work.Write(QStringLiteral("rooms.json"),
                           ProbeRooms(QStringLiteral("Grenier"), QStringLiteral("BIG1"), QStringLiteral("BigProbe"))));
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
