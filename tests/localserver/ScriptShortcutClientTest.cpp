// A table script's shortcut in a running client, typed on the real keyboard
// of the X display: Ctrl+K on the board calls the Callback the probe package
// defined after creating the shortcut, and keeps calling that one although
// the first call redefines it; typed in another window of the client, it
// calls nothing.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

const QString kScriptShortcutDevTools = QStringLiteral("corvale - developer tools");

constexpr char kShortcutProbeRooms[] = R"({
  "accounts": [ { "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" } ],
  "rooms": [ { "name": "Sonde", "code": "PROBE1", "kind": "permanent", "owner": "ann@corvale.local",
               "package": "ScriptProbe" } ]
})";

TEST(ScriptShortcutClient, CtrlKOnTheBoardCallsTheFirstCallbackTheScriptDefined)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder folder;
    ASSERT_TRUE(folder.Write(QStringLiteral("rooms.json"), kShortcutProbeRooms));
    LocalServerProcess server;
    QString reason;
    if (!StartWithProbes(server, folder, &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    SeatedClient ann(QStringLiteral("ann"));
    ASSERT_TRUE(Enter(ann, server, QStringLiteral("ann@corvale.local"), QStringLiteral("PROBE1")));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("ScriptProbe > session started"))) << ann.Trace();
    ASSERT_TRUE(ann.Place(0, 0));
    const QImage table = PictureWithTokens(ann, 1);
    const std::vector<S_TTokenSpot> spots = TokensIn(table);
    ASSERT_EQ(spots.size(), 1u) << Describe(spots);

    // The board takes the keyboard once clicked beside the disc.
    ASSERT_TRUE(ann.Click(spots.front().centre + QPoint(0, 150))) << ann.Trace();
    ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+k"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("ScriptProbe > shortcut typed"))) << ann.Trace();

    // Typed while the developer window has the keyboard, it calls nothing:
    // back in the main window, whose board kept the focus, the next Ctrl+K,
    // handled after it, makes the second call.
    ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+d"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("UI C_TDevTools > shown"))) << ann.Trace();
    ASSERT_TRUE(ann.PressIn(kScriptShortcutDevTools, QStringLiteral("ctrl+k"))) << ann.Trace();
    ASSERT_TRUE(ann.PressIn(kScriptShortcutDevTools, QStringLiteral("ctrl+d"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("UI C_TDevTools > hidden"))) << ann.Trace();
    EXPECT_TRUE(ann.WaitAfter(QStringLiteral("ScriptProbe > shortcut typed"), [&] {
        return ann.PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+k"));
    })) << ann.Trace();
    EXPECT_EQ(ann.Count(QStringLiteral("ScriptProbe > shortcut typed")), 2) << ann.Trace();
    EXPECT_EQ(ann.Count(QStringLiteral("ScriptProbe > shortcut redefined")), 0) << ann.Trace();
    EXPECT_EQ(ann.Count(QStringLiteral("ScriptProbe > disc clicked")), 0) << ann.Trace();
    EXPECT_TRUE(ann.Running()) << ann.Trace();
}

} // namespace
