// Pen drawings made with the pointer on a board object: the drawing client
// stores its strokes in the item's spline properties, a receiving client
// replays them from those properties.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "items/C_TItem.h"
#include "items/ItemTableFixture.h"
#include "renderer/C_TCamera.h"
#include "renderer/C_TInput.h"
#include "renderer/C_TItemAnnotationSprite.h"
#include "renderer/C_TRendererDisplay.h"
#include "renderer/C_TScene.h"
#include "renderer/C_TSceneObjectAnnotation.h"
#include "renderer/C_TSceneObjectImage.h"
#include "resources/C_TTexture.h"
#include "support/LogCapture.h"
#include "support/TestScene.h"

namespace {

using namespace itemtable;

// A 400 x 400 board object centred in a scene that maps the screen point
// (640, 400) to its origin, with spline items drawing on it.
class C_TItemDrawingTest : public ItemTableFixture
{
protected:
    void SetUp() override
    {
        ItemTableFixture::SetUp();
        // After the fixture's wiring, which installs the program's hooks.
        C_TScene::S_THooks hooks;
        // The centre of a 1280 x 800 board is 640,400, the offset that Pointer adds.
        hooks.boardSize = [] { return QSize(1280, 800); };
        C_TScene::SetHooks(hooks);
        // Pointer writes into this instance, so it must exist before a test moves the pointer.
        C_TInput::Create();
        m_scene = MakeTestScene(&m_display, 52);
        m_texture = new C_TTexture(16, 16);
        // The fixture holds a use of its own, so the texture outlives the scene's objects and
        // TearDown decides when it goes.
        m_texture->takeUse();
        m_board = new C_TSceneObjectImage(m_scene.get(), nullptr);
        ASSERT_TRUE(m_board->Init(m_texture, nullptr, 400, 400));
        m_board->SetSize(400, 400);
        m_board->getSprite()->setSize(400, 400);
        // One tick with the board in place, before a drawing is linked to it.
        m_scene->Update(30);
    }
    void TearDown() override
    {
        // The scene goes first, while the texture and the input that its objects work with still
        // exist.
        m_scene.reset();
        if (m_texture->dropUse() <= 1)
            delete m_texture;
        C_TInput::Destroy();
        ItemTableFixture::TearDown();
        // The hooks are static and would otherwise stay in force for the tests that follow.
        C_TScene::SetHooks({});
    }
    // A drawing object of a new spline item, on the board.
    C_TSceneObjectAnnotation* Drawing(I_TItem*& item, float weight = 2)
    {
        // Hands the new item back through the reference, because the tests read the stored splines
        // from the item and not from the drawing.
        item = Settled();
        auto* drawing = new C_TSceneObjectAnnotation(m_scene.get(), item);
        drawing->Init(0, 0, false, false);
        drawing->setForceLinkedTo(m_board, true);
        drawing->SetWeight(weight);
        return drawing;
    }
    // Takes board coordinates with the origin at the board's centre, so the board spans -200 to
    // 200 each way. This only changes touch 0; the drawing sees the new position at the next Draw
    // or scene update.
    void Pointer(double x, double y, bool down = true)
    {
        s_TTouch* touch = C_TInput::getInstance()->getTouch(0);
        touch->m_x = 640 + static_cast<int>(x);
        touch->m_y = 400 + static_cast<int>(y);
        touch->m_down = down;
    }
    static int Int(I_TItem* item, unsigned short id)
    {
        // A call that writes nothing leaves -1, which no spline count can be.
        int value = -1;
        item->GetPropertyValue(id, 0, &value);
        return value;
    }
    static float Float(I_TItem* item, unsigned short id, int index)
    {
        float value = -1;
        item->GetPropertyValue(id, index, &value);
        return value;
    }
    // Copies the drawing's spline properties from one item to another, as
    // the room delivers them.
    static void Deliver(I_TItem* from, I_TItem* to, int lastSpline)
    {
        // PROPERTY_SPLINE holds the number of splines, and PROPERTY_SPLINE + k holds spline k: the
        // point count at index 0, then x and y of point n at 2n - 1 and 2n. Copying only fills the
        // properties, so the caller still has to tell the receiving drawing to read them.
        to->CreateProperty(PROPERTY_SPLINE, I_TProperty::TLong, 1, false);
        to->SetPropertyValue(PROPERTY_SPLINE, 0, Int(from, PROPERTY_SPLINE), true);
        for (int k = 1; k <= lastSpline; ++k) {
            const auto id = static_cast<unsigned short>(PROPERTY_SPLINE + k);
            to->CreateProperty(id, I_TProperty::TDouble, C_TSceneObjectAnnotation::kSplineValues, false);
            for (int i = 0; i < C_TSceneObjectAnnotation::kSplineValues; ++i)
                to->SetPropertyValue(id, i, Float(from, id, i), true);
        }
    }

    C_TRendererDisplay m_display;
    std::unique_ptr<C_TScene> m_scene;
    C_TTexture* m_texture = nullptr;
    C_TSceneObjectImage* m_board = nullptr;
};

} // namespace

TEST_F(C_TItemDrawingTest, ALongStrokeFillsSplinesOfTwentyFivePoints)
{
    I_TItem* item = nullptr;
    C_TSceneObjectAnnotation* drawing = Drawing(item);
    // 60 positions 3 units apart: the first at the press, 58 at ticks, the
    // last at the release.
    Pointer(-150, 0);
    drawing->Draw(true, 0);
    for (int i = 1; i < 59; ++i) {
        // The y alternates between 0 and 3, so each move is 3 + 3 = 6, well beyond half the pen
        // width of 2, and every position becomes a point.
        Pointer(-150 + 3 * i, (i % 2) * 3);
        m_scene->Update(30);
    }
    Pointer(-150 + 3 * 59, 3);
    drawing->Draw(false, 0);

    EXPECT_EQ(Int(item, PROPERTY_SPLINE), 3);
    const auto first = static_cast<unsigned short>(PROPERTY_SPLINE + 1);
    const auto second = static_cast<unsigned short>(PROPERTY_SPLINE + 2);
    const auto third = static_cast<unsigned short>(PROPERTY_SPLINE + 3);
    // The point where two splines meet is stored in both. The 60 positions are therefore split
    // into 25, then 24 new ones, then 11 new ones, and the third spline counts 12 with the
    // repeated point.
    EXPECT_EQ(Float(item, first, 0), 25);
    EXPECT_EQ(Float(item, second, 0), 25);
    EXPECT_EQ(Float(item, third, 0), 12);
    // Each spline begins where the one before ends.
    EXPECT_EQ(Float(item, second, 1), Float(item, first, 2 * 24 + 1));
    // Index 2 * 24 + 1 = 49 is the x of the 25th and last point of a full spline.
    EXPECT_EQ(Float(item, third, 1), Float(item, second, 2 * 24 + 1));
    EXPECT_EQ(Float(item, first, 1), -150);
    // Index 23 is the x of the 12th point, the release position: -150 + 177 = 27. The release
    // itself stores a point, without waiting for a tick.
    EXPECT_EQ(Float(item, third, 2 * 11 + 1), -150 + 3 * 59);
    EXPECT_FALSE(drawing->isPenDown(0));
}

TEST_F(C_TItemDrawingTest, SmallMovesAddNoPointAndLeavingTheBoardOpensOneEmptySpline)
{
    I_TItem* item = nullptr;
    C_TSceneObjectAnnotation* drawing = Drawing(item, 4);
    Pointer(0, 0);
    drawing->Draw(true, 0);
    Pointer(1, 1);
    m_scene->Update(30);
    EXPECT_EQ(Float(item, PROPERTY_SPLINE + 1, 0), 1) << "|dx| + |dy| = 2, within half the pen width";
    // The distance counts from the last stored point, not from the last pointer position: from 0,0
    // it is 2 + 1 = 3, more than half the pen width of 4, while from 1,1 it would be only 1.
    Pointer(2, 1);
    m_scene->Update(30);
    EXPECT_EQ(Float(item, PROPERTY_SPLINE + 1, 0), 2);

    for (int i = 0; i < 3; ++i) {
        // x 300 is beyond the board's edge at 200. Staying outside for three ticks must not open a
        // spline at each of them.
        Pointer(300, 0);
        m_scene->Update(30);
    }
    EXPECT_EQ(Int(item, PROPERTY_SPLINE), 2) << "one spline opened, once";
    EXPECT_EQ(Float(item, PROPERTY_SPLINE + 2, 0), 0);
    Pointer(10, 10);
    m_scene->Update(30);
    drawing->Draw(false, 0);
    EXPECT_EQ(Float(item, PROPERTY_SPLINE + 2, 0), 2) << "back on the board: the stroke goes on in it";
}

TEST_F(C_TItemDrawingTest, AOneLineStrokeStoresItsStartAndItsEnd)
{
    I_TItem* item = nullptr;
    C_TSceneObjectAnnotation* drawing = Drawing(item);
    drawing->SetOneLineMode(true);
    Pointer(-20, -20);
    drawing->Draw(true, 0);
    for (int i = 1; i <= 10; ++i) {
        Pointer(-20 + 8 * i, -20 + 4 * i);
        m_scene->Update(30);
    }
    // The stored count and the sprite differ on purpose while the pen is down: the sprite already
    // shows two points, start and moving end, but the item holds only the start until the release.
    EXPECT_EQ(Float(item, PROPERTY_SPLINE + 1, 0), 1) << "the end follows the pointer unstored";
    EXPECT_EQ(drawing->getAnnotationSprite()->getCurrentStroke()->points.size(), 2u);
    drawing->Draw(false, 0);
    EXPECT_EQ(Float(item, PROPERTY_SPLINE + 1, 0), 2);
    // Indexes 3 and 4 are the x and y of the second point, the last pointer position: -20 + 80 =
    // 60 and -20 + 40 = 20.
    EXPECT_EQ(Float(item, PROPERTY_SPLINE + 1, 3), 60);
    EXPECT_EQ(Float(item, PROPERTY_SPLINE + 1, 4), 20);
    EXPECT_EQ(drawing->getAnnotationSprite()->getCurrentStroke()->points.size(), 2u);
}

TEST_F(C_TItemDrawingTest, AReceiverReplaysTheSplinesInOrder)
{
    I_TItem* drawn = nullptr;
    C_TSceneObjectAnnotation* drawer = Drawing(drawn);
    Pointer(-180, -100);
    drawer->Draw(true, 0);
    for (int i = 1; i < 80; ++i) {
        Pointer(-180 + 4 * i, -100 + (i % 3));
        m_scene->Update(30);
    }
    drawer->Draw(false, 0);
    // 80 positions give 25 + 24 + 24 + 7 new points, hence four splines. The x runs from -180 to
    // 136, so the stroke never leaves the board, which would open a further spline.
    ASSERT_EQ(Int(drawn, PROPERTY_SPLINE), 4);

    I_TItem* received = nullptr;
    C_TSceneObjectAnnotation* receiver = Drawing(received);
    // The properties must be complete before SplinesAdded(), which builds the strokes from them.
    Deliver(drawn, received, 4);
    receiver->SplinesAdded();
    EXPECT_EQ(receiver->getSplineIndex(), 4);
    const auto& mine = drawer->getAnnotationSprite()->getStrokes();
    const auto& theirs = receiver->getAnnotationSprite()->getStrokes();
    ASSERT_EQ(theirs.size(), 5u) << "the empty stroke every sprite starts with, then four";
    // The receiver's list is one ahead because of its empty first stroke, so its stroke k matches
    // the drawer's k - 1.
    for (size_t k = 1; k < 5; ++k) {
        ASSERT_EQ(theirs[k]->points.size(), mine[k - 1]->points.size()) << k;
        EXPECT_EQ(theirs[k]->points.front().x, mine[k - 1]->points.front().x) << k;
        EXPECT_EQ(theirs[k]->points.back().x, mine[k - 1]->points.back().x) << k;
    }
}

TEST_F(C_TItemDrawingTest, AReceiverFollowsAStrokeAsItGrowsFromItsFirstPoint)
{
    I_TItem* received = nullptr;
    C_TSceneObjectAnnotation* receiver = Drawing(received);
    const auto spline = static_cast<unsigned short>(PROPERTY_SPLINE + 1);
    received->CreateProperty(PROPERTY_SPLINE, I_TProperty::TLong, 1, false);
    received->SetPropertyValue(PROPERTY_SPLINE, 0, 1, true);
    received->CreateProperty(spline, I_TProperty::TDouble, C_TSceneObjectAnnotation::kSplineValues, false);
    for (int n = 1; n <= 3; ++n) {
        // Coordinates come before the count, so the count never includes a point that is not yet
        // written. For n = 2, x goes to index 3, y to index 4, and then the count becomes 2.
        received->SetPropertyValue(spline, 2 * n - 1, 10.0F * n, true);
        received->SetPropertyValue(spline, 2 * n, 5.0F, true);
        received->SetPropertyValue(spline, 0, static_cast<float>(n), true);
        receiver->UpdateSpline(1);
    }
    const s_Spline* stroke = receiver->getAnnotationSprite()->getCurrentStroke();
    ASSERT_EQ(stroke->points.size(), 3u) << "the first point included";
    EXPECT_EQ(stroke->points.front().x, 10);
    EXPECT_EQ(stroke->points.back().x, 30);

    // A peer's count beyond a spline's 25 points is cut; splines beyond 199
    // are not looked for.
    received->SetPropertyValue(spline, 0, 90.0F, true);
    receiver->UpdateSpline(1);
    // The counter is the index of the last point, so a count of 90 cut to 25 gives 24.
    EXPECT_EQ(receiver->getPointCounter(), 24);
    LogCapture log;
    received->SetPropertyValue(PROPERTY_SPLINE, 0, 5000, true);
    receiver->SplinesAdded();
    // Splines 1 to 199 are tried and only the first has a property, which leaves 198 notices. A
    // count of 5000 taken at its word would have written thousands.
    EXPECT_EQ(log.Count(QStringLiteral("C_TSceneObjectAnnotation::AddSpline() No property for spline ")), 198);
}

TEST_F(C_TItemDrawingTest, ResizingTheBoardScalesTheDrawingAndItsPen)
{
    I_TItem* item = nullptr;
    C_TSceneObjectAnnotation* drawing = Drawing(item);
    EXPECT_EQ(drawing->getOriginRatio(), QPointF(1, 1));
    EXPECT_EQ(Float(item, PROPERTY_ORIGIN_SIZE, 0), 1);
    m_board->SetSize(800, 400);
    m_scene->Update(30);
    EXPECT_EQ(drawing->getScale(), QPointF(2, 1));
    // Only the width doubles, so the two scales are 2 and 1. The pen widens by less than their
    // mean of 1.5.
    EXPECT_DOUBLE_EQ(drawing->getAnnotationSprite()->getPenFactor(), 1.25);
}

// The count arrives as a float from another client. Negative values and NaN must give no points,
// and large values are cut to 25. NaN needs its own row because it compares false with every
// bound, and converting it or an out-of-range float to an integer is undefined in C++.
TEST_F(C_TItemDrawingTest, APeersSplineCountsTakeNoMoreThanASplineHolds)
{
    const auto spline = static_cast<unsigned short>(PROPERTY_SPLINE + 1);
    const struct
    {
        float count;
        size_t points;
    } cases[] = {
        {-5.0F, 0}, {-1e9F, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}, {3.0F, 3}, {26.0F, 25}, {1e9F, 25},
    };
    for (const auto& c : cases) {
        I_TItem* received = nullptr;
        C_TSceneObjectAnnotation* receiver = Drawing(received);
        received->CreateProperty(PROPERTY_SPLINE, I_TProperty::TLong, 1, false);
        received->SetPropertyValue(PROPERTY_SPLINE, 0, 1, true);
        received->CreateProperty(spline, I_TProperty::TDouble, C_TSceneObjectAnnotation::kSplineValues, false);
        // Every coordinate slot is filled, so the number of points depends on the count alone.
        for (int i = 1; i < C_TSceneObjectAnnotation::kSplineValues; ++i)
            received->SetPropertyValue(spline, i, static_cast<float>(i), true);
        received->SetPropertyValue(spline, 0, c.count, true);
        receiver->UpdateSpline(1);
        const s_Spline* stroke = receiver->getAnnotationSprite()->getCurrentStroke();
        // Even a count that yields no points must leave a current stroke, only an empty one.
        ASSERT_NE(stroke, nullptr) << c.count;
        EXPECT_EQ(stroke->points.size(), c.points) << c.count;
        EXPECT_LE(receiver->getPointCounter(), C_TSceneObjectAnnotation::kPointsPerSpline - 1) << c.count;
    }
}
