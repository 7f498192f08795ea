// The OpenGL buffers of the bitmap, nine-patch, link-line and annotation
// sprites, read back from a real context after they are made and after the
// sprite changes.
#include "renderer/C_TItemAnnotationSprite.h"
#include "renderer/C_TItemBitmapSprite.h"
#include "renderer/C_TItemBitmapSprite9.h"
#include "renderer/C_TItemDummySprite.h"
#include "renderer/C_TItemLinkLineSprite.h"
#include "renderer/C_TItemSpriteManager.h"
#include "resources/C_TTexture.h"
#include "support/LogCapture.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QPolygonF>

#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Binds the buffer, sizes a vector from its byte count and copies the contents out, so a test
// compares what the buffer really holds. A context must be current. A null, uncreated or
// unbindable buffer gives an empty vector, which is why the tests assert a size before they index.
template <typename T>
std::vector<T> ReadBack(QOpenGLBuffer* buffer)
{
    if (!buffer || !buffer->isCreated() || !buffer->bind())
        return {};
    // size() asks OpenGL about the bound buffer, so it has to follow bind(). 32 bytes read as
    // float give 8 elements.
    std::vector<T> data(static_cast<size_t>(buffer->size()) / sizeof(T));
    if (!data.empty())
        buffer->read(0, data.data(), static_cast<int>(data.size() * sizeof(T)));
    buffer->release();
    return data;
}

template <typename T, size_t N>
std::vector<T> Vec(const std::array<T, N>& a)
{
    return std::vector<T>(a.begin(), a.end());
}

// A current context on an offscreen surface, and a 16 × 8 texture.
class SpriteBuffersGlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_surface.create();
        // The skip leaves SetUp before the texture is made, yet TearDown still runs; m_texture is
        // then null.
        if (!m_context.create() || !m_context.makeCurrent(&m_surface))
            GTEST_SKIP() << "no OpenGL on platform " << qPrintable(QGuiApplication::platformName());
        m_texture = new C_TTexture(16, 8);
        m_texture->takeUse();
    }
    void TearDown() override
    {
        // Gives back the use taken in SetUp. The sprites are locals of the test body and are gone
        // by now, and the context stays current until the deletion is done.
        if (m_texture && m_texture->dropUse() <= 1)
            delete m_texture;
        EXPECT_FALSE(m_log.Contains(QStringLiteral("Cannot create VAO")));
        m_context.doneCurrent();
    }

    LogCapture m_log;
    QOffscreenSurface m_surface;
    QOpenGLContext m_context;
    C_TTexture* m_texture = nullptr;
};

} // namespace

TEST_F(SpriteBuffersGlTest, ABitmapHoldsItsQuadAndTheShownPartOfItsTexture)
{
    C_TItemBitmapSprite sprite;
    sprite.Init(4);
    sprite.setImage(m_texture, nullptr);
    sprite.setSrcRect(8, 0, 8, 8);
    sprite.setSize(20, 10);
    sprite.InitOpenGLBuffers();
    ASSERT_NE(sprite.getVertexArray(), nullptr);
    // Top left, bottom left, top right, bottom right, round the centre.
    EXPECT_EQ(ReadBack<float>(sprite.getPositionBuffer()), (std::vector<float>{-10, -5, -10, 5, 10, -5, 10, 5}));
    // The right half; v starts a hundredth of a pixel above the row.
    const float v = static_cast<float>((0 - static_cast<double>(0.01f)) / 8);
    // The span is shifted, not shortened: v is -0.00125 and v2 is 0.99875. 0.01f is widened to
    // double before the division because the comparison below is exact.
    const float v2 = static_cast<float>((0 - static_cast<double>(0.01f)) / 8 + 1);
    EXPECT_EQ(ReadBack<float>(sprite.getTexCoordBuffer()), (std::vector<float>{0.5f, v, 0.5f, v2, 1, v, 1, v2}));

    // Resized and tiled: the quad follows and the texture repeats over it.
    sprite.setSize(32, 4);
    sprite.setTiling(true);
    sprite.setTexCoordDirty();
    sprite.UpdateOpenGLBuffers();
    EXPECT_EQ(ReadBack<float>(sprite.getPositionBuffer()), (std::vector<float>{-16, -2, -16, 2, 16, -2, 16, 2}));
    const std::vector<float> tiled = ReadBack<float>(sprite.getTexCoordBuffer());
    ASSERT_EQ(tiled.size(), 8u);
    // Each vertex has two floats, so index 4 is the right edge's u and index 0 the left's: 32 / 8
    // = 4 repeats of 0.5. Downwards, 4 of the 8 source pixels give 0.5.
    EXPECT_FLOAT_EQ(tiled[4] - tiled[0], 2.0f) << "four repeats of the half texture across 32";
    EXPECT_FLOAT_EQ(tiled[3] - tiled[1], 0.5f);
    EXPECT_EQ(tiled, Vec(sprite.TexCoordData()));
}

TEST_F(SpriteBuffersGlTest, ANinePatchHoldsItsGridAndFiftyFourIndices)
{
    C_TItemBitmapSprite9 sprite;
    sprite.Init(4);
    sprite.setImage(m_texture, nullptr);
    sprite.setSrcRect(0, 0, 16, 8);
    sprite.setSourceSize(16, 8);
    // The centre runs from x 4 to 12 and y 2 to 6 of a 16 by 8 source, leaving borders of 4 at the
    // sides and 2 above and below.
    sprite.setCentre(QRectF(4, 2, 8, 4));
    sprite.setSize(40, 20);
    sprite.InitOpenGLBuffers();
    ASSERT_NE(sprite.getVertexArray(), nullptr);

    const std::vector<float> grid = ReadBack<float>(sprite.getPositionBuffer());
    // 4 by 4 vertices of two floats: a column's x is read from the first row at 2 * column, a
    // row's y from the first column at 8 * row + 1.
    ASSERT_EQ(grid.size(), 32u);
    // Columns at the edges and the borders (4 left, 4 right), rows likewise (2, 2).
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(grid[static_cast<size_t>(2 * column)], (std::vector<float>{-20, -16, 16, 20})[column]) << column;
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(grid[static_cast<size_t>(8 * row + 1)], (std::vector<float>{-10, -8, 8, 10})[row]) << row;
    const std::vector<float> uv = ReadBack<float>(sprite.getTexCoordBuffer());
    ASSERT_EQ(uv.size(), 32u);
    EXPECT_FLOAT_EQ(uv[2], 0.25f);
    EXPECT_FLOAT_EQ(uv[4], 0.75f);
    EXPECT_FLOAT_EQ(uv[6], 1.0f);

    const std::vector<std::uint32_t> indices = ReadBack<std::uint32_t>(sprite.getIndexBuffer());
    // Nine quads of two triangles make 9 * 6 indices. In the first quad, vertices 0 and 1 lie on
    // the top row, 4 and 5 right below them.
    ASSERT_EQ(indices.size(), 54u);
    EXPECT_EQ(std::vector<std::uint32_t>(indices.begin(), indices.begin() + 6),
              (std::vector<std::uint32_t>{0, 4, 1, 1, 5, 4}))
        << "the top-left quad, two triangles";
    EXPECT_EQ(indices, Vec(C_TItemBitmapSprite9::Indices()));
    for (std::uint32_t index : indices)
        EXPECT_LT(index, 16u);

    // A wider sprite keeps its borders' widths.
    sprite.setSize(60, 20);
    sprite.UpdateOpenGLBuffers();
    const std::vector<float> wider = ReadBack<float>(sprite.getPositionBuffer());
    ASSERT_EQ(wider.size(), 32u);
    // Half of 60 is 30, and the right border is still 4 wide, so its inner column is at 26;
    // stretching in proportion would give 24.
    EXPECT_EQ(wider[4], 26);
    EXPECT_EQ(wider[6], 30);
    EXPECT_EQ(wider, Vec(sprite.GridPositions()));
}

TEST_F(SpriteBuffersGlTest, ALinkLineHoldsItsSegmentAndArrowsWithMirroredEnds)
{
    C_TItemSpriteManager manager;
    C_TItemDummySprite first;
    C_TItemDummySprite second;
    for (C_TItemDummySprite* s : {&first, &second}) {
        s->Init(4);
        s->setSize(20, 20);
    }
    manager.setTransform(QTransform(), 1);
    C_TItemLinkLineSprite line;
    line.setLinkedTo(&first);
    line.setAnchor(&second);
    line.SetStartArrow(false);
    line.SetEndArrow(true);
    line.SetArrowLength(10);
    line.SetWeight(2);
    line.SetLinkedToBoxInfo(QPointF(0, 0), QPolygonF(QRectF(-10, -10, 20, 20)));
    line.SetAnchorToBoxInfo(QPointF(50, 0), QPolygonF(QRectF(40, -10, 20, 20)));
    manager.addSprite(&first);
    manager.addSprite(&second);
    manager.addSprite(&line);
    manager.Update();
    ASSERT_TRUE(line.areEndsValid());

    line.InitOpenGLBuffers();
    // The boxes face each other at x 10 and 40. Each outer point mirrors the far end through the
    // near one: 2 * 10 - 40 = -20 and 2 * 40 - 10 = 70.
    EXPECT_EQ(ReadBack<float>(line.getLineBuffer()), (std::vector<float>{-20, 0, 10, 0, 40, 0, 70, 0}));
    EXPECT_EQ(line.getStartArrowBuffer(), nullptr) << "no start arrow";
    const std::vector<float> arrow = ReadBack<float>(line.getEndArrowBuffer());
    ASSERT_EQ(arrow.size(), 10u);
    // Wing, tip, wing, each wing mirrored through the tip's far side.
    EXPECT_EQ(arrow[4], 40);
    EXPECT_EQ(arrow[5], 0);
    // Each wing lies 10 from the tip, at 30 degrees to the line: 10 * cos 30 = 8.66 back and 10 *
    // sin 30 = 5 aside.
    EXPECT_NEAR(arrow[2], 40 - 8.66, 1e-4);
    EXPECT_NEAR(arrow[3], -5, 1e-4);
    EXPECT_NEAR(arrow[6], 40 - 8.66, 1e-4);
    EXPECT_NEAR(arrow[7], 5, 1e-4);
    // The outer points are the tip reflected through a wing: x is 2 * 31.34 - 40 = 22.68, y is 2 *
    // 5 - 0 = 10.
    EXPECT_NEAR(arrow[0], 2 * arrow[2] - 40, 1e-4);
    EXPECT_NEAR(arrow[9], 2 * arrow[7], 1e-4);

    // The anchor moves: the buffers follow.
    line.SetAnchorToBoxInfo(QPointF(0, 60), QPolygonF(QRectF(-10, 50, 20, 20)));
    manager.Update();
    line.UpdateOpenGLBuffers();
    EXPECT_EQ(ReadBack<float>(line.getLineBuffer()), (std::vector<float>{0, -30, 0, 10, 0, 50, 0, 90}));
    EXPECT_EQ(ReadBack<float>(line.getEndArrowBuffer()), Vec(line.EndArrowData()));

    // The manager was given pointers to locals declared after it, which are therefore destroyed
    // before it. They are taken out while still alive, the line before the two sprites it
    // connects.
    for (C_TItemSprite* s : {static_cast<C_TItemSprite*>(&line), static_cast<C_TItemSprite*>(&second),
                             static_cast<C_TItemSprite*>(&first)})
        manager.removeSprite(s, false);
    line.setLinkedTo(nullptr);
}

TEST_F(SpriteBuffersGlTest, AnAnnotationHoldsTheChosenPolylineWithMirroredEnds)
{
    C_TItemAnnotationSprite sprite;
    sprite.SetWeight(2);
    for (float x : {0.f, 10.f, 20.f})
        sprite.AddPoint(x, 5);
    ASSERT_TRUE(sprite.isFineQuality()) << "a stroke being drawn samples finely";
    sprite.InitOpenGLBuffers();
    // Samples come every 2.5, four to each gap of 10: nine from 0 to 20, plus one mirrored beyond
    // each end, at -2.5 and 22.5. That makes 11 points, 22 floats.
    std::vector<float> fine;
    fine.insert(fine.end(), {-2.5f, 5});
    for (int i = 0; i <= 8; ++i)
        fine.insert(fine.end(), {2.5f * i, 5});
    fine.insert(fine.end(), {22.5f, 5});
    const std::vector<float> readFine = ReadBack<float>(sprite.getStripBuffer(true));
    ASSERT_EQ(readFine.size(), fine.size());
    for (size_t i = 0; i < fine.size(); ++i)
        EXPECT_NEAR(readFine[i], fine[i], 1e-4) << i;
    EXPECT_TRUE(ReadBack<float>(sprite.getStripBuffer(false)).empty()) << "the coarse strip is written when chosen";

    // The coarse polyline, one sample a point, goes to its own buffer.
    sprite.updateSpline(sprite.getCurrentStroke(), false);
    // Writes only the strip now chosen. The spacing has become 10, so the mirrored ends are at -10
    // and 30, while the fine buffer keeps its 22 floats.
    sprite.UpdateOpenGLBuffers();
    EXPECT_EQ(ReadBack<float>(sprite.getStripBuffer(false)), (std::vector<float>{-10, 5, 0, 5, 10, 5, 20, 5, 30, 5}));
    EXPECT_EQ(ReadBack<float>(sprite.getStripBuffer(true)).size(), fine.size()) << "left as it was";
}
