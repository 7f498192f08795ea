// Table packages whose finalizer never ends, in a running client seated at a
// room of corvale-localserver: one drops such a table during the meeting
// and the collector takes it by itself, one keeps it until the table ends.
// The finalizer stops with a call's bound, the table is stopped and the
// person told, and the window goes on: leaving the table brings it back to
// the join panel.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"
#include "WindowClose.h"

#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

constexpr char kFinalizerRooms[] = R"({
  "accounts": [ { "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" } ],
  "rooms": [ { "name": "Ramasse", "code": "FINAL1", "kind": "permanent", "owner": "ann@corvale.local",
               "package": "FinalizerProbe" },
             { "name": "Fermeture", "code": "FINAL2", "kind": "permanent", "owner": "ann@corvale.local",
               "package": "EndFinalizerProbe" } ]
})";

const QString kFinalizerJoinPanel = QStringLiteral("UI Vorlequin > join panel shown");
const QString kFinalizerStoppedBox = QStringLiteral("corvale - Table stopped");

// A finalizer's end, from the line its table wrote before: the call's bound
// (3 s, twice that of the clock on a busy machine) and a margin for a loaded
// two-core machine.
constexpr qint64 kFinalizerStoppedWithinMs = 6000 + 9000;

// Ann's client seated at the room of the code.
bool SeatAtFinalizerRoom(SeatedClient& ann, LocalServerProcess& server, TempFolder& folder, const QString& code,
                         QString* reason)
{
    if (!folder.Write(QStringLiteral("rooms.json"), kFinalizerRooms))
        return false;
    if (!StartWithProbes(server, folder, reason))
        return false;
    return Enter(ann, server, QStringLiteral("ann@corvale.local"), code);
}

// Leaves the room by the window's close button; false unless the join
// panel shows within the bound.
bool LeaveByCloseButton(SeatedClient& ann, const QString& room, int timeoutMs, QString* reason)
{
    const unsigned long table = ann.Window(QStringLiteral("corvale - ") + room);
    if (table == 0) {
        *reason = QStringLiteral("no window of the room");
        return false;
    }
    return ann.WaitAfter(
        kFinalizerJoinPanel, [&] { return AskWindowToClose(table, reason); }, timeoutMs);
}

TEST(ScriptFinalizersClient, AFinalizerTheCollectorTakesDuringTheMeetingStopsTheTableNotTheWindow)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder folder;
    LocalServerProcess server;
    SeatedClient ann(QStringLiteral("ann-collected"));
    QString reason;
    if (!SeatAtFinalizerRoom(ann, server, folder, QStringLiteral("FINAL1"), &reason)) {
        if (!reason.isEmpty())
            SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
        FAIL() << ann.Trace();
    }
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("FinalizerProbe > dropped"), 1, kMeetingWaitMs)) << ann.Trace();
    QElapsedTimer held;
    held.start();
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("the person is told the table FinalizerProbe stopped: "), 1,
                            static_cast<int>(kFinalizerStoppedWithinMs)))
        << "after " << held.elapsed() << " ms\n"
        << ann.Trace();
    RecordProperty("told_after_ms", static_cast<int>(held.elapsed()));
    EXPECT_EQ(ann.Count(QStringLiteral("FinalizerProbe > the finalizer runs")), 1) << ann.Trace();
    EXPECT_EQ(ann.Count(QStringLiteral("C_TLUABridge > a finalizer of the table FinalizerProbe ran past its bound")), 1)
        << ann.Trace();

    // The window answers: the box that tells, then the room's close button.
    EXPECT_TRUE(ann.PressIn(kFinalizerStoppedBox, QStringLiteral("Return"))) << ann.Trace();
    const int frames = ann.Count(QStringLiteral("FinalizerProbe > frame "));
    QElapsedTimer leaving;
    leaving.start();
    EXPECT_TRUE(LeaveByCloseButton(ann, QStringLiteral("Ramasse"), kWindowReactionMs, &reason))
        << reason.toStdString() << ann.Trace();
    RecordProperty("left_in_ms", static_cast<int>(leaving.elapsed()));
    EXPECT_EQ(ann.Count(QStringLiteral("FinalizerProbe > frame ")), frames) << "a stopped table runs no frame";
    EXPECT_TRUE(ann.Running()) << ann.Trace();
}

TEST(ScriptFinalizersClient, AFinalizerAtTheTablesEndLetsThePersonLeave)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder folder;
    LocalServerProcess server;
    SeatedClient ann(QStringLiteral("ann-closed"));
    QString reason;
    if (!SeatAtFinalizerRoom(ann, server, folder, QStringLiteral("FINAL2"), &reason)) {
        if (!reason.isEmpty())
            SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
        FAIL() << ann.Trace();
    }
    ASSERT_TRUE(
        ann.WaitFor(QStringLiteral("EndFinalizerProbe > session started, the finalizer kept"), 1, kMeetingWaitMs))
        << ann.Trace();

    // The state closes as the table ends: the finalizer runs then, with a
    // bound of its own, and the window comes back to the join panel.
    QElapsedTimer leaving;
    leaving.start();
    EXPECT_TRUE(LeaveByCloseButton(ann, QStringLiteral("Fermeture"),
                                   static_cast<int>(kFinalizerStoppedWithinMs) + kWindowReactionMs, &reason))
        << "after " << leaving.elapsed() << " ms " << reason.toStdString() << ann.Trace();
    RecordProperty("left_in_ms", static_cast<int>(leaving.elapsed()));
    EXPECT_EQ(ann.Count(QStringLiteral("EndFinalizerProbe > the finalizer runs")), 1) << ann.Trace();
    EXPECT_EQ(ann.Count(QStringLiteral("C_TLUABridge > a finalizer of the table EndFinalizerProbe ran past its bound")),
              1)
        << ann.Trace();
    // The person is told why the table's end was slow.
    EXPECT_TRUE(
        ann.WaitFor(QStringLiteral("the person is told the table EndFinalizerProbe stopped: "), 1, kWindowReactionMs))
        << ann.Trace();
    EXPECT_TRUE(ann.PressIn(kFinalizerStoppedBox, QStringLiteral("Return"))) << ann.Trace();
    EXPECT_TRUE(ann.Running()) << ann.Trace();
}

} // namespace
