// The developer window of a client seated at a table of corvale-localserver:
// Ctrl+D shows it beside the main window with its docked panels, and hides
// it again.
#include "LocalServerProcess.h"
#include "SeatedClient.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

const QString kDevTools = QStringLiteral("corvale - developer tools");

TEST(DevTools, CtrlDShowsTheDeveloperWindowAtTheTableAndHidesIt)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder data;
    LocalServerProcess server;
    QString reason;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    SeatedClient ann(QStringLiteral("ann"));
    ASSERT_TRUE(ann.Start(server.ClientConfFile())) << ann.Trace();
    ASSERT_TRUE(ann.SignIn(server, QStringLiteral("ann@corvale.local")));
    ASSERT_TRUE(ann.TypeCode(QStringLiteral("SALON1")));
    ASSERT_TRUE(ann.WaitFor(kTableEntered)) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();

    ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+d"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("UI C_TDevTools > shown"))) << ann.Trace();
    const QImage window = ann.Picture(kDevTools);
    Keep(window, QStringLiteral("devtools-shown.png"));
    EXPECT_FALSE(window.isNull()) << ann.Trace();
    EXPECT_GT(Colours(window), 2) << ann.Trace();

    ASSERT_TRUE(ann.PressIn(kDevTools, QStringLiteral("ctrl+d"))) << ann.Trace();
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("UI C_TDevTools > hidden"))) << ann.Trace();
    EXPECT_TRUE(ann.Running()) << ann.Trace();
}

} // namespace
