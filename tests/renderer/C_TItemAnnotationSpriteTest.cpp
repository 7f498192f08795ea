/*
 * Checks how a freehand stroke sprite turns points into cubic splines, samples them coarsely or
 * finely, and feeds the samples to drawing, boxes and hit tests. Most tests drive a lone sprite
 * without a manager, so screen and sprite units are the same. Points enter one by one through
 * AddPoint or as a finished stroke through AddSpline, and both leave the coefficients and fine
 * samples ready to read. The last test links the sprite to an owner under a manager and follows
 * its sampling quality from tick to tick. Where drawing is checked, a C_TSpriteRendering is set up
 * first and its recorders keep the calls.
 */
#include "renderer/C_TItemAnnotationSprite.h"
#include "renderer/C_TItemDummySprite.h"
#include "renderer/C_TItemSpriteManager.h"
#include "renderer/SpriteRecorders.h"

#include <QPainterPath>

#include <limits>
#include <memory>

#include <gtest/gtest.h>

namespace {

// A value the splines in these tests do not produce, so an entry that still holds it was not
// recomputed.
constexpr double kSentinel = 12345.678;

} // namespace

// Fine sampling gives 4 * (n - 1) + 1 samples, the one being the end of the last segment: 5 for
// two points, 9 for three, 25 for seven. Coarse sampling gives one sample per point, which must
// lie on that point.
TEST(ItemAnnotationSpriteTest, CoarseSamplesThePointsFineFourPerSegment)
{
    for (int n : {2, 3, 7}) {
        C_TItemAnnotationSprite sprite;
        for (int i = 0; i < n; ++i)
            sprite.AddPoint(static_cast<float>(10 * i), static_cast<float>(i * i));
        s_Spline* stroke = sprite.getCurrentStroke();
        // Drawing samples finely.
        EXPECT_EQ(stroke->fineX.size(), static_cast<size_t>(4 * (n - 1) + 1)) << n;
        // The false asks for coarse samples, which are kept in lists apart from the fine ones and
        // leave the sprite reporting coarse quality.
        sprite.updateSpline(stroke, false);
        ASSERT_EQ(stroke->coarseX.size(), static_cast<size_t>(n)) << n;
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(stroke->coarseX[static_cast<size_t>(i)], 10 * i, 1e-9) << n << ":" << i;
            EXPECT_NEAR(stroke->coarseY[static_cast<size_t>(i)], i * i, 1e-9) << n << ":" << i;
        }
        EXPECT_FALSE(sprite.isFineQuality());
    }
    // One point: no curve, nothing sampled.
    C_TItemAnnotationSprite single;
    single.AddPoint(4, 4);
    EXPECT_TRUE(single.getCurrentStroke()->fineX.empty());
    EXPECT_TRUE(single.VertexData().empty());
}

// Overwrites the solver's work entries and the cubics with the sentinel, then moves the last of
// four points. Entry 0 must keep the sentinel while entries 1 to 3 lose it, which shows that the
// change reaches back only a few points.
TEST(ItemAnnotationSpriteTest, MovingTheLastPointRecomputesOnlyTheEnd)
{
    C_TItemAnnotationSprite sprite;
    for (float x : {0.f, 10.f, 20.f, 30.f})
        sprite.AddPoint(x, x / 2);
    s_Spline* stroke = sprite.getCurrentStroke();
    for (auto* work : {&stroke->xWork, &stroke->yWork})
        for (s_Spline::S_TWork& w : *work)
            w.gamma = w.delta = w.d = kSentinel;
    for (auto* cubics : {&stroke->xCubic, &stroke->yCubic})
        for (s_Spline::S_TCubic& c : *cubics)
            c.k[0] = kSentinel;

    sprite.UpdateLastPoint(35, 5);
    for (auto* work : {&stroke->xWork, &stroke->yWork}) {
        EXPECT_EQ((*work)[0].d, kSentinel);
        for (size_t i = 1; i < 4; ++i)
            EXPECT_NE((*work)[i].d, kSentinel) << i;
    }
    EXPECT_EQ(stroke->xCubic[0].k[0], kSentinel);
    // k[0] is a segment's value at its start, so segment 1 must begin at x = 10 again.
    EXPECT_EQ(stroke->xCubic[1].k[0], 10); // recomputed from the point
    EXPECT_EQ(stroke->points.back().x, 35);
}

TEST(ItemAnnotationSpriteTest, SplineIsTheNaturalCubicThroughThePoints)
{
    C_TItemAnnotationSprite sprite;
    const float ys[] = {0, 4, -2, 7, 1};
    for (int i = 0; i < 5; ++i)
        sprite.AddPoint(static_cast<float>(i), ys[i]);
    const s_Spline* stroke = sprite.getCurrentStroke();
    // Each segment starts at its point and ends at the next one.
    for (size_t i = 0; i + 1 < 5; ++i) {
        const s_Spline::S_TCubic& c = stroke->yCubic[i];
        // A segment runs over t from 0 to 1 as k0 + k1 t + k2 t² + k3 t³. Its start is therefore
        // k[0] and its end is the sum of the four coefficients.
        EXPECT_NEAR(c.k[0], ys[i], 1e-9);
        EXPECT_NEAR(c.k[0] + c.k[1] + c.k[2] + c.k[3], ys[i + 1], 1e-9);
    }
    // Solved at once (three points), the curve is the natural spline: the
    // slope carries over and both ends have no curvature.
    C_TItemAnnotationSprite small;
    // The sprite takes over the stroke allocated here; the test must not delete it.
    auto* three = new s_Spline;
    three->points = {{0, 0}, {1, 3}, {2, 1}};
    small.AddSpline(three);
    const s_Spline::S_TCubic& a = small.getCurrentStroke()->yCubic[0];
    const s_Spline::S_TCubic& b = small.getCurrentStroke()->yCubic[1];
    // Slope at t = 1 against the next slope at t = 0. For the heights 0, 3, 1 the first segment is
    // 0, 4.25, 0, -1.25 and the second 3, 0.5, -3.75, 1.25, so both slopes are 4.25 - 3.75 = 0.5.
    EXPECT_NEAR(a.k[1] + 2 * a.k[2] + 3 * a.k[3], b.k[1], 1e-9);
    // The same joint for the second derivative: 6 * -1.25 on the left and 2 * -3.75 on the right,
    // both -7.5.
    EXPECT_NEAR(2 * a.k[2] + 6 * a.k[3], 2 * b.k[2], 1e-9);
    EXPECT_NEAR(a.k[2], 0, 1e-9);
    // The far end has no curvature either: 2 * -3.75 + 6 * 1.25 = 0.
    EXPECT_NEAR(2 * b.k[2] + 6 * b.k[3], 0, 1e-9);
}

TEST(ItemAnnotationSpriteTest, TwoEqualPointsStillDrawADot)
{
    C_TSpriteRendering rendering(false);
    C_TItemAnnotationSprite sprite;
    sprite.SetWeight(3);
    sprite.AddPoint(5, 5);
    sprite.AddPoint(5, 5);
    // OpenGL strip: the last sample moved by the pen width, the repeated
    // samples before it left out (they would give the line no direction),
    // and the mirrored neighbours.
    std::vector<C_TItemAnnotationSprite::S_TStripRun> runs;
    const std::vector<float> data = sprite.VertexData(&runs);
    // Two kept samples plus two neighbours, at two floats each. The vertices run (2, 2), (5, 5),
    // (8, 8), (11, 11): the pen width 3 moves the end from 5 to 8, and the first neighbour is 2 *
    // 5 - 8 = 2.
    ASSERT_EQ(data.size(), static_cast<size_t>(2 * (2 + 2)));
    EXPECT_FLOAT_EQ(data[data.size() - 4], 8);
    EXPECT_FLOAT_EQ(data[data.size() - 3], 8);
    EXPECT_FLOAT_EQ(data[2], 5);
    EXPECT_FLOAT_EQ(data[0], 2); // mirrored neighbour of the first sample
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].first, 0);
    EXPECT_EQ(runs[0].count, 4);

    sprite.Render();
    ASSERT_EQ(rendering.m_soft.m_calls.size(), 1u);
    const QPainterPath& path = rendering.m_soft.m_calls[0].path;
    const QPainterPath::Element last = path.elementAt(path.elementCount() - 1);
    // The painter path needs only a tiny offset to show a dot. The constant is a float widened to
    // double; comparing with a plain 0.01 would fail at double precision.
    EXPECT_DOUBLE_EQ(last.x, 5 + static_cast<double>(0.01f));
    EXPECT_EQ(rendering.m_soft.m_calls[0].width, 3);
    EXPECT_FALSE(sprite.isClipPending());

    sprite.RenderinPixmap(&rendering.m_pixmap);
    ASSERT_EQ(rendering.m_pixmap.m_calls.size(), 1u);
    const QPainterPath& pixmapPath = rendering.m_pixmap.m_calls[0].path;
    EXPECT_DOUBLE_EQ(pixmapPath.elementAt(pixmapPath.elementCount() - 1).y, 5 + static_cast<double>(0.01f));
}

TEST(ItemAnnotationSpriteTest, StripKeepsStrokesApartAndJoinsThoseThatContinue)
{
    C_TItemAnnotationSprite sprite;
    sprite.SetWeight(2);
    for (float x : {0.f, 10.f, 20.f})
        sprite.AddPoint(x, 0);
    // Continues the first stroke from its last point: one piece, the shared
    // point once.
    sprite.StartNewSpline();
    sprite.AddPoint(20, 0);
    sprite.AddPoint(30, 0);
    // Apart from it: a piece of its own, with no line across the gap.
    sprite.StartNewSpline();
    for (float x : {50.f, 60.f, 70.f})
        sprite.AddPoint(x, 10);
    // Resampled coarsely so that the strip's vertices are the points themselves and can be written
    // out by hand below.
    for (const auto& stroke : sprite.getStrokes())
        sprite.updateSpline(stroke.get(), false);

    std::vector<C_TItemAnnotationSprite::S_TStripRun> runs;
    const std::vector<float> data = sprite.VertexData(&runs);
    ASSERT_EQ(runs.size(), 2u);
    // first and count are in vertices, not floats. The joined piece has four points and two
    // neighbours, so the second piece starts at vertex 6.
    EXPECT_EQ(runs[0].first, 0);
    EXPECT_EQ(runs[0].count, 4 + 2) << "0, 10, 20, 30: the two-point stroke keeps its end";
    EXPECT_EQ(runs[1].first, 6);
    EXPECT_EQ(runs[1].count, 3 + 2);
    // Each piece begins and ends with a mirrored neighbour: -10 is 2 * 0 - 10 and 40 is 2 * 30 -
    // 20. The second piece goes from (40, 10) to (80, 10) in the same way.
    const std::vector<float> expected = {-10, 0,  0,  0,  10, 0,  20, 0,  30, 0,  40,
                                         0,   40, 10, 50, 10, 60, 10, 70, 10, 80, 10};
    ASSERT_EQ(data.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(data[i], expected[i], 1e-4) << i;
}

// A zero or NaN factor leaves that axis as it was. The figures fit half the smaller factor plus a
// quarter of the sum: 1 and 2 give 0.5 + 0.75 = 1.25, and 4 and 2 give 1 + 1.5 = 2.5.
TEST(ItemAnnotationSpriteTest, ScaleKeepsZeroFactorsAndSetsThePenFactor)
{
    C_TItemAnnotationSprite sprite;
    sprite.setScale(0, 2);
    EXPECT_DOUBLE_EQ(sprite.getPenFactor(), 1.25);
    sprite.setScale(4, 0);
    EXPECT_DOUBLE_EQ(sprite.getPenFactor(), 0.5 * 2 + 0.25 * 6);
    sprite.setScale(std::numeric_limits<double>::quiet_NaN(), 0);
    EXPECT_DOUBLE_EQ(sprite.getPenFactor(), 2.5);
}

TEST(ItemAnnotationSpriteTest, BoxesAndHitTests)
{
    C_TItemAnnotationSprite sprite;
    sprite.SetWeight(2);
    sprite.AddPoint(-48, 12);
    sprite.AddPoint(98, 58);
    // No manager: screen = sprite units; the box grows by the pen width.
    const float* box = sprite.getUnionBox();
    // The box is ordered left, right, top, bottom. With a pen of 2 the points' range -48 to 98 by
    // 12 to 58 becomes -50 to 100 by 10 to 60.
    EXPECT_FLOAT_EQ(box[0], -50);
    EXPECT_FLOAT_EQ(box[1], 100);
    EXPECT_FLOAT_EQ(box[2], 10);
    EXPECT_FLOAT_EQ(box[3], 60);
    EXPECT_EQ(sprite.getScreenRect(), QRect(QPoint(-50, 10), QPoint(100, 60)));

    // The union box widened by the tolerance, bounds included.
    EXPECT_TRUE(sprite.HitTest(-53, 10, 3));
    EXPECT_FALSE(sprite.HitTest(-54, 10, 3));
    EXPECT_TRUE(sprite.HitTest(103, 63, 3));

    // Near the curve within r, in sprite units.
    EXPECT_TRUE(sprite.HitTestNoClip(25, 35, 0, 25, 35, 2));
    EXPECT_FALSE(sprite.HitTestNoClip(25, 35, 0, 25, 45, 2));
    EXPECT_FALSE(sprite.HitTestNoClip(500, 500, 0, 25, 35, 2)); // outside every box

    // Non-finite points are refused.
    const float inf = std::numeric_limits<float>::infinity();
    sprite.AddPoint(inf, 0);
    sprite.UpdateLastPoint(0, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(sprite.getCurrentStroke()->points.size(), 2u);
}

TEST(ItemAnnotationSpriteTest, StrokesPointsAndStrokeRecords)
{
    C_TItemAnnotationSprite sprite;
    EXPECT_TRUE(sprite.IsDataListEmpty());
    EXPECT_EQ(sprite.GetLastPointX(), 0);
    sprite.AddPoint(1, 2);
    sprite.UpdateLastPoint(3, 4); // one point: added
    EXPECT_EQ(sprite.getCurrentStroke()->points.size(), 2u);
    EXPECT_EQ(sprite.GetFirstPointX(), 1);
    EXPECT_EQ(sprite.GetLastPointY(), 4);
    sprite.RemoveLastPoint();
    // Removing stops at one point, and the coefficient list shrinks along with the points.
    sprite.RemoveLastPoint(); // keeps the last point
    EXPECT_EQ(sprite.getCurrentStroke()->points.size(), 1u);
    EXPECT_EQ(sprite.getCurrentStroke()->xCubic.size(), 1u);

    sprite.StartNewSpline();
    EXPECT_EQ(sprite.getStrokes().size(), 2u);
    // Empty refers to the current stroke: the first one still holds a point, yet the answer is
    // true after a new stroke is started.
    EXPECT_TRUE(sprite.IsDataListEmpty());

    auto* received = new s_Spline;
    received->points = {{0, 0}, {10, 0}, {20, 5}};
    received->box[0] = 99;
    sprite.AddSpline(received);
    EXPECT_EQ(sprite.getCurrentStroke(), received);
    // A received stroke arrives with points only. Adding it computes one cubic per point and 4 * 2
    // + 1 = 9 fine samples.
    EXPECT_EQ(received->xCubic.size(), 3u);
    EXPECT_EQ(received->fineX.size(), 9u);
    EXPECT_TRUE(received->changed);

    // Drops the samples but not the points, and puts the sprite back into its moving state.
    sprite.CleanCache();
    EXPECT_TRUE(received->fineX.empty());
    EXPECT_TRUE(sprite.isMoving());

    sprite.ComputeCenterAndUpdatePoints();
    // Four points in all: (1, 2), (0, 0), (10, 0), (20, 5).
    EXPECT_FLOAT_EQ(sprite.GetCenterX(), 31.0f / 4);
    EXPECT_FLOAT_EQ(sprite.GetCenterY(), 7.0f / 4);
    EXPECT_FLOAT_EQ(received->points[0].x, -31.0f / 4);
    EXPECT_EQ(sprite.getPosX(), sprite.GetCenterX());
}

TEST(ItemAnnotationSpriteTest, LinkedSpriteResamplesCoarselyWhileMovingAndFinelyAtRest)
{
    C_TSpriteRendering rendering(false);
    C_TItemSpriteManager manager;
    C_TItemDummySprite owner;
    owner.Init(4);
    C_TItemAnnotationSprite sprite;
    sprite.setLinkedTo(&owner);
    sprite.setLive(false);
    for (float x : {0.f, 10.f, 20.f})
        sprite.AddPoint(x, 0);
    manager.addSprite(&owner);
    manager.addSprite(&sprite);

    // A changed view counts as movement, so the next tick samples coarsely. Only a tick without a
    // change brings the fine samples, and the settled mark lasts until the following render.
    manager.setTransform(QTransform::fromScale(2, 2), 2);
    manager.Update();
    EXPECT_FALSE(sprite.isFineQuality());
    manager.Render();
    manager.Update(); // the first quiet tick
    EXPECT_TRUE(sprite.isFineQuality());
    EXPECT_TRUE(sprite.isSettled());
    manager.Render();
    EXPECT_FALSE(sprite.isSettled());
    ASSERT_FALSE(rendering.m_soft.m_calls.empty());

    // Exporting samples finely at once.
    rendering.m_exporting = true;
    manager.setTransform(QTransform::fromScale(3, 3), 3);
    manager.Update();
    EXPECT_TRUE(sprite.isFineQuality());

    // Both sprites are locals, so the manager has to let go of them without deleting them, and the
    // link is cut before the owner is destroyed.
    manager.removeSprite(&sprite, false);
    manager.removeSprite(&owner, false);
    sprite.setLinkedTo(nullptr);
}
