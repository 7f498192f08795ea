/*
 * Drives C_TCamera through a C_TScene on a fixed 1280 × 800 board and checks where position
 * requests, glides, inertia and following leave it. Static hooks link the camera to the fixture:
 * two record the values it publishes, and a third answers with the view being followed, looked up
 * in a map that the tests fill. Update takes the elapsed milliseconds as an argument, so time
 * advances without a clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "renderer/C_TCamera.h"
#include "renderer/C_TScene.h"
#include "support/LogCapture.h"

namespace {

class FakeItem;  // only its address travels through the hooks

// A table scene (layer 50) on a 1280 × 800 board with its camera; the hooks
// record every published value.
class C_TCameraTest : public ::testing::Test
{
protected:
    // The hooks go in before MakeScene, so calls made while the scene and camera are set up
    // already find them. The scene hook appends its calls in order; the synchronised one keeps
    // just the latest value of each index.
    void SetUp() override
    {
        C_TScene::S_THooks sceneHooks;
        sceneHooks.boardSize = [] { return QSize(1280, 800); };
        C_TScene::SetHooks(sceneHooks);

        C_TCamera::S_THooks hooks;
        hooks.setSceneItemValue = [this](unsigned int id, int index, float value) {
            m_sceneValues.push_back({id, index, value});
        };
        hooks.setSynchItemValue = [this](I_TItem*, int index, float value) { m_synchValues[index] = value; };
        hooks.followedView = [this](unsigned int id, C_TCamera::FollowedView& view) {
            const auto found = m_followed.find(id);
            if (found == m_followed.end())
                return false;
            view = found->second;
            return true;
        };
        C_TCamera::SetHooks(hooks);

        m_scene = MakeScene(65000, 65000);
        m_camera = m_scene->getCamera();
    }

    void TearDown() override
    {
        // The scene goes first, while the hooks and the containers they write to still exist. The
        // hooks capture the fixture, so they are then cleared before it is destroyed.
        m_scene.reset();
        C_TCamera::SetHooks({});
        C_TScene::SetHooks({});
    }

    // The camera is given the scene's address, so the scene must stay where it was allocated;
    // handing over the unique_ptr does not move it.
    static std::unique_ptr<C_TScene> MakeScene(int width, int height)
    {
        auto scene = std::make_unique<C_TScene>();
        scene->Init();
        scene->setLayer(50);
        scene->setCanvasBounds(width, height);
        scene->setCamera(new C_TCamera(scene.get()));
        scene->setVirtualTransform(1280, 800, 0, C_TScene::FIT_INSIDE, C_TScene::ORIGIN_CENTER);
        return scene;
    }

    struct Published {
        unsigned int id;
        int index;
        float value;
    };

    std::unique_ptr<C_TScene> m_scene;
    // Borrowed from m_scene, so it has to be fetched again whenever m_scene is replaced.
    C_TCamera* m_camera = nullptr;
    std::vector<Published> m_sceneValues;
    std::map<int, float> m_synchValues;
    std::map<unsigned int, C_TCamera::FollowedView> m_followed;
};

TEST_F(C_TCameraTest, ZoomRangeIsOrderedAndBounded)
{
    struct Case {
        double a, b, min, max;
    };
    // The two ends may come in either order and each is held within 0.025 to 4, so 4 and 0.01 give
    // 0.025 to 4. The lower limit is a float widened to double, which differs from the double
    // 0.025 by more than EXPECT_DOUBLE_EQ accepts.
    const Case cases[] = {
        {4, 0.01, static_cast<double>(0.025f), 4},
        {0.5, 10, 0.5, 4},
        {0.001, 0.002, static_cast<double>(0.025f), static_cast<double>(0.025f)},
        {10, 20, 4, 4},
    };
    for (const Case& c : cases) {
        m_camera->SetZoomRange(c.a, c.b);
        EXPECT_DOUBLE_EQ(m_camera->getMinZoom(), c.min) << c.a << ", " << c.b;
        EXPECT_DOUBLE_EQ(m_camera->getMaxZoom(), c.max) << c.a << ", " << c.b;
    }
}

TEST_F(C_TCameraTest, PublishesThreeValuesOnTheSceneItemAndSevenOnTheSynchronisedItem)
{
    m_camera->setMargin(10, 20, 30, 40);
    m_camera->setSynchItem(reinterpret_cast<I_TItem*>(this));
    // Drops whatever the setup calls published, so that only the setPosition calls below are
    // counted.
    m_sceneValues.clear();
    m_synchValues.clear();

    EXPECT_TRUE(m_camera->setPosition(0, 0));
    EXPECT_TRUE(m_sceneValues.empty()) << "an unchanged position publishes nothing";

    ASSERT_TRUE(m_camera->setPosition(12, -7));
    ASSERT_EQ(m_sceneValues.size(), 3u);
    const float expectedScene[] = {12, -7, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_sceneValues[static_cast<size_t>(i)].id, 50u);
        EXPECT_EQ(m_sceneValues[static_cast<size_t>(i)].index, i);
        EXPECT_FLOAT_EQ(m_sceneValues[static_cast<size_t>(i)].value, expectedScene[i]);
    }
    // Indices 0 to 2 repeat the scene values. 3 and 4 are the board less the margins: 1280 - (10 +
    // 20) = 1250 and 800 - (30 + 40) = 730.
    const std::map<int, float> expectedSynch = {{0, 12}, {1, -7}, {2, 1}, {3, 1250}, {4, 730}, {5, 10}, {6, 20}};
    EXPECT_EQ(m_synchValues, expectedSynch);
}

TEST_F(C_TCameraTest, ScrollingAreaClampsByClipDocking)
{
    struct Case {
        e_TSceneDocking docking;
        QPointF requested;
        QPointF expected;
    };
    // Clip 400 × 300 on the 1280 × 800 board, scrolling area 600 × 400: an
    // excess of 200 by 100.
    const Case cases[] = {
        {DK_TopLeft, {-50, 500}, {0, 100}},
        {DK_TopLeft, {150, 50}, {150, 50}},
        {DK_BottomRight, {50, -500}, {0, -100}},
        {DK_None, {500, 500}, {100, 50}},
        {DK_Left, {-10, -60}, {0, -50}},
    };
    // The docking decides on which side of zero the excess lies: DK_TopLeft turns y 500 into 100,
    // DK_BottomRight turns y -500 into -100, and DK_None centres the range, so 500, 500 becomes
    // half the excess, 100, 50. DK_Left stops x at 0 and centres y.
    for (const Case& c : cases) {
        m_scene->setScrollingArea(QRect());
        m_scene->setClippingDocking(c.docking, 400, 300);
        m_scene->setScrollingArea(QRect(0, 0, 600, 400));
        m_camera->setVelocity({3, 3});
        m_camera->setPosition(c.requested.x(), c.requested.y());
        EXPECT_EQ(m_camera->getPosition(), c.expected) << c.docking;
        // Clamping x also stops its velocity: -50 becomes 0 and loses the speed of 3, while 150 is
        // kept and so is the speed.
        EXPECT_EQ(m_camera->getVelocity().x() == 0, c.requested.x() != c.expected.x());
    }
    // A null scrolling area clamps nothing.
    m_scene->setScrollingArea(QRect());
    EXPECT_TRUE(m_camera->setPosition(5000, -3000));
    EXPECT_EQ(m_camera->getPosition(), QPointF(5000, -3000));
}

TEST_F(C_TCameraTest, FallbackOrdersAtTheScenesEdge)
{
    // A 2000 × 1200 world: the view centre may go 360 sideways and 200 up or down.
    m_scene = MakeScene(2000, 1200);
    m_camera = m_scene->getCamera();
    struct Case {
        QPointF requested;
        bool reached;
        QPointF kept;
    };
    const Case cases[] = {
        {{300, 100}, true, {300, 100}},
        {{500, 100}, false, {0, 100}},
        {{100, 300}, false, {100, 0}},
        {{500, 300}, false, {0, 0}},
    };
    for (const Case& c : cases) {
        // Each case starts from the origin, so a 0 in the kept position means that axis was
        // refused: 500, 100 leaves 0, 100. The call still returns false and publishes nothing,
        // although y moved.
        ASSERT_TRUE(m_camera->setPosition(0, 0));
        m_sceneValues.clear();
        EXPECT_EQ(m_camera->setPosition(c.requested.x(), c.requested.y()), c.reached);
        EXPECT_EQ(m_camera->getPosition(), c.kept) << c.requested.x() << ", " << c.requested.y();
        EXPECT_EQ(m_sceneValues.empty(), !c.reached);
    }
    // Zooming out past the world is undone.
    EXPECT_FALSE(m_camera->setScale(0.5));
    EXPECT_DOUBLE_EQ(m_camera->getScale(), 1.0);
}

TEST_F(C_TCameraTest, ScaleRequestsOutsideTheRange)
{
    // The result tells whether the scale changed: 3 is clamped to 2, already current, so false;
    // 0.1 is clamped to 0.5, a change, so true. setPosition differs, returning true for an
    // unchanged position.
    m_camera->SetZoomRange(0.5, 2);
    EXPECT_TRUE(m_camera->setScale(2));
    EXPECT_FALSE(m_camera->setScale(3)) << "clamped to the current scale";
    EXPECT_TRUE(m_camera->setScale(0.1));
    EXPECT_DOUBLE_EQ(m_camera->getScale(), 0.5);
}

TEST_F(C_TCameraTest, LongTicksAdvanceAsA33MillisecondTick)
{
    auto other = MakeScene(65000, 65000);
    for (C_TCamera* camera : {m_camera, other->getCamera()})
        camera->setDestPosition(600, -300, 0, 0, 0, 0);
    m_camera->Update(100);
    other->getCamera()->Update(33);
    EXPECT_EQ(m_camera->getPosition(), other->getCamera()->getPosition());
    // Guards against a pass in which neither camera moved.
    EXPECT_NE(m_camera->getPosition(), QPointF(0, 0));
}

TEST_F(C_TCameraTest, GlidesEndOnArrival)
{
    struct Case {
        QPointF destination;
        double destScale;
        bool arrivesAtOnce;
    };
    // Arrival allows a small remainder: 1.5 on each axis ends the glide and 1.6 does not; a scale
    // off by 0.01 does and one off by 0.025 does not. On arrival the position takes the exact
    // destination. A destScale of 0 means the case sets none.
    const Case cases[] = {
        {{1.5, -1.5}, 0, true},
        {{1.6, 0}, 0, false},
        {{1, 1}, 0.99, true},
        {{1, 1}, 0.975, false},
    };
    for (const Case& c : cases) {
        m_camera->StopMovement();
        ASSERT_TRUE(m_camera->setPositionAndScale(0, 0, 1));
        if (c.destScale != 0)
            m_camera->setDestScale(c.destScale);
        m_camera->setDestPosition(c.destination.x(), c.destination.y(), 0, 0, 0, 0);
        m_camera->Update(30);
        EXPECT_EQ(!m_camera->isMoving(), c.arrivesAtOnce) << c.destination.x() << " " << c.destScale;
        if (c.arrivesAtOnce) {
            EXPECT_EQ(m_camera->getPosition(), c.destination);
        }
    }
}

TEST_F(C_TCameraTest, AGlideWithoutDestinationScaleKeepsTheScale)
{
    m_camera->setDestPosition(400, 250, 0, 0, 0, 0);
    int ticks = 0;
    while (m_camera->isMoving() && ticks < 1000) {
        m_camera->Update(30);
        ++ticks;
    }
    EXPECT_FALSE(m_camera->isMoving());
    EXPECT_LT(ticks, 1000);
    EXPECT_DOUBLE_EQ(m_camera->getScale(), 1.0);
    EXPECT_NEAR(m_camera->getPosition().x(), 400, 1.555);
    EXPECT_NEAR(m_camera->getPosition().y(), 250, 1.555);
}

TEST_F(C_TCameraTest, InertiaDecaysAndSmallSpeedsStop)
{
    // The tick moves by the speed it starts with, 1.0 × 30 = 30, and only then slows it to 0.85;
    // slowing first would give 25.5. The x speed of 0.02 is small enough to become 0.
    m_camera->setVelocity({0.02, 1.0});
    m_camera->Update(30);
    EXPECT_EQ(m_camera->getVelocity().x(), 0);
    EXPECT_DOUBLE_EQ(m_camera->getVelocity().y(), static_cast<double>(0.85f));
    EXPECT_DOUBLE_EQ(m_camera->getPosition().y(), 30);
}

TEST_F(C_TCameraTest, AMissingFollowedItemIsLoggedOnceAndFollowingEnds)
{
    LogCapture log;
    // 77 is not in m_followed, so the hook returns false. Following ends with the first report,
    // which is why the remaining updates add no line.
    m_camera->FollowWithMargin(77, 0, true, 1.0);
    for (int i = 0; i < 5; ++i)
        m_camera->Update(30);
    EXPECT_EQ(log.Count(QStringLiteral("C_TCamera::Update() Invalid item to follow 77")), 1) << log.Text().toStdString();
    EXPECT_FALSE(m_camera->isFollowing());
    EXPECT_EQ(m_camera->getFollowedItem(), 0u);
    EXPECT_FALSE(m_camera->isMoving());
}

TEST_F(C_TCameraTest, FollowingMatchesTheOtherView)
{
    // The other participant sees half as much: the ratio is 2.
    m_followed[9] = {100, 50, 0.25f, 640, 400, 0, 0};
    m_camera->FollowWithMargin(9, 0, true, 1.0);
    EXPECT_TRUE(m_camera->isFollowing());
    EXPECT_TRUE(m_camera->isMoving());
    // 1280 / 640 = 2, times the followed scale of 0.25, gives 0.5.
    EXPECT_DOUBLE_EQ(m_camera->getDestScale(), 0.5);
    // Hostile values leave the destination where it was.
    const QPointF destination = m_camera->getDestination();
    m_followed[9] = {std::numeric_limits<float>::quiet_NaN(), 0, 1, 640, 400, 0, 0};
    m_camera->Update(30);
    EXPECT_EQ(m_camera->getDestination(), destination);
    EXPECT_TRUE(std::isfinite(m_camera->getPosition().x()));
    m_followed[9] = {0, 0, 1, 0, 0, 0, 0};
    m_camera->Update(30);
    EXPECT_TRUE(std::isfinite(m_camera->getPosition().x()));
    m_camera->FollowWithMargin(9, 0, false, 1.0);
    EXPECT_FALSE(m_camera->isMoving());
}

TEST_F(C_TCameraTest, NonFiniteRequestsAreRefusedWithALogLine)
{
    LogCapture log;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Starting away from zero shows that a refusal changes nothing: setPositionAndScale gets a
    // valid x of 0 with an infinite y, and x must still be 10 afterwards.
    ASSERT_TRUE(m_camera->setPosition(10, 10));
    EXPECT_FALSE(m_camera->setPosition(nan, 0));
    EXPECT_FALSE(m_camera->setPositionAndScale(0, inf, 1));
    EXPECT_FALSE(m_camera->setScale(nan));
    EXPECT_FALSE(m_camera->setAngle(inf));
    EXPECT_FALSE(m_camera->setDestPosition(nan, 0, 0, 0, 0, 0));
    EXPECT_EQ(m_camera->getPosition(), QPointF(10, 10));
    EXPECT_DOUBLE_EQ(m_camera->getScale(), 1.0);
    EXPECT_EQ(m_camera->getAngle(), 0);
    EXPECT_GE(log.Count(QStringLiteral("refused")), 5);
}

TEST_F(C_TCameraTest, TransformMapsScenePointsThroughPositionScaleAndAngle)
{
    m_camera->SetZoomRange(0.025, 4);
    ASSERT_TRUE(m_camera->setPositionAndScale(100, 50, 2));
    ASSERT_TRUE(m_camera->setAngle(90));
    m_camera->manualForceUpdate();
    // (110, 50): 10 right of the position, doubled, turned a quarter clockwise.
    const QPointF mapped = m_camera->getTransform().map(QPointF(110, 50));
    EXPECT_NEAR(mapped.x(), 0, 1e-9);
    EXPECT_NEAR(mapped.y(), 20, 1e-9);
    // The origin sits at the board's centre and y points down, so the mapped (0, 20) lands at 640
    // + 0, 400 + 20.
    EXPECT_EQ(m_scene->SceneToScreen(110, 50), QPoint(640, 420));
}

} // namespace
