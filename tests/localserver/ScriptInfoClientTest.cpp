// The sample table's script, in a running client seated at a room of
// corvale-localserver, reads what the application and the backend told it.
#include "LocalServerProcess.h"
#include "SeatedClient.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(ScriptInfoClient, TheTableScriptReadsTheApplicationAndTheSignedInUser)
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
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();
    // Ann's account key is the deployment's user 0xA1, as the backend writes it.
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("Sample > application Sample Protocole5.2 on LINUX, user 00000000000000a1, "
                                           "3661 s is 01:01:01"),
                            1, kWindowReactionMs))
        << ann.Trace();
}

} // namespace
