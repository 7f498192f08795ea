#include "renderer/C_TItemLinkLineSprite.h"

#include "renderer/C_TItemSpriteOpenGL.h"
#include "renderer/C_TRenderer2DQt.h"
#include "renderer/C_TRenderer2DQtSoft.h"
#include "renderer/C_TRendererPixmap.h"

#include <QLineF>
#include <QOpenGLVertexArrayObject>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
bool FinitePoint(const QPointF& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

bool FiniteOutline(const QPolygonF& outline)
{
    return std::all_of(outline.begin(), outline.end(), [](const QPointF& p) { return FinitePoint(p); });
}

// Qt's point equality is fuzzy: a box that moved by rounding noise only is
// the same box.
bool SameBox(const QPointF& centre, const QPolygonF& outline, const QPointF& storedCentre,
             const QPolygonF& storedOutline)
{
    return centre == storedCentre && outline == storedOutline;
}

// The first edge of the closed five-point outline that the segment crosses.
bool CrossOutline(const QLineF& segment, const QPolygonF& outline, QPointF& at)
{
    for (int i = 0; i < 4; ++i)
        if (segment.intersects(QLineF(outline[i], outline[i + 1]), &at) == QLineF::BoundedIntersection)
            return true;
    return false;
}
} // namespace

C_TItemLinkLineSprite::C_TItemLinkLineSprite()
{
    Init(4);
    m_kind = KIND_LINK_LINE;
    setSize(100, 100);
    setPosition(0, 0);
}

C_TItemLinkLineSprite::~C_TItemLinkLineSprite() = default;

void C_TItemLinkLineSprite::SetWeight(float weight)
{
    if (std::isfinite(weight))
        m_weight = weight;
}

void C_TItemLinkLineSprite::setScale(double scale)
{
    if (!std::isfinite(scale) || scale == m_scale)
        return;
    m_scale = scale;
    setAppearanceDirty();
}

void C_TItemLinkLineSprite::setAnchor(C_TItemSprite* anchor)
{
    m_anchor = anchor;
    setTransformDirty();
    setAppearanceDirty();
}

void C_TItemLinkLineSprite::SetLinkedToBoxInfo(QPointF centre, QPolygonF outline)
{
    if (!FinitePoint(centre) || !FiniteOutline(outline))
        return;
    if (SameBox(centre, outline, m_linkedCentre, m_linkedOutline))
        return;
    m_linkedCentre = centre;
    m_linkedOutline = outline;
    setTransformDirty();
    m_boxesChanged = true;
}

void C_TItemLinkLineSprite::SetAnchorToBoxInfo(QPointF centre, QPolygonF outline)
{
    if (!FinitePoint(centre) || !FiniteOutline(outline))
        return;
    if (SameBox(centre, outline, m_anchorCentre, m_anchorOutline))
        return;
    m_anchorCentre = centre;
    m_anchorOutline = outline;
    setTransformDirty();
    m_boxesChanged = true;
}

bool C_TItemLinkLineSprite::Update()
{
    if (!m_linkedTo || !m_anchor)
        setVisible(false);
    if (m_anchor && !m_anchor->isVisible())
        setVisible(false);
    if (m_anchor && m_anchor->isTransformDirty())
        forceTransformDirty();
    return C_TItemSprite::Update();
}

bool C_TItemLinkLineSprite::UpdateForPixmap()
{
    if (!m_linkedTo || !m_anchor)
        setVisible(false);
    if (m_anchor && !m_anchor->isVisible())
        setVisible(false);
    return C_TItemSprite::UpdateForPixmap();
}

void C_TItemLinkLineSprite::RebuildTransform()
{
    m_localTransform = QTransform().rotate(m_angle);
    if (!m_boxesChanged || !m_linkedTo || !m_anchor || m_linkedOutline.size() != 5 || m_anchorOutline.size() != 5)
        return;
    m_endsValid = false;
    m_boxesChanged = false;
    m_buffersDirty = true;
    const QPointF p1 = m_linkedCentre;
    const QPointF p2 = m_anchorCentre;
    const double length = std::hypot(p2.x() - p1.x(), p2.y() - p1.y());
    // Coincident centres give no direction: no line.
    if (!(length > 0))
        return;
    const QLineF segment(p1, p2);
    QPointF start;
    QPointF end;
    if (!CrossOutline(segment, m_linkedOutline, start) || !CrossOutline(segment, m_anchorOutline, end))
        return;
    if (!m_linkedOutline.intersected(m_anchorOutline).isEmpty())
        return;
    m_endsValid = true;
    m_startX = static_cast<float>(start.x());
    m_startY = static_cast<float>(start.y());
    m_endX = static_cast<float>(end.x());
    m_endY = static_cast<float>(end.y());
    float minX = std::min(m_startX, m_endX);
    float maxX = std::max(m_startX, m_endX);
    float minY = std::min(m_startY, m_endY);
    float maxY = std::max(m_startY, m_endY);
    auto widen = [&](const QPointF& p) {
        minX = std::min(minX, static_cast<float>(p.x()));
        maxX = std::max(maxX, static_cast<float>(p.x()));
        minY = std::min(minY, static_cast<float>(p.y()));
        maxY = std::max(maxY, static_cast<float>(p.y()));
    };
    const double a = m_arrowLength;
    auto wings = [a](QPointF tip, double dx, double dy, std::array<QPointF, 2>& out) {
        out[0] = tip + QPointF(a * (0.866 * dx - 0.5 * dy), a * (0.5 * dx + 0.866 * dy));
        out[1] = tip + QPointF(a * (0.866 * dx + 0.5 * dy), a * (0.866 * dy - 0.5 * dx));
    };
    const double dx = (p2.x() - p1.x()) / length;
    const double dy = (p2.y() - p1.y()) / length;
    if (m_startArrow) {
        wings(QPointF(m_startX, m_startY), dx, dy, m_startWings);
        widen(m_startWings[0]);
        widen(m_startWings[1]);
    }
    if (m_endArrow) {
        wings(QPointF(m_endX, m_endY), -dx, -dy, m_endWings);
        widen(m_endWings[0]);
        widen(m_endWings[1]);
    }
    m_boundingRect = QRectF(minX, minY, maxX - minX, maxY - minY);
}

void C_TItemLinkLineSprite::RebuildClipRect()
{
    const QPointF p = m_finalTransform.map(m_boundingRect.topLeft());
    const QPointF q = m_finalTransform.map(m_boundingRect.bottomRight());
    const double m = m_weight * m_scale;
    const auto left = static_cast<float>(std::min(p.x(), q.x()) - m - 1);
    const auto right = static_cast<float>(std::max(p.x(), q.x()) + m + 1);
    const auto top = static_cast<float>(std::min(p.y(), q.y()) - m - 1);
    const auto bottom = static_cast<float>(std::max(p.y(), q.y()) + m + 1);
    m_screenRect = QRect(Trunc(left), Trunc(top), Trunc(static_cast<double>(right) - left),
                         Trunc(static_cast<double>(bottom) - top));
    m_hitRect = m_screenRect;
}

bool C_TItemLinkLineSprite::HitTest(int x, int y, int tolerance)
{
    if (!m_endsValid)
        return false;
    const long long t = tolerance;
    return m_hitRect.left() - t <= x && x <= m_hitRect.right() + t + 1 && m_hitRect.top() - t <= y
           && y <= m_hitRect.bottom() + t + 1;
}

bool C_TItemLinkLineSprite::HitTestNoClip(int x, int y, int tolerance)
{
    if (!m_endsValid)
        return false;
    const QPointF s = m_finalTransform.map(QPointF(m_startX, m_startY));
    const QPointF e = m_finalTransform.map(QPointF(m_endX, m_endY));
    return IntersectLineCircle(static_cast<float>(s.x()), static_cast<float>(s.y()), static_cast<float>(e.x()),
                               static_cast<float>(e.y()), static_cast<float>(x), static_cast<float>(y),
                               static_cast<float>(tolerance));
}

std::array<float, 8> C_TItemLinkLineSprite::LineData() const
{
    return {2 * m_startX - m_endX, 2 * m_startY - m_endY, m_startX, m_startY, m_endX, m_endY,
            2 * m_endX - m_startX, 2 * m_endY - m_startY};
}

namespace {
std::array<float, 10> ArrowData(const std::array<QPointF, 2>& wings, float tipX, float tipY)
{
    const auto w1x = static_cast<float>(wings[0].x());
    const auto w1y = static_cast<float>(wings[0].y());
    const auto w2x = static_cast<float>(wings[1].x());
    const auto w2y = static_cast<float>(wings[1].y());
    return {2 * w1x - tipX, 2 * w1y - tipY, w1x, w1y, tipX, tipY, w2x, w2y, 2 * w2x - tipX, 2 * w2y - tipY};
}
} // namespace

std::array<float, 10> C_TItemLinkLineSprite::StartArrowData() const
{
    return ArrowData(m_startWings, m_startX, m_startY);
}

std::array<float, 10> C_TItemLinkLineSprite::EndArrowData() const
{
    return ArrowData(m_endWings, m_endX, m_endY);
}

void C_TItemLinkLineSprite::CreateLine(S_TGlLine& line, const float* data, int bytes)
{
    C_TItemSpriteOpenGL::CreateVertexArray(
        line.vao, QStringLiteral("C_TItemLinkLineSprite:InitOpenGLBuffers()  Cannot create VAO"));
    C_TItemSpriteOpenGL::Binder bind(line.vao.get());
    line.buffer = C_TItemSpriteOpenGL::CreateBuffer(data, bytes);
    if (line.buffer->isCreated())
        line.buffer->release();
}

void C_TItemLinkLineSprite::InitOpenGLBuffers()
{
    UpdateOpenGLBuffers();
    if (!C_TItemSpriteOpenGL::ContextCurrent())
        return;
    if (!m_line.vao) {
        const std::array<float, 8> data = LineData();
        CreateLine(m_line, data.data(), static_cast<int>(sizeof(data)));
    }
    if (m_startArrow && !m_startArrowLine.vao) {
        const std::array<float, 10> data = StartArrowData();
        CreateLine(m_startArrowLine, data.data(), static_cast<int>(sizeof(data)));
    }
    if (m_endArrow && !m_endArrowLine.vao) {
        const std::array<float, 10> data = EndArrowData();
        CreateLine(m_endArrowLine, data.data(), static_cast<int>(sizeof(data)));
    }
}

void C_TItemLinkLineSprite::UpdateOpenGLBuffers()
{
    if (!m_buffersDirty)
        return;
    if (m_line.vao) {
        const std::array<float, 8> data = LineData();
        C_TItemSpriteOpenGL::Write(m_line.buffer.get(), data.data(), static_cast<int>(sizeof(data)));
    }
    if (m_startArrow && m_startArrowLine.vao) {
        const std::array<float, 10> data = StartArrowData();
        C_TItemSpriteOpenGL::Write(m_startArrowLine.buffer.get(), data.data(), static_cast<int>(sizeof(data)));
    }
    if (m_endArrow && m_endArrowLine.vao) {
        const std::array<float, 10> data = EndArrowData();
        C_TItemSpriteOpenGL::Write(m_endArrowLine.buffer.get(), data.data(), static_cast<int>(sizeof(data)));
    }
    m_buffersDirty = false;
}

std::vector<QPainterPath> C_TItemLinkLineSprite::Paths() const
{
    std::vector<QPainterPath> paths;
    QPainterPath line(QPointF(m_startX, m_startY));
    line.lineTo(m_endX, m_endY);
    paths.push_back(line);
    auto arrow = [&paths](const std::array<QPointF, 2>& wings, QPointF tip) {
        QPainterPath path(wings[0]);
        path.lineTo(tip);
        path.lineTo(wings[1]);
        paths.push_back(path);
    };
    if (m_startArrow)
        arrow(m_startWings, QPointF(m_startX, m_startY));
    if (m_endArrow)
        arrow(m_endWings, QPointF(m_endX, m_endY));
    return paths;
}

void C_TItemLinkLineSprite::Render()
{
    m_transformDirty = false;
    m_appearanceDirty = false;
    const bool drawable = m_endsValid && (RendererWillBeDraw(m_screenRect) || RendererWillBeDraw(m_prevScreenRect));
    if (m_screenRect.width() > 0) {
        m_prevScreenRect = m_screenRect;
        m_screenRect = QRect();
    }
    if (drawable) {
        if (!m_visible)
            return;
        const double width = m_weight * m_scale;
        if (OpenGLInUse()) {
            if (C_TRenderer2DQt* renderer = C_TRenderer2DQt::getInstance()) {
                InitOpenGLBuffers();
                const auto w = static_cast<float>(width);
                renderer->drawPath(m_finalTransform, m_color, m_line.vao.get(), m_line.buffer.get(), w, false);
                if (m_startArrow)
                    renderer->drawPath(m_finalTransform, m_color, m_startArrowLine.vao.get(),
                                       m_startArrowLine.buffer.get(), w, false);
                if (m_endArrow)
                    renderer->drawPath(m_finalTransform, m_color, m_endArrowLine.vao.get(), m_endArrowLine.buffer.get(),
                                       w, false);
            }
        } else if (C_TRenderer2DQtSoft* renderer = C_TRenderer2DQtSoft::getInstance()) {
            for (QPainterPath& path : Paths())
                renderer->drawPath(m_finalTransform, m_color, path, Trunc(width), false);
        }
    }
    m_clipPending = false;
}

void C_TItemLinkLineSprite::RenderinPixmap(C_TRendererPixmap* pixmap)
{
    if (!m_visible || !m_endsValid || !pixmap)
        return;
    const int width = Trunc(m_weight * m_scale);
    for (QPainterPath& path : Paths())
        pixmap->drawPath(m_finalTransform, m_color, path, width);
}

void C_TItemLinkLineSprite::RenderinPixmapWithChildren(C_TRendererPixmap* pixmap)
{
    RenderinPixmap(pixmap);
    DrawChildrenInPixap(pixmap);
}
