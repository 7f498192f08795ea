// The probe table's script, in a running client seated at a room of
// corvale-localserver, asks the backend about its account and meetings: the
// room's code leads to its package, and a private meeting is created.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

constexpr char kAccountProbeRooms[] = R"({
  "accounts": [ { "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" } ],
  "rooms": [ { "name": "Sonde", "code": "PROBE1", "kind": "permanent", "owner": "ann@corvale.local",
               "package": "ScriptProbe" } ]
})";

TEST(ScriptAccountClient, TheTableScriptReadsAMeetingCodeAndCreatesAPrivateMeeting)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder folder;
    ASSERT_TRUE(folder.Write(QStringLiteral("rooms.json"), kAccountProbeRooms));
    LocalServerProcess server;
    QString reason;
    if (!StartWithProbes(server, folder, &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    SeatedClient ann(QStringLiteral("ann"));
    ASSERT_TRUE(Enter(ann, server, QStringLiteral("ann@corvale.local"), QStringLiteral("PROBE1")));
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("ScriptProbe > signed in true, PROBE1 leads to ScriptProbe with 1 guests "
                                           "(0), meeting created (0)"),
                            1, kWindowReactionMs))
        << ann.Trace();
    // The code went out normalised; the backend keeps the meeting as private.
    EXPECT_TRUE(server.WaitForLines(QStringLiteral("GET /api/meetings/probe1/prepare -> 200"), 1))
        << server.Lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(server.WaitForLines(QStringLiteral("POST /api/meetings -> 200"), 1))
        << server.Lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(ann.Running()) << ann.Trace();
}

} // namespace
