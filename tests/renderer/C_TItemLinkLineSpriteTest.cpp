/*
 * Places a link line between two boxes and checks its end points, arrows, screen rectangle, hit
 * tests and visibility. The fixture links the line to one sprite and anchors it to another, but
 * the end points come from the centres and outlines passed to the two box setters, not from where
 * those sprites stand. Setting a box only stores it: the manager's Update works out the ends, and
 * Render then draws the line and the arrows that are switched on.
 */
#include "renderer/C_TItemLinkLineSprite.h"
#include "renderer/C_TItemDummySprite.h"
#include "renderer/C_TItemSpriteManager.h"
#include "renderer/SpriteRecorders.h"

#include <QPolygonF>

#include <cmath>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Built from a QRectF, the polygon is closed and has five points, the first repeated at the end.
// The line accepts outlines of that form.
QPolygonF Square(double cx, double cy, double half)
{
    return QPolygonF(QRectF(cx - half, cy - half, 2 * half, 2 * half));
}

// A line between two squares of half-side 10 centred at a and b, in a
// manager with the identity view.
struct S_TLinkFixture
{
    S_TLinkFixture(QPointF a, QPointF b, bool startArrow = false, bool endArrow = false)
    {
        for (C_TItemDummySprite* s : {&first, &second}) {
            s->Init(4);
            s->setSize(20, 20);
        }
        manager.setTransform(QTransform(), 1);
        line.setLinkedTo(&first);
        line.setAnchor(&second);
        line.SetStartArrow(startArrow);
        line.SetEndArrow(endArrow);
        line.SetWeight(2);
        line.SetLinkedToBoxInfo(a, Square(a.x(), a.y(), 10));
        line.SetAnchorToBoxInfo(b, Square(b.x(), b.y(), 10));
        manager.addSprite(&first);
        manager.addSprite(&second);
        manager.addSprite(&line);
        manager.Update();
    }
    ~S_TLinkFixture()
    {
        for (C_TItemSprite* s : {static_cast<C_TItemSprite*>(&line), static_cast<C_TItemSprite*>(&second),
                                 static_cast<C_TItemSprite*>(&first)})
            manager.removeSprite(s, false);
        // Drops the link while the sprite it points to is still alive.
        line.setLinkedTo(nullptr);
    }
    C_TItemSpriteManager manager;
    C_TItemDummySprite first;
    C_TItemDummySprite second;
    C_TItemLinkLineSprite line;
};

} // namespace

TEST(ItemLinkLineSpriteTest, RunsBetweenTheMiddlesOfTheFacingEdges)
{
    C_TSpriteRendering rendering(false);
    S_TLinkFixture f(QPointF(0, 0), QPointF(50, 0));
    ASSERT_TRUE(f.line.areEndsValid());
    // The boxes span -10 to 10 and 40 to 60 in x, so the facing edges are at x = 10 and x = 40.
    EXPECT_EQ(QPointF(f.line.GetStartX(), f.line.GetStartY()), QPointF(10, 0));
    EXPECT_EQ(QPointF(f.line.GetEndX(), f.line.GetEndY()), QPointF(40, 0));
    EXPECT_EQ(f.line.getKind(), C_TItemSprite::KIND_LINK_LINE);
    EXPECT_TRUE(f.line.isVisible());
    // Weight 2 and scale 1: the screen rectangle reaches 3 pixels round it.
    EXPECT_EQ(f.line.getScreenRect(), QRect(7, -3, 36, 6));

    f.manager.Render();
    ASSERT_EQ(rendering.m_soft.m_calls.size(), 1u);
    EXPECT_EQ(rendering.m_soft.m_calls[0].width, 2);
    EXPECT_EQ(rendering.m_soft.m_calls[0].path.elementCount(), 2);
    // Render keeps the rectangle as the previous one and resets its own.
    EXPECT_EQ(f.line.getPrevScreenRect(), QRect(7, -3, 36, 6));
    EXPECT_TRUE(f.line.getScreenRect().isNull());
}

TEST(ItemLinkLineSpriteTest, ArrowWingsLieThirtyUnitsBackAtThirtyDegrees)
{
    C_TSpriteRendering rendering(false);
    S_TLinkFixture f(QPointF(0, 0), QPointF(100, 0), true, true);
    ASSERT_TRUE(f.line.areEndsValid());
    const QPointF tip(f.line.GetStartX(), f.line.GetStartY());
    for (int i = 0; i < 2; ++i) {
        // With the tip at (10, 0), the wings are at about (35.98, 15) and (35.98, -15): 30 * cos
        // 30 along the line and 30 * sin 30 to either side.
        const QPointF wing = f.line.getStartWing(i) - tip;
        EXPECT_NEAR(std::hypot(wing.x(), wing.y()), 30, 0.01);
        EXPECT_NEAR(std::abs(std::atan2(wing.y(), wing.x())) * 180 / M_PI, 30, 0.01);
        EXPECT_GT(wing.x(), 0); // towards the other end
        const QPointF endWing = f.line.getEndWing(i) - QPointF(f.line.GetEndX(), f.line.GetEndY());
        EXPECT_LT(endWing.x(), 0);
        EXPECT_NEAR(std::hypot(endWing.x(), endWing.y()), 30, 0.01);
    }
    EXPECT_NE(f.line.getStartWing(0).y(), f.line.getStartWing(1).y());
    // The line, then one path per arrow.
    f.manager.Render();
    EXPECT_EQ(rendering.m_soft.m_calls.size(), 3u);

    // Vertex data: mirrored neighbours round the points.
    const std::array<float, 8> line = f.line.LineData();
    // The outer points mirror one end across the other: 2 * 10 - 90 = -70 before the start and 2 *
    // 90 - 10 = 170 after the end.
    EXPECT_EQ(line, (std::array<float, 8>{-70, 0, 10, 0, 90, 0, 170, 0}));
    static_assert(sizeof(f.line.StartArrowData()) == 40, "five points of two floats");
    const std::array<float, 10> arrow = f.line.StartArrowData();
    EXPECT_FLOAT_EQ(arrow[4], 10);
    // The tip is the third of the five points, between the two wings. The outer points mirror it
    // across the wing next to them, so their x is twice the wing's x less 10.
    EXPECT_FLOAT_EQ(arrow[0], 2 * arrow[2] - 10);
    EXPECT_FLOAT_EQ(arrow[8], 2 * arrow[6] - 10);
}

TEST(ItemLinkLineSpriteTest, OverlappingOrDegenerateBoxesShowNoLine)
{
    C_TSpriteRendering rendering(false);
    struct S_TCase
    {
        const char* name;
        QPointF a, b;
    };
    for (const S_TCase& c : {S_TCase{"overlapping", QPointF(0, 0), QPointF(15, 0)},
                             S_TCase{"coincident centres", QPointF(5, 5), QPointF(5, 5)}}) {
        S_TLinkFixture f(c.a, c.b);
        // Centres 15 apart with half-sides of 10 make the squares overlap; equal centres give the
        // line no direction. A tolerance of 50 would reach a line near (10, 0), so the misses
        // below come from the invalid ends.
        EXPECT_FALSE(f.line.areEndsValid()) << c.name;
        EXPECT_FALSE(f.line.HitTest(10, 0, 50)) << c.name;
        EXPECT_FALSE(f.line.HitTestNoClip(10, 0, 50)) << c.name;
        f.manager.Render();
        EXPECT_TRUE(rendering.m_soft.m_calls.empty()) << c.name;
    }
    // Outlines that are not closed quadrilaterals leave the line as it was.
    S_TLinkFixture f(QPointF(0, 0), QPointF(50, 0));
    QPolygonF triangle;
    // Closed, but with four points instead of five, so the outline is refused and the start stays
    // at x = 10.
    triangle << QPointF(0, 0) << QPointF(1, 0) << QPointF(0, 1) << QPointF(0, 0);
    f.line.SetLinkedToBoxInfo(QPointF(0, 0), triangle);
    f.manager.Update();
    EXPECT_TRUE(f.line.areEndsValid());
    EXPECT_EQ(f.line.GetStartX(), 10);
    // Non-finite boxes are refused.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    f.line.SetAnchorToBoxInfo(QPointF(nan, 0), Square(0, 0, 1));
    f.manager.Update();
    EXPECT_EQ(f.line.GetEndX(), 40);
}

TEST(ItemLinkLineSpriteTest, SegmentHitTest)
{
    C_TSpriteRendering rendering(false);
    S_TLinkFixture f(QPointF(0, 0), QPointF(50, 0)); // segment (10, 0)-(40, 0)
    struct S_TCase
    {
        int x, y, tolerance;
        bool hit;
    };
    // A hit needs a distance below the tolerance and a foot point within the segment. (45, 0) lies
    // on the infinite line, at distance 0, yet misses because its foot is past x = 40; (10, 2) has
    // its foot exactly on the start and hits.
    const S_TCase cases[] = {
        {25, 3, 4, true},  // 3 pixels off the middle
        {25, 3, 3, false}, // distance equal to the tolerance
        {25, -3, 4, true}, // either side
        {45, 0, 4, false}, // on the prolongation beyond the end
        {5, 0, 4, false},  // before the start
        {10, 2, 4, true},  // beside the start point
    };
    for (const S_TCase& c : cases) {
        EXPECT_EQ(f.line.HitTestNoClip(c.x, c.y, c.tolerance), c.hit) << c.x << "," << c.y << " t" << c.tolerance;
    }
    // The box test: hit rectangle (7, -3)-(42, 2) widened by the tolerance.
    EXPECT_TRUE(f.line.HitTest(43, 3, 0));
    // With tolerance 0 the box still reaches x = 7 + 36 = 43, so 44 needs a tolerance of 1.
    EXPECT_FALSE(f.line.HitTest(44, 0, 0));
    EXPECT_TRUE(f.line.HitTest(44, 0, 1));

    // A segment shorter than the tolerance: a square of half-side t round its
    // start.
    EXPECT_TRUE(C_TItemSprite::IntersectLineCircle(0, 0, 1, 0, 5, -5, 5));
    // Here (5, -5) hits although it is about 7.07 away, because both offsets are within 5; an
    // offset of 6 is not.
    EXPECT_FALSE(C_TItemSprite::IntersectLineCircle(0, 0, 1, 0, 6, 0, 5));
    EXPECT_TRUE(C_TItemSprite::IntersectLineCircle(3, 3, 3, 3, 3, 3, 0));
}

TEST(ItemLinkLineSpriteTest, SameBoxesDoNotRecomputeAndAnchorRulesVisibility)
{
    C_TSpriteRendering rendering(false);
    S_TLinkFixture f(QPointF(0, 0), QPointF(50, 0));
    f.manager.Render();
    f.line.SetLinkedToBoxInfo(QPointF(0, 0), Square(0, 0, 10));
    f.line.SetAnchorToBoxInfo(QPointF(50, 0), Square(50, 0, 10));
    EXPECT_FALSE(f.line.isTransformDirty());

    // The boxes now lie one below the other, so the facing edges become the horizontal ones and
    // the end is 60 - 10 = 50 in y.
    f.line.SetAnchorToBoxInfo(QPointF(0, 60), Square(0, 60, 10));
    f.manager.Update();
    EXPECT_EQ(QPointF(f.line.GetEndX(), f.line.GetEndY()), QPointF(0, 50));

    // Hides the anchor, while the sprite the line is linked to stays visible: either end is enough
    // to decide.
    f.second.setVisible(false);
    f.manager.Update();
    EXPECT_FALSE(f.line.isVisible());

    C_TItemLinkLineSprite lone;
    lone.Update();
    EXPECT_FALSE(lone.isVisible());
}
