/*
 * Draws an image item as one textured rectangle centred on its origin, through OpenGL or the
 * software renderer, and tests points against the image's mask. Setters fill the image slots and
 * leave marks; getShownSlot turns slots and flags into the one image that drawing and hit testing
 * use. Render asks PrepareRender whether to draw, then has the vertex buffers created or refreshed
 * as the marks require. Texture and mask uses are taken in StoreInSlot and given back there or in
 * the destructor.
 */
#include "renderer/C_TItemBitmapSprite.h"

#include "renderer/C_TItemSpriteManager.h"
#include "renderer/C_TItemSpriteOpenGL.h"
#include "renderer/C_TItemTextSprite.h"
#include "renderer/C_TRenderer2DQt.h"
#include "renderer/C_TRenderer2DQtSoft.h"
#include "renderer/C_TRendererPixmap.h"
#include "resources/C_TBitMask.h"
#include "resources/C_TTexture.h"
#include "resources/I_TResourceManager.h"
#include "utils/LogMacros.h"

#include <QOpenGLBuffer>
#include <QOpenGLVertexArrayObject>

#include <cmath>

namespace {
// The texture rectangle of a source rectangle: normalised by the texture's
// pixel size, v lowered by a hundredth of a pixel (single precision) to keep
// the row above out of filtering. A zero-size texture maps to nothing.
QRectF Normalised(const QRectF& source, const C_TTexture* texture)
{
    // For example, a source of (0, 64, 32, 32) in a 128 by 128 texture gives u 0, v 63.99 / 128,
    // width 0.25 and height 0.25. A null texture counts as zero-size.
    const double w = texture ? texture->width() : 0;
    const double h = texture ? texture->height() : 0;
    if (w <= 0 || h <= 0)
        return QRectF(0, 0, 0, 0);
    return QRectF(source.x() / w, (source.y() - static_cast<double>(0.01f)) / h, source.width() / w,
                  source.height() / h);
}
} // namespace

C_TItemBitmapSprite::C_TItemBitmapSprite()
{
    m_kind = KIND_BITMAP;
}

C_TItemBitmapSprite::~C_TItemBitmapSprite()
{
    I_TResourceManager* table = ResourceTable();
    static constexpr int kOrder[SLOT_COUNT] = {SLOT_NORMAL, SLOT_HIGHLIGHT, SLOT_PRIVATE, 1, 2, 3, 4, 5, 6, 7, 8};
    // Reading a slot allocates nothing; an empty slot is passed on as two null pointers.
    for (int slot : kOrder)
        table->TextureToDelete(m_slots[slot].texture, m_slots[slot].mask);
    ReleaseOpenGLObjects();
}

void C_TItemBitmapSprite::Init(int vertexCount)
{
    C_TItemSprite::Init(vertexCount);
}

int C_TItemBitmapSprite::getShownSlot() const
{
    // A flag without an image in its slot falls through to the next choice. The normal slot is the
    // last resort even when empty, so getImage can return null and callers have to check it.
    if (m_private && m_slots[SLOT_PRIVATE].texture)
        return SLOT_PRIVATE;
    if (m_highlight && m_slots[SLOT_HIGHLIGHT].texture)
        return SLOT_HIGHLIGHT;
    if (m_3DIso && m_slots[SLOT_ISO_FIRST + m_isoDirection].texture)
        return SLOT_ISO_FIRST + m_isoDirection;
    return SLOT_NORMAL;
}

void C_TItemBitmapSprite::StoreInSlot(int slot, C_TTexture* texture, C_TBitMask* mask)
{
    S_TImageSlot& s = m_slots.Write(slot);
    // The new uses are taken before the old ones are given back: storing the same texture again,
    // as add3DIsoImage may do, must not let its last use go in between.
    if (texture)
        texture->takeUse();
    if (mask)
        mask->takeUse();
    C_TTexture* oldTexture = s.texture;
    C_TBitMask* oldMask = s.mask;
    s.texture = texture;
    s.mask = mask;
    if (oldTexture || oldMask)
        ResourceTable()->TextureToDelete(oldTexture, oldMask);
}

void C_TItemBitmapSprite::setImage(C_TTexture* texture, C_TBitMask* mask)
{
    // The texture alone decides: a call with the one already stored takes no use and leaves the
    // mask as it is. Null on a filled slot empties it.
    if (texture == m_slots[SLOT_NORMAL].texture)
        return;
    StoreInSlot(SLOT_NORMAL, texture, mask);
    setAppearanceDirty();
    m_texCoordDirty = true;
}

void C_TItemBitmapSprite::setHighLightImage(C_TTexture* texture, C_TBitMask* mask)
{
    if (texture == m_slots[SLOT_HIGHLIGHT].texture)
        return;
    StoreInSlot(SLOT_HIGHLIGHT, texture, mask);
    // A new image resets the source to its full size, so a partial rectangle has to be set after
    // the image, not before.
    if (texture)
        m_slots.Write(SLOT_HIGHLIGHT).source = QRectF(0, 0, texture->width(), texture->height());
}

void C_TItemBitmapSprite::SetPrivateImage(C_TTexture* texture, C_TBitMask* mask)
{
    if (texture == m_slots[SLOT_PRIVATE].texture)
        return;
    StoreInSlot(SLOT_PRIVATE, texture, mask);
    if (texture)
        m_slots.Write(SLOT_PRIVATE).source = QRectF(0, 0, texture->width(), texture->height());
}

void C_TItemBitmapSprite::add3DIsoImage(C_TTexture* texture, C_TBitMask* mask, double x, double y, double width,
                                        double height, int direction)
{
    // The range keeps the index inside the iso slots: direction 7 is slot 8, while 8 would already
    // overwrite the highlight slot.
    if (direction < 0 || direction > 7)
        return;
    // Tested before storing, so a rejected rectangle leaves the slot and its uses untouched.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height))
        return;
    const int slot = SLOT_ISO_FIRST + direction;
    StoreInSlot(slot, texture, mask);
    // The OpenGL path reads the normalised rectangle: computed from the
    // image's own texture, as the other source setters do.
    S_TImageSlot& iso = m_slots.Write(slot);
    iso.source = QRectF(x, y, width, height);
    iso.texRect = Normalised(iso.source, texture);
    // Asked after storing, so the first image of the current direction counts as shown. An image
    // for a slot not on show needs no redraw.
    if (getShownSlot() == slot) {
        setAppearanceDirty();
        m_texCoordDirty = true;
    }
}

void C_TItemBitmapSprite::set3DIsoDirection(int direction)
{
    // Refusing other values keeps m_isoDirection within 0 to 7, which getShownSlot relies on when
    // it indexes without a check. A direction without an image leaves the current one in place.
    if (direction < 0 || direction > 7 || !m_slots[SLOT_ISO_FIRST + direction].texture)
        return;
    setAppearanceDirty();
    if (direction != m_isoDirection)
        m_texCoordDirty = true;
    m_isoDirection = direction;
}

void C_TItemBitmapSprite::SetSlotSource(int slot, double x, double y, double width, double height, const char* message)
{
    // The test looks at the slot on show, not at the one being written.
    const int shown = getShownSlot();
    C_TTexture* shownTexture = m_slots[shown].texture;
    if (!shownTexture) {
        LOG_ERROR(QString::fromLatin1(message));
        return;
    }
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height))
        return;
    // This read does not create the array of extra slots; Write does. An unchanged rectangle
    // therefore returns without allocating or marking anything.
    const QRectF& current = m_slots[slot].source;
    if (current.x() == x && current.y() == y && current.width() == width && current.height() == height)
        return;
    S_TImageSlot& s = m_slots.Write(slot);
    const QRectF source(x, y, width, height);
    s.source = source;
    s.texRect = Normalised(source, shownTexture);
    setAppearanceDirty();
    m_texCoordDirty = true;
}

void C_TItemBitmapSprite::setSrcRect(double x, double y, double width, double height)
{
    SetSlotSource(SLOT_NORMAL, x, y, width, height, "C_TItemBitmapSprite::setSrcRect() set src without image !");
}

void C_TItemBitmapSprite::SetHighLightSrcRect(double x, double y, double width, double height)
{
    SetSlotSource(SLOT_HIGHLIGHT, x, y, width, height,
                  "C_TItemBitmapSprite::SetHighLightSrcRect() set src without image !");
}

void C_TItemBitmapSprite::SetPrivateSrcRect(double x, double y, double width, double height)
{
    SetSlotSource(SLOT_PRIVATE, x, y, width, height,
                  "C_TItemBitmapSprite::SetPrivateSrcRect() set src without image !");
}

void C_TItemBitmapSprite::setHighLight(bool on)
{
    if (on == m_highlight)
        return;
    // The flag is kept even without a highlight image, and getShownSlot honours it once one is
    // stored. The spread to bitmap and text children happens only below a sprite that has such an
    // image.
    m_highlight = on;
    m_texCoordDirty = true;
    if (!m_slots[SLOT_HIGHLIGHT].texture)
        return;
    setAppearanceDirty();
    for (C_TItemSprite* child : m_children) {
        if (child->getKind() == KIND_BITMAP) {
            if (auto* bitmap = dynamic_cast<C_TItemBitmapSprite*>(child))
                bitmap->setHighLight(on);
        } else if (child->getKind() == KIND_TEXT) {
            if (auto* text = dynamic_cast<C_TItemTextSprite*>(child))
                text->setHighLight(on);
        }
    }
}

void C_TItemBitmapSprite::SetPrivate(bool on)
{
    if (on == m_private)
        return;
    setAppearanceDirty();
    m_texCoordDirty = true;
    m_private = on;
}

QColor C_TItemBitmapSprite::DrawColor() const
{
    return m_highlight && m_highlightColor.isValid() ? m_highlightColor : m_color;
}

bool C_TItemBitmapSprite::HitTestNoClip(int x, int y, int tolerance)
{
    // Also keeps the divisions by width and height below from dividing by zero.
    if (m_width == 0 || m_height == 0)
        return false;
    if (!C_TItemSprite::HitTestNoClip(x, y, tolerance))
        return false;
    const S_TImageSlot& slot = m_slots[getShownSlot()];
    if (!slot.mask)
        return true;
    // The inverse transform gives sprite units around the centre, which are scaled to source
    // pixels and moved to the source's centre. With width 100 and a source of x 10, width 50, a
    // point at 20 gives 20 * 50 / 100 = 10, plus 10 + 25, so mask column 45.
    const QPointF p = m_inverseTransform.map(QPointF(QPoint(x, y)));
    const QRectF& s = slot.source;
    const int mx = Trunc(Trunc(Trunc(p.x() * s.width()) / m_width) + (s.x() + s.width() * 0.5));
    const int my = Trunc(Trunc(Trunc(p.y() * s.height()) / m_height) + (s.y() + s.height() * 0.5));
    return slot.mask->isOn(mx, my);
}

std::array<float, 8> C_TItemBitmapSprite::PositionData() const
{
    const C_TTexture* normal = m_slots[SLOT_NORMAL].texture;
    // A mipmapped normal image grows the rectangle by half a unit on each side: width 100 runs
    // from -50.5 to 50.5. The normal slot decides this whichever slot is shown.
    const double e = normal && normal->IsMipmapped() ? 0.5 : 0.0;
    const auto l = static_cast<float>(-m_width / 2 - e);
    const auto t = static_cast<float>(-m_height / 2 - e);
    const auto r = static_cast<float>(m_width / 2 + e);
    const auto b = static_cast<float>(m_height / 2 + e);
    return {l, t, l, b, r, t, r, b};
}

std::array<float, 8> C_TItemBitmapSprite::TexCoordData() const
{
    const S_TImageSlot& slot = m_slots[getShownSlot()];
    double u = slot.texRect.x();
    double v = slot.texRect.y();
    double uw = slot.texRect.width();
    double vh = slot.texRect.height();
    // Tiling stretches the coordinates by the ratio of sprite to source size: a sprite 300 wide
    // over a source 100 wide that spans the whole texture gets a u width of 3. An empty source is
    // left unscaled to avoid dividing by zero.
    if (m_tiling) {
        if (slot.source.width() > 0)
            uw *= m_width / slot.source.width();
        if (slot.source.height() > 0)
            vh *= m_height / slot.source.height();
    }
    const auto fu = static_cast<float>(u);
    const auto fv = static_cast<float>(v);
    const auto fu2 = static_cast<float>(u + uw);
    const auto fv2 = static_cast<float>(v + vh);
    return {fu, fv, fu, fv2, fu2, fv, fu2, fv2};
}

void C_TItemBitmapSprite::CreateTextureBuffers()
{
    const std::array<float, 8> positions = PositionData();
    const std::array<float, 8> texCoords = TexCoordData();
    C_TItemSpriteOpenGL::CreateVertexArray(m_vao, QStringLiteral("Cannot create VAO"));
    // The vertex array must be bound while the buffers are attached, because it is what records
    // the attribute setup that later draws use.
    C_TItemSpriteOpenGL::Binder bind(m_vao.get());
    m_positionBuffer = C_TItemSpriteOpenGL::CreateBuffer(positions.data(), static_cast<int>(sizeof(positions)));
    C_TItemSpriteOpenGL::AttachToTextureProgram(m_positionBuffer.get(), C_TItemSpriteOpenGL::Attribute::Position);
    m_texCoordBuffer = C_TItemSpriteOpenGL::CreateBuffer(texCoords.data(), static_cast<int>(sizeof(texCoords)));
    C_TItemSpriteOpenGL::AttachToTextureProgram(m_texCoordBuffer.get(), C_TItemSpriteOpenGL::Attribute::TexCoord);
}

void C_TItemBitmapSprite::InitOpenGLBuffers()
{
    // Refreshes buffers that already exist; the creation below runs once, and waits for a current
    // context.
    UpdateOpenGLBuffers();
    if (m_vao || !C_TItemSpriteOpenGL::ContextCurrent())
        return;
    CreateTextureBuffers();
    m_geometryDirty = false;
    m_texCoordDirty = false;
}

void C_TItemBitmapSprite::UpdateOpenGLBuffers()
{
    // Without a vertex array the marks stay set.
    if (!m_vao || (!m_geometryDirty && !m_texCoordDirty))
        return;
    C_TItemSpriteOpenGL::Binder bind(m_vao.get());
    if (m_geometryDirty) {
        const std::array<float, 8> positions = PositionData();
        C_TItemSpriteOpenGL::Write(m_positionBuffer.get(), positions.data(), static_cast<int>(sizeof(positions)));
    }
    // Tiled coordinates depend on the sprite's size, so a geometry change alone makes them stale
    // too.
    if (m_texCoordDirty || (m_geometryDirty && m_tiling)) {
        const std::array<float, 8> texCoords = TexCoordData();
        C_TItemSpriteOpenGL::Write(m_texCoordBuffer.get(), texCoords.data(), static_cast<int>(sizeof(texCoords)));
    }
    m_geometryDirty = false;
    m_texCoordDirty = false;
}

void C_TItemBitmapSprite::ReleaseOpenGLObjects()
{
    m_positionBuffer.reset();
    m_texCoordBuffer.reset();
    // With the vertex array null again, the next InitOpenGLBuffers creates all the objects anew.
    m_vao.reset();
}

C_TItemBitmapSprite::e_TRenderStep C_TItemBitmapSprite::PrepareRender(bool clipFirst)
{
    // Cleared before any test, so a sprite that ends up not drawn does not keep its marks.
    m_transformDirty = false;
    m_appearanceDirty = false;
    if (clipFirst && m_manager && isClippedByManager(4)) {
        m_prevScreenRect = m_screenRect;
        return e_TRenderStep::Finish;
    }
    // The previous rectangle counts as well, since a sprite that moved may have left the repainted
    // region. It is replaced only after this test, which would otherwise compare the new position
    // twice.
    const bool drawn = RendererWillBeDraw(m_screenRect) || RendererWillBeDraw(m_prevScreenRect);
    m_prevScreenRect = m_screenRect;
    if (!drawn)
        return e_TRenderStep::Finish;
    if (!m_visible)
        return e_TRenderStep::Hidden;
    // The manager's clip is tested here for callers that pass clipFirst as false.
    if (!getImage() || (m_manager && isClippedByManager(4)))
        return e_TRenderStep::Finish;
    return e_TRenderStep::Draw;
}

void C_TItemBitmapSprite::Render()
{
    const e_TRenderStep step = PrepareRender(true);
    // A hidden sprite leaves m_clipPending as it was; the other outcomes clear it.
    if (step == e_TRenderStep::Hidden)
        return;
    if (step == e_TRenderStep::Finish) {
        m_clipPending = false;
        return;
    }
    C_TTexture* texture = getImage();
    const S_TImageSlot& slot = m_slots[getShownSlot()];
    if (OpenGLInUse()) {
        if (C_TRenderer2DQt* renderer = C_TRenderer2DQt::getInstance()) {
            // Creates the buffers at the first draw and brings them up to date at later ones, so
            // it has to come before the vertex array is used.
            InitOpenGLBuffers();
            renderer->SetSmoothPixmap(texture->IsMipmapped() && !m_moving);
            renderer->drawPixmap(m_finalTransform, DrawColor(), texture, m_vao.get());
        }
    } else if (C_TRenderer2DQtSoft* renderer = C_TRenderer2DQtSoft::getInstance()) {
        renderer->SetSmoothPixmap(!m_moving);
        QRectF target(-m_width / 2, -m_height / 2, m_width, m_height);
        QRectF source = slot.source;
        if (m_tiling)
            renderer->drawTiledPixmap(m_finalTransform, target, texture);
        else
            renderer->drawPixmap(m_finalTransform, m_color, target, source, texture);
    }
    m_clipPending = false;
}

void C_TItemBitmapSprite::RenderinPixmap(C_TRendererPixmap* pixmap)
{
    // Skips PrepareRender, so painting into a pixmap applies no region or manager clip test and
    // leaves the marks for the next Render.
    C_TTexture* texture = getImage();
    if (!m_visible || !texture || !pixmap)
        return;
    QRectF target(-m_width / 2, -m_height / 2, m_width, m_height);
    QRectF source = m_slots[getShownSlot()].source;
    if (m_tiling)
        pixmap->drawTiledPixmap(m_finalTransform, target, texture);
    else
        pixmap->drawPixmap(m_finalTransform, m_color, target, source, texture);
}

void C_TItemBitmapSprite::RenderinPixmapWithChildren(C_TRendererPixmap* pixmap)
{
    if (!m_visible)
        return;
    // The sprite goes first so that its children are painted over it. Without an image it draws
    // nothing itself, but the children still follow; hidden, it leaves them out too.
    RenderinPixmap(pixmap);
    DrawChildrenInPixap(pixmap);
}
