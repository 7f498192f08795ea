#include "renderer/C_TItemBitmapStreamSprite.h"

#include "renderer/C_TRenderer2DQt.h"
#include "renderer/C_TRenderer2DQtSoft.h"
#include "renderer/C_TRendererPixmap.h"
#include "resources/C_TTexture.h"

#include <algorithm>

void C_TItemBitmapStreamSprite::AddUpdatedRects(const std::vector<QRect>& rects)
{
    m_updatedRects.insert(m_updatedRects.end(), rects.begin(), rects.end());
}

QRectF C_TItemBitmapStreamSprite::FittedTarget() const
{
    return QRectF(-m_fittedWidth / 2, -m_fittedHeight / 2, m_fittedWidth, m_fittedHeight);
}

std::array<float, 8> C_TItemBitmapStreamSprite::PositionData() const
{
    const auto l = static_cast<float>(-m_fittedWidth / 2);
    const auto t = static_cast<float>(-m_fittedHeight / 2);
    const auto r = static_cast<float>(m_fittedWidth / 2);
    const auto b = static_cast<float>(m_fittedHeight / 2);
    return {l, t, l, b, r, t, r, b};
}

std::array<float, 8> C_TItemBitmapStreamSprite::TexCoordData() const
{
    const QRectF& t = m_slots[getShownSlot()].texRect;
    const auto u = static_cast<float>(t.x());
    const auto v = static_cast<float>(t.y());
    const auto u2 = static_cast<float>(t.x() + t.width());
    const auto v2 = static_cast<float>(t.y() + t.height());
    return {u, v, u, v2, u2, v, u2, v2};
}

void C_TItemBitmapStreamSprite::UpdateClipping()
{
    if (!m_updatedRects.empty()) {
        m_clipPending = true;
        const QTransform& f = m_finalTransform;
        auto map = [&f](double x, double y) {
            return QPointF(f.m11() * x + f.m21() * y + f.dx(), f.m12() * x + f.m22() * y + f.dy());
        };
        const double hw = m_width / 2;
        const double hh = m_height / 2;
        for (const QRect& r : m_updatedRects) {
            const QPointF corners[4] = {map(r.left() - hw, r.top() - hh), map(r.right() - hw, r.top() - hh),
                                        map(r.left() - hw, r.bottom() - hh), map(r.right() - hw, r.bottom() - hh)};
            double minX = corners[0].x();
            double maxX = minX;
            double minY = corners[0].y();
            double maxY = minY;
            for (const QPointF& c : corners) {
                minX = std::min(minX, c.x());
                maxX = std::max(maxX, c.x());
                minY = std::min(minY, c.y());
                maxY = std::max(maxY, c.y());
            }
            RendererAddItemClipping(
                QRect(QPoint(Trunc(minX - 1), Trunc(minY - 1)), QPoint(Trunc(maxX + 1), Trunc(maxY + 1))));
        }
    }
    const C_TTexture* image = getImage();
    // The newest picture is not on the card yet: one more frame brings it.
    if (image && image->PboStepsBehind() > 0)
        m_clipPending = true;
    // A picture of no height (or width) has no aspect ratio: nothing is fitted.
    if (!image || image->width() <= 0 || image->height() <= 0) {
        C_TItemSprite::UpdateClipping();
        return;
    }
    const double ratio = static_cast<double>(image->width()) / image->height();
    const double fittedWidth = std::min(m_width, m_height * ratio);
    const double fittedHeight = std::min(m_height, m_width / ratio);
    if (fittedWidth != m_fittedWidth || fittedHeight != m_fittedHeight)
        setGeometryDirty();
    m_fittedWidth = fittedWidth;
    m_fittedHeight = fittedHeight;
    C_TItemSprite::UpdateClipping();
}

void C_TItemBitmapStreamSprite::Render()
{
    const e_TRenderStep step = PrepareRender(false);
    if (step == e_TRenderStep::Hidden)
        return;
    C_TTexture* texture = getImage();
    if (step == e_TRenderStep::Draw && m_fittedWidth > 0 && m_fittedHeight > 0) {
        if (OpenGLInUse()) {
            if (C_TRenderer2DQt* renderer = C_TRenderer2DQt::getInstance()) {
                InitOpenGLBuffers();
                renderer->SetSmoothPixmap(false);
                renderer->drawPixmap(m_finalTransform, m_color, texture, m_vao.get());
            }
        } else if (C_TRenderer2DQtSoft* renderer = C_TRenderer2DQtSoft::getInstance()) {
            renderer->SetSmoothPixmap(false);
            QRectF target = FittedTarget();
            QRectF source = m_slots[getShownSlot()].source;
            renderer->drawPixmap(m_finalTransform, m_color, target, source, texture);
        }
    }
    m_updatedRects.clear();
    m_clipPending = false;
}

void C_TItemBitmapStreamSprite::RenderinPixmap(C_TRendererPixmap* pixmap)
{
    C_TTexture* texture = getImage();
    if (!m_visible || !texture || !pixmap || m_fittedWidth <= 0 || m_fittedHeight <= 0)
        return;
    QRectF target = FittedTarget();
    QRectF source = m_slots[getShownSlot()].source;
    pixmap->drawPixmap(m_finalTransform, m_color, target, source, texture);
}

void C_TItemBitmapStreamSprite::RenderinPixmapWithChildren(C_TRendererPixmap* pixmap)
{
    if (!m_visible)
        return;
    RenderinPixmap(pixmap);
    DrawChildrenInPixap(pixmap);
}
