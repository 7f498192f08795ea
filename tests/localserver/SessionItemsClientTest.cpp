// The session's own items in running clients: a probe table's script reads
// the room's key, its user count and its remaining time, and the guests'
// names; the room's time runs out for everybody at once, and at a table
// whose door offers a save it asks the door's question; a saved meeting
// reopened tells the backend which one it continues.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Ann's probe room, permanent, and her sample table's ordinary room.
const char* const kProbeRoom = R"("name": "Sonde", "code": "PROBE1", "kind": "permanent", "package": "RoomProbe")";
const char* const kSampleRoom = R"("name": "Bureau", "code": "BUREAU7", "kind": "ordinary", "package": "Sample")";

// Ann's room, whose sessions last the given seconds.
QByteArray TimedRooms(const char* room, int seconds)
{
    return QStringLiteral(R"({
  "accounts": [ { "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" },
                { "email": "bob@corvale.local", "password": "corvale", "nickname": "Bob", "id": "b2" } ],
  "rooms": [ { %1, "owner": "ann@corvale.local", "duration": %2 } ]
})")
        .arg(QLatin1String(room))
        .arg(seconds)
        .toUtf8();
}

struct S_TRoomLine
{
    QString key;
    int users = -1;
    int left = -1;
    int clock = -1;
};

// The probe's room lines of an output, in their order.
QList<S_TRoomLine> RoomLines(const QString& output)
{
    static const QRegularExpression line(
        QStringLiteral("RoomProbe > room (\\S*), (\\d+) users, (-?\\d+) s left, clock (-?\\d+) s"));
    QList<S_TRoomLine> lines;
    for (auto it = line.globalMatch(output); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        lines.append(
            {match.captured(1), match.captured(2).toInt(), match.captured(3).toInt(), match.captured(4).toInt()});
    }
    return lines;
}

// The server of the probe room, or, with the sample's room, of the shipped
// packages.
bool StartServer(LocalServerProcess& server, TempFolder& folder, const char* room, int seconds, QString* reason)
{
    QStringList arguments = {QStringLiteral("--rooms"), folder.File(QStringLiteral("rooms.json"))};
    if (room == kProbeRoom)
        arguments << QStringLiteral("--packages") << QStringLiteral(CORVALE_PROBE_PACKAGES);
    return folder.Write(QStringLiteral("rooms.json"), TimedRooms(room, seconds))
           && server.Start(folder.File(QStringLiteral("data")), reason, arguments);
}

// Both participants' scripts read the session's items: the room's key, two
// users once Bob sits, a remaining time that counts down on the item and on
// the room's clock, and each guest's name in its slot. The window is told
// who sits where. Then the room's time runs out: both tables end on the
// page that says why.
TEST(SessionItemsClient, TheTableReadsTheSessionAndBothTablesEndWhenItsTimeRunsOut)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    constexpr int kSeconds = 40;
    TempFolder folder;
    LocalServerProcess server;
    QString reason;
    if (!StartServer(server, folder, kProbeRoom, kSeconds, &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    SeatedClient ann(QStringLiteral("ann"));
    ASSERT_TRUE(Enter(ann, server, QStringLiteral("ann@corvale.local"), QStringLiteral("PROBE1")));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("RoomProbe > session started"))) << ann.Trace();
    SeatedClient bob(QStringLiteral("bob"));
    ASSERT_TRUE(Enter(bob, server, QStringLiteral("bob@corvale.local"), QStringLiteral("PROBE1")));
    ASSERT_TRUE(bob.WaitFor(QStringLiteral("RoomProbe > session started"))) << bob.Trace();

    for (SeatedClient* who : {&ann, &bob}) {
        SCOPED_TRACE(who->Trace());
        EXPECT_TRUE(who->WaitFor(QStringLiteral("RoomProbe > guest "), 1, kWindowReactionMs));
        EXPECT_TRUE(who->WaitFor(QStringLiteral(" is Bob"), 1, kWindowReactionMs));
        EXPECT_TRUE(who->WaitFor(QStringLiteral(" is Ann"), 1, kWindowReactionMs));
        // Two reads with both seated, some seconds apart.
        const auto seatedReads = [who] {
            int count = 0;
            for (const S_TRoomLine& line : RoomLines(who->Output()))
                count += line.users == 2 ? 1 : 0;
            return count;
        };
        ASSERT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return seatedReads() >= 3; }, 20000));
        QList<S_TRoomLine> seated;
        for (const S_TRoomLine& line : RoomLines(who->Output()))
            if (line.users == 2)
                seated.append(line);
        const S_TRoomLine& first = seated.first();
        const S_TRoomLine& last = seated.last();
        EXPECT_FALSE(first.key.isEmpty());
        EXPECT_GT(first.left, 0);
        EXPECT_LE(first.left, kSeconds);
        EXPECT_LT(last.left, first.left) << "the remaining time counts down";
        EXPECT_LT(last.clock, first.clock) << "and so does the room's clock";
        EXPECT_TRUE(who->Output().contains(QStringLiteral("UI Vorlequin > seats: ")));
    }
    // The window hears of Bob's seat when he arrives.
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("|Bob"), 1, kWindowReactionMs)) << ann.Trace();

    // The time runs out for both, and each is shown why.
    const QString timeOver = QStringLiteral("UI Vorlequin > end of table 6 shown: ");
    EXPECT_TRUE(ann.WaitFor(timeOver, 1, (kSeconds + 20) * 1000)) << ann.Trace();
    EXPECT_TRUE(bob.WaitFor(timeOver, 1, 20000)) << bob.Trace();
    EXPECT_TRUE(ann.Running()) << ann.Trace();
    EXPECT_TRUE(bob.Running()) << bob.Trace();
}

// The room's time runs out at the sample table of an ordinary room: Ann
// meets the door's question and its "Save and Export", not the window's own
// end-of-meeting dialog. Nobody can stay, so the question has no Cancel, and
// a save called off asks it again; once saved she leaves the room.
TEST(SessionItemsClient, TheRoomsTimeOutAsksTheDoorsQuestionAndLeavesOnceSaved)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    constexpr int kSeconds = 30;
    TempFolder folder;
    LocalServerProcess server;
    QString reason;
    if (!StartServer(server, folder, kSampleRoom, kSeconds, &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    const QString asked = QStringLiteral("Sample > leaving asked, save offered");
    const QString saveDialog = QStringLiteral("corvale - Save and Export");
    const QString joinPanel = QStringLiteral("UI Vorlequin > join panel shown");

    SeatedClient ann(QStringLiteral("ann-time-over"));
    ASSERT_TRUE(Enter(ann, server, QStringLiteral("ann@corvale.local"), QStringLiteral("BUREAU7")));
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();
    const int joinPanels = ann.Count(joinPanel);
    EXPECT_EQ(ann.Count(asked), 0) << ann.Trace();

    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > the room's time is over"), 1, (kSeconds + 20) * 1000))
        << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(asked)) << ann.Trace();
    // The question says why she leaves, not only the door's offer of a save.
    EXPECT_TRUE(ann.Output().contains(asked
                                      + QStringLiteral(": The room's time is over: everyone has to leave it. "
                                                       "Do you want to save the meeting before leaving the room?")))
        << ann.Trace();
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("UI Vorlequin > end of table 6 led by the table"))) << ann.Trace();
    ASSERT_NE(ann.Window(kLeaveQuestion), 0UL) << ann.Trace();

    // Yes, then the save called off: the question comes back.
    ASSERT_TRUE(ann.PressIn(kLeaveQuestion, QStringLiteral("Return"))) << ann.Trace();
    ASSERT_TRUE(ann.PressIn(saveDialog, QStringLiteral("Escape"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > save answered false"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(asked, 2)) << ann.Trace();

    // Yes, then the save: she leaves with her meeting kept.
    ASSERT_TRUE(ann.PressIn(kLeaveQuestion, QStringLiteral("Return"))) << ann.Trace();
    ASSERT_TRUE(ann.PressIn(saveDialog, QStringLiteral("Return"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > save answered true"), 1, 30000)) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > leaving the room"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(joinPanel, joinPanels + 1, kWindowReactionMs)) << ann.Trace();
    const QString home = ann.ConfigFolder().chopped(QStringLiteral(".config/").size());
    EXPECT_FALSE(FilesEndingWith(home, QStringLiteral(".vrso")).isEmpty()) << ann.Trace();
    EXPECT_FALSE(FilesEndingWith(home, QStringLiteral("item.vorl")).isEmpty()) << ann.Trace();

    EXPECT_EQ(ann.Count(QStringLiteral("UI Vorlequin > end of table 6 shown: ")), 0) << ann.Trace();
    EXPECT_EQ(ann.Window(QStringLiteral("corvale - Quitter la salle")), 0UL) << ann.Trace();
    EXPECT_EQ(ann.Count(QStringLiteral("Sample > staying in the room")), 0) << ann.Trace();
    EXPECT_TRUE(ann.Output().contains(QStringLiteral("C_TMain::EndTable() > endTable : Max_Time_Reached ask false")))
        << "the end keeps its reason" << ann.Trace();
    EXPECT_EQ(UnexplainedErrors(ann.Output()).join(QLatin1Char('\n')).toStdString(), "") << ann.Trace();
    EXPECT_TRUE(ann.Running()) << ann.Trace();
}

} // namespace
