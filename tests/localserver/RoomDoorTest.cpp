// The sample table's door in an ordinary room and what the room keeps after
// it: Cancel, to the door's question or in "Save and Export", keeps the
// participant at the table; only a save or a plain No leaves. The room's
// table ends with its last participant, so a saved meeting opened afterwards
// shows its own board; in a room still in use the room's table is shown, the
// window says so, and the table's own question waits for that box.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "manager/C_TSaveManager.h"
#include "support/C_TLoopbackPeer.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>

#include <memory>

#include <gtest/gtest.h>

namespace {

const QString kRoomDoorJoinPanel = QStringLiteral("UI Vorlequin > join panel shown");
const QString kDoorAsked = QStringLiteral("Sample > leaving asked, save offered");
const QString kStaying = QStringLiteral("Sample > staying in the room");

TEST(RoomDoor, CancelKeepsTheParticipantAtTheTableAndOnlyAnAnswerLeaves)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    QString reason;
    TempFolder data;
    LocalServerProcess server;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    SeatedClient ann(QStringLiteral("ann-door"));
    ASSERT_TRUE(Enter(ann, server, QStringLiteral("ann@corvale.local"), QStringLiteral("CABINET5")));
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();
    ASSERT_TRUE(ann.Place(0, 0));
    QPoint door;
    ASSERT_TRUE(ControlOnScreen(ann, QStringLiteral("door"), &door)) << ann.Trace();
    const int joinPanels = ann.Count(kRoomDoorJoinPanel);

    // Yes offers the save; its Cancel returns to the table. The pointer
    // moves a little for each click (xdotool waits for a move).
    ASSERT_TRUE(ann.Click(door));
    ASSERT_TRUE(ann.WaitFor(kDoorAsked)) << ann.Trace();
    ASSERT_TRUE(ann.PressIn(kLeaveQuestion, QStringLiteral("Return"))) << ann.Trace();
    ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale - Save and Export"), QStringLiteral("Escape"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > save answered false"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(kStaying)) << ann.Trace();

    // Cancel to the door's own question returns to the table too.
    ASSERT_TRUE(ann.Click(door + QPoint(6, 6)));
    ASSERT_TRUE(ann.WaitFor(kDoorAsked, 2)) << ann.Trace();
    ASSERT_TRUE(ann.PressIn(kLeaveQuestion, QStringLiteral("Escape"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(kStaying, 2)) << ann.Trace();
    EXPECT_EQ(ann.Count(kRoomDoorJoinPanel), joinPanels) << ann.Trace();
    EXPECT_EQ(ann.Count(QStringLiteral("Sample > leaving the room")), 0) << ann.Trace();

    // No leaves the room without saving. The click stands further from the
    // last one than a double click's distance: a quick machine's click right
    // after the question closed would otherwise be a double click.
    ASSERT_TRUE(ann.Click(door - QPoint(6, 6)));
    ASSERT_TRUE(ann.WaitFor(kDoorAsked, 3)) << ann.Trace();
    ASSERT_TRUE(ann.PressIn(kLeaveQuestion, QStringLiteral("n"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > leaving without saving"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(kRoomDoorJoinPanel, joinPanels + 1, 20000)) << ann.Trace();
    EXPECT_EQ(ann.Count(QStringLiteral("Sample > save answered true")), 0) << ann.Trace();
    EXPECT_EQ(UnexplainedErrors(ann.Output()).join(QLatin1Char('\n')).toStdString(), "") << ann.Trace();
}

TEST(RoomDoor, ASaveOpensWithItsBoardOnceItsRoomIsEmptyAndWaitsBesideARoomInUse)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder data;
    ASSERT_TRUE(data.Write("rooms.json", R"({
  "accounts": [{ "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" },
               { "email": "bob@corvale.local", "password": "corvale", "nickname": "Bob", "id": "b2" }],
  "rooms": [{ "name": "Bureau", "code": "BUREAU4", "kind": "ordinary", "owner": "ann@corvale.local",
              "package": "Sample" }]
})"));
    LocalServerProcess server;
    QString reason;
    if (!server.Start(data.Path(), &reason, {QStringLiteral("--rooms"), data.File("rooms.json")}))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    // Ann's meeting, kept in a save of her room.
    TempFolder saves;
    const QString folder = saves.Path() + "Projet/";
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(folder + "Projet.vrso");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("version=4\nProjet\nSample\n1234\n0\n2024.03.05 14:07:09\n1\n");
    file.close();
    C_TSaveManager::RecordFileHash(folder + "Projet.vrso");
    const QString told = QStringLiteral("corvale - Saved board not shown");
    const QString inProgress = QStringLiteral("the room's table is in progress");

    // Ann alone moves a token, then leaves: nobody is left in the room.
    std::vector<S_TTokenSpot> placed;
    {
        SeatedClient ann(QStringLiteral("ann-alone"));
        ASSERT_TRUE(Enter(ann, server, QStringLiteral("ann@corvale.local"), QStringLiteral("BUREAU4")));
        ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();
        ASSERT_TRUE(ann.Place(0, 0));
        placed = TokensIn(PictureWithTokens(ann, 4));
        ASSERT_EQ(placed.size(), 4u) << Describe(placed);
        const QPoint east = Extreme(placed, false, 1, 0);
        ASSERT_TRUE(ann.Drag(east, east + QPoint(40, 80)));
        ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > token east dropped"))) << ann.Trace();
        ASSERT_FALSE(SameTokens(placed, TokensIn(PictureWithTokens(ann, 4)), 4));
    }

    // Her save opens with its own board, the tokens where it has them: no
    // box, no room's table in its place.
    auto fromSave = std::make_unique<SeatedClient>(QStringLiteral("ann-save"));
    ASSERT_TRUE(fromSave->Start(server.ClientConfFile(), {folder + "Projet.vrso"})) << fromSave->Trace();
    ASSERT_TRUE(fromSave->SignIn(server, QStringLiteral("ann@corvale.local")));
    ASSERT_TRUE(fromSave->WaitFor(kTableEntered, 1, 60000)) << fromSave->Trace();
    ASSERT_TRUE(fromSave->WaitFor(kSessionStarted)) << fromSave->Trace();
    EXPECT_EQ(fromSave->Count(inProgress), 0) << fromSave->Trace();
    ASSERT_TRUE(fromSave->Place(0, 0));
    const QImage own = PictureWithTokens(*fromSave, 4);
    Keep(own, QStringLiteral("room-door-save-own-board.png"));
    EXPECT_TRUE(SameTokens(AroundTheirCentre(placed), AroundTheirCentre(TokensIn(own)), 4))
        << Describe(placed) << "/ " << Describe(TokensIn(own));

    // Bob joins her and stays once she has gone: the room is in use.
    SeatedClient bob(QStringLiteral("bob-stays"));
    ASSERT_TRUE(Enter(bob, server, QStringLiteral("bob@corvale.local"), QStringLiteral("BUREAU4")));
    ASSERT_TRUE(bob.WaitFor(kSessionStarted)) << bob.Trace();
    fromSave.reset();

    // The save opened again meets Bob's table: the window says so, and the
    // table's microphone question shows only once that box is answered.
    SeatedClient ann(QStringLiteral("ann-beside-bob"));
    ann.KeepMicrophoneQuestion();
    ASSERT_TRUE(ann.Start(server.ClientConfFile(), {folder + "Projet.vrso"})) << ann.Trace();
    ASSERT_TRUE(ann.SignIn(server, QStringLiteral("ann@corvale.local")));
    ASSERT_TRUE(ann.WaitFor(kTableEntered, 1, 60000)) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();
    EXPECT_EQ(ann.Count(inProgress), 1) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("UI Vorlequin > question \"Microphone\" waits for the box \"") + told))
        << ann.Trace();
    ASSERT_NE(ann.Window(told), 0UL) << ann.Trace();
    Keep(ann.Picture(told), QStringLiteral("room-door-save-in-use.png"));
    EXPECT_EQ(ann.Window(QStringLiteral("corvale - Microphone")), 0UL) << "the question waits under no box";
    ASSERT_TRUE(ann.PressIn(told, QStringLiteral("Return"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("UI Vorlequin > question \"Microphone\" shown"))) << ann.Trace();
    EXPECT_NE(ann.Window(QStringLiteral("corvale - Microphone")), 0UL) << ann.Trace();
}

} // namespace
