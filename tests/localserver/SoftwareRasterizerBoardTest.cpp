// A client on a display that only Mesa's software rasterizer draws (the
// test display, as on a virtual machine or a remote desktop) takes the
// software board by itself: composing an OpenGL board into the window costs
// such a machine many times the software board's work at every paint. It
// still reaches the table and shows its board.
#include "C_TMeetingFixture.h"
#include "SeatedClient.h"

#include <gtest/gtest.h>

namespace {

using SoftwareRasterizerBoard = C_TMeetingFixture;

TEST_F(SoftwareRasterizerBoard, TheClientDrawsTheBoardWithoutOpenGLUnlessAsked)
{
    SeatedClient ann(QStringLiteral("ann-soft"));
    ASSERT_TRUE(ann.Start(m_server.ClientConfFile(), {}, {QStringLiteral("CORVALE_OPENGL=0")})) << ann.Trace();
    ASSERT_TRUE(ann.SignIn(m_server, QStringLiteral("ann@corvale.local")));
    const QString probe = QStringLiteral("OpenGL context created on format");
    ASSERT_TRUE(ann.WaitFor(probe, 1, kWindowReactionMs)) << ann.Trace();
    if (!ann.Output().contains(QStringLiteral("llvmpipe")) && !ann.Output().contains(QStringLiteral("softpipe")))
        GTEST_SKIP() << "the display is not drawn by a software rasterizer";
    EXPECT_TRUE(ann.Output().contains(QStringLiteral(", a software rasterizer: the board draws without OpenGL")))
        << ann.Trace();
    EXPECT_TRUE(ann.Output().contains(QStringLiteral("Renderer Soft"))) << ann.Trace();

    const int entered = ann.Count(kTableEntered);
    ASSERT_TRUE(ann.TypeCode(QStringLiteral("SALON1")));
    ASSERT_TRUE(ann.WaitFor(kTableEntered, entered + 1, 60000)) << ann.Trace();
    EXPECT_TRUE(ann.Running());
}

} // namespace
