// The sample table's script, in a running client seated at a room of
// corvale-localserver, reads what the application and the backend told it.
#include "C_TMeetingFixture.h"
#include "SeatedClient.h"

#include <gtest/gtest.h>

namespace {

using ScriptInfoClient = C_TMeetingFixture;

TEST_F(ScriptInfoClient, TheTableScriptReadsTheApplicationAndTheSignedInUser)
{
    SeatedClient ann(QStringLiteral("ann"));
    ASSERT_TRUE(ann.Start(m_server.ClientConfFile())) << ann.Trace();
    ASSERT_TRUE(ann.SignIn(m_server, QStringLiteral("ann@corvale.local")));
    ASSERT_TRUE(ann.TypeCode(QStringLiteral("SALON1")));
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();
    // Ann's account key is the deployment's user 0xA1, as the backend writes it.
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("Sample > application Sample Protocole5.2 on LINUX, user 00000000000000a1, "
                                           "3661 s is 01:01:01"),
                            1, kWindowReactionMs))
        << ann.Trace();
}

} // namespace
