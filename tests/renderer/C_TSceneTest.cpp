/*
 * Drives a scene through its public calls and synthetic mouse events, and checks the coordinate
 * mapping, clip docking, drag scrolling with its fling, deferred removal of objects and refused
 * settings. The fixture's hooks give the scene and the input the same m_board, so a test that
 * assigns m_board resizes the board for both. Mouse feeds the input singleton, the scene handles
 * that state in its Update and Tick resets it afterwards, so events have to come before the tick
 * meant to handle them. Objects from Make belong to the scene and report to the fixture's vectors
 * when they are removed and deleted.
 */
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "renderer/C_TCamera.h"
#include "renderer/C_TInput.h"
#include "renderer/C_TRendererDisplay.h"
#include "renderer/C_TScene.h"
#include "renderer/C_TSceneObject.h"
#include "support/LogCapture.h"
#include "support/TestScene.h"

namespace {

// An object that records its removal and may ask to go.
class TestObject : public C_TSceneObject
{
public:
    // Both vectors are borrowed and must outlive the object, since the destructor still writes to
    // one of them.
    TestObject(C_TScene* scene, std::vector<TestObject*>* destroyed, std::vector<TestObject*>* deleted)
        : C_TSceneObject(scene, nullptr)
        , m_destroyed(destroyed)
        , m_deleted(deleted)
    {
    }
    // Only the address is kept; once deleted, an entry is good for comparing with other pointers,
    // not for use.
    ~TestObject() override { m_deleted->push_back(this); }
    // With m_stay false the base update is skipped and the answer is false, which the scene takes
    // as a wish to be removed.
    bool Update(int ms) override { return m_stay && C_TSceneObject::Update(ms); }
    void OnDestroy() override
    {
        // Noted before the base class runs, so the vector shows the order in which OnDestroy was
        // entered.
        m_destroyed->push_back(this);
        C_TSceneObject::OnDestroy();
    }
    bool m_stay = true;

private:
    std::vector<TestObject*>* m_destroyed;
    std::vector<TestObject*>* m_deleted;
};

// An active, visible scene with its camera on a 1280 × 800 board, as the
// render view builds it; the input state feeds the drag scrolling.
class C_TSceneTest : public ::testing::Test
{
protected:
    // The hooks are set before the scene is built, so a board size is there from its first use.
    // The lambdas read m_board at each call instead of holding a copy.
    void SetUp() override
    {
        C_TScene::S_THooks hooks;
        hooks.boardSize = [this] { return m_board; };
        C_TScene::SetHooks(hooks);
        C_TInput::Create();
        C_TInput::getInstance()->Init();
        C_TInput::S_THooks inputHooks;
        inputHooks.boardSize = [this] { return m_board; };
        C_TInput::SetHooks(inputHooks);

        m_scene = MakeTestScene(&m_display, 50, true);
        m_camera = m_scene->getCamera();
    }

    void TearDown() override
    {
        // The scene goes before the fixture's members: an object deleted with it still writes to
        // m_deleted, which is declared later and would otherwise be destroyed first.
        m_scene.reset();
        // The hooks captured this fixture and must not survive it.
        C_TInput::SetHooks({});
        C_TInput::Destroy();
        C_TScene::SetHooks({});
    }

    // The constructor enters the object in the scene, which later deletes it; the caller keeps a
    // plain pointer.
    TestObject* Make() { return new TestObject(m_scene.get(), &m_destroyed, &m_deleted); }

    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held)
    {
        // As in Qt's own events, a move names no button as its cause, while held tells which
        // buttons are down after the event; a release therefore comes with no button held.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, at, at, button, held, Qt::NoModifier);
        C_TInput::getInstance()->MouseEvent(&event);
    }

    // One core tick: the scene's update between the events and the input's reset.
    void Tick(int ms = 30)
    {
        // Resetting the input first would wipe the events before the scene saw them.
        m_scene->Update(ms);
        C_TInput::getInstance()->Reset();
    }

    QSize m_board{1280, 800};
    C_TRendererDisplay m_display;
    std::unique_ptr<C_TScene> m_scene;
    // Borrowed from m_scene once in SetUp; a test that installs another camera has to fetch it
    // again.
    C_TCamera* m_camera = nullptr;
    std::vector<TestObject*> m_destroyed;
    std::vector<TestObject*> m_deleted;
};

TEST_F(C_TSceneTest, ScreenAndSceneMapBothWays)
{
    EXPECT_EQ(m_scene->ScreenToScene(640, 400), QPointF(0, 0));
    EXPECT_EQ(m_scene->SceneToScreen(0, 0), QPoint(640, 400));
    // With 640 added, -629.5 becomes 10.5 and gives 11, -650.5 becomes -10.5 and gives -10, and
    // 0.4 becomes 640.4 and gives 640.
    struct Case
    {
        float sceneX;
        int screenX;
    };
    // Halves round upwards, as qRound does.
    for (const Case& c : {Case{-629.5f, 11}, Case{-650.5f, -10}, Case{0.4f, 640}})
        EXPECT_EQ(m_scene->SceneToScreen(c.sceneX, 0).x(), c.screenX) << c.sceneX;
    // The point maps to pixel (0, 0), the board's corner: inside with a margin of 0, outside as
    // soon as it is 1.
    EXPECT_TRUE(m_scene->IsScenePointInScreen(QPointF(-640, -400), 0));
    EXPECT_FALSE(m_scene->IsScenePointInScreen(QPointF(-640, -400), 1));
}

TEST_F(C_TSceneTest, BoundsTestOfCanvasAndConstraint)
{
    struct Case
    {
        bool constraint;
        QPointF point;
        bool inside;
    };
    // The canvas leaves out its edges at 32500 and -32500, while the constraint rectangle includes
    // its own: 0 and 1000 are inside, -0.5 and 1000.5 are not.
    const Case cases[] = {
        {false, {32500, 0}, false},  {false, {32499.9, 0}, true}, {false, {0, -32500}, false}, {true, {1000, 10}, true},
        {true, {1000.5, 10}, false}, {true, {-0.5, 10}, false},   {true, {0, 1000}, true},
    };
    // The rectangle counts only while the flag is on: x 32499.9 passes with the flag off although
    // it lies far outside the rectangle.
    m_scene->setContraintAreaRect(0, 0, 1000, 1000);
    for (const Case& c : cases) {
        m_scene->setContraintAreaActivatedFlag(c.constraint);
        EXPECT_EQ(m_scene->IsScenePointInScene(c.point), c.inside) << c.point.x() << ", " << c.point.y();
    }
    m_scene->setContraintAreaActivatedFlag(false);
    m_camera->StopMovement();
    // At the origin and scale 1, scene x is screen x less 640, which the next two checks rely on.
    ASSERT_TRUE(m_camera->setPositionAndScale(0, 0, 1));
    // Screen x 33140 maps to scene x 32500 exactly: outside.
    EXPECT_FALSE(m_scene->IsScreenPointInScene(33140, 400));
    EXPECT_TRUE(m_scene->IsScreenPointInScene(33139, 400));
}

TEST_F(C_TSceneTest, TopLayersCountUpFromTheFirst)
{
    // The getter has a side effect: each call hands out the next layer, so the two like calls give
    // different values.
    EXPECT_EQ(m_scene->getTopLayer(), 0x1000);
    EXPECT_EQ(m_scene->getTopLayer(), 0x1001);
    EXPECT_EQ(m_scene->getMaxLayer(), C_TScene::kMaxLayer);
}

TEST_F(C_TSceneTest, ClipRectangleDocksToTheScreen)
{
    struct Case
    {
        e_TSceneDocking docking;
        QPoint topLeft;
    };
    // On the 1280 × 800 board, bottom right gives x 1280 - 200 - 20 = 1060 and y 800 - 100 - 30 =
    // 670. A centred axis ignores the margins: (1280 - 200) / 2 = 540 and (800 - 100) / 2 = 350.
    // DK_None lands where DK_Center does.
    const Case cases[] = {
        {DK_BottomRight, {1060, 670}}, {DK_TopLeft, {10, 10}}, {DK_Top, {540, 10}},
        {DK_Left, {10, 350}},          {DK_None, {540, 350}},  {DK_Center, {540, 350}},
    };
    m_scene->setClippingMargins(10, 10, 20, 30);
    for (const Case& c : cases) {
        m_scene->setClippingDocking(c.docking, 200, 100);
        EXPECT_EQ(m_scene->getClippingArea().topLeft(), c.topLeft) << c.docking;
        EXPECT_EQ(m_scene->getClippingArea().size(), QSize(200, 100));
    }
}

TEST_F(C_TSceneTest, DragInsideTheClipScrollsAndReleaseFlings)
{
    m_scene->setClippingDocking(DK_TopLeft, 600, 400);
    m_scene->setClippingMargins(0, 0, 0, 0);
    // With zero margins the clip covers x 0 to 600 and y 0 to 400, so (900, 600) lies outside it
    // and (300, 200) inside.
    m_scene->setClippingDocking(DK_TopLeft, 600, 400);
    Tick();

    // A drag that starts outside the clip never scrolls.
    Mouse(QEvent::MouseButtonPress, {900, 600}, Qt::LeftButton);
    Mouse(QEvent::MouseMove, {880, 590}, Qt::LeftButton);
    Tick();
    Mouse(QEvent::MouseMove, {860, 580}, Qt::LeftButton);
    Tick();
    Mouse(QEvent::MouseButtonRelease, {860, 580}, Qt::NoButton);
    Tick();
    EXPECT_EQ(m_camera->getPosition(), QPointF(0, 0));
    EXPECT_FALSE(m_scene->isScrollingByDrag());

    // Inside: the camera follows the pointer's last movement while held.
    Mouse(QEvent::MouseButtonPress, {300, 200}, Qt::LeftButton);
    // The press gets a tick of its own, so the scene knows where the drag began before the pointer
    // moves.
    Tick();
    Mouse(QEvent::MouseMove, {310, 190}, Qt::LeftButton);
    Tick();
    EXPECT_TRUE(m_scene->isScrollingByDrag());
    Mouse(QEvent::MouseMove, {340, 180}, Qt::LeftButton);
    Tick();
    // The pointer went by (10, -10) and then by (30, -10); the position equals the first step
    // negated, and the second shows up in the fling below.
    EXPECT_EQ(m_camera->getPosition(), QPointF(-10, 10));
    EXPECT_TRUE(m_scene->ScrollInProgress());

    // Release: the last movement per millisecond becomes the fling.
    Mouse(QEvent::MouseButtonRelease, {340, 180}, Qt::NoButton);
    m_scene->Update(30);
    EXPECT_DOUBLE_EQ(m_camera->getVelocity().x(), static_cast<double>(-30.0f / 30.0f));
    // Divided as float and then widened, because 10 / 30 in double differs by more than
    // EXPECT_DOUBLE_EQ allows.
    EXPECT_DOUBLE_EQ(m_camera->getVelocity().y(), static_cast<double>(10.0f / 30.0f));
    EXPECT_FALSE(m_scene->isScrollingByDrag());
    C_TInput::getInstance()->Reset();
}

TEST_F(C_TSceneTest, AReleaseInAZeroMillisecondTickGivesNoFling)
{
    m_scene->setClippingDocking(DK_TopLeft, 600, 400);
    Mouse(QEvent::MouseButtonPress, {300, 200}, Qt::LeftButton);
    Tick();
    // Two moves in separate ticks get the drag going, so the release has a last movement of 30
    // pixels to turn into a speed.
    Mouse(QEvent::MouseMove, {320, 200}, Qt::LeftButton);
    Tick();
    Mouse(QEvent::MouseMove, {350, 200}, Qt::LeftButton);
    Tick();
    Mouse(QEvent::MouseButtonRelease, {350, 200}, Qt::NoButton);
    // Dividing those 30 pixels by 0 ms would give an infinite velocity and spoil the camera's
    // position.
    m_scene->Update(0);
    EXPECT_EQ(m_camera->getVelocity(), QPointF(0, 0));
    EXPECT_TRUE(std::isfinite(m_camera->getPosition().x()));
}

TEST_F(C_TSceneTest, RemovedObjectsGoDepthFirstAtTheEndOfTheUpdate)
{
    TestObject* root = Make();
    TestObject* child = Make();
    TestObject* grandChild = Make();
    TestObject* bystander = Make();
    child->setForceLinkedTo(root, true);
    grandChild->setForceLinkedTo(child, true);

    // Only the root asks to go; its linked descendants have to follow, and the unlinked bystander
    // stays.
    root->m_stay = false;
    m_scene->Update(30);
    EXPECT_EQ(m_destroyed, (std::vector<TestObject*>{grandChild, child, root}));
    EXPECT_EQ(m_deleted.size(), 3u);
    ASSERT_EQ(m_scene->ObjectCount(), 1);
    EXPECT_EQ(m_scene->getObjects()[0], bystander);

    m_scene->Update(30);
    EXPECT_EQ(m_destroyed.size(), 3u) << "OnDestroy runs once";
}

TEST_F(C_TSceneTest, RemovingManyKeepsTheOthersInOrder)
{
    std::vector<TestObject*> objects;
    for (int i = 0; i < 12; ++i)
        objects.push_back(Make());
    // Removed from the end, some still awake from their arrival: deleted in
    // the order removed, and no later tick visits them.
    std::vector<C_TSceneObject*> kept;
    std::vector<TestObject*> removed;
    // The index is compared before it is lowered, so the unsigned counter runs from 11 to 0
    // without wrapping. Objects 10, 7, 4 and 1 are removed in that order, and inserting at the
    // front keeps the others in creation order.
    for (size_t i = objects.size(); i-- > 0;) {
        if (i % 3 == 1) {
            m_scene->removeObject(objects[i]);
            removed.push_back(objects[i]);
        } else {
            kept.insert(kept.begin(), objects[i]);
        }
    }
    objects[0]->setForcePosition(5, 5);
    EXPECT_TRUE(m_scene->isPendingRemoval(objects[1]));
    EXPECT_FALSE(m_scene->isPendingRemoval(objects[0]));
    m_scene->Update(30);
    EXPECT_EQ(m_scene->getObjects(), kept);
    EXPECT_EQ(m_deleted, removed);
    m_scene->Update(30);
    EXPECT_EQ(m_deleted.size(), 4u);
    // The object is deleted by now, so its pointer serves merely as a value to look up.
    EXPECT_FALSE(m_scene->isPendingRemoval(objects[1]));
    EXPECT_TRUE(m_scene->isObject(objects[0]));
    // A new object joins at the end, even where a removed one lived.
    TestObject* late = Make();
    kept.push_back(late);
    EXPECT_EQ(m_scene->getObjects(), kept);
}

TEST_F(C_TSceneTest, RemoveObjectWaitsForTheUpdate)
{
    TestObject* object = Make();
    m_scene->removeObject(object);
    m_scene->removeObject(object);
    // OnDestroy runs at once and only for the first call; the deletion waits, so the object can
    // still be asked on the lines below.
    EXPECT_EQ(m_destroyed.size(), 1u);
    EXPECT_TRUE(m_deleted.empty());
    EXPECT_TRUE(object->isRemoved());
    m_scene->Update(30);
    EXPECT_EQ(m_deleted.size(), 1u);
    EXPECT_EQ(m_scene->ObjectCount(), 0);
}

TEST_F(C_TSceneTest, AHiddenSceneRunsOneMoreUpdate)
{
    const int before = m_scene->getFrameCounter();
    m_scene->setVisible(false);
    m_scene->Update(30);
    m_scene->Update(30);
    // Of the two updates, the first still counts as a frame and the second does not.
    EXPECT_EQ(m_scene->getFrameCounter(), before + 1);
}

TEST_F(C_TSceneTest, AStableBoardIsNotLaidOutAgain)
{
    m_scene->setClippingDocking(DK_TopLeft, 600, 400);
    // This update settles the layout, so that the next one finds an unchanged board size.
    m_scene->Update(30);
    ASSERT_TRUE(m_camera->setPosition(50, 0));
    m_scene->Update(30);
    EXPECT_EQ(m_camera->getPosition(), QPointF(50, 0)) << "no re-docking of the clip without a size change";
    // The next update learns the new size through the hook, lays the scene out again and puts the
    // camera back at the origin, now pixel (512, 384).
    m_board = QSize(1024, 768);
    m_scene->Update(30);
    EXPECT_EQ(m_scene->getScreenWidth(), 1024);
    EXPECT_EQ(m_camera->getPosition(), QPointF(0, 0));
    EXPECT_EQ(m_scene->ScreenToScene(512, 384), QPointF(0, 0));
}

TEST_F(C_TSceneTest, CameraReplacementsAreChecked)
{
    LogCapture log;
    C_TScene other;
    // Made for the other scene, so m_scene has to refuse it; it stays in the test's hands until
    // its own scene accepts it.
    auto* foreign = new C_TCamera(&other);
    EXPECT_FALSE(m_scene->setCamera(nullptr));
    EXPECT_FALSE(m_scene->setCamera(foreign));
    EXPECT_EQ(m_scene->getCamera(), m_camera);
    EXPECT_EQ(log.Count(QStringLiteral("C_TScene::setCamera() refused")), 2);
    EXPECT_TRUE(other.setCamera(foreign));
    EXPECT_TRUE(m_scene->setCamera(m_camera)) << "the own camera again changes nothing";
}

TEST_F(C_TSceneTest, AutoZoomOfAnEmptySceneLeavesTheCamera)
{
    ASSERT_TRUE(m_camera->setPosition(30, 40));
    m_scene->AutoZoomAllObjects();
    EXPECT_EQ(m_camera->getPosition(), QPointF(30, 40));
    // With no objects to fit, no camera movement may be started either.
    EXPECT_FALSE(m_camera->isMoving());
}

TEST_F(C_TSceneTest, NonPositiveCanvasBoundsAreRefused)
{
    LogCapture log;
    EXPECT_FALSE(m_scene->setCanvasBounds(0, 100));
    // One bad value refuses the pair: the width of 100 is not taken over, as the next check shows.
    EXPECT_FALSE(m_scene->setCanvasBounds(100, -5));
    EXPECT_EQ(m_scene->getCanvasWidth(), 65000);
    EXPECT_TRUE(log.Contains(QStringLiteral("C_TScene::setCanvasBounds() refused")));
}

} // namespace
