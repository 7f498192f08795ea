// A hostile table package in a running client seated at a room of
// corvale-localserver: its frames loop on a list's append and clear of a
// 64 MB string, on comparisons of two equal 64 MB strings, and on the same
// comparisons in a coroutine made before the strings were. Each call ends
// with its time, the table is disabled after the third and the person is
// told.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QElapsedTimer>

#include <string>

#include <gtest/gtest.h>

namespace {

constexpr char kStepProbeRooms[] = R"({
  "accounts": [ { "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" } ],
  "rooms": [ { "name": "Pas", "code": "STEPS1", "kind": "permanent", "owner": "ann@corvale.local",
               "package": "StepProbe" } ]
})";

// A stopped call's end, from the line its script wrote before its work:
// the call's bound (3 s) and a margin for a loaded two-core machine.
constexpr qint64 kStepStoppedWithinMs = 3000 + 9000;

TEST(ScriptStepsClient, LoopsOfCostlyCallsAndInstructionsEndWithTheirCallsTime)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder folder;
    ASSERT_TRUE(folder.Write(QStringLiteral("rooms.json"), kStepProbeRooms));
    LocalServerProcess server;
    QString reason;
    if (!StartWithProbes(server, folder, &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    SeatedClient ann(QStringLiteral("ann"));
    ASSERT_TRUE(Enter(ann, server, QStringLiteral("ann@corvale.local"), QStringLiteral("STEPS1"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("StepProbe > session started"), 1, kMeetingWaitMs)) << ann.Trace();

    // The error line of the stopped call follows the line the frame wrote
    // before its loop; the loop's own end never comes.
    const char* steps[] = {"list", "comparison", "coroutine comparison"};
    const QString stopped = QStringLiteral("SYSTEM > LUA error during TFrameUpdate() execution");
    int stoppedBefore = 0;
    for (const char* step : steps) {
        const QString starts = QStringLiteral("StepProbe > %1 starts").arg(QLatin1String(step));
        ASSERT_TRUE(ann.WaitFor(starts, 1, kMeetingWaitMs)) << ann.Trace();
        QElapsedTimer held;
        held.start();
        EXPECT_TRUE(ann.WaitFor(stopped, stoppedBefore + 1, static_cast<int>(kStepStoppedWithinMs)))
            << step << " held the window " << held.elapsed() << " ms\n"
            << ann.Trace();
        ++stoppedBefore;
        std::string property = std::string(step) + "_held_ms";
        for (char& c : property)
            c = c == ' ' ? '_' : c;
        RecordProperty(property, static_cast<int>(held.elapsed()));
        EXPECT_EQ(ann.Count(QStringLiteral("StepProbe > %1 done").arg(QLatin1String(step))), 0);
    }
    EXPECT_EQ(ann.Count(QStringLiteral("script stopped: more than 3000 ms in one call")), 3) << ann.Trace();
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("none of its functions runs again"), 1, kWindowReactionMs)) << ann.Trace();
    // The person sees why the table stopped.
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("the person is told the table StepProbe stopped: "), 1, kWindowReactionMs))
        << ann.Trace();
    EXPECT_TRUE(ann.PressIn(QStringLiteral("corvale - Table stopped"), QStringLiteral("Return"))) << ann.Trace();
    EXPECT_TRUE(ann.Running()) << ann.Trace();
}

} // namespace
