/*
 * Checks what happens to scene objects when they are touched, released and spread, by calling
 * OnBeginTouch, OnEndTouch and ShiftItems directly instead of sending mouse events. Box puts
 * movable objects into the scene, an update lets the scene take them in, and the touch calls then
 * change layer, link and position. The display shared with the scene tells whether an object is
 * being dragged.
 */
#include <gtest/gtest.h>

#include <memory>

#include "renderer/C_TCamera.h"
#include "renderer/C_TRendererDisplay.h"
#include "renderer/C_TScene.h"
#include "renderer/C_TSceneObject.h"
#include "support/TestScene.h"

namespace {

// Objects without items, with empty sprites, in an active, visible scene on
// a 1280 × 800 board: the scene point (0, 0) is the board pixel (640, 400).
class C_TSceneTouchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        C_TScene::S_THooks hooks;
        hooks.boardSize = [] { return QSize(1280, 800); };
        C_TScene::SetHooks(hooks);
        m_scene = MakeTestScene(&m_display, 52, true);
    }

    void TearDown() override
    {
        // The scene goes while the display and the hooks it was built with are still there.
        m_scene.reset();
        C_TScene::SetHooks({});
    }

    C_TSceneObject* Box(double x, double y, int layer, int width, int height)
    {
        // The scene owns the object from here on, so tests never delete it.
        auto* object = new C_TSceneObject(m_scene.get(), nullptr);
        object->CreateDummySprite(width, height);
        object->SetSize(width, height);
        object->setForcePosition(x, y);
        object->setForceLayer(layer);
        object->setMovable(true);
        return object;
    }

    C_TRendererDisplay m_display;
    std::unique_ptr<C_TScene> m_scene;
};

TEST_F(C_TSceneTouchTest, OneTouchAtATimeAndOnlyOnMovableObjects)
{
    C_TSceneObject* card = Box(0, 0, 5, 60, 80);
    m_scene->Update(30);
    // The answer is false even though the touch is accepted, so isTouched and getTouchId tell the
    // outcome.
    EXPECT_FALSE(card->OnBeginTouch(0, 640, 400));
    EXPECT_TRUE(card->isTouched());
    // A held object is lifted to this layer; the release gives it a new one.
    EXPECT_EQ(card->getOwnLayer(), 0xFFF0);
    EXPECT_TRUE(m_display.isDraggingObject());
    EXPECT_EQ(card->getDragAnchor(), QPointF(0, 0));
    card->OnBeginTouch(1, 640, 400);
    EXPECT_EQ(card->getTouchId(), 0) << "a second touch is refused";

    card->OnEndTouch(true);
    EXPECT_FALSE(card->isTouched());
    EXPECT_EQ(card->getTouchId(), -1);
    EXPECT_FALSE(m_display.isDraggingObject());
    EXPECT_EQ(card->getOwnLayer(), 32) << "released on nothing";

    card->setMovable(false);
    card->OnBeginTouch(0, 640, 400);
    EXPECT_EQ(card->getTouchId(), -1);
}

TEST_F(C_TSceneTouchTest, AReleaseOutsideTheBoardComesBack)
{
    C_TSceneObject* parent = Box(0, 0, 1, 10, 10);
    C_TSceneObject* card = Box(40000, -100, 5, 60, 80);
    // The parent lies at the origin, so the card's coordinates read the same linked or free.
    card->setForceLinkedTo(parent, true);
    card->OnEndTouch(false);
    EXPECT_EQ(card->getLinkedTo(), nullptr);
    // x is brought back from 40000 to 32499, one inside the canvas edge at 32500; y was inside and
    // stays.
    EXPECT_EQ(card->getPosition(), QPointF(32499, -100));
}

TEST_F(C_TSceneTouchTest, ReleaseOnTopInsideAContainer)
{
    C_TSceneObject* container = Box(0, 0, 10, 600, 500);
    container->setContainer(true);
    C_TSceneObject* below = Box(0, 0, 30, 200, 200);
    below->setForceLinkedTo(container, true);
    // The card starts on layer 5, beneath both others, so its layer at the end can come only from
    // the release.
    C_TSceneObject* card = Box(0, 0, 5, 60, 80);
    card->setLinkable(true);
    card->setReleaseOnTop(true);
    m_scene->Update(30);
    card->OnBeginTouch(0, 640, 400);
    m_scene->Update(30);
    card->OnEndTouch(true);
    EXPECT_EQ(card->getLinkedTo(), container);
    EXPECT_EQ(card->getOwnLayer(), 62) << "40 over the container's 10, plus 32";
}

TEST_F(C_TSceneTouchTest, ACardDroppedInAHandSpreadsIt)
{
    C_TSceneObject* first = Box(0, 0, 1, 300, 100);
    C_TSceneObject* second = Box(100, 0, 2, 300, 100);
    for (C_TSceneObject* card : {first, second})
        card->SetSortX(true);
    m_scene->Update(30);
    second->ShiftItems();
    // The cards are 300 wide and 100 apart; the one the call is made on moves from x 100 to 160,
    // the other stays.
    EXPECT_EQ(second->getPosition(), QPointF(160, 0));
    EXPECT_EQ(first->getPosition(), QPointF(0, 0));
}

} // namespace
