// Ann keeps her meeting at the door, opens it again from her home, and keeps
// it once more while the disk of her saves is full: she is told in a box
// that the meeting was not saved and why, her last save stays whole in its
// folder, and her next start lists it.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"
#include "SmallDisk.h"

#include "manager/C_TSaveManager.h"
#include "support/C_TLoopbackPeer.h"
#include "support/FolderFiles.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>

namespace {

const QString kJoinPanelShown = QStringLiteral("UI Vorlequin > join panel shown");
const QString kNotSavedBox = QStringLiteral("corvale - Meeting not saved");

TEST(FullDiskSave, AMeetingKeptOnAFullDiskIsToldWhyAndItsLastSaveStaysListed)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder data;
    ASSERT_TRUE(data.Write("rooms.json", R"({
  "accounts": [{ "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" }],
  "rooms": [{ "name": "Bureau", "code": "BUREAU4", "kind": "ordinary", "owner": "ann@corvale.local",
              "package": "Sample" }]
})"));
    LocalServerProcess server;
    QString reason;
    if (!server.Start(data.Path(), &reason, {QStringLiteral("--rooms"), data.File("rooms.json")}))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    SeatedClient ann(QStringLiteral("ann-full-disk-save"));
    // Her saves' folder is a disk of its own, unmounted before her folder goes.
    const QString root = ann.CustomConfFolder() + QStringLiteral("../Save/");
    SmallDisk disk(root, "8m");
    if (!disk.Mounted())
        GTEST_SKIP() << "mounting a tmpfs takes root";
    ASSERT_TRUE(ann.Start(server.ClientConfFile())) << ann.Trace();
    ASSERT_TRUE(ann.SignIn(server, QStringLiteral("ann@corvale.local")));
    ASSERT_TRUE(ann.WaitFor(kJoinPanelShown)) << ann.Trace();

    // 1. Kept at the door with room on the disk, then opened from the home.
    ASSERT_TRUE(ann.TypeCode(QStringLiteral("BUREAU4")));
    ASSERT_TRUE(ann.WaitFor(kTableEntered, 1, kMeetingWaitMs)) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();
    ASSERT_TRUE(SaveAtTheDoor(ann, kJoinPanelShown));
    QString name;
    ASSERT_TRUE(OpenTheFirstSavedMeeting(ann, kJoinPanelShown, &name));
    QString folder;
    for (const QString& descriptor : FilesEndingWith(root, QStringLiteral(".vrso")))
        if (!descriptor.contains(QStringLiteral("/Backup/")))
            folder = QFileInfo(descriptor).absolutePath() + QLatin1Char('/');
    ASSERT_FALSE(folder.isEmpty()) << ann.Trace();
    const QMap<QString, QByteArray> last = FilesOf(folder);
    ASSERT_TRUE(last.contains(QStringLiteral("item.vorl"))) << last.keys().join(' ').toStdString();
    EXPECT_EQ(ann.Window(kNotSavedBox), 0UL) << ann.Trace();

    // 2. The disk fills up; she keeps the meeting again at the door.
    ASSERT_TRUE(disk.Fill());
    const QString told = QStringLiteral("> the person is told: The meeting could not be saved in \"%1\": the disk "
                                        "holding it is full. Its last save is kept.")
                             .arg(QDir::toNativeSeparators(folder));
    QPoint door;
    ASSERT_TRUE(ann.Place(0, 0) && ControlOnScreen(ann, QStringLiteral("door"), &door)) << ann.Trace();
    ASSERT_TRUE(ann.WaitAfter(
        QStringLiteral("Sample > leaving asked, save offered"), [&] { return ann.Click(door); }, kWindowReactionMs))
        << ann.Trace();
    ASSERT_TRUE(ann.PressIn(kLeaveQuestion, QStringLiteral("Return"))) << ann.Trace();
    ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale - Save and Export"), QStringLiteral("Return"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > save answered false"), 1, kMeetingWaitMs)) << ann.Trace();
    // The box, on the screen, with its cause.
    EXPECT_TRUE(ann.WaitFor(told, 1, kWindowReactionMs)) << ann.Trace();
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return ann.Window(kNotSavedBox) != 0; }, kWindowReactionMs))
        << ann.Trace();
    Keep(ann.Picture(kNotSavedBox), QStringLiteral("full-disk-save-box.png"));
    EXPECT_EQ(ann.Count(QStringLiteral("Sample > save answered true")), 1) << "only the first save" << ann.Trace();
    // Her last save stays whole in its folder, nothing half-written beside it.
    EXPECT_EQ(FilesOf(folder), last);
    EXPECT_TRUE(C_TSaveManager::CheckHashList(folder + QStringLiteral("hashfile.lst")));
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral(".corvale-*")}, QDir::Dirs | QDir::Hidden).isEmpty());
    disk.Free();

    // 3. Her next start lists that save.
    ASSERT_TRUE(ann.Restart(server.ClientConfFile())) << ann.Trace();
    ASSERT_TRUE(ann.TypeCode(QStringLiteral("corvale")));
    ASSERT_TRUE(ann.WaitFor(kJoinPanelShown)) << ann.Trace();
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("Vorlequin > saved meeting row %1 at").arg(name), 1, kWindowReactionMs))
        << ann.Trace();
}

} // namespace
