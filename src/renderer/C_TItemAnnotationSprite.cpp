/*
 * Turns lists of points into smooth strokes, then draws and hit-tests them as one item. A point
 * that arrives goes into the current stroke; calcSpline solves the cubics, updateSpline samples
 * them into fine or coarse lists and computes the stroke's box, and updateBBox joins the boxes, in
 * that order because each step reads the one before. UpdateClipping hands changed boxes to the
 * renderer, and Render draws from the samples, through vertex buffers under OpenGL and through a
 * painter path otherwise. Strokes with fewer than two points stay in the list but have no curve.
 * Samples already include the item's scale; boxes are also mapped through the final transform.
 */
#include "renderer/C_TItemAnnotationSprite.h"

#include "renderer/C_TItemSpriteOpenGL.h"
#include "renderer/C_TRenderer2DQt.h"
#include "renderer/C_TRenderer2DQtSoft.h"
#include "renderer/C_TRendererPixmap.h"

#include <QOpenGLVertexArrayObject>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
// The two-point stroke's last sample is nudged so that a stroke of two equal
// points still draws a dot.
constexpr double kDotNudge = static_cast<double>(0.01f);

// A box is stored as left, right, top, bottom, not as two corners. QRect built from two points
// includes both, so the box 10, 20, 5, 8 becomes a rectangle 11 wide and 4 high.
QRect BoxRect(const float* box)
{
    return QRect(QPoint(C_TItemSprite::Trunc(box[0]), C_TItemSprite::Trunc(box[2])),
                 QPoint(C_TItemSprite::Trunc(box[1]), C_TItemSprite::Trunc(box[3])));
}

// Guards each way a point enters a stroke. The solver carries values from entry to entry, so a
// single NaN or infinity would spread to neighbouring segments, the samples and the box.
bool FinitePoint(float x, float y)
{
    return std::isfinite(x) && std::isfinite(y);
}

// One coordinate of the incremental natural spline: entries whose marks are
// set keep their values.
void SolveCoordinate(const std::vector<double>& x, std::vector<s_Spline::S_TWork>& w,
                     std::vector<s_Spline::S_TCubic>& c)
{
    const size_t n = x.size();
    for (size_t i = 0; i < n; ++i) {
        s_Spline::S_TWork& e = w[i];
        if (e.gammaDone)
            continue;
        // The end rows have 2 on the diagonal and the inner rows 4, so an entry solved as the last
        // one is no longer valid once a point follows it.
        if (i == 0)
            e.gamma = 0.5;
        else if (i < n - 1)
            e.gamma = 1.0 / (4.0 - w[i - 1].gamma);
        else
            e.gamma = 1.0 / (2.0 - w[i - 1].gamma);
        e.gammaDone = true;
    }
    for (size_t i = 0; i < n; ++i) {
        s_Spline::S_TWork& e = w[i];
        if (e.deltaDone)
            continue;
        if (i == 0)
            e.delta = 3.0 * (x[1] - x[0]) * e.gamma;
        else if (i < n - 1)
            e.delta = (3.0 * (x[i + 1] - x[i - 1]) - w[i - 1].delta) * e.gamma;
        else
            e.delta = (3.0 * (x[n - 1] - x[n - 2]) - w[n - 2].delta) * e.gamma;
        e.deltaDone = true;
    }
    // Back substitution: each slope needs the one after it, so this pass runs from the end. The
    // index is unsigned, hence the test before the decrement. Slopes already marked done are kept,
    // which leaves the older part of a growing stroke as it was.
    for (size_t k = n; k-- > 0;) {
        s_Spline::S_TWork& e = w[k];
        if (e.dDone)
            continue;
        e.d = k == n - 1 ? e.delta : e.delta - e.gamma * w[k + 1].d;
        e.dDone = true;
    }
    // There is one cubic fewer than there are points, so the last cubic entry stays unused until
    // another point arrives. Each cubic runs from x[i] at u = 0 to x[i + 1] at u = 1, with the
    // slopes d at its ends.
    for (size_t i = 0; i + 1 < n; ++i) {
        s_Spline::S_TCubic& cubic = c[i];
        if (cubic.done)
            continue;
        cubic.k[0] = x[i];
        cubic.k[1] = w[i].d;
        cubic.k[2] = 3.0 * (x[i + 1] - x[i]) - 2.0 * w[i].d - w[i + 1].d;
        cubic.k[3] = 2.0 * (x[i] - x[i + 1]) + w[i].d + w[i + 1].d;
        cubic.done = true;
    }
}

double Evaluate(const s_Spline::S_TCubic& c, double u)
{
    return c.k[0] + c.k[1] * u + c.k[2] * u * u + c.k[3] * u * u * u;
}

void ClearSamples(s_Spline* stroke)
{
    stroke->coarseX.clear();
    stroke->coarseY.clear();
    stroke->fineX.clear();
    stroke->fineY.clear();
}
} // namespace

C_TItemAnnotationSprite::C_TItemAnnotationSprite()
{
    m_kind = KIND_ANNOTATION;
    Init(4);
    setSize(100, 100);
    setPosition(0, 0);
    m_moving = false;
    StartNewSpline();
}

C_TItemAnnotationSprite::~C_TItemAnnotationSprite() = default;

// The list owns the strokes and m_current only points at the newest. Each stroke has its own heap
// block, so the pointer stays valid when the list grows.
void C_TItemAnnotationSprite::StartNewSpline()
{
    m_strokes.push_back(std::make_unique<s_Spline>());
    m_current = m_strokes.back().get();
}

// Takes ownership of the stroke, so it must come from new and the caller must not delete it or add
// it twice. It also becomes the current stroke: later AddPoint calls extend it until
// StartNewSpline is called.
void C_TItemAnnotationSprite::AddSpline(s_Spline* stroke)
{
    if (!stroke)
        return;
    m_strokes.emplace_back(stroke);
    std::fill(std::begin(stroke->box), std::end(stroke->box), 0.0f);
    std::fill(std::begin(stroke->prevBox), std::end(stroke->prevBox), 0.0f);
    stroke->changed = true;
    ClearSamples(stroke);
    // Received points are checked like drawn ones: a non-finite point is
    // dropped, and the entries follow the points one for one.
    stroke->points.erase(std::remove_if(stroke->points.begin(), stroke->points.end(),
                                        [](const s_AnnotationData& p) { return !FinitePoint(p.x, p.y); }),
                         stroke->points.end());
    ResetEntries(stroke);
    m_current = stroke;
    if (stroke->points.size() > 1) {
        calcSpline(stroke);
        updateSpline(stroke, true);
        updateBBox();
    }
}

// Keeps the four solver lists as long as the point list and clears all their done marks, so the
// next calcSpline solves the whole stroke and not just its end.
void C_TItemAnnotationSprite::ResetEntries(s_Spline* stroke) const
{
    const size_t n = stroke->points.size();
    stroke->xWork.assign(n, s_Spline::S_TWork());
    stroke->yWork.assign(n, s_Spline::S_TWork());
    stroke->xCubic.assign(n, s_Spline::S_TCubic());
    stroke->yCubic.assign(n, s_Spline::S_TCubic());
}

void C_TItemAnnotationSprite::AddPoint(float x, float y)
{
    if (!m_current || !FinitePoint(x, y))
        return;
    s_Spline* stroke = m_current;
    stroke->points.push_back({x, y});
    stroke->xWork.emplace_back();
    stroke->yWork.emplace_back();
    stroke->xCubic.emplace_back();
    stroke->yCubic.emplace_back();
    // Outside live mode updateSpline keeps a list that already has samples. Emptying both lists
    // here makes it sample again, so that the new segment is included, and leaves no coarse list
    // from before the point.
    ClearSamples(stroke);
    if (stroke->points.size() > 1) {
        calcSpline(stroke);
        updateSpline(stroke, true);
        updateBBox();
    }
    stroke->changed = true;
}

void C_TItemAnnotationSprite::UpdateLastPoint(float x, float y)
{
    if (!m_current || !FinitePoint(x, y))
        return;
    s_Spline* stroke = m_current;
    // With no point or just one there is no end to move yet, so the position is added. The first
    // move after a press thus creates the second point and leaves the starting point where it is.
    if (stroke->points.size() <= 1) {
        AddPoint(x, y);
        return;
    }
    stroke->points.back() = {x, y};
    calcSpline(stroke);
    updateSpline(stroke, true);
    updateBBox();
    stroke->changed = true;
}

void C_TItemAnnotationSprite::RemoveLastPoint()
{
    // The first point of a stroke is never removed. The point and its four solver entries go
    // together, because they are matched by index.
    if (!m_current || m_current->points.size() < 2)
        return;
    s_Spline* stroke = m_current;
    stroke->points.pop_back();
    stroke->xWork.pop_back();
    stroke->yWork.pop_back();
    stroke->xCubic.pop_back();
    stroke->yCubic.pop_back();
}

float C_TItemAnnotationSprite::GetFirstPointX() const
{
    // An empty stroke also gives 0, which is a valid coordinate too; IsDataListEmpty tells the two
    // cases apart.
    return m_current && !m_current->points.empty() ? m_current->points.front().x : 0.0f;
}

float C_TItemAnnotationSprite::GetFirstPointY() const
{
    return m_current && !m_current->points.empty() ? m_current->points.front().y : 0.0f;
}

float C_TItemAnnotationSprite::GetLastPointX() const
{
    return m_current && !m_current->points.empty() ? m_current->points.back().x : 0.0f;
}

float C_TItemAnnotationSprite::GetLastPointY() const
{
    return m_current && !m_current->points.empty() ? m_current->points.back().y : 0.0f;
}

bool C_TItemAnnotationSprite::IsDataListEmpty() const
{
    return !m_current || m_current->points.empty();
}

void C_TItemAnnotationSprite::SetWeight(float width)
{
    if (std::isfinite(width))
        m_penWidth = width;
}

void C_TItemAnnotationSprite::setScale(double scaleX, double scaleY)
{
    // A zero or non-finite factor is ignored for its own axis only, so the other axis can still
    // change.
    if (scaleX != 0 && std::isfinite(scaleX))
        m_scaleX = scaleX;
    if (scaleY != 0 && std::isfinite(scaleY))
        m_scaleY = scaleY;
    // The mean of the smaller factor and the average of both. Scales of 2 and 4 give 0.5 * 2 +
    // 0.25 * 6 = 2.5, so an uneven scale thickens the pen less than the plain average of 3 would.
    m_penFactor = 0.5 * std::min(m_scaleX, m_scaleY) + 0.25 * (m_scaleX + m_scaleY);
    m_appearanceDirty = true;
}

void C_TItemAnnotationSprite::CleanCache()
{
    // Only the samples go; points and solved cubics stay, so the next updateSpline can rebuild the
    // curve without solving it again.
    for (const auto& stroke : m_strokes) {
        ClearSamples(stroke.get());
        stroke->changed = true;
    }
    m_appearanceDirty = true;
    m_moving = true;
}

// Moves the item's centre to the mean of all points and rewrites the points relative to it, so
// they keep their place on the board. With the centre at 0, points at x 10 and 30 give a centre of
// 20 and become -10 and 10; a second call finds 20 again and changes nothing.
void C_TItemAnnotationSprite::ComputeCenterAndUpdatePoints()
{
    double sumX = 0;
    double sumY = 0;
    size_t count = 0;
    for (const auto& stroke : m_strokes)
        for (const s_AnnotationData& p : stroke->points) {
            sumX += static_cast<double>(p.x) + m_centreX;
            sumY += static_cast<double>(p.y) + m_centreY;
            ++count;
        }
    if (count == 0)
        return;
    const auto centreX = static_cast<float>(sumX / static_cast<double>(count));
    const auto centreY = static_cast<float>(sumY / static_cast<double>(count));
    for (const auto& stroke : m_strokes) {
        for (s_AnnotationData& p : stroke->points) {
            p.x = p.x + m_centreX - centreX;
            p.y = p.y + m_centreY - centreY;
        }
        // Every point has shifted, and the cubics hold absolute start values. calcSpline alone
        // would renew just the last three entries and leave the rest at the old origin.
        ResetEntries(stroke.get());
    }
    m_centreX = centreX;
    m_centreY = centreY;
    setPosition(centreX, centreY);
    for (const auto& stroke : m_strokes)
        if (stroke->points.size() > 1) {
            calcSpline(stroke.get());
            updateSpline(stroke.get(), true);
        }
    updateBBox();
}

void C_TItemAnnotationSprite::calcSpline(s_Spline* stroke)
{
    if (!stroke)
        return;
    const size_t n = stroke->points.size();
    if (n < 2)
        return;
    // Only the end of the stroke is solved again: with six points, entries 3, 4 and 5. The entry
    // before the last must be among them, because it was solved as an end row before the newest
    // point came. The second condition stops the count on strokes of two points.
    for (size_t back = 1; back <= 3 && back <= n; ++back) {
        const size_t i = n - back;
        stroke->xWork[i] = s_Spline::S_TWork();
        stroke->yWork[i] = s_Spline::S_TWork();
        stroke->xCubic[i].done = false;
        stroke->yCubic[i].done = false;
    }
    std::vector<double> xs(n);
    std::vector<double> ys(n);
    for (size_t i = 0; i < n; ++i) {
        xs[i] = stroke->points[i].x;
        ys[i] = stroke->points[i].y;
    }
    SolveCoordinate(xs, stroke->xWork, stroke->xCubic);
    SolveCoordinate(ys, stroke->yWork, stroke->yCubic);
}

void C_TItemAnnotationSprite::ComputeBox(s_Spline* stroke, const std::vector<double>& xs, const std::vector<double>& ys)
{
    if (xs.empty()) {
        std::fill(std::begin(stroke->box), std::end(stroke->box), 0.0f);
        return;
    }
    double minX = 0;
    double maxX = 0;
    double minY = 0;
    double maxY = 0;
    for (size_t i = 0; i < xs.size(); ++i) {
        const QPointF p = m_finalTransform.map(QPointF(Trunc(xs[i]), Trunc(ys[i])));
        // The first sample sets the limits. Starting from the zeros above would stretch each box
        // to the origin.
        if (i == 0) {
            minX = maxX = p.x();
            minY = maxY = p.y();
            continue;
        }
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    const double pen = PenWidth();
    // The whole pen width is added on each side: mapped samples from 10 to 50 with a pen of 4 give
    // a box from 6 to 54.
    stroke->box[0] = static_cast<float>(minX - pen);
    stroke->box[1] = static_cast<float>(maxX + pen);
    stroke->box[2] = static_cast<float>(minY - pen);
    stroke->box[3] = static_cast<float>(maxY + pen);
}

void C_TItemAnnotationSprite::updateSpline(s_Spline* stroke, bool fine)
{
    if (!stroke)
        return;
    // Set before the early return below, because a switch between fine and coarse has to fill the
    // other vertex buffer even when the samples are kept.
    m_buffersDirty = true;
    std::vector<double>& xs = fine ? stroke->fineX : stroke->coarseX;
    std::vector<double>& ys = fine ? stroke->fineY : stroke->coarseY;
    // Outside live mode existing samples are reused and only the box is computed again, which is
    // enough when just the transform has changed. Whoever changes points must empty the lists
    // first if the curve is to follow.
    if (!m_live && !xs.empty()) {
        updateSplineNoDraw(stroke, fine);
        return;
    }
    xs.clear();
    ys.clear();
    const size_t n = stroke->points.size();
    if (n >= 2) {
        xs.push_back(m_scaleX * stroke->xCubic[0].k[0]);
        ys.push_back(m_scaleY * stroke->yCubic[0].k[0]);
        // Each segment adds its samples after its start, which the segment before has already
        // supplied. Five points give 4 * 4 + 1 = 17 fine samples, or 5 coarse ones that are the
        // scaled points themselves.
        const int steps = fine ? 4 : 1;
        for (size_t i = 0; i + 1 < n; ++i)
            for (int j = 1; j <= steps; ++j) {
                const double u = static_cast<double>(j) / steps;
                xs.push_back(m_scaleX * Evaluate(stroke->xCubic[i], u));
                ys.push_back(m_scaleY * Evaluate(stroke->yCubic[i], u));
            }
    }
    ComputeBox(stroke, xs, ys);
    m_fineQuality = fine;
    stroke->changed = true;
}

void C_TItemAnnotationSprite::updateSplineNoDraw(s_Spline* stroke, bool fine)
{
    if (!stroke)
        return;
    m_fineQuality = fine;
    ComputeBox(stroke, fine ? stroke->fineX : stroke->coarseX, fine ? stroke->fineY : stroke->coarseY);
    stroke->changed = true;
}

void C_TItemAnnotationSprite::updateBBox()
{
    // Strokes without a curve (fewer than two points) have no box yet.
    bool any = false;
    float box[4] = {0, 0, 0, 0};
    for (const auto& stroke : m_strokes) {
        if (stroke->points.size() < 2)
            continue;
        if (!any) {
            std::copy(std::begin(stroke->box), std::end(stroke->box), box);
            any = true;
            continue;
        }
        box[0] = std::min(box[0], stroke->box[0]);
        box[1] = std::max(box[1], stroke->box[1]);
        box[2] = std::min(box[2], stroke->box[2]);
        box[3] = std::max(box[3], stroke->box[3]);
    }
    // Without any curve the earlier union box and screen rectangle are kept.
    if (!any)
        return;
    std::copy(std::begin(box), std::end(box), m_unionBox);
    m_prevScreenRect = m_screenRect;
    m_screenRect = BoxRect(m_unionBox);
}

void C_TItemAnnotationSprite::RebuildClipRect()
{
    if (!m_linkedTo)
        return;
    // Picks the quality for the next drawing: fine once the item has settled or during an export,
    // coarse otherwise. Render clears the settled mark, so it has to be set again for each fine
    // pass.
    const bool fine = m_settled || Exporting();
    for (const auto& stroke : m_strokes)
        if (stroke->points.size() > 1)
            updateSpline(stroke.get(), fine);
    updateBBox();
}

void C_TItemAnnotationSprite::UpdateClipping()
{
    for (const auto& stroke : m_strokes) {
        if (!stroke->changed)
            continue;
        // Both the present box and the one from the last Render are reported, so a stroke that
        // moved or shrank is also repainted where it used to be. This has to run before Render,
        // which overwrites prevBox.
        RendererAddItemClipping(BoxRect(stroke->box));
        RendererAddItemClipping(BoxRect(stroke->prevBox));
        stroke->changed = false;
    }
}

void C_TItemAnnotationSprite::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_appearanceDirty = true;
    m_visible = visible;
    StampChanged();
    // Showing or hiding alters pixels without altering any curve, so each stroke is marked for
    // UpdateClipping to report its area.
    for (const auto& stroke : m_strokes)
        stroke->changed = true;
}

QPainterPath C_TItemAnnotationSprite::StrokesPath(bool fine, const std::vector<bool>* taking) const
{
    QPainterPath path;
    for (size_t s = 0; s < m_strokes.size(); ++s) {
        const s_Spline& stroke = *m_strokes[s];
        const std::vector<double>& xs = fine ? stroke.fineX : stroke.coarseX;
        const std::vector<double>& ys = fine ? stroke.fineY : stroke.coarseY;
        if (xs.size() < 2 || (taking && !(*taking)[s]))
            continue;
        // Each stroke starts its own subpath, so no line joins the end of one to the start of the
        // next. The optional list is matched to the strokes by index.
        path.moveTo(xs[0], ys[0]);
        const size_t last = xs.size() - 1;
        for (size_t i = 1; i < last; ++i)
            path.lineTo(xs[i], ys[i]);
        const double nudge = stroke.points.size() == 2 ? kDotNudge : 0.0;
        path.lineTo(xs[last] + nudge, ys[last] + nudge);
    }
    return path;
}

void C_TItemAnnotationSprite::Render()
{
    m_transformDirty = false;
    m_appearanceDirty = false;
    m_settled = false;
    if (m_visible) {
        std::vector<bool> taking(m_strokes.size(), false);
        bool any = false;
        for (size_t s = 0; s < m_strokes.size(); ++s) {
            s_Spline& stroke = *m_strokes[s];
            const size_t samples = m_fineQuality ? stroke.fineX.size() : stroke.coarseX.size();
            if (samples < 2) {
                stroke.changed = false;
                continue;
            }
            // The old box is tested as well as the new one and is replaced only afterwards;
            // copying first would lose the area the stroke has just left.
            taking[s] = RendererWillBeDraw(BoxRect(stroke.box)) || RendererWillBeDraw(BoxRect(stroke.prevBox));
            std::copy(std::begin(stroke.box), std::end(stroke.box), stroke.prevBox);
            any = any || taking[s];
        }
        const bool smooth = m_fineQuality && !m_live;
        if (any) {
            if (OpenGLInUse()) {
                if (C_TRenderer2DQt* renderer = C_TRenderer2DQt::getInstance()) {
                    InitOpenGLBuffers();
                    // One buffer holds all strokes, so a single stroke that needs drawing draws
                    // every run. The painter path in the other branch contains only the strokes
                    // marked as taking.
                    S_TGlStrip& strip = m_fineQuality ? m_fine : m_coarse;
                    for (const S_TStripRun& run : strip.runs)
                        renderer->drawPath(m_finalTransform, m_color, strip.vao.get(), strip.buffer.get(),
                                           static_cast<float>(PenWidth()), smooth, run.first, run.count);
                }
            } else if (C_TRenderer2DQtSoft* renderer = C_TRenderer2DQtSoft::getInstance()) {
                QPainterPath path = StrokesPath(m_fineQuality, &taking);
                renderer->drawPath(m_finalTransform, m_color, path, Trunc(PenWidth()), smooth);
            }
        }
    }
    m_clipPending = false;
}

namespace {
// Samples closer than this are one: strokes that continue one another share
// their end point up to the rounding of the curves.
constexpr float kSameSample = 1e-3f;

bool SameSample(float x1, float y1, float x2, float y2)
{
    return std::fabs(x1 - x2) + std::fabs(y1 - y2) < kSameSample;
}

// A click: two points at one place. The OpenGL line needs a length to show
// it, so its end moves by the pen width; any other stroke keeps its ends.
bool IsDot(const s_Spline& stroke)
{
    return stroke.points.size() == 2
           && SameSample(stroke.points[0].x, stroke.points[0].y, stroke.points[1].x, stroke.points[1].y);
}
} // namespace

// Packs the current quality's samples into one x, y array and notes where each unbroken line
// starts and how many points it has. Strokes that continue one another share a run, so no seam is
// drawn between them.
std::vector<float> C_TItemAnnotationSprite::VertexData(std::vector<S_TStripRun>* runs) const
{
    std::vector<float> out;
    std::vector<float> piece;
    auto close = [&out, &piece, runs] {
        const size_t n = piece.size();
        // Four floats are two points, the least that makes a line; a shorter piece is dropped.
        // Each end gets an extra point mirrored outwards, so every real segment has a neighbour on
        // both sides: (0,0), (10,0) becomes (-10,0), (0,0), (10,0), (20,0), a run of 4.
        if (n >= 4) {
            const int first = static_cast<int>(out.size() / 2);
            out.push_back(2 * piece[0] - piece[2]);
            out.push_back(2 * piece[1] - piece[3]);
            out.insert(out.end(), piece.begin(), piece.end());
            out.push_back(2 * piece[n - 2] - piece[n - 4]);
            out.push_back(2 * piece[n - 1] - piece[n - 3]);
            if (runs)
                runs->push_back({first, static_cast<int>(n / 2 + 2)});
        }
        piece.clear();
    };
    for (const auto& stroke : m_strokes) {
        const std::vector<double>& xs = m_fineQuality ? stroke->fineX : stroke->coarseX;
        const std::vector<double>& ys = m_fineQuality ? stroke->fineY : stroke->coarseY;
        if (xs.size() < 2)
            continue;
        const size_t last = xs.size() - 1;
        for (size_t i = 0; i <= last; ++i) {
            // Without the shift all samples of a dot would count as repeats and leave a single
            // point. With a pen width of 3, a dot at (5,5) keeps its first sample and an end at
            // (8,8).
            const double nudge = i == last && IsDot(*stroke) ? m_penWidth : 0.0;
            const auto x = static_cast<float>(xs[i] + nudge);
            const auto y = static_cast<float>(ys[i] + nudge);
            const bool repeated = !piece.empty() && SameSample(piece[piece.size() - 2], piece.back(), x, y);
            // Only the start of a stroke can break the line. If it lies on the last point kept,
            // the run goes on and the shared point is skipped below.
            if (i == 0 && !piece.empty() && !repeated)
                close();
            if (repeated)
                continue;
            piece.push_back(x);
            piece.push_back(y);
        }
    }
    close();
    return out;
}

void C_TItemAnnotationSprite::InitOpenGLBuffers()
{
    // The buffers are created once, at the first drawing with a current context. They start empty,
    // so the dirty mark is set to make the update below fill them.
    if (!m_glCreated && C_TItemSpriteOpenGL::ContextCurrent()) {
        m_glCreated = true;
        for (S_TGlStrip* strip : {&m_fine, &m_coarse}) {
            C_TItemSpriteOpenGL::CreateVertexArray(
                strip->vao, QStringLiteral("C_TItemAnnotationSprite:InitOpenGLBuffers()  Cannot create VAO"));
            C_TItemSpriteOpenGL::Binder bind(strip->vao.get());
            strip->buffer = C_TItemSpriteOpenGL::CreateBuffer(nullptr, 0);
            if (strip->buffer->isCreated())
                strip->buffer->release();
        }
        m_buffersDirty = true;
    }
    UpdateOpenGLBuffers();
}

void C_TItemAnnotationSprite::UpdateOpenGLBuffers()
{
    S_TGlStrip& strip = m_fineQuality ? m_fine : m_coarse;
    if (!m_buffersDirty || !strip.vao)
        return;
    // The runs index into the vertex data, so both are rebuilt together. Only the strip of the
    // current quality is filled, although the dirty mark is shared by both; updateSpline sets it
    // again whenever it selects a quality.
    strip.runs.clear();
    if (strip.vao->isCreated()) {
        const std::vector<float> data = VertexData(&strip.runs);
        C_TItemSpriteOpenGL::Binder bind(strip.vao.get());
        C_TItemSpriteOpenGL::Write(strip.buffer.get(), data.data(), static_cast<int>(data.size() * sizeof(float)));
    }
    m_buffersDirty = false;
}

void C_TItemAnnotationSprite::RenderinPixmap(C_TRendererPixmap* pixmap)
{
    if (!m_visible || !pixmap)
        return;
    QPainterPath path;
    for (const auto& stroke : m_strokes) {
        // The pixmap gets the fine samples whatever quality the screen uses, and strokes that have
        // none are left out.
        if (stroke->points.size() < 2 || stroke->fineX.size() < 2)
            continue;
        path.moveTo(stroke->fineX[0], stroke->fineY[0]);
        const size_t last = stroke->fineX.size() - 1;
        for (size_t i = 1; i < last; ++i)
            path.lineTo(stroke->fineX[i], stroke->fineY[i]);
        const double nudge = stroke->points.size() == 2 ? kDotNudge : 0.0;
        path.lineTo(stroke->fineX[last] + nudge, stroke->fineY[last] + nudge);
    }
    pixmap->drawPath(m_finalTransform, m_color, path, Trunc(PenWidth()));
}

void C_TItemAnnotationSprite::RenderinPixmapWithChildren(C_TRendererPixmap* pixmap)
{
    RenderinPixmap(pixmap);
    DrawChildrenInPixap(pixmap);
}

bool C_TItemAnnotationSprite::HitTest(int x, int y, int tolerance)
{
    const double t = tolerance;
    // A coarse test against the union of all boxes: a point between two distant strokes also
    // counts as a hit. HitTestNoClip tests the lines themselves.
    return x >= m_unionBox[0] - t && x <= m_unionBox[1] + t && y >= m_unionBox[2] - t && y <= m_unionBox[3] + t;
}

// Uses two coordinate systems: x, y and tolerance are compared with the boxes, which are mapped by
// the final transform, while px, py and r are compared with the samples, which are not. The box
// test skips distant strokes before their segments are walked.
bool C_TItemAnnotationSprite::HitTestNoClip(int x, int y, int tolerance, float px, float py, float r) const
{
    const double t = tolerance;
    for (const auto& stroke : m_strokes) {
        const float* b = stroke->box;
        if (x < b[0] - t || x > b[1] + t || y < b[2] - t || y > b[3] + t)
            continue;
        // Coarse samples are preferred when present, as they have a quarter of the segments to
        // test. With neither list filled the loop does not run and the stroke cannot be hit.
        const bool coarse = !stroke->coarseX.empty();
        const std::vector<double>& xs = coarse ? stroke->coarseX : stroke->fineX;
        const std::vector<double>& ys = coarse ? stroke->coarseY : stroke->fineY;
        for (size_t i = 0; i + 1 < xs.size(); ++i)
            if (IntersectLineCircle(static_cast<float>(xs[i]), static_cast<float>(ys[i]), static_cast<float>(xs[i + 1]),
                                    static_cast<float>(ys[i + 1]), px, py, r))
                return true;
    }
    return false;
}
