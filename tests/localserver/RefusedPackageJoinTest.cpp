// A room whose package this machine refuses is told by its cause: Ann's
// client enters rooms whose packages hold too many files, unpack beyond the
// bound, or do not fit on the disk of her package folder, and each box says
// which, since trying again mends none of them.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "ProbePackage.h"
#include "SeatedClient.h"
#include "SmallDisk.h"

#include "support/C_TLoopbackPeer.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"
#include "zek/C_TPackage.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

const QString kJoinPanelShown = QStringLiteral("UI Vorlequin > join panel shown");
const QString kRefusalBox = QStringLiteral("corvale - Cannot connect");

QByteArray RandomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()),
                                          bytes.size() / static_cast<int>(sizeof(quint32)));
    return bytes;
}

struct S_TRefusedRoom
{
    const char* code;
    const char* package;
    const char* shown; // the box's text
};

const S_TRefusedRoom kRooms[] = {
    {"FOULE1", "CrowdProbe", "This room's package is refused: it holds too many files."},
    // One file past the bound is refused as the package is installed, two
    // files within it that together pass it as their files are written.
    {"GEANT1", "GiantProbe", "This room's package is refused: it is too large."},
    {"GRAND1", "TallProbe", "This room's package is refused: it is too large."},
    {"PLEIN1", "FullProbe", "This room's package cannot be installed: this computer's disk is full."},
};

// The packages of the rooms: one more file than the bound allows; spaces a
// byte past the bound, in one file and in two, compressed to little; and
// 4 MiB that does not compress, for a package disk of 1 MiB.
bool MakeRefusedPackages(const TempFolder& work, QString* reason)
{
    QList<S_TProbeFile> crowd;
    for (int i = 0; i <= C_TPackage::kMaxExtractedEntries; ++i)
        crowd.append({QStringLiteral("part%1/f%2.lua").arg(i / 100).arg(i), QByteArrayLiteral("return 1\n")});
    const int bound = static_cast<int>(C_TPackage::kMaxExtractedBytes);
    const QList<S_TProbeFile> giant{{QStringLiteral("padding.lua"), QByteArray(bound + 1, ' ')}};
    const QList<S_TProbeFile> tall{{QStringLiteral("first.lua"), QByteArray(bound / 2, ' ')},
                                   {QStringLiteral("second.lua"), QByteArray(bound / 2 + 1, ' ')}};
    const QList<S_TProbeFile> full{{QStringLiteral("padding.lua"), RandomBytes(4 * 1024 * 1024)}};
    return MakeProbePackage(work, QStringLiteral("CrowdProbe"), QStringLiteral("a package of too many files."), crowd,
                            true, reason)
           && MakeProbePackage(work, QStringLiteral("GiantProbe"), QStringLiteral("a file too large unpacked."), giant,
                               true, reason)
           && MakeProbePackage(work, QStringLiteral("TallProbe"), QStringLiteral("files too large unpacked."), tall,
                               true, reason)
           && MakeProbePackage(work, QStringLiteral("FullProbe"), QStringLiteral("a package larger than the disk."),
                               full, false, reason);
}

QByteArray Rooms()
{
    QByteArray rooms;
    for (const S_TRefusedRoom& room : kRooms)
        rooms += QStringLiteral(R"(%1{ "name": "%2", "code": "%2", "kind": "permanent", "owner": "ann@corvale.local",
               "package": "%3" })")
                     .arg(rooms.isEmpty() ? QString() : QStringLiteral(",\n"), QLatin1String(room.code),
                          QLatin1String(room.package))
                     .toUtf8();
    return R"({
  "accounts": [ { "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" } ],
  "rooms": [ )"
           + rooms + " ]\n}";
}

// Types the code over whatever the field holds, waits for the join's end
// with that code and for the box, whose text it gives, and closes the box.
::testing::AssertionResult JoinAndReadTheBox(SeatedClient& ann, const QString& code, int endCode, QString* shown)
{
    const QString ended = QStringLiteral("UI Vorlequin > join ended with code %1").arg(endCode);
    const QString refused = QStringLiteral("UI Vorlequin > join refused: ");
    const int panels = ann.Count(kJoinPanelShown);
    const int refusals = ann.Count(refused);
    if (!ann.Raise() || !ann.Press(QStringLiteral("ctrl+a")))
        return ::testing::AssertionFailure() << "the code field was not selected";
    if (!ann.WaitAfter(
            ended, [&] { return static_cast<bool>(ann.TypeCode(code)); }, kMeetingWaitMs))
        return ::testing::AssertionFailure() << code.toStdString() << " did not end with " << endCode;
    if (!ann.WaitFor(refused, refusals + 1, kWindowReactionMs))
        return ::testing::AssertionFailure() << "no box for " << code.toStdString();
    const QString output = ann.Output();
    int at = -1;
    for (int i = 0; i <= refusals; ++i)
        at = output.indexOf(refused, at + 1);
    *shown = output.mid(at + refused.size(), output.indexOf(QLatin1Char('\n'), at) - at - refused.size());
    if (!C_TLoopbackPeer::WaitUntil([&] { return ann.Window(kRefusalBox) != 0; }, kWindowReactionMs))
        return ::testing::AssertionFailure() << "the box of " << code.toStdString() << " is not on the screen";
    Keep(ann.Picture(kRefusalBox), QStringLiteral("refused-package-%1.png").arg(code));
    if (!ann.PressIn(kRefusalBox, QStringLiteral("Return")))
        return ::testing::AssertionFailure() << "the box of " << code.toStdString() << " did not close";
    if (!ann.WaitFor(kJoinPanelShown, panels + 1, kWindowReactionMs))
        return ::testing::AssertionFailure() << "the join panel did not come back after " << code.toStdString();
    return ::testing::AssertionSuccess();
}

TEST(RefusedPackageJoin, EachRefusedPackageIsToldByItsCause)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder work;
    QString reason;
    ASSERT_TRUE(MakeRefusedPackages(work, &reason)) << reason.toStdString();
    ASSERT_TRUE(work.Write(QStringLiteral("rooms.json"), Rooms()));
    LocalServerProcess server;
    if (!server.Start(work.File(QStringLiteral("data")), &reason,
                      {QStringLiteral("--rooms"), work.File(QStringLiteral("rooms.json")), QStringLiteral("--packages"),
                       work.File(QStringLiteral("packages"))}))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    SeatedClient ann(QStringLiteral("ann-refused-package"));
    // The folder the packages' files are written to is a disk of 1 MiB.
    SmallDisk disk(ann.CustomConfFolder() + QStringLiteral("../cache/ELFolder/Packages/"), "1m");
    if (!disk.Mounted())
        GTEST_SKIP() << "mounting a tmpfs takes root";
    ASSERT_TRUE(ann.Start(server.ClientConfFile())) << ann.Trace();
    ASSERT_TRUE(ann.SignIn(server, QStringLiteral("ann@corvale.local")));
    ASSERT_TRUE(ann.WaitFor(kJoinPanelShown)) << ann.Trace();

    for (const S_TRefusedRoom& room : kRooms) {
        SCOPED_TRACE(room.code);
        QString shown;
        ASSERT_TRUE(JoinAndReadTheBox(ann, QLatin1String(room.code), 214, &shown)) << ann.Trace();
        EXPECT_EQ(shown.toStdString(), room.shown) << ann.Trace();
    }
    EXPECT_EQ(ann.Count(kTableEntered), 0) << ann.Trace();
    EXPECT_TRUE(ann.Running()) << ann.Trace();
}

} // namespace
