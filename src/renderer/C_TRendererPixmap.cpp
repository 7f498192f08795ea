/*
 * Turns the board's drawing calls into QPainter calls on a pixmap that the renderer owns. Init
 * stores the size and two transforms, Begin opens the pixmap and its painter, and the drawings
 * except rawDrawPixmap reset the painter's transform through Place, so none depends on where the
 * one before it was placed. Tinted images are multiplied on a temporary pixmap and masked before
 * they are drawn. Opacity lowered for a translucent colour is put back before the method returns,
 * as the painter is shared by the drawings.
 */
#include "renderer/C_TRendererPixmap.h"

#include "renderer/C_TNinePatch.h"
#include "resources/C_TTexture.h"

#include <QBitmap>
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPen>

namespace {

// QColor::rgb() reports an alpha of 255 whatever the colour's own, so white passes at any alpha:
// translucent white skips the tint and is only faded by the painter's opacity.
bool IsOpaqueWhitePen(const QColor& colour)
{
    return colour.rgb() == QColor(Qt::white).rgb();
}

// The source part of the pixmap multiplied by the colour on a transparent
// pixmap of the source's size; the caller masks what the multiply filled in.
QPixmap MultiplyPart(const QPixmap& pixmap, const QRectF& source, const QColor& colour, const QColor& fill)
{
    QPixmap tinted(static_cast<int>(source.width()), static_cast<int>(source.height()));
    tinted.fill(Qt::transparent);
    QPainter painter(&tinted);
    painter.setPen(colour);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawPixmap(QRectF(0, 0, source.width(), source.height()), pixmap, source);
    // White takes the colour and grey darkens it: a channel of 128 under a fill of 200 gives 128 *
    // 200 / 255, about 100.
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.fillRect(tinted.rect(), fill);
    painter.end();
    return tinted;
}

} // namespace

C_TRendererPixmap::C_TRendererPixmap() = default;

C_TRendererPixmap::~C_TRendererPixmap()
{
    // m_image is declared after m_painter and so is destroyed first; closing here keeps the
    // painter from outliving its pixmap.
    End();
}

bool C_TRendererPixmap::Init(const QTransform& parent, int width, int height)
{
    bool invertible = false;
    m_parentInverse = parent.inverted(&invertible);
    m_center = QTransform().translate(static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f);
    m_width = width;
    m_height = height;
    return invertible;
}

void C_TRendererPixmap::Begin(bool transparent)
{
    // A painter still open on the previous pixmap must be closed before that pixmap is replaced. A
    // zero size gives a null pixmap and no painter, so the drawings that follow do nothing.
    // Without transparent the pixels start undefined until drawn over.
    End();
    m_image = std::make_unique<QPixmap>(m_width, m_height);
    if (transparent)
        m_image->fill(Qt::transparent);
    if (m_image->isNull())
        return;
    m_painter = std::make_unique<QPainter>(m_image.get());
    m_painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform, true);
}

void C_TRendererPixmap::End()
{
    if (m_painter == nullptr)
        return;
    m_painter->end();
    m_painter.reset();
}

void C_TRendererPixmap::RemoveParentTransform()
{
    if (m_painter != nullptr)
        m_painter->setTransform(m_parentInverse, true);
}

void C_TRendererPixmap::SetParentCenter()
{
    if (m_painter != nullptr)
        m_painter->setTransform(m_center);
}

void C_TRendererPixmap::SetObjectTransform(const QTransform& transform)
{
    if (m_painter != nullptr)
        m_painter->setTransform(transform, true);
}

void C_TRendererPixmap::Place(const QTransform& transform)
{
    // The first call replaces the painter's transform and the next two combine in front of it, so
    // points travel in the reverse of the call order: object, parent's inverse, centre. With pure
    // shifts, an object at (110, 50), a parent at (100, 50) and a 200 x 100 image give (10, 0),
    // then (110, 50).
    SetParentCenter();
    RemoveParentTransform();
    SetObjectTransform(transform);
}

void C_TRendererPixmap::rawDrawPixmap(const QTransform& /*transform*/, const QRectF& target, const QRectF& source,
                                      const C_TTexture* texture)
{
    if (m_painter == nullptr || texture == nullptr || target.isEmpty() || source.isEmpty())
        return;
    m_painter->drawPixmap(target, *texture, source);
}

void C_TRendererPixmap::drawPixmap(const QTransform& transform, const QColor& colour, const QRectF& target,
                                   const QRectF& source, const C_TTexture* texture)
{
    // A tinted copy needs a source of at least one whole pixel.
    if (m_painter == nullptr || texture == nullptr || target.isEmpty() || source.width() < 1 || source.height() < 1)
        return;
    Place(transform);
    // Alphas from 250 to 254 are drawn as fully opaque; 128 gives an opacity of about 0.5.
    const bool translucent = colour.alpha() < 250;
    if (translucent)
        m_painter->setOpacity(colour.alpha() / 255.0);
    if (IsOpaqueWhitePen(colour)) {
        m_painter->drawPixmap(target, *texture, source);
    } else {
        const QPixmap cut = texture->copy(source.toRect());
        // The fill is opaque because the colour's alpha is already applied as the painter's
        // opacity.
        QPixmap tinted = MultiplyPart(*texture, source, colour, QColor(colour.rgb()));
        // The multiply fills the transparent pixels too: they become transparent again.
        tinted.setMask(cut.createMaskFromColor(QColor(0, 0, 0, 0), Qt::MaskInColor));
        m_painter->drawPixmap(target, tinted, QRectF(0, 0, source.width(), source.height()));
    }
    if (translucent)
        m_painter->setOpacity(1.0);
}

void C_TRendererPixmap::drawTiledPixmap(const QTransform& transform, const QRectF& rect, C_TTexture* texture)
{
    if (m_painter == nullptr || texture == nullptr)
        return;
    Place(transform);
    m_painter->drawTiledPixmap(rect, texture->GetPixmap(), QPointF(0, 0));
}

void C_TRendererPixmap::drawText(const QTransform& transform, const QColor& colour, const QFont* font,
                                 const QRectF& rect, const QString& text, int flags, bool shadow)
{
    if (m_painter == nullptr || font == nullptr)
        return;
    Place(transform);
    m_painter->setFont(*font);
    // The shadow is drawn first so that the text covers it. Its offset of 1 is in the text's own
    // units and scales with the transform.
    if (shadow) {
        m_painter->setPen(QColor(Qt::black));
        m_painter->drawText(rect.translated(1, 1), flags, text);
    }
    m_painter->setPen(colour);
    m_painter->drawText(rect, flags, text);
}

void C_TRendererPixmap::drawText(const QTransform& transform, const QColor& colour, const QFont* font,
                                 const QRectF& rect, const QString& text, int flags, bool shadow, bool underline,
                                 bool italic, bool bold)
{
    if (font == nullptr)
        return;
    QFont styled(*font);
    // Underline is set either way, but bold and italic can only be added: a font that is already
    // bold stays bold when bold is false.
    styled.setUnderline(underline);
    if (bold)
        styled.setWeight(QFont::Bold);
    if (italic)
        styled.setStyle(QFont::StyleItalic);
    drawText(transform, colour, &styled, rect, text, flags, shadow);
}

void C_TRendererPixmap::drawPixmap9(const QTransform& transform, const QColor& colour, const QRectF& target,
                                    const QRectF& source, const QRectF& centre, const C_TTexture* texture)
{
    if (m_painter == nullptr || texture == nullptr || source.width() < 1 || source.height() < 1)
        return;
    Place(transform);
    const bool translucent = colour.alpha() < 250;
    if (translucent)
        m_painter->setOpacity(colour.alpha() / 255.0);

    QPixmap pixmap = *texture;
    double sx = source.x();
    double sy = source.y();
    if (!IsOpaqueWhitePen(colour)) {
        const QPixmap cut = texture->copy(source.toRect());
        pixmap = MultiplyPart(*texture, source, colour, colour);
        // As for a single pixmap, only the transparent pixels are masked: a
        // mask guessed from a corner's colour would also cut away opaque
        // margins of that colour.
        pixmap.setMask(cut.createMaskFromColor(QColor(0, 0, 0, 0), Qt::MaskInColor));
        // The tinted pixmap holds only the source part, so pieces are cut from its corner: a
        // source at x 32 is sampled from 32 in the texture but from 0 here.
        sx = 0;
        sy = 0;
    }

    // Margins are kept whatever the target: corners may overlap.
    for (const C_TNinePatch::S_TPiece& piece : C_TNinePatch::Pieces(target, source, centre, false, QPointF(sx, sy))) {
        if (piece.Drawable())
            m_painter->drawPixmap(piece.target, pixmap, piece.source);
    }
    if (translucent)
        m_painter->setOpacity(1.0);
}

void C_TRendererPixmap::drawPath(const QTransform& transform, const QColor& colour, QPainterPath& path, int width)
{
    if (m_painter == nullptr || path.isEmpty())
        return;
    Place(transform);
    m_painter->setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing, true);
    // The pen width is in the path's units and scales with the transform; 0 gives Qt's cosmetic
    // one-pixel line.
    m_painter->setPen(QPen(QBrush(colour), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    m_painter->setBrush(Qt::NoBrush);
    m_painter->drawPath(path);
}
