#include "renderer/C_TItemTextSprite.h"

#include "renderer/C_TItemSpriteManager.h"
#include "renderer/C_TRenderer2DQt.h"
#include "renderer/C_TRenderer2DQtSoft.h"
#include "renderer/C_TRendererPixmap.h"

#include <algorithm>
#include <cmath>

C_TItemTextSprite::C_TItemTextSprite()
    : m_alignment(Qt::AlignCenter)
{
    m_kind = KIND_TEXT;
    m_width = 256;
    m_height = 30;
}

C_TItemTextSprite::~C_TItemTextSprite() = default;

void C_TItemTextSprite::setFont(QFont* font)
{
    m_font = font;
    setAppearanceDirty();
    m_layoutDirty = true;
    if (font) {
        m_fastFont = std::make_unique<QFont>(*font);
        m_fastFont->setStyleStrategy(
            static_cast<QFont::StyleStrategy>(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    } else {
        m_fastFont.reset();
    }
}

void C_TItemTextSprite::setFontSize(int size)
{
    if (!m_font || m_font->pointSizeF() <= 0)
        return;
    m_fontScale = Trunc(size / m_font->pointSizeF());
    m_layoutDirty = true;
}

void C_TItemTextSprite::setText(const QString& text)
{
    m_text = text;
    m_layoutDirty = true;
    setAppearanceDirty();
}

void C_TItemTextSprite::setAlign(int alignment)
{
    m_alignment = alignment;
    m_layoutDirty = true;
    setAppearanceDirty();
}

void C_TItemTextSprite::setWordWrap(bool on)
{
    m_wrapFlags = on ? Qt::TextWordWrap : 0;
    m_layoutDirty = true;
    setAppearanceDirty();
}

void C_TItemTextSprite::setUnderline(bool on)
{
    m_underline = on;
    m_layoutDirty = true;
    setAppearanceDirty();
}

void C_TItemTextSprite::setItalic(bool on)
{
    m_italic = on;
    m_layoutDirty = true;
    setAppearanceDirty();
}

void C_TItemTextSprite::setBold(bool on)
{
    m_bold = on;
    m_layoutDirty = true;
    setAppearanceDirty();
}

void C_TItemTextSprite::RebuildText()
{
    if (m_font)
        m_layoutDirty = false;
}

void C_TItemTextSprite::setHighLight(bool on)
{
    if (on == m_highlight)
        return;
    m_highlight = on;
    setAppearanceDirty();
}

QRectF C_TItemTextSprite::TextBox() const
{
    return QRectF(0, 0, Trunc(m_width), Trunc(m_height));
}

void C_TItemTextSprite::RebuildTransform()
{
    double k = 1.0;
    if (m_noScale && m_manager)
        k = static_cast<float>(1.0 / m_manager->getScale());
    QTransform local;
    local.translate(k * m_posX, k * m_posY);
    local.rotate(m_angle);
    local.translate(-k * m_pivotX - k * m_width / 2, -k * m_pivotY - k * m_height / 2);
    if (m_linkedTo)
        local *= m_linkedTo->getLocalTransform();
    m_localTransform = local;
}

void C_TItemTextSprite::TransformVertices()
{
    BuildFinalTransform();
    const QPointF corners[4] = {{0, 0}, {m_width, 0}, {m_width, m_height}, {0, m_height}};
    const int count = std::min(4, m_vertices.size());
    for (int i = 0; i < count; ++i)
        m_vertices[i] = m_finalTransform.map(corners[i]);
}

void C_TItemTextSprite::Render()
{
    m_transformDirty = false;
    m_appearanceDirty = false;
    const bool drawn = RendererWillBeDraw(m_screenRect) || RendererWillBeDraw(m_prevScreenRect);
    m_prevScreenRect = m_screenRect;
    if (!drawn) {
        m_clipPending = false;
        return;
    }
    if (!m_visible)
        return;
    if (m_layoutDirty && m_font)
        m_layoutDirty = false;
    if (m_manager && isClippedByManager(4)) {
        m_clipPending = false;
        return;
    }
    if (m_font && !m_text.isEmpty()) {
        QFont* font = m_moving && !m_keepFont && m_fastFont ? m_fastFont.get() : m_font;
        const QColor color = isHighLight() ? m_highlightColor : m_color;
        QRectF box = TextBox();
        const int flags = m_alignment | m_wrapFlags;
        if (OpenGLInUse()) {
            if (C_TRenderer2DQt* renderer = C_TRenderer2DQt::getInstance()) {
                if (HasStyle())
                    renderer->drawText(m_finalTransform, color, font, box, m_text, flags, m_shadow, m_prevScreenRect,
                                       m_underline, m_italic, m_bold);
                else
                    renderer->drawText(m_finalTransform, color, font, box, m_text, flags, m_shadow, m_prevScreenRect);
            }
        } else if (C_TRenderer2DQtSoft* renderer = C_TRenderer2DQtSoft::getInstance()) {
            if (HasStyle())
                renderer->drawText(m_finalTransform, color, font, box, m_text, flags, m_shadow, m_prevScreenRect,
                                   m_underline, m_italic, m_bold);
            else
                renderer->drawText(m_finalTransform, color, font, box, m_text, flags, m_shadow, m_prevScreenRect);
        }
    }
    m_clipPending = false;
}

void C_TItemTextSprite::DrawInPixmap(C_TRendererPixmap* pixmap)
{
    m_layoutDirty = false;
    if (m_text.isEmpty() || !pixmap)
        return;
    QRectF box = TextBox();
    const int flags = m_alignment | m_wrapFlags;
    if (HasStyle())
        pixmap->drawText(m_finalTransform, m_color, m_font, box, m_text, flags, m_shadow, m_underline, m_italic,
                         m_bold);
    else
        pixmap->drawText(m_finalTransform, m_color, m_font, box, m_text, flags, m_shadow);
}

void C_TItemTextSprite::RenderinPixmap(C_TRendererPixmap* pixmap)
{
    if (!m_visible || !m_font)
        return;
    DrawInPixmap(pixmap);
}

void C_TItemTextSprite::RenderinPixmapWithChildren(C_TRendererPixmap* pixmap)
{
    if (!m_visible)
        return;
    if (m_font)
        DrawInPixmap(pixmap);
    DrawChildrenInPixap(pixmap);
}
