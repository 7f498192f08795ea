#include "renderer/C_TItemStabilineSprite.h"
#include "renderer/C_TItemSpriteManager.h"
#include "renderer/C_TRendererPixmap.h"
#include "renderer/SpriteRecorders.h"

#include <QPainterPath>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

// A line from start to end of that weight, in a manager with the identity
// view, updated once.
struct S_TLineFixture
{
    S_TLineFixture(QPointF start, QPointF end, float weight)
    {
        manager.setTransform(QTransform(), 1);
        line.SetStartXY(static_cast<float>(start.x()), static_cast<float>(start.y()));
        line.SetEndXY(static_cast<float>(end.x()), static_cast<float>(end.y()));
        line.SetWeight(weight);
        manager.addSprite(&line);
        manager.Update();
    }
    ~S_TLineFixture() { manager.removeSprite(&line, false); }

    C_TItemSpriteManager manager;
    C_TItemStabilineSprite line;
};

} // namespace

TEST(ItemStabilineSpriteTest, StartsAsAHundredSquareBoxOfItsKind)
{
    C_TItemStabilineSprite line;
    EXPECT_EQ(line.getKind(), C_TItemSprite::KIND_STABILINE);
    EXPECT_EQ(line.getWidth(), 100);
    EXPECT_EQ(line.getHeight(), 100);
    EXPECT_EQ(line.getVertexCount(), 4);
    EXPECT_EQ(line.getWeightScale(), 1.0);
    EXPECT_EQ(line.getHitRect(), QRect());
}

TEST(ItemStabilineSpriteTest, ScaleSetsTheWeightScaleAndKeepsAZeroAxis)
{
    struct S_TCase
    {
        double sx, sy;
        double scaleX, scaleY, weightScale;
    };
    // Applied in turn to one sprite.
    const S_TCase cases[] = {
        {2, 1, 2, 1, 1.25},
        {0, 3, 2, 3, 2.25},
        {std::numeric_limits<double>::quiet_NaN(), 0.5, 2, 0.5, 0.875},
    };
    C_TItemStabilineSprite line;
    for (const S_TCase& c : cases) {
        line.setScale(c.sx, c.sy);
        EXPECT_DOUBLE_EQ(line.getScaleX(), c.scaleX) << c.sx << "," << c.sy;
        EXPECT_DOUBLE_EQ(line.getScaleY(), c.scaleY) << c.sx << "," << c.sy;
        EXPECT_DOUBLE_EQ(line.getWeightScale(), c.weightScale) << c.sx << "," << c.sy;
        EXPECT_TRUE(line.isTransformDirty());
    }
    line.setScaletWeight(0.5);
    EXPECT_EQ(line.getWeightScale(), 0.5);
}

TEST(ItemStabilineSpriteTest, EndPointsRefuseNonFiniteValues)
{
    C_TItemStabilineSprite line;
    line.SetStartXY(3, 4);
    line.SetEndXY(std::numeric_limits<float>::infinity(), 1);
    line.SetStartXY(std::numeric_limits<float>::quiet_NaN(), 1);
    line.SetWeight(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(line.GetStartX(), 3);
    EXPECT_EQ(line.GetStartY(), 4);
    EXPECT_EQ(line.GetEndX(), 0);
    EXPECT_EQ(line.GetWeight(), 0);
}

TEST(ItemStabilineSpriteTest, BoxIsTheScaledSegmentWidenedByTheDrawnWidth)
{
    S_TLineFixture f({10, 20}, {30, 20}, 2);
    EXPECT_EQ(f.line.getScreenRect(), QRect(7, 17, 26, 6));
    EXPECT_EQ(f.line.getHitRect(), f.line.getScreenRect());

    // Twice as wide a parent: x doubles, the weight scale is 1.25.
    f.line.setScale(2, 1);
    f.manager.Update();
    // Left 20 - 2.5 - 1, right 60 + 3.5, top 20 - 3.5, bottom 23.5.
    EXPECT_EQ(f.line.getScreenRect(), QRect(16, 16, 47, 7));
}

TEST(ItemStabilineSpriteTest, HitsTheSegmentWithinTheToleranceWithoutRoundEnds)
{
    S_TLineFixture f({0, 0}, {100, 0}, 2);
    struct S_TCase
    {
        int x, y, tolerance;
        bool hit;
    };
    const S_TCase cases[] = {
        {50, 3, 4, true},   {50, 4, 4, false}, {50, -3, 4, true}, {0, 0, 1, true},
        {102, 0, 4, false}, {-1, 0, 4, false}, {100, 2, 4, true},
    };
    for (const S_TCase& c : cases)
        EXPECT_EQ(f.line.HitTestNoClip(c.x, c.y, c.tolerance), c.hit) << c.x << "," << c.y << " t " << c.tolerance;

    // The box test: the box widened by the tolerance, one more pixel right
    // and down.
    const QRect box = f.line.getHitRect();
    EXPECT_TRUE(f.line.HitTest(box.right() + 3, box.bottom() + 3, 2));
    EXPECT_FALSE(f.line.HitTest(box.right() + 4, box.top(), 2));
    EXPECT_FALSE(f.line.HitTest(box.left() - 3, box.top(), 2));
}

TEST(ItemStabilineSpriteTest, AZeroLengthLineIsHitWithinASquare)
{
    S_TLineFixture f({50, 50}, {50, 50}, 1);
    for (const QPoint& p : {QPoint(53, 53), QPoint(47, 50), QPoint(50, 47)})
        EXPECT_TRUE(f.line.HitTestNoClip(p.x(), p.y(), 3)) << p.x() << "," << p.y();
    for (const QPoint& p : {QPoint(54, 50), QPoint(50, 46), QPoint(54, 54)})
        EXPECT_FALSE(f.line.HitTestNoClip(p.x(), p.y(), 3)) << p.x() << "," << p.y();
}

TEST(ItemStabilineSpriteTest, StripDataFollowsTheScale)
{
    C_TItemStabilineSprite line;
    line.SetStartXY(1, 2);
    line.SetEndXY(3, 2);
    EXPECT_EQ(line.LineData(), (std::array<float, 8>{-1, 2, 1, 2, 3, 2, 5, 2}));
    line.setScale(2, 3);
    EXPECT_TRUE(line.areBuffersDirty());
    EXPECT_EQ(line.LineData(), (std::array<float, 8>{-2, 6, 2, 6, 6, 6, 10, 6}));
}

TEST(ItemStabilineSpriteTest, SoftwareDrawingIsThePathOfTheScaledPointsAtTheDrawnWidth)
{
    C_TSpriteRendering rendering(false);
    rendering.m_soft.m_willBeDraw = true;
    S_TLineFixture f({0, 0}, {10, 5}, 3);
    f.line.setScale(2, 2);
    f.line.setColor(QColor(1, 2, 3), false);
    f.manager.Update();
    const QRect drawn = f.line.getScreenRect();
    f.manager.Render();
    ASSERT_EQ(rendering.m_soft.m_calls.size(), 1u);
    const S_TSpriteDrawCall& call = rendering.m_soft.m_calls[0];
    EXPECT_EQ(call.op, QStringLiteral("drawPath"));
    EXPECT_EQ(call.width, 6) << "weight 3 x weight scale 2";
    EXPECT_EQ(call.color, QColor(1, 2, 3));
    EXPECT_EQ(call.path.pointAtPercent(0), QPointF(0, 0));
    EXPECT_EQ(call.path.pointAtPercent(1), QPointF(20, 10));
    // The drawn rectangle becomes the one to clear next time.
    EXPECT_EQ(f.line.getPrevScreenRect(), drawn);
    EXPECT_EQ(f.line.getScreenRect(), QRect());

    // Hidden: nothing drawn.
    rendering.m_soft.m_calls.clear();
    f.line.setVisible(false);
    f.manager.Update();
    f.manager.Render();
    EXPECT_TRUE(rendering.m_soft.m_calls.empty());
}

TEST(ItemStabilineSpriteTest, OffScreenDrawingUsesTheSamePath)
{
    C_TSpriteRendering rendering(false);
    S_TLineFixture f({0, 0}, {10, 0}, 2);
    f.line.setScale(1, 1);
    f.line.UpdateForPixmap();
    f.line.RenderinPixmapWithChildren(&rendering.m_pixmap);
    ASSERT_EQ(rendering.m_pixmap.m_calls.size(), 1u);
    EXPECT_EQ(rendering.m_pixmap.m_calls[0].width, 2);
    EXPECT_EQ(rendering.m_pixmap.m_calls[0].path.pointAtPercent(1), QPointF(10, 0));
}
