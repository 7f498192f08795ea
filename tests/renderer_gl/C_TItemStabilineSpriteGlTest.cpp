// The straight-line sprite's OpenGL strip, read back from a real context.
#include "renderer/C_TItemStabilineSprite.h"
#include "support/LogCapture.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLBuffer>
#include <QOpenGLContext>

#include <array>

#include <gtest/gtest.h>

namespace {

// Reads four points of two floats each. Without a buffer, or when it cannot be bound, the result
// is eight zeros, which match none of the expected strips.
std::array<float, 8> ReadBackCorners(QOpenGLBuffer* buffer)
{
    std::array<float, 8> data{};
    if (!buffer || !buffer->bind())
        return data;
    buffer->read(0, data.data(), static_cast<int>(sizeof(data)));
    buffer->release();
    return data;
}

} // namespace

TEST(ItemStabilineSpriteGlTest, TheStripHoldsTheScaledSegmentWithItsMirroredEnds)
{
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface))
        GTEST_SKIP() << "no OpenGL on platform " << qPrintable(QGuiApplication::platformName());
    LogCapture log;
    {
        // The inner block ends the sprite's life while the context is still current and the log
        // still listens.
        C_TItemStabilineSprite line;
        line.SetStartXY(1, 2);
        line.SetEndXY(3, 2);
        line.InitOpenGLBuffers();
        ASSERT_NE(line.getVertexBuffer(), nullptr);
        // The outer points mirror one end through the other: 2 * 1 - 3 = -1 and 2 * 3 - 1 = 5.
        EXPECT_EQ(ReadBackCorners(line.getVertexBuffer()), (std::array<float, 8>{-1, 2, 1, 2, 3, 2, 5, 2}));

        // A resized parent: the strip follows the scale, like the other
        // drawings of the line.
        line.setScale(2, 3);
        line.UpdateOpenGLBuffers();
        EXPECT_FALSE(line.areBuffersDirty());
        EXPECT_EQ(ReadBackCorners(line.getVertexBuffer()), (std::array<float, 8>{-2, 6, 2, 6, 6, 6, 10, 6}));
        line.SetEndXY(1, 4);
        line.InitOpenGLBuffers();
        // The scale still holds: (1, 4) becomes (2, 12), and with the start at (2, 6) the mirrored
        // points are at y 0 and 18.
        EXPECT_EQ(ReadBackCorners(line.getVertexBuffer()), (std::array<float, 8>{2, 0, 2, 6, 2, 12, 2, 18}));
    }
    EXPECT_FALSE(log.Contains(QStringLiteral("Cannot create VAO")));
    context.doneCurrent();
}
