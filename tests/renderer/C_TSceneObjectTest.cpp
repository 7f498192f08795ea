/*
 * Checks the state of single scene objects: snapping, animation, fading, links, followers, docking
 * and refused input. The expected values can be worked out by hand, because the objects have no
 * sprites and time moves only through explicit 30 ms updates, sent to one object or to the whole
 * scene. The fixture installs static hooks before it builds the scene and takes them away after
 * destroying it. The tests never delete an object themselves; they hand it to the scene's
 * removeObject, and the next scene update completes the removal.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "renderer/C_TCamera.h"
#include "renderer/C_TRendererDisplay.h"
#include "renderer/C_TScene.h"
#include "renderer/C_TSceneObject.h"
#include "support/LogCapture.h"
#include "support/TestScene.h"

namespace {

// Objects without items in an active, visible scene on a 1280 × 800 board.
class C_TSceneObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        C_TScene::S_THooks hooks;
        hooks.boardSize = [] { return QSize(1280, 800); };
        C_TScene::SetHooks(hooks);
        C_TSceneObject::S_THooks objectHooks;
        // The lambda reads m_magnet at each call, so a test can switch the magnet halfway without
        // setting the hooks again.
        objectHooks.magnetOn = [this] { return m_magnet; };
        C_TSceneObject::SetHooks(objectHooks);

        m_scene = MakeTestScene(&m_display, 50, true);
    }

    void TearDown() override
    {
        // The scene goes while its hooks still work. The object hooks must then be replaced, since
        // their lambda holds a pointer to this fixture, which dies after the test.
        m_scene.reset();
        C_TSceneObject::SetHooks({});
        C_TScene::SetHooks({});
    }

    C_TSceneObject* Make() { return new C_TSceneObject(m_scene.get(), nullptr); }

    bool m_magnet = true;
    // Declared before m_scene, and so destroyed after it: the scene is given this display's
    // address.
    C_TRendererDisplay m_display;
    std::unique_ptr<C_TScene> m_scene;
};

TEST_F(C_TSceneObjectTest, MagnetSnapsToTheCellCentre)
{
    struct Case
    {
        double value;
        int step;
        double snapped;
    };
    // A cell includes its upper edge but not its lower one: 20 belongs to the cell from 0 to 20
    // and gives 10, and 0 belongs to the one below and gives -10. A step of 0 leaves the value as
    // it is.
    const Case cases[] = {
        {37, 20, 30}, {20, 20, 10}, {0, 20, -10}, {-5, 20, -10}, {23.4, 10, 25}, {-3.4, 10, -5}, {37, 0, 37},
    };
    for (const Case& c : cases)
        EXPECT_EQ(C_TSceneObject::Magnetize(c.value, c.step), c.snapped) << c.value << " / " << c.step;

    C_TSceneObject* object = Make();
    // The axes snap separately: with steps 20 and 0, x goes from 37 to 30 while y stays 37.
    object->setMagnetStep(20, 0);
    object->setForcePosition(37, 37);
    EXPECT_EQ(object->getPosition(), QPointF(30, 37));
    m_magnet = false;
    object->setForcePosition(37, 37);
    EXPECT_EQ(object->getPosition(), QPointF(37, 37));
}

TEST_F(C_TSceneObjectTest, AnimatedMovesAndRotations)
{
    C_TSceneObject* object = Make();
    object->setPosition(90, -30, 60);
    object->setAngle(45, 60);
    object->Update(30);
    EXPECT_EQ(object->getPosition(), QPointF(45, -15));
    EXPECT_DOUBLE_EQ(object->getAngle(), 22.5);
    object->Update(30);
    EXPECT_EQ(object->getPosition(), QPointF(90, -30));
    EXPECT_FALSE(object->isMoving());
    EXPECT_FALSE(object->isRotating());

    // No duration: nothing visible happens.
    object->setPosition(0, 0, 0);
    object->Update(30);
    EXPECT_EQ(object->getPosition(), QPointF(90, -30));

    // A docked object does not glide.
    object->setDocking(DK_Top);
    // The 60 ms would start a glide on an undocked object, as at the top of this test.
    object->setPosition(5, 5, 60);
    EXPECT_FALSE(object->isMoving());
}

TEST_F(C_TSceneObjectTest, FadingOutEndsTheObjectAfter200Milliseconds)
{
    struct Case
    {
        bool bounce;
        int ticks;
        // What Update returns; false means that the object has come to its end.
        bool stays;
        double fade;
    };
    // 1.0 fading at -5 per second: 0 after 200 ms.
    const Case cases[] = {{false, 6, true, 0.1}, {false, 7, false, 0}, {true, 7, true, 0}};
    // Each 30 ms tick takes 5 × 0.03 = 0.15 off the fade. Six ticks leave 0.1; the seventh would
    // give -0.05, which is held at 0. There the object ends, unless it bounces.
    for (const Case& c : cases) {
        C_TSceneObject* object = Make();
        object->setFading(1.0, -5.0, c.bounce, true);
        bool stays = true;
        // Stops at the first false, so an object that has ended is not updated again.
        for (int i = 0; i < c.ticks && stays; ++i)
            stays = object->Update(30);
        EXPECT_EQ(stays, c.stays) << c.ticks;
        EXPECT_NEAR(object->getFade(), c.fade, 1e-9);
    }
}

TEST_F(C_TSceneObjectTest, BouncedFadeStopsAtOne)
{
    C_TSceneObject* object = Make();
    // At 5 per second, falling from 0.1 to 0 and climbing to 1 takes about 220 ms. The 20 ticks
    // last 600 ms, long enough to show that the fade stays at 1 and does not turn round again.
    object->setFading(0.1, -5.0, true, false);
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(object->Update(30));
    EXPECT_DOUBLE_EQ(object->getFade(), 1.0);
    EXPECT_EQ(object->getColour().alpha(), 255);
}

TEST_F(C_TSceneObjectTest, AZeroFadeFreezesAnimations)
{
    C_TSceneObject* object = Make();
    object->setColour(255, 255, 255, 255);
    object->setFading(0.0, 0.0, false, false);
    // Without the freeze, the 30 ms update would bring the object halfway, to x = 50.
    object->setPosition(100, 0, 60);
    object->Update(30);
    EXPECT_EQ(object->getPosition(), QPointF(0, 0));
    EXPECT_FALSE(object->isVisible()) << "alpha 0 hides even with the visible flag set";
    EXPECT_TRUE(object->isOwnVisible());
}

TEST_F(C_TSceneObjectTest, PrivateZonesKeepTheirLayer)
{
    C_TSceneObject* zone = Make();
    zone->SetPrivateZone(true);
    zone->setLayer(7);
    EXPECT_EQ(zone->getOwnLayer(), 7) << "an object without item takes the layer";
    zone->setLayer(C_TSceneObject::PRIVATE_ZONE_Z);
    EXPECT_EQ(zone->getOwnLayer(), C_TSceneObject::PRIVATE_ZONE_Z);

    C_TSceneObject* card = Make();
    // A linked object's layer counts from its parent's, so the card's own 3 comes out on top of
    // the zone's layer.
    card->setForceLayer(3);
    card->setForceLinkedTo(zone, true);
    EXPECT_EQ(card->getLayer(), C_TSceneObject::PRIVATE_ZONE_Z + 3);
    EXPECT_TRUE(card->IsInPrivateZone());
}

TEST_F(C_TSceneObjectTest, UnlinkingSnapsNearlyRightAngles)
{
    struct Case
    {
        double parentAngle;
        double expected;
    };
    // An angle 2 or 3 degrees from a right angle snaps to it, while 84, 6 degrees away, is kept.
    // -3 ends as 360, not 0, so compare such results with care.
    const Case cases[] = {{87, 90}, {84, 84}, {-3, 360}, {178, 180}};
    for (const Case& c : cases) {
        C_TSceneObject* parent = Make();
        C_TSceneObject* child = Make();
        parent->setForceAngle(c.parentAngle);
        // With true, the child's own angle of 0 is kept and now counts from the parent, so in the
        // scene the child stands at the parent's angle. Unlinking turns that into its own angle
        // and then snaps it.
        child->setForceLinkedTo(parent, true);
        child->setForceLinkedTo(nullptr, false);
        EXPECT_DOUBLE_EQ(child->getAngle(), c.expected) << c.parentAngle;
    }
}

TEST_F(C_TSceneObjectTest, LinkingChangesTheFrameWithoutSnapping)
{
    C_TSceneObject* parent = Make();
    parent->setForcePosition(100, 50);
    parent->setForceAngle(87);
    C_TSceneObject* child = Make();
    child->setForcePosition(100, 150);
    // With false, the child keeps its place in the scene and its own values are converted: 0 - 87
    // = -87. Snapping here would give -90 and visibly turn the child.
    child->setForceLinkedTo(parent, false);
    EXPECT_NEAR(child->getAngle(), -87, 1e-9);
    QPointF global;
    double angle = 0;
    child->GetGlobalCoord(global, angle);
    EXPECT_NEAR(global.x(), 100, 1e-9);
    EXPECT_NEAR(global.y(), 150, 1e-9);
    EXPECT_NEAR(angle, 0, 1e-9);
}

TEST_F(C_TSceneObjectTest, LoopingLinksAreRefusedAndParentWalksEnd)
{
    LogCapture log;
    C_TSceneObject* a = Make();
    C_TSceneObject* b = Make();
    C_TSceneObject* c = Make();
    b->setForceLinkedTo(a, true);
    c->setForceLinkedTo(b, true);
    // c already hangs from a through b, so this link would close a ring and a walk up the parents
    // would never end. Linking a to itself is the shortest such ring.
    a->setForceLinkedTo(c, true);
    a->setForceLinkedTo(a, true);
    EXPECT_EQ(a->getLinkedTo(), nullptr);
    EXPECT_TRUE(log.Contains(QStringLiteral("refused a link that loops")));
    EXPECT_TRUE(C_TScene::areLinked(c, a));
    EXPECT_FALSE(C_TScene::areLinked(c, nullptr));
    // Two nulls count as linked, but an object and null do not, although every walk up the parents
    // ends at null.
    EXPECT_TRUE(C_TScene::areLinked(nullptr, nullptr));
}

TEST_F(C_TSceneObjectTest, FollowersLeaveTheirOldTargetAndDieCleanly)
{
    C_TSceneObject* first = Make();
    C_TSceneObject* second = Make();
    C_TSceneObject* follower = Make();
    follower->FollowObject(first, 0, 0, DK_Top, false, false);
    // Following the same target twice must leave one entry in its list, or a later change of
    // target would leave a stale one behind.
    follower->FollowObject(first, 0, 0, DK_Top, false, false);
    EXPECT_EQ(first->getFollowers().size(), 1u);
    follower->FollowObject(second, 0, 0, DK_Top, false, false);
    EXPECT_TRUE(first->getFollowers().empty());
    EXPECT_EQ(second->getFollowers().size(), 1u);

    m_scene->removeObject(follower);
    m_scene->Update(30);
    EXPECT_TRUE(second->getFollowers().empty());

    // A removed target sends its followers away.
    C_TSceneObject* another = Make();
    another->FollowObject(second, 0, 0, DK_Center, false, false);
    m_scene->removeObject(second);
    // The follower is released by removeObject itself, before any update, so the update below
    // cannot reach a target that is gone.
    EXPECT_EQ(another->getFollowed(), nullptr);
    m_scene->Update(30);
}

TEST_F(C_TSceneObjectTest, NonFiniteValuesAreRefused)
{
    LogCapture log;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    C_TSceneObject* object = Make();
    object->setForcePosition(5, 6);
    // One bad coordinate refuses the whole call: y stays 6 and does not become 0.
    object->setForcePosition(nan, 0);
    object->setPosition(0, std::numeric_limits<double>::infinity());
    object->setForceAngle(nan);
    object->SetSize(nan, 4);
    EXPECT_EQ(object->getPosition(), QPointF(5, 6));
    EXPECT_EQ(object->getAngle(), 0);
    EXPECT_EQ(object->getWidth(), 0);
    // One message at least for each of the four refused calls.
    EXPECT_GE(log.Count(QStringLiteral("refused a non-finite")), 4);
}

TEST_F(C_TSceneObjectTest, DockingToTheScreen)
{
    struct Case
    {
        e_TSceneDocking docking;
        QPointF expected;
    };
    // The screen's top-left corner is the scene point (-640, -400); a 100 × 50 object.
    const Case cases[] = {
        {DK_Top, {7, -400 + 25.5}},
        {DK_BottomRight, {640 - 50.5, 400 - 25.5}},
        {DK_Center, {-50.5, -25.5}},
        {DK_Left, {-640 + 50.5, 9}},
    };
    // Keeps snapping from moving the half-unit results.
    m_magnet = false;
    for (const Case& c : cases) {
        C_TSceneObject* object = Make();
        object->setForcePosition(7, 9);
        object->setDockingScreen(c.docking, 100, 50);
        EXPECT_EQ(object->getPosition(), c.expected) << c.docking;
    }
    C_TSceneObject* object = Make();
    object->setForcePosition(7, 9);
    object->setDockingScreen(static_cast<e_TSceneDocking>(12), 100, 50);
    EXPECT_EQ(object->getPosition(), QPointF(7, 9)) << "docking outside 1 to 9 leaves the position";
}

TEST_F(C_TSceneObjectTest, DeletingTheHighlightedObjectClearsTheDisplay)
{
    C_TSceneObject* object = Make();
    m_display.setHighlightedObject(object);
    m_display.setMarkedObject(object);
    m_scene->removeObject(object);
    m_scene->Update(30);
    // The display holds plain pointers, which would dangle if the removal did not reset them.
    EXPECT_EQ(m_display.getHighlightedObject(), nullptr);
    EXPECT_EQ(m_display.getMarkedObject(), nullptr);
}

} // namespace
