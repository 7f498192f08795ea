// Hostile table packages in a running client seated at a room of
// corvale-localserver: one reaches for the person's account and identifiers,
// sends a request elsewhere than its address says, rewrites a large setting
// every frame and then spends its frames in native string work; one loops
// around native work the count hook does not see (the VM's concatenation,
// load, a full collection); one holds the window for seconds, then leaves it
// for a while, again and again. The client keeps the person's settings,
// writes the file at its own pace, stops each call with its time, disables
// the scripts that keep at it and tells the person.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "manager/C_TMain.h"
#include "support/C_TLoopbackPeer.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"
#include "utils/C_TConfFile.h"

#include <QElapsedTimer>

#include <string>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

constexpr char kBoundsProbeRooms[] = R"({
  "accounts": [ { "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" } ],
  "rooms": [ { "name": "Bornes", "code": "BOUNDS1", "kind": "permanent", "owner": "ann@corvale.local",
               "package": "BoundsProbe" } ]
})";

constexpr char kStallProbeRooms[] = R"({
  "accounts": [ { "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" } ],
  "rooms": [ { "name": "Gel", "code": "STALL1", "kind": "permanent", "owner": "ann@corvale.local",
               "package": "StallProbe" },
             { "name": "Prise", "code": "HOLD1", "kind": "permanent", "owner": "ann@corvale.local",
               "package": "HoldProbe" } ]
})";

// A stopped call's end, from the line its script wrote before its work:
// the call's bound (3 s) and a margin for a loaded two-core machine.
constexpr qint64 kStoppedWithinMs = 3000 + 9000;

// The settings file's identity: a new write gives a new inode or time.
QString Identity(const QString& path)
{
    struct stat info
    {};
    if (::stat(path.toLocal8Bit().constData(), &info) != 0)
        return QString();
    return QStringLiteral("%1/%2.%3/%4")
        .arg(info.st_ino)
        .arg(info.st_mtim.tv_sec)
        .arg(info.st_mtim.tv_nsec)
        .arg(info.st_size);
}

TEST(ScriptBoundsClient, AHostilePackageKeepsOutOfTheAccountAndWithinItsTime)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder folder;
    ASSERT_TRUE(folder.Write(QStringLiteral("rooms.json"), kBoundsProbeRooms));
    LocalServerProcess server;
    QString reason;
    if (!StartWithProbes(server, folder, &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    SeatedClient ann(QStringLiteral("ann"));
    ASSERT_TRUE(Enter(ann, server, QStringLiteral("ann@corvale.local"), QStringLiteral("BOUNDS1")));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("BoundsProbe > session started"), 1, 30000)) << ann.Trace();
    // Nothing of the person's reaches the package, and its request with a
    // Host header of its own is refused before it goes out.
    EXPECT_EQ(ann.Count(QStringLiteral("BoundsProbe > read login nil, device nil, proxy user nil")), 1) << ann.Trace();
    EXPECT_EQ(ann.Count(QStringLiteral("BoundsProbe > request with a Host header: 0")), 1) << ann.Trace();

    // A large setting rewritten every frame: the file is written every few
    // seconds, not every tick.
    const QString settings = ann.CustomConfFolder() + QStringLiteral("../vorl.client.conf");
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("BoundsProbe > writing a setting every frame"), 1, 30000)) << ann.Trace();
    int writes = 0;
    QString last = Identity(settings);
    QElapsedTimer watched;
    watched.start();
    while (watched.elapsed() < 4000 && ann.Count(QStringLiteral("BoundsProbe > settings written")) == 0) {
        C_TLoopbackPeer::WaitUntil([&] { return Identity(settings) != last; }, 10);
        const QString now = Identity(settings);
        if (now != last) {
            ++writes;
            last = now;
        }
    }
    const qint64 watchedMs = watched.elapsed();
    ASSERT_GE(watchedMs, 1000) << "the frames went by too fast to watch";
    EXPECT_LE(writes, 1 + watchedMs / C_TMain::kScriptConfSaveGapMs + 1) << "in " << watchedMs << " ms";

    // Then frames of megabyte strings: each ends with its time, and the
    // script is disabled after a few.
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("BoundsProbe > a frame of megabyte strings"), 1, 60000)) << ann.Trace();
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("C_TScriptLimits > a script ran past 3000 ms in one call"), 1, 30000))
        << ann.Trace();
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("none of its functions runs again"), 1, 60000)) << ann.Trace();
    EXPECT_EQ(ann.Count(QStringLiteral("BoundsProbe > the megabyte strings are done")), 0);
    EXPECT_TRUE(ann.Running()) << ann.Trace();

    // The person's account and choices as they were.
    C_TConfFile stored;
    stored.SetFile(settings);
    ASSERT_TRUE(stored.Load(true));
    EXPECT_EQ(stored[QStringLiteral("Login")], QStringLiteral("ann@corvale.local"));
    EXPECT_NE(stored[QStringLiteral("Language")], QStringLiteral("xx"));
    EXPECT_EQ(stored[C_TMain::ConfValue(I_TCore::START_SESSION_MIC)], QStringLiteral("1"));
    EXPECT_NE(stored[C_TMain::ConfValue(I_TCore::START_SESSION_CAM)], QStringLiteral("1"));
    EXPECT_EQ(server.CountLines(QStringLiteral("PUT /api/users")), 0);
}

// Ann's client seated at the room of a probe, from the probe rooms.
bool SeatAt(SeatedClient& ann, LocalServerProcess& server, TempFolder& folder, const QString& code, QString* reason)
{
    if (!folder.Write(QStringLiteral("rooms.json"), kStallProbeRooms))
        return false;
    if (!StartWithProbes(server, folder, reason))
        return false;
    return Enter(ann, server, QStringLiteral("ann@corvale.local"), code);
}

// Each loop of a few instructions around native work ends with its call's
// time, and the table is disabled after the third and says so.
TEST(ScriptBoundsClient, LoopsAroundNativeWorkEndWithTheirCallsTime)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder folder;
    LocalServerProcess server;
    SeatedClient ann(QStringLiteral("ann"));
    QString reason;
    if (!SeatAt(ann, server, folder, QStringLiteral("STALL1"), &reason)) {
        if (!reason.isEmpty())
            SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
        FAIL() << ann.Trace();
    }
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("StallProbe > session started"), 1, kMeetingWaitMs)) << ann.Trace();

    // The error line of the stopped call follows the line the frame wrote
    // before its loop; the loop's own end never comes.
    struct S_TStep
    {
        const char* name;
        int stoppedBefore; // stopped frames before this one
    };
    const S_TStep steps[] = {{"concatenation", 0}, {"load", 1}, {"collection", 2}};
    const QString stopped = QStringLiteral("SYSTEM > LUA error during TFrameUpdate() execution");
    for (const S_TStep& step : steps) {
        const QString starts = QStringLiteral("StallProbe > %1 starts").arg(QLatin1String(step.name));
        ASSERT_TRUE(ann.WaitFor(starts, 1, kMeetingWaitMs)) << ann.Trace();
        QElapsedTimer held;
        held.start();
        EXPECT_TRUE(ann.WaitFor(stopped, step.stoppedBefore + 1, static_cast<int>(kStoppedWithinMs)))
            << step.name << " held the window " << held.elapsed() << " ms\n"
            << ann.Trace();
        RecordProperty(std::string(step.name) + "_held_ms", static_cast<int>(held.elapsed()));
        EXPECT_EQ(ann.Count(QStringLiteral("StallProbe > %1 done").arg(QLatin1String(step.name))), 0);
    }
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("none of its functions runs again"), 1, kWindowReactionMs)) << ann.Trace();
    // The person sees why the table stopped.
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("the person is told the table StallProbe stopped: "), 1, kWindowReactionMs))
        << ann.Trace();
    EXPECT_TRUE(ann.PressIn(QStringLiteral("corvale - Table stopped"), QStringLiteral("Return"))) << ann.Trace();
    EXPECT_TRUE(ann.Running()) << ann.Trace();
}

// Calls that each stay within their bound but hold the window for seconds,
// with idle frames between, disable the table after a few of them.
TEST(ScriptBoundsClient, HoldingTheWindowAgainAndAgainDisablesTheTable)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder folder;
    LocalServerProcess server;
    SeatedClient ann(QStringLiteral("ann"));
    QString reason;
    if (!SeatAt(ann, server, folder, QStringLiteral("HOLD1"), &reason)) {
        if (!reason.isEmpty())
            SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
        FAIL() << ann.Trace();
    }
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("HoldProbe > session started"), 1, kMeetingWaitMs)) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("HoldProbe > hold 1"), 1, kMeetingWaitMs)) << ann.Trace();
    // Holds of seconds on a loaded machine may pass the call's bound too: the
    // table stops either way, after a few of them.
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("the person is told the table HoldProbe stopped: "), 1, 80000))
        << ann.Trace();
    // The debt counts the thread's own processor time, not the clock's: the
    // three holds an idle machine needs take up to three times as many where
    // other tests leave the window's thread a third of a core.
    const int holds = ann.Count(QStringLiteral("HoldProbe > hold "));
    RecordProperty("holds", holds);
    EXPECT_LE(holds, 12) << ann.Trace();
    EXPECT_TRUE(ann.PressIn(QStringLiteral("corvale - Table stopped"), QStringLiteral("Return"))) << ann.Trace();
    EXPECT_EQ(ann.Count(QStringLiteral("HoldProbe > hold ")), holds) << "the table holds the window no more";
}

} // namespace
