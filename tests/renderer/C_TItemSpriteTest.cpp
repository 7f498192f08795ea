#include "renderer/C_TItemDummySprite.h"
#include "renderer/C_TItemSpriteManager.h"

#include <QTransform>

#include <cmath>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

namespace {

// A 20 x 10 sprite at (x, y), updated once so that its vertices exist.
std::unique_ptr<C_TItemDummySprite> Box(double x, double y, C_TItemSpriteManager* manager = nullptr, double width = 20,
                                        double height = 10)
{
    auto sprite = std::make_unique<C_TItemDummySprite>();
    sprite->Init(4);
    sprite->setSize(width, height);
    sprite->setPosition(x, y);
    if (manager)
        manager->addSprite(sprite.get());
    sprite->Update();
    return sprite;
}

void ExpectPoint(const QPointF& actual, double x, double y, const char* what)
{
    EXPECT_NEAR(actual.x(), x, 1e-9) << what;
    EXPECT_NEAR(actual.y(), y, 1e-9) << what;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

} // namespace

TEST(ItemSpriteTest, TransformChainTurnsAboutThePivotAndFollowsTheLinkedSprite)
{
    auto sprite = Box(0, 0);
    sprite->setPivot(5, 0);
    sprite->setPosAngle(100, 50, 90);
    sprite->Update();
    // (-10, -5) - pivot = (-15, -5); a quarter turn clockwise on screen gives
    // (5, -15); plus the position.
    ExpectPoint(sprite->TransformPoint(-10, -5), 105, 35, "corner");
    ExpectPoint(sprite->TransformPoint(5, 0), 100, 50, "pivot lands on the position");
    EXPECT_EQ(sprite->getPolygon().size(), 5);
    EXPECT_EQ(sprite->getPolygon().first(), sprite->getPolygon().last());
    EXPECT_EQ(sprite->getBoundingRect(), QRectF(95, 35, 10, 20));

    // A linked sprite's position is relative to the sprite it follows.
    auto leader = Box(1000, 0);
    leader->setPosAngle(1000, 0, 180);
    leader->Update();
    auto follower = Box(10, 0);
    follower->setLinkedTo(leader.get());
    EXPECT_EQ(follower->getParent(), leader.get());
    leader->Update();
    ExpectPoint(follower->TransformPoint(0, 0), 990, 0, "linked");
    follower->setLinkedTo(nullptr);
    EXPECT_EQ(follower->getParent(), nullptr);
    EXPECT_TRUE(leader->getChildren().empty());
}

TEST(ItemSpriteTest, VerticesAreScreenPixelsThroughTheViewTransform)
{
    C_TItemSpriteManager manager;
    manager.setTransform(QTransform::fromTranslate(7, 3).scale(2, 2), 2);
    auto sprite = Box(10, 10, &manager);
    // Top left, top right, bottom right, bottom left: board (0, 5) ... (20, 15).
    ExpectPoint(sprite->getVertex(0), 7 + 0, 3 + 10, "top left");
    ExpectPoint(sprite->getVertex(1), 7 + 40, 3 + 10, "top right");
    ExpectPoint(sprite->getVertex(2), 7 + 40, 3 + 30, "bottom right");
    ExpectPoint(sprite->getVertex(3), 7 + 0, 3 + 30, "bottom left");
    EXPECT_EQ(sprite->getScreenRect(), QRect(QPoint(6, 12), QPoint(48, 34)));
    ExpectPoint(sprite->getInverseTransform().map(QPointF(27, 23)), 0, 0, "inverse");

    // Without a manager the vertices stay in board units and the inverse is
    // left as it was.
    auto loose = Box(10, 10);
    ExpectPoint(loose->getVertex(0), 0, 5, "no manager");
    EXPECT_TRUE(loose->getInverseTransform().isIdentity());
    manager.removeSprite(sprite.get(), false);
}

TEST(ItemSpriteTest, NoScaleSpriteKeepsItsPixelSizeAtEveryScale)
{
    for (double scale : {0.25, 1.0, 3.0}) {
        C_TItemSpriteManager manager;
        manager.setTransform(QTransform::fromScale(scale, scale), scale);
        auto sprite = Box(40, 40, &manager);
        sprite->setNoscaleRender(true);
        sprite->Update();
        EXPECT_NEAR(sprite->getVertex(1).x() - sprite->getVertex(0).x(), 20, 1e-4) << scale;
        EXPECT_NEAR(sprite->getVertex(3).y() - sprite->getVertex(0).y(), 10, 1e-4) << scale;
        manager.removeSprite(sprite.get(), false);
    }
}

TEST(ItemSpriteTest, AlphaZeroNeverShows)
{
    auto sprite = Box(0, 0);
    sprite->setColor(QColor(10, 20, 30, 0), false);
    EXPECT_TRUE(sprite->isVisible());
    sprite->Update();
    EXPECT_FALSE(sprite->isVisible());
    sprite->setVisible(true);
    EXPECT_FALSE(sprite->isVisible());
    sprite->setColor(QColor(10, 20, 30, 255), false);
    sprite->setVisible(true);
    EXPECT_TRUE(sprite->isVisible());
    EXPECT_TRUE(sprite->isMoving());

    // Relative alpha takes the linked-to sprite's alpha into account.
    auto leader = Box(0, 0);
    leader->setColor(QColor(0, 0, 0, 128), false);
    sprite->setLinkedTo(leader.get());
    sprite->setColor(QColor(1, 2, 3, 255), true);
    EXPECT_EQ(sprite->getColor().alpha(), 128);
    sprite->setLinkedTo(nullptr);
}

TEST(ItemSpriteTest, SettersMarkOnlyRealChanges)
{
    auto sprite = Box(5, 6);
    sprite->Render();
    EXPECT_FALSE(sprite->isTransformDirty());
    sprite->setPosition(5, 6);
    sprite->setPosAngle(5, 6, 0);
    sprite->setSize(20, 10);
    EXPECT_FALSE(sprite->isTransformDirty());
    EXPECT_FALSE(sprite->isAppearanceDirty());
    sprite->setPosition(5, 7);
    EXPECT_TRUE(sprite->isTransformDirty());

    // The moving mark survives ticks that keep moving and turns into the
    // settled mark at the first quiet one.
    sprite->forceTransformDirty();
    sprite->Update();
    EXPECT_TRUE(sprite->isMoving());
    sprite->Render();
    sprite->Update();
    EXPECT_FALSE(sprite->isMoving());
    EXPECT_TRUE(sprite->isSettled());
}

TEST(ItemSpriteTest, HostileGeometryIsRefusedOrSaturated)
{
    auto sprite = Box(1, 2);
    for (double bad : {kNaN, kInf, -kInf}) {
        sprite->setPosition(bad, 0);
        sprite->setPosAngle(0, 0, bad);
        sprite->setSize(bad, 1);
        sprite->setPivot(0, bad);
    }
    EXPECT_EQ(sprite->getPosX(), 1);
    EXPECT_EQ(sprite->getAngle(), 0);
    EXPECT_EQ(sprite->getWidth(), 20);
    EXPECT_EQ(sprite->getPivot(), QPointF(0, 0));

    // Huge values saturate; the screen rectangle stays a valid int rectangle.
    sprite->setPosition(1e300, -1e300);
    sprite->Update();
    const QRect rect = sprite->getScreenRect();
    EXPECT_GT(rect.width(), 0);
    EXPECT_LE(rect.right(), 1000000000);
    EXPECT_GE(rect.top(), -1000000000);

    struct S_TCase
    {
        double value;
        int expected;
    };
    for (const S_TCase& c :
         {S_TCase{2.9, 2}, S_TCase{-2.9, -2}, S_TCase{kNaN, 0}, S_TCase{1e20, 1000000000}, S_TCase{-kInf, -1000000000}})
        EXPECT_EQ(C_TItemSprite::Trunc(c.value), c.expected) << c.value;
}

TEST(ItemSpriteTest, HitTestsAgainstTheOutline)
{
    // Corners (-10, -5) ... (10, 5).
    auto sprite = Box(0, 0);
    struct S_TCase
    {
        int x, y, tolerance;
        bool hit, inside;
    };
    const S_TCase cases[] = {
        {0, 0, 0, true, true},    // centre
        {10, 0, 0, false, false}, // on the right edge: the cross value 0 rejects it
        {0, -5, 0, false, false}, // on the top edge
        {11, 0, 0, false, false}, // outside
        {11, 0, 2, true, false},  // outside by 1, tolerance 2
        {12, 0, 2, false, false}, // outside by the tolerance
        {7, 0, 2, true, true},    // 3 from the edge: inside with margin 2
        {8, 0, 2, true, false},   // 2 from the edge: not well inside
        {0, 0, 5, true, false},   // margin larger than half the smaller side
        {13, 8, 4, true, false},  // near the corner, within the grown outline
    };
    for (const S_TCase& c : cases) {
        EXPECT_EQ(sprite->HitTestNoClip(c.x, c.y, c.tolerance), c.hit) << c.x << "," << c.y << " t" << c.tolerance;
        EXPECT_EQ(sprite->HitTest(c.x, c.y, c.tolerance), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(sprite->HitInsideTest(c.x, c.y, c.tolerance), c.inside) << c.x << "," << c.y;
    }

    // A sprite without vertices is always hit; a collapsed one only near its
    // point.
    C_TItemDummySprite empty;
    empty.Init(0);
    EXPECT_TRUE(empty.HitTestNoClip(1234, 5678, 0));
    auto dot = Box(50, 50, nullptr, 0, 0);
    EXPECT_TRUE(dot->HitTestNoClip(51, 50, 3));
    EXPECT_FALSE(dot->HitTestNoClip(60, 50, 3));
}

TEST(ItemSpriteTest, OverlapUsesSeparatingEdges)
{
    auto a = Box(0, 0);
    struct S_TCase
    {
        double x, y, angle;
        bool overlap;
    };
    const S_TCase cases[] = {
        {15, 0, 0, true},  // shares a strip
        {20, 0, 0, false}, // touching edges: the shared line counts on the reference's side
        {30, 0, 0, false}, // apart
        {0, 9, 0, true},   // overlapping vertically
        {18, 0, 45, true}, // a turned sprite reaching into the first
        {28, 12, 45, false},
    };
    for (const S_TCase& c : cases) {
        auto b = Box(c.x, c.y);
        b->setPosAngle(c.x, c.y, c.angle);
        b->Update();
        EXPECT_EQ(a->TestOverlap(b.get()), c.overlap) << c.x << "," << c.y << " @" << c.angle;
        EXPECT_EQ(b->TestOverlap(a.get()), c.overlap) << "reversed " << c.x;
    }
    auto hidden = Box(0, 0);
    hidden->setVisible(false);
    EXPECT_FALSE(a->TestOverlap(hidden.get()));
}

TEST(ItemSpriteTest, FocusRangeIsACircleRoundTheVertexBox)
{
    // Box 20 x 10 centred on the origin: squared diagonal 500.
    auto sprite = Box(0, 0);
    EXPECT_FALSE(sprite->isOutsideFocusRange(22, 0, 1.0)); // 484
    EXPECT_TRUE(sprite->isOutsideFocusRange(23, 0, 1.0));  // 529
    EXPECT_FALSE(sprite->isOutsideFocusRange(15, 0, 0.5)); // 225 <= 250
    EXPECT_TRUE(sprite->isOutsideFocusRange(16, 0, 0.5));
}

TEST(ItemSpriteTest, ClippingByTheManagerAndClipRectangles)
{
    C_TItemSpriteManager manager;
    manager.setTransform(QTransform(), 1);
    manager.setClipRect(QRect(0, 0, 100, 100));
    struct S_TCase
    {
        double x, y;
        bool clipped;
    };
    for (const S_TCase& c : {S_TCase{-50, 50, true}, S_TCase{50, 50, false}, S_TCase{0, 50, false},
                             S_TCase{50, 150, true}, S_TCase{150, -50, true}, S_TCase{105, 50, false}}) {
        auto sprite = Box(c.x, c.y, &manager);
        EXPECT_EQ(sprite->isClippedByManager(4), c.clipped) << c.x << "," << c.y;
        EXPECT_TRUE(sprite->isClippedByManager(0));
        EXPECT_FALSE(sprite->isClippedByManager(-1));
        manager.removeSprite(sprite.get(), false);
    }
    auto loose = Box(-500, -500);
    EXPECT_FALSE(loose->isClippedByManager(4));
    EXPECT_FALSE(loose->isClippedByManager(0));
    EXPECT_EQ(loose->FindFirstScreenClipRect(), QRectF(0, 0, 0, 0));

    auto root = Box(50, 50, &manager);
    EXPECT_EQ(root->FindFirstScreenClipRect(), QRectF(0, 0, 100, 100));
    auto child = Box(0, 0, &manager);
    auto grandChild = Box(0, 0, &manager);
    child->setLinkedTo(root.get());
    grandChild->setLinkedTo(child.get());
    root->setClipRect(QRect(0, 0, 5, 5));
    root->Update();
    EXPECT_EQ(grandChild->FindFirstScreenClipRect(), QRectF(root->getScreenRect()));
    grandChild->setClipChanged();
    EXPECT_TRUE(root->isClipChanged());
    EXPECT_TRUE(child->isClipChanged());
    EXPECT_FALSE(grandChild->isClipChanged());
    for (C_TItemSprite* s : {grandChild.get(), child.get(), root.get()})
        manager.removeSprite(s, false);
}

TEST(ItemSpriteTest, HiddenSpriteHandsItsAreaToTheClearList)
{
    C_TItemSpriteManager manager;
    auto sprite = Box(30, 30, &manager);
    sprite->Update();
    const QRect covered = sprite->getScreenRect();
    sprite->setVisible(false);
    sprite->Update();
    ASSERT_EQ(manager.getClearRects().size(), 1u);
    EXPECT_EQ(manager.getClearRects()[0], covered);
    EXPECT_TRUE(sprite->getScreenRect().isNull());
    manager.removeSprite(sprite.get(), false);
}

TEST(ItemSpriteTest, ChildrenStaySortedAndOutliveNothing)
{
    auto parent = Box(0, 0);
    auto c3 = Box(0, 0);
    auto c1 = Box(0, 0);
    auto c2 = Box(0, 0);
    c1->setItemId(1);
    c2->setItemId(2);
    c3->setItemId(3);
    for (C_TItemSprite* c : {c3.get(), c1.get(), c2.get()})
        c->setLinkedTo(parent.get());
    ASSERT_EQ(parent->getChildren().size(), 3u);
    EXPECT_EQ(parent->getChildren()[0], c1.get());
    EXPECT_EQ(parent->getChildren()[2], c3.get());
    c1->setLayer(9);
    parent->ResortChildren();
    EXPECT_EQ(parent->getChildren()[2], c1.get());
    parent->removeChild(c2.get(), false);
    parent->removeChild(c2.get(), false); // absent: nothing
    EXPECT_EQ(parent->getChildren().size(), 2u);
    // Deleting the parent unlinks the children instead of leaving them a
    // dangling parent.
    parent.reset();
    EXPECT_EQ(c1->getParent(), nullptr);
    EXPECT_EQ(c3->getLinkedTo(), nullptr);
}
