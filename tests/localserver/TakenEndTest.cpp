// A table script that takes the end the room's time-out brings, saying it
// leads the person out, and then never leaves: the window gives it a bounded
// time, then shows its own end-of-meeting dialog, whose answer ends the
// table and brings the join panel back.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QElapsedTimer>

#include <iostream>

#include <gtest/gtest.h>

namespace {

// The window's bound on a table that took the end, and the room's time.
constexpr int kTableLeadsTheEndS = 120;
constexpr int kRoomSeconds = 20;

TEST(TakenEnd, ATableThatTakesTheTimeOutAndStaysGivesWayToTheWindowsEndDialog)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder data;
    ASSERT_TRUE(data.Write("rooms.json", QStringLiteral(R"({
  "accounts": [{ "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" }],
  "rooms": [{ "name": "Atelier", "code": "ATELIER3", "kind": "ordinary", "owner": "ann@corvale.local",
              "package": "EndProbe", "duration": %1 }]
})")
                                             .arg(kRoomSeconds)
                                             .toUtf8()));
    LocalServerProcess server;
    QString reason;
    if (!server.Start(data.File("data"), &reason,
                      {QStringLiteral("--rooms"), data.File("rooms.json"), QStringLiteral("--packages"),
                       QStringLiteral(CORVALE_PROBE_PACKAGES)}))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    SeatedClient ann(QStringLiteral("ann-taken-end"));
    ASSERT_TRUE(Enter(ann, server, QStringLiteral("ann@corvale.local"), QStringLiteral("ATELIER3")));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("EndProbe > session started"))) << ann.Trace();
    const int joinPanels = ann.Count(QStringLiteral("UI Vorlequin > join panel shown"));

    // The time runs out; the table takes the end and keeps the person.
    ASSERT_TRUE(
        ann.WaitFor(QStringLiteral("UI Vorlequin > end of table 6 led by the table"), 1, (kRoomSeconds + 30) * 1000))
        << ann.Trace();
    QElapsedTimer taken;
    taken.start();
    EXPECT_EQ(ann.Count(QStringLiteral("EndProbe > the room's end taken, and kept")), 1) << ann.Trace();
    EXPECT_EQ(ann.Count(QStringLiteral("UI Vorlequin > end of table 6 shown: ")), 0) << ann.Trace();

    // Within the bound (and a margin for a loaded machine) the window's own
    // dialog says why the table ended.
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("UI Vorlequin > end of table 6 shown: The session's time is over."), 1,
                            (kTableLeadsTheEndS + 30) * 1000))
        << ann.Trace();
    const qint64 shownAfterMs = taken.elapsed();
    std::cout << "the window's end dialog came " << shownAfterMs << " ms after the table took the end\n";
    EXPECT_TRUE(ann.Output().contains(QStringLiteral("UI Vorlequin > end of table 6 not led out by the table within "
                                                     "120 s: the window ends it")))
        << ann.Trace();
    Keep(ann.Picture(QStringLiteral("Leave the room")), QStringLiteral("taken-end-window-dialog.png"));

    // Its answer ends the table: Save, and the join panel comes back.
    DisplayKeyboard dialog;
    ASSERT_TRUE(dialog.Focus(ann.Pid(), QStringLiteral("Leave the room"))) << dialog.LastError().toStdString() << "\n"
                                                                           << ann.Trace();
    ASSERT_TRUE(dialog.Press(QStringLiteral("Return")));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("UI Vorlequin > end of table 6 answered 2048"), 1, kWindowReactionMs))
        << ann.Trace();
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("UI Vorlequin > join panel shown"), joinPanels + 1, kWindowReactionMs))
        << ann.Trace();
    EXPECT_TRUE(ann.Running()) << ann.Trace();
}

} // namespace
