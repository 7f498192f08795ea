// "#STOP#" on a running client's standard input ends it.
#include "C_TMeetingFixture.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"

#include <gtest/gtest.h>

namespace {

using StandardInputClient = C_TMeetingFixture;

TEST_F(StandardInputClient, StopOnStandardInputEndsTheClient)
{
    SeatedClient ann(QStringLiteral("ann-stdin"));
    ASSERT_TRUE(ann.Start(m_server.ClientConfFile())) << ann.Trace();

    // The same letters in lower case, and empty lines, are no command; the
    // line after the command never ends, and the client still quits.
    ASSERT_TRUE(ann.WriteInput("#stop#\n\n\n"));
    ASSERT_TRUE(ann.WriteInput("a #STOP# b\nand a line never fin"));
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return !ann.Running(); }, 20000)) << ann.Trace();
    EXPECT_EQ(ann.Ended(), QStringLiteral("ended with code 0")) << ann.Trace();
}

} // namespace
