/*
 * Draws a straight line between two points, on screen through OpenGL or the software renderer, or
 * into a pixmap. The setters store values and raise dirty flags; RebuildClipRect turns the scaled,
 * transformed ends into the screen rectangle, which Render checks and then keeps as the previous
 * one. Render also makes or refreshes the OpenGL buffer, while the other drawings build a new
 * QPainterPath each time.
 */
#include "renderer/C_TItemStabilineSprite.h"

#include "renderer/C_TItemSpriteOpenGL.h"
#include "renderer/C_TRenderer2DQt.h"
#include "renderer/C_TRenderer2DQtSoft.h"
#include "renderer/C_TRendererPixmap.h"

#include <QOpenGLVertexArrayObject>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

C_TItemStabilineSprite::C_TItemStabilineSprite()
{
    Init(4);
    m_kind = KIND_STABILINE;
    setSize(100, 100);
    setPosition(0, 0);
}

C_TItemStabilineSprite::~C_TItemStabilineSprite() = default;

void C_TItemStabilineSprite::SetStartXY(float x, float y)
{
    if (!std::isfinite(x) || !std::isfinite(y) || (x == m_startX && y == m_startY))
        return;
    m_startX = x;
    m_startY = y;
    setTransformDirty();
    m_buffersDirty = true;
}

void C_TItemStabilineSprite::SetEndXY(float x, float y)
{
    if (!std::isfinite(x) || !std::isfinite(y) || (x == m_endX && y == m_endY))
        return;
    m_endX = x;
    m_endY = y;
    setTransformDirty();
    m_buffersDirty = true;
}

void C_TItemStabilineSprite::SetWeight(float weight)
{
    if (!std::isfinite(weight) || weight == m_weight)
        return;
    // The buffer holds points only and the width is passed at each draw, so m_buffersDirty stays
    // as it is.
    m_weight = weight;
    setAppearanceDirty();
}

void C_TItemStabilineSprite::setScale(double sx, double sy)
{
    if (sx != 0 && std::isfinite(sx))
        m_scaleX = sx;
    if (sy != 0 && std::isfinite(sy))
        m_scaleY = sy;
    // Equal scales give that same scale; unequal ones lean to the smaller: 2 and 4 give 1 + 1.5 =
    // 2.5. This replaces a value set through setScaletWeight.
    m_weightScale = std::min(m_scaleX, m_scaleY) * 0.5 + (m_scaleX + m_scaleY) * 0.25;
    setTransformDirty();
    // The OpenGL strip holds the scaled points, like every other drawing.
    m_buffersDirty = true;
}

void C_TItemStabilineSprite::setScaletWeight(double weightScale)
{
    if (!std::isfinite(weightScale) || weightScale == m_weightScale)
        return;
    m_weightScale = weightScale;
    setTransformDirty();
}

std::array<float, 8> C_TItemStabilineSprite::LineData() const
{
    const QPointF s = ScaledStart();
    const QPointF e = ScaledEnd();
    const auto sx = static_cast<float>(s.x());
    const auto sy = static_cast<float>(s.y());
    const auto ex = static_cast<float>(e.x());
    const auto ey = static_cast<float>(e.y());
    // The line's two ends sit between two outer points that extend it by its own length: (0, 0) to
    // (10, 0) gives (-10, 0), (0, 0), (10, 0), (20, 0).
    return {2 * sx - ex, 2 * sy - ey, sx, sy, ex, ey, 2 * ex - sx, 2 * ey - sy};
}

QPainterPath C_TItemStabilineSprite::Path() const
{
    QPainterPath path(ScaledStart());
    path.lineTo(ScaledEnd());
    return path;
}

void C_TItemStabilineSprite::InitOpenGLBuffers()
{
    // Refreshes buffers that already exist; the rest makes them once. Without a current context
    // m_vao stays null, so a later call tries again.
    UpdateOpenGLBuffers();
    if (m_vao || !C_TItemSpriteOpenGL::ContextCurrent())
        return;
    C_TItemSpriteOpenGL::CreateVertexArray(
        m_vao, QStringLiteral("C_TItemStabilineSprite:InitOpenGLBuffers()  Cannot create VAO"));
    C_TItemSpriteOpenGL::Binder bind(m_vao.get());
    const std::array<float, 8> data = LineData();
    m_buffer = C_TItemSpriteOpenGL::CreateBuffer(data.data(), static_cast<int>(sizeof(data)));
    if (m_buffer->isCreated())
        m_buffer->release();
    m_buffersDirty = false;
}

void C_TItemStabilineSprite::UpdateOpenGLBuffers()
{
    if (m_vao && m_buffer && m_buffersDirty) {
        const std::array<float, 8> data = LineData();
        C_TItemSpriteOpenGL::Binder bind(m_vao.get());
        C_TItemSpriteOpenGL::Write(m_buffer.get(), data.data(), static_cast<int>(sizeof(data)));
    }
    m_buffersDirty = m_buffersDirty && !m_vao;
}

void C_TItemStabilineSprite::Render()
{
    m_transformDirty = false;
    m_appearanceDirty = false;
    // Taken before the rectangles change below, where m_screenRect is emptied and its value lives
    // on in m_prevScreenRect.
    const bool drawn = RendererWillBeDraw(m_screenRect) || RendererWillBeDraw(m_prevScreenRect);
    if (m_screenRect.width() > 0) {
        m_prevScreenRect = m_screenRect;
        m_screenRect = QRect();
    }
    if (drawn && m_visible) {
        if (OpenGLInUse()) {
            if (C_TRenderer2DQt* renderer = C_TRenderer2DQt::getInstance()) {
                InitOpenGLBuffers();
                renderer->drawPath(m_finalTransform, m_color, m_vao.get(), m_buffer.get(),
                                   static_cast<float>(DrawnWidth()), false);
            }
        } else if (C_TRenderer2DQtSoft* renderer = C_TRenderer2DQtSoft::getInstance()) {
            QPainterPath path = Path();
            renderer->drawPath(m_finalTransform, m_color, path, Trunc(DrawnWidth()), false);
        }
    }
    m_clipPending = false;
}

void C_TItemStabilineSprite::RenderinPixmap(C_TRendererPixmap* pixmap)
{
    if (!m_visible || !pixmap)
        return;
    QPainterPath path = Path();
    pixmap->drawPath(m_finalTransform, m_color, path, Trunc(DrawnWidth()));
}

void C_TItemStabilineSprite::RenderinPixmapWithChildren(C_TRendererPixmap* pixmap)
{
    RenderinPixmap(pixmap);
    DrawChildrenInPixap(pixmap);
}

void C_TItemStabilineSprite::RebuildClipRect()
{
    const QPointF a = m_finalTransform.map(ScaledStart());
    const QPointF b = m_finalTransform.map(ScaledEnd());
    const double w = DrawnWidth();
    // The padding keeps a vertical line from getting a zero width, which Render would not carry
    // over. Ends (10, 20) and (50, 20) with a drawn width of 2 give left 7, top 17, width 46,
    // height 6.
    const auto left = static_cast<float>(std::min(a.x(), b.x()) - w - 1);
    const auto right = static_cast<float>(std::max(a.x(), b.x()) + w + 1);
    const auto top = static_cast<float>(std::min(a.y(), b.y()) - w - 1);
    const auto bottom = static_cast<float>(std::max(a.y(), b.y()) + w + 1);
    m_screenRect = QRect(Trunc(left), Trunc(top), Trunc(static_cast<double>(right) - left),
                         Trunc(static_cast<double>(bottom) - top));
    // Hit testing needs its own copy because Render empties m_screenRect.
    m_hitRect = m_screenRect;
}

bool C_TItemStabilineSprite::HitTest(int x, int y, int tolerance)
{
    const long long t = tolerance;
    // QRect::right() is left + width - 1, so the + 1 restores the far edge: left 7, width 46 and
    // tolerance 3 accept x from 4 to 56. The long long keeps the sums from overflowing int.
    return m_hitRect.left() - t <= x && x <= m_hitRect.right() + t + 1 && m_hitRect.top() - t <= y
           && y <= m_hitRect.bottom() + t + 1;
}

bool C_TItemStabilineSprite::HitTestNoClip(int x, int y, int tolerance)
{
    // Maps the ends anew instead of reading m_hitRect, so the answer does not depend on when
    // RebuildClipRect last ran.
    const QPointF a = m_finalTransform.map(ScaledStart());
    const QPointF b = m_finalTransform.map(ScaledEnd());
    return IntersectLineCircle(static_cast<float>(a.x()), static_cast<float>(a.y()), static_cast<float>(b.x()),
                               static_cast<float>(b.y()), static_cast<float>(x), static_cast<float>(y),
                               static_cast<float>(tolerance));
}
