#include "renderer/C_TItemBitmapSprite9.h"

#include "renderer/C_TItemSpriteOpenGL.h"
#include "renderer/C_TRenderer2DQt.h"
#include "renderer/C_TRenderer2DQtSoft.h"
#include "renderer/C_TRendererPixmap.h"
#include "resources/C_TTexture.h"

#include <QOpenGLVertexArrayObject>

#include <cmath>

C_TItemBitmapSprite9::C_TItemBitmapSprite9() = default;

C_TItemBitmapSprite9::~C_TItemBitmapSprite9()
{
    m_indexBuffer.reset();
}

void C_TItemBitmapSprite9::setCentre(const QRectF& centre)
{
    if (!std::isfinite(centre.x()) || !std::isfinite(centre.y()) || !std::isfinite(centre.width())
        || !std::isfinite(centre.height()))
        return;
    m_centre = centre;
    setGeometryDirty();
    m_texCoordDirty = true;
    setAppearanceDirty();
}

void C_TItemBitmapSprite9::setSourceSize(int width, int height)
{
    m_sourceWidth = width;
    m_sourceHeight = height;
    setGeometryDirty();
    m_texCoordDirty = true;
}

namespace {
bool CentreFits(const QRectF& centre, const QRectF& source)
{
    return centre.width() <= source.width() && centre.height() <= source.height();
}
} // namespace

QRectF C_TItemBitmapSprite9::EffectiveCentre() const
{
    const QRectF& source = m_slots[getShownSlot()].source;
    if (!CentreFits(m_centre, source))
        return QRectF(0, 0, source.width(), source.height());
    return m_centre;
}

std::array<float, 4> C_TItemBitmapSprite9::Borders() const
{
    const QRectF& source = m_slots[getShownSlot()].source;
    const QRectF centre = EffectiveCentre();
    int sourceWidth = m_sourceWidth;
    int sourceHeight = m_sourceHeight;
    if (!CentreFits(m_centre, source)) {
        sourceWidth = Trunc(source.width());
        sourceHeight = Trunc(source.height());
    }
    return {static_cast<float>(centre.x()), static_cast<float>(centre.y()),
            static_cast<float>(sourceWidth - centre.x() - centre.width()),
            static_cast<float>(sourceHeight - centre.y() - centre.height())};
}

std::array<float, 32> C_TItemBitmapSprite9::GridPositions() const
{
    const std::array<float, 4> b = Borders();
    const double w = m_width;
    const double h = m_height;
    const double xs[4] = {-w / 2, -w / 2 + b[0], w / 2 - b[2], w / 2};
    const double ys[4] = {-h / 2, -h / 2 + b[1], h / 2 - b[3], h / 2};
    std::array<float, 32> out{};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            out[static_cast<size_t>(2 * (4 * row + column))] = static_cast<float>(xs[column]);
            out[static_cast<size_t>(2 * (4 * row + column) + 1)] = static_cast<float>(ys[row]);
        }
    return out;
}

std::array<float, 32> C_TItemBitmapSprite9::GridTexCoords() const
{
    const std::array<float, 4> b = Borders();
    const S_TImageSlot& slot = m_slots[getShownSlot()];
    const QRectF& t = slot.texRect;
    const double tw = slot.texture ? slot.texture->width() : 0;
    const double th = slot.texture ? slot.texture->height() : 0;
    // A texture of no size has no pixel steps: its borders take no room.
    const double bx = tw > 0 ? 1.0 / tw : 0.0;
    const double by = th > 0 ? 1.0 / th : 0.0;
    const double us[4] = {t.x(), t.x() + b[0] * bx, t.x() + t.width() - b[2] * bx, t.x() + t.width()};
    const double vs[4] = {t.y(), t.y() + b[1] * by, t.y() + t.height() - b[3] * by, t.y() + t.height()};
    std::array<float, 32> out{};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            out[static_cast<size_t>(2 * (4 * row + column))] = static_cast<float>(us[column]);
            out[static_cast<size_t>(2 * (4 * row + column) + 1)] = static_cast<float>(vs[row]);
        }
    return out;
}

const std::array<std::uint32_t, 54>& C_TItemBitmapSprite9::Indices()
{
    static const std::array<std::uint32_t, 54> indices = [] {
        std::array<std::uint32_t, 54> out{};
        size_t n = 0;
        for (std::uint32_t column = 0; column < 3; ++column)
            for (std::uint32_t row = 0; row < 3; ++row) {
                const std::uint32_t i = 4 * row + column;
                for (std::uint32_t v : {i, i + 4, i + 1, i + 1, i + 5, i + 4})
                    out[n++] = v;
            }
        return out;
    }();
    return indices;
}

void C_TItemBitmapSprite9::InitOpenGLBuffers()
{
    UpdateOpenGLBuffers();
    if (m_vao || !C_TItemSpriteOpenGL::ContextCurrent())
        return;
    C_TItemSpriteOpenGL::CreateVertexArray(m_vao, QStringLiteral("Cannot create VAO"));
    C_TItemSpriteOpenGL::Binder bind(m_vao.get());
    const std::array<float, 32> positions = GridPositions();
    const std::array<float, 32> texCoords = GridTexCoords();
    m_positionBuffer = C_TItemSpriteOpenGL::CreateBuffer(positions.data(), static_cast<int>(sizeof(positions)));
    C_TItemSpriteOpenGL::AttachToTextureProgram(m_positionBuffer.get(), C_TItemSpriteOpenGL::Attribute::Position);
    m_texCoordBuffer = C_TItemSpriteOpenGL::CreateBuffer(texCoords.data(), static_cast<int>(sizeof(texCoords)));
    C_TItemSpriteOpenGL::AttachToTextureProgram(m_texCoordBuffer.get(), C_TItemSpriteOpenGL::Attribute::TexCoord);
    m_indexBuffer = C_TItemSpriteOpenGL::CreateBuffer(Indices().data(), static_cast<int>(sizeof(Indices())),
                                                      QOpenGLBuffer::IndexBuffer, QOpenGLBuffer::StaticDraw);
    m_geometryDirty = false;
    m_texCoordDirty = false;
}

void C_TItemBitmapSprite9::UpdateOpenGLBuffers()
{
    if (!m_vao || (!m_geometryDirty && !m_texCoordDirty))
        return;
    C_TItemSpriteOpenGL::Binder bind(m_vao.get());
    if (m_geometryDirty) {
        const std::array<float, 32> positions = GridPositions();
        C_TItemSpriteOpenGL::Write(m_positionBuffer.get(), positions.data(), static_cast<int>(sizeof(positions)));
    }
    if (m_texCoordDirty) {
        const std::array<float, 32> texCoords = GridTexCoords();
        C_TItemSpriteOpenGL::Write(m_texCoordBuffer.get(), texCoords.data(), static_cast<int>(sizeof(texCoords)));
    }
    m_geometryDirty = false;
    m_texCoordDirty = false;
}

void C_TItemBitmapSprite9::Render()
{
    const e_TRenderStep step = PrepareRender(false);
    if (step == e_TRenderStep::Hidden)
        return;
    if (step == e_TRenderStep::Draw) {
        C_TTexture* texture = getImage();
        if (OpenGLInUse()) {
            if (C_TRenderer2DQt* renderer = C_TRenderer2DQt::getInstance()) {
                InitOpenGLBuffers();
                renderer->SetSmoothPixmap(false);
                renderer->drawPixmap9(m_finalTransform, DrawColor(), texture, m_vao.get(), m_indexBuffer.get());
            }
        } else if (C_TRenderer2DQtSoft* renderer = C_TRenderer2DQtSoft::getInstance()) {
            renderer->SetSmoothPixmap(false);
            QRectF target(-m_width / 2, -m_height / 2, m_width, m_height);
            QRectF source = m_slots[getShownSlot()].source;
            QRectF centre = EffectiveCentre();
            renderer->drawPixmap9(m_finalTransform, m_color, target, source, centre, texture);
        }
    }
    m_clipPending = false;
}

void C_TItemBitmapSprite9::DrawInPixmap(C_TRendererPixmap* pixmap)
{
    C_TTexture* texture = getImage();
    if (!texture || !pixmap)
        return;
    QRectF target(-m_width / 2, -m_height / 2, m_width, m_height);
    QRectF source = m_slots[getShownSlot()].source;
    QRectF centre = EffectiveCentre();
    pixmap->drawPixmap9(m_finalTransform, m_color, target, source, centre, texture);
}

void C_TItemBitmapSprite9::RenderinPixmap(C_TRendererPixmap* pixmap)
{
    if (m_visible)
        DrawInPixmap(pixmap);
}

void C_TItemBitmapSprite9::RenderinPixmapWithChildren(C_TRendererPixmap* pixmap)
{
    if (!m_visible)
        return;
    DrawInPixmap(pixmap);
    DrawChildrenInPixap(pixmap);
}
