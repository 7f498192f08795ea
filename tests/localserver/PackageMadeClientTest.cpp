// A table package in a running client seated at a room of
// corvale-localserver fills item properties with long strings, then makes
// pictures: what it makes counts against its memory bound, so it is refused
// further growth with a Lua error it can catch, the client's memory stays
// within the bound, and deleting what it made lets it make again.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"
#include "support/UnderSanitizers.h"
#include "utils/C_TConfFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

namespace {

constexpr char kMakeProbeRooms[] = R"({
  "accounts": [ { "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" } ],
  "rooms": [ { "name": "Grenier", "code": "MAKE1", "kind": "permanent", "owner": "ann@corvale.local",
               "package": "MakeProbe" } ]
})";

// The package's bound, low so that the test makes little.
constexpr long long kBoundMiB = 64;

long long ResidentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

TEST(PackageMadeClient, WhatAPackageMakesIsRefusedPastItsBound)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder folder;
    ASSERT_TRUE(folder.Write(QStringLiteral("rooms.json"), kMakeProbeRooms));
    LocalServerProcess server;
    QString reason;
    if (!StartWithProbes(server, folder, &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    SeatedClient ann(QStringLiteral("ann"));
    C_TConfFile conf;
    conf.SetFile(ann.CustomConfFolder() + QStringLiteral("../vorl.client.conf"));
    ASSERT_TRUE(QDir().mkpath(ann.CustomConfFolder()));
    conf[QStringLiteral("ScriptMemoryLimit")] = QString::number(kBoundMiB);
    ASSERT_TRUE(conf.Save(true));
    ASSERT_TRUE(Enter(ann, server, QStringLiteral("ann@corvale.local"), QStringLiteral("MAKE1")));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("MakeProbe > session started, item made: true"), 1, kMeetingWaitMs))
        << ann.Trace();

    // The package fills cells frame after frame until it is refused.
    const qint64 pid = ann.Pid();
    const long long before = ResidentKiB(pid);
    long long peak = before;
    const QString again = QStringLiteral("MakeProbe > after the item's deletion, a new write: ");
    const QString pictureAgain = QStringLiteral("MakeProbe > after the pictures' deletion, a new picture: ");
    QElapsedTimer watched;
    watched.start();
    while (ann.Count(pictureAgain) == 0 && ann.Running() && watched.elapsed() < 180000) {
        C_TLoopbackPeer::WaitUntil([&] { return ann.Count(pictureAgain) > 0; }, 20);
        peak = std::max(peak, ResidentKiB(pid));
    }
    ASSERT_EQ(ann.Count(again), 1) << ann.Trace();
    ASSERT_EQ(ann.Count(pictureAgain), 1) << ann.Trace();
    std::cout << "[ figures  ] a package filling properties: resident " << before << " KiB, peak " << peak
              << " KiB, bound " << kBoundMiB << " MiB" << std::endl;
    EXPECT_EQ(ann.Count(QStringLiteral("never refused")), 0) << ann.Trace();
    // Refused as it writes a cell, or as it adds a property once one is
    // full; then as it makes a picture.
    EXPECT_EQ(ann.Count(QStringLiteral(" refused after ")), 2) << ann.Trace();
    EXPECT_EQ(ann.Count(QStringLiteral("MakeProbe > picture refused after ")), 1) << ann.Trace();
    EXPECT_EQ(ann.Count(QStringLiteral("refused: the package would hold more than 64 MiB")), 2) << ann.Trace();
    EXPECT_EQ(ann.Count(QStringLiteral("TCreateResource refused: the package would hold more than 64 MiB")), 1)
        << ann.Trace();
    EXPECT_EQ(ann.Count(QStringLiteral("C_TScriptLimits > a package made more than 64 MiB; it makes nothing more")), 1)
        << ann.Trace();
    if (!kUnderAddressSanitizer && before > 0) {
        EXPECT_LT(peak - before, 3 * kBoundMiB * 1024)
            << "resident memory grew from " << before << " KiB to " << peak << " KiB";
    }
    // What the deleted item and pictures held was given back.
    EXPECT_EQ(ann.Count(again + QStringLiteral("true")), 1) << ann.Trace();
    EXPECT_EQ(ann.Count(pictureAgain + QStringLiteral("true")), 1) << ann.Trace();
    EXPECT_TRUE(ann.Running()) << ann.Trace();
}

} // namespace
