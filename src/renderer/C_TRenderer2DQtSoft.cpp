/*
 * Draws the board with QPainter alone, in a singleton widget that also passes its input events to
 * C_TBoardEvents. ScheduleFrame asks Qt for a repaint, and paintEvent answers it by calling
 * C_TBoardEvents::Render. A frame runs from Begin, which opens the painter, sets the clip and
 * clears to black, to End, which closes it; drawing calls outside that span return without effect.
 * Init must have made the painter first. m_dirtyRegion holds what a partial frame repaints, while
 * m_fullRedraw and m_redrawRequested lift that limit for whole frames.
 */
#include "renderer/C_TRenderer2DQtSoft.h"

#include "renderer/C_TBoardEvents.h"
#include "renderer/C_TNinePatch.h"
#include "renderer/C_TRendererText.h"
#include "resources/C_TTexture.h"

#include <QCloseEvent>
#include <QColor>
#include <QFont>
#include <QLineF>
#include <QPaintEvent>
#include <QPen>
#include <QTransform>

#include <cmath>

namespace {

// The alpha plays no part: rgb() reports every colour as opaque, so a white of alpha 128 counts as
// white here too.
bool IsOpaqueWhite(const QColor& colour)
{
    return colour.rgb() == QColor(Qt::white).rgb();
}

// On-screen length of the unit segment (0, 0)-(0, 1) under the transform.
double UnitLength(const QTransform& transform)
{
    // Subtracting the two mapped points cancels any translation, so only scale and rotation count:
    // a transform scaling by 0.5 gives 0.5 wherever the sprite stands.
    return QLineF(transform.map(QPointF(0, 0)), transform.map(QPointF(0, 1))).length();
}

} // namespace

C_TRenderer2DQtSoft::C_TRenderer2DQtSoft()
    : QWidget(nullptr, Qt::WindowOverridesSystemGestures)
{
    // Without this, dragEnterEvent and dropEvent would not be called.
    setAcceptDrops(true);
    // Mouse moves arrive even while no button is held.
    setAttribute(Qt::WA_MouseTracking);
    setAttribute(Qt::WA_AcceptTouchEvents);
    // Qt does not erase the widget before a paint, so pixels outside a partial frame's clip stay
    // as they were. In return, each frame has to fill all it repaints, which Begin starts with its
    // black fill.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_StaticContents);
    setAutoFillBackground(false);
    // Gestures have no handler of their own in QWidget: they arrive through event().
    grabGesture(Qt::TapGesture);
    grabGesture(Qt::TapAndHoldGesture);
    grabGesture(Qt::PanGesture);
    grabGesture(Qt::PinchGesture);
    grabGesture(Qt::SwipeGesture);
    setFocusPolicy(Qt::StrongFocus);
}

C_TRenderer2DQtSoft::~C_TRenderer2DQtSoft()
{
    // The widget may go with the window page that holds it: the singleton
    // must not keep answering it.
    if (m_instance == this)
        m_instance = nullptr;
    // The painter must let go of its device before the widget's own parts are destroyed.
    if (Painting())
        m_painter->end();
}

void C_TRenderer2DQtSoft::Create()
{
    if (m_instance == nullptr)
        m_instance = new C_TRenderer2DQtSoft();
}

void C_TRenderer2DQtSoft::Destroy()
{
    delete m_instance;
    m_instance = nullptr;
}

void C_TRenderer2DQtSoft::SetInstance(C_TRenderer2DQtSoft* instance)
{
    // Deleting the old instance clears m_instance in its destructor, so the new pointer is stored
    // afterwards. Passing the current instance again deletes nothing.
    if (m_instance != instance)
        delete m_instance;
    m_instance = instance;
}

bool C_TRenderer2DQtSoft::Init()
{
    // The painter is created inactive and is reused by every frame; Begin opens it on the device.
    m_painter = std::make_unique<QPainter>();
    setVisible(false);
    return true;
}

bool C_TRenderer2DQtSoft::Release()
{
    if (Painting())
        m_painter->end();
    // With no painter left, Begin returns at once and drawing calls do nothing until Init is
    // called again.
    m_painter.reset();
    return true;
}

void C_TRenderer2DQtSoft::Begin()
{
    // A second Begin inside an open frame changes nothing, and a device that refuses the painter
    // leaves no frame open.
    if (m_painter == nullptr || Painting() || !m_painter->begin(FrameDevice()))
        return;
    // The clip is set before the black fill below, so a partial frame clears only its dirty region
    // and not the rest of the board.
    ClearClipConstraint();
    m_currentGeometry = geometry();
    m_painter->setOpacity(1.0);
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    // The widget paints opaquely: what the frame redraws starts cleared, as
    // the OpenGL board's framebuffer does, or the page shown before the
    // table stays around the scene.
    m_painter->fillRect(QRect(0, 0, m_painter->device()->width(), m_painter->device()->height()), Qt::black);
}

void C_TRenderer2DQtSoft::End()
{
    if (Painting())
        m_painter->end();
    // A frame ending with no redraw pending hands the next frames back to the
    // dirty region: only what the sprites reported is painted again.
    m_fullRedraw = m_redrawRequested;
    m_redrawRequested = false;
}

void C_TRenderer2DQtSoft::ResetItemsClipping()
{
    // End does not empty the region, so without this call areas already painted would be painted
    // again by later partial frames.
    m_dirtyRegion = QRegion(0, 0, 0, 0);
}

void C_TRenderer2DQtSoft::AddItemClipping(const QRect& r)
{
    // A full redraw needs no list of areas, so reports are dropped while one is pending.
    if (m_fullRedraw || !r.intersects(m_currentGeometry))
        return;
    // Only the part inside the current geometry is added; a sprite half outside the board adds its
    // visible half.
    m_dirtyRegion += m_currentGeometry & r;
}

bool C_TRenderer2DQtSoft::WillBeDraw(const QRect& r) const
{
    // QRegion::contains with a rectangle is true on any overlap, not only when the rectangle lies
    // wholly inside, so a sprite that merely touches the dirty region is drawn.
    return m_fullRedraw || m_dirtyRegion.contains(r);
}

QRect C_TRenderer2DQtSoft::RepaintBounds() const
{
    // The bounds stop at 2^29 on each side because QRect works out its width in int: 2^30 + 1
    // still fits, whereas corners at 2^30 would give 2^31 + 1 and overflow.
    return m_fullRedraw ? QRect(QPoint(-(1 << 29), -(1 << 29)), QPoint(1 << 29, 1 << 29))
                        : m_dirtyRegion.boundingRect();
}

// Limits drawing to r, in device coordinates since the transform is reset first. On a partial
// frame r is intersected with the clip in force, so calls add up: a 100-wide box at x 0, then one
// at x 50, leave 50 pixels. On a full redraw the second box simply replaces the first.
void C_TRenderer2DQtSoft::SetClipConstraint(const QRect& r)
{
    if (!Painting())
        return;
    m_painter->resetTransform();
    m_painter->setClipRect(r, m_fullRedraw ? Qt::ReplaceClip : Qt::IntersectClip);
}

// Goes back to the frame's own clip, which on a partial frame is the dirty region and not the
// whole widget.
void C_TRenderer2DQtSoft::ClearClipConstraint()
{
    if (!Painting())
        return;
    m_painter->resetTransform();
    if (m_fullRedraw)
        m_painter->setClipRegion(QRegion(), Qt::NoClip);
    else
        m_painter->setClipRegion(m_dirtyRegion, Qt::ReplaceClip);
}

void C_TRenderer2DQtSoft::ComputeCurrentGeometry()
{
    // AddItemClipping measures against this stored copy, which stays at its old value after a move
    // or resize until this call or the next Begin.
    m_currentGeometry = geometry();
}

void C_TRenderer2DQtSoft::RequestRedraw()
{
    m_redrawRequested = true;
}

// update() only queues a paint event, so the frame is drawn later, from paintEvent. Sprite reports
// alone wait until the view has updated.
void C_TRenderer2DQtSoft::ScheduleFrame(bool viewUpdated)
{
    if (m_fullRedraw || m_redrawRequested)
        update();
    else if (viewUpdated && !m_dirtyRegion.isEmpty())
        update(m_dirtyRegion);
}

const C_TTexture* C_TRenderer2DQtSoft::GetMipmap(const C_TTexture* texture, const QTransform& transform, double scale,
                                                 double& factor) const
{
    factor = 1.0;
    if (texture == nullptr || !texture->IsMipmapped())
        return texture;
    const double length = UnitLength(QTransform(transform).scale(scale, scale));
    // Choosing a reduced copy leaves the texture as it is.
    const C_TTexture* chosen = const_cast<C_TTexture*>(texture)->GetMipmap(length, factor);
    return chosen != nullptr ? chosen : texture;
}

// Lowers the painter's opacity for alphas below 250 and leaves it lowered, so the caller must set
// it back to 1.0 after drawing. White returns the texture untouched; a white of alpha 128 is
// therefore drawn at about 0.5 opacity with no tinted copy.
QPixmap C_TRenderer2DQtSoft::ApplyColor(const C_TTexture* texture, const QColor& colour)
{
    if (colour.alpha() < 250 && Painting())
        m_painter->setOpacity(colour.alpha() / 255.0);
    if (IsOpaqueWhite(colour))
        return *texture;
    QPixmap tinted(texture->size());
    tinted.fill(Qt::transparent);
    QPainter painter(&tinted);
    painter.setPen(colour);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawPixmap(0, 0, *texture);
    // SourceIn keeps the alpha already in the pixmap and replaces its colours, so the fill takes
    // the texture's shape and its transparent parts stay transparent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(tinted.rect(), colour);
    painter.end();
    return tinted;
}

void C_TRenderer2DQtSoft::drawPixmap(const QTransform& transform, const QColor& colour, const QRectF& target,
                                     const QRectF& source, const C_TTexture* texture)
{
    if (!Painting() || texture == nullptr || source.isEmpty() || target.isEmpty())
        return;
    SetHint(QPainter::SmoothPixmapTransform, m_smoothPixmap);
    SetHint(QPainter::Antialiasing, false);
    double factor = 1.0;
    const C_TTexture* chosen = GetMipmap(texture, transform, target.width() / source.width(), factor);
    // The source is moved into the reduced copy's pixels: with factor 0.5, a part at (10, 20)
    // sized 101 × 50 becomes (5, 10) sized 51 × 25.
    const QRectF part(source.x() * factor, source.y() * factor, std::round(source.width() * factor),
                      std::round(source.height() * factor));
    m_painter->setTransform(transform);
    if (colour == QColor(Qt::white)) {
        // The common case draws the texture itself: no copy, no tint.
        m_painter->drawPixmap(target, *chosen, part);
        return;
    }
    m_painter->drawPixmap(target, ApplyColor(chosen, colour), part);
    // Otherwise a translucent sprite would fade whatever is drawn next.
    m_painter->setOpacity(1.0);
}

void C_TRenderer2DQtSoft::SetHint(QPainter::RenderHint hint, bool on)
{
    // Setting a hint makes the paint engine recompute its state: only on change.
    if (m_painter->testRenderHint(hint) != on)
        m_painter->setRenderHint(hint, on);
}

void C_TRenderer2DQtSoft::SetPixmapHints()
{
    // Unlike drawPixmap, which keeps antialiasing off, smooth drawing here turns on both hints.
    if (m_smoothPixmap) {
        m_painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform, true);
    } else {
        m_painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        m_painter->setRenderHint(QPainter::Antialiasing, false);
    }
}

void C_TRenderer2DQtSoft::drawTiledPixmap(const QTransform& transform, const QRectF& rect, C_TTexture* texture)
{
    if (!Painting() || texture == nullptr)
        return;
    SetPixmapHints();
    double factor = 1.0;
    const C_TTexture* chosen = GetMipmap(texture, transform, 1.0, factor);
    if (factor >= 1.0) {
        m_painter->setTransform(transform);
        m_painter->drawTiledPixmap(rect, *chosen, QPointF(0, 0));
        return;
    }
    // The reduced copy is drawn magnified back, so its tiles keep their size.
    m_painter->setTransform(QTransform(transform).scale(1.0 / factor, 1.0 / factor));
    m_painter->drawTiledPixmap(
        QRectF(rect.x() * factor, rect.y() * factor, rect.width() * factor, rect.height() * factor), *chosen,
        QPointF(0, 0));
}

void C_TRenderer2DQtSoft::drawPixmap9(const QTransform& transform, const QColor& colour, const QRectF& target,
                                      const QRectF& source, const QRectF& centre, const C_TTexture* texture)
{
    if (!Painting() || texture == nullptr)
        return;
    SetPixmapHints();
    m_painter->setTransform(transform);

    const bool tinted = colour != QColor(Qt::white);
    // The tint is made once for all the pieces. Without one, QPixmap shares the texture's pixels
    // and copies none.
    const QPixmap pixmap = tinted ? ApplyColor(texture, colour) : QPixmap(*texture);
    for (const C_TNinePatch::S_TPiece& piece : C_TNinePatch::Pieces(target, source, centre, true, source.topLeft())) {
        if (piece.Drawable())
            m_painter->drawPixmap(piece.target, pixmap, piece.source);
    }
    if (tinted)
        m_painter->setOpacity(1.0);
}

void C_TRenderer2DQtSoft::drawText(const QTransform& transform, const QColor& colour, const QFont* font,
                                   const QRectF& rect, const QString& text, int flags, bool shadow, QRect& out)
{
    if (!Painting() || font == nullptr)
        return;
    m_painter->setTransform(transform);
    m_painter->setFont(*font);
    const bool translucent = colour.alpha() < 250;
    if (translucent)
        m_painter->setOpacity(colour.alpha() / 255.0);
    // The shadow goes first so that the text covers it, and it fades with the text since the
    // opacity is already set.
    if (shadow) {
        const int d = C_TRendererText::ShadowOffset(font->pointSize());
        m_painter->setPen(QColor(Qt::black));
        m_painter->drawText(rect.translated(d, d), flags, text);
    }
    // The colour's alpha acts once: through the opacity below 250, not at all from 250 on.
    QRectF bounds;
    m_painter->setPen(QColor(colour.rgb()));
    m_painter->drawText(rect, flags, text, &bounds);
    if (translucent)
        m_painter->setOpacity(1.0);
    // The bounds come from the text itself, not from rect, and are in the sprite's coordinates
    // until the transform is applied. On an early return out keeps the caller's value.
    out = C_TRendererText::CoveredRect(transform, bounds);
}

void C_TRenderer2DQtSoft::drawText(const QTransform& transform, const QColor& colour, const QFont* font,
                                   const QRectF& rect, const QString& text, int flags, bool shadow, QRect& out,
                                   bool underline, bool italic, bool bold)
{
    if (font == nullptr)
        return;
    // Works on a copy, so the caller's font is unchanged. Underline follows its flag both ways,
    // but a font already bold or italic stays so when those flags are false.
    QFont styled(*font);
    styled.setUnderline(underline);
    if (bold)
        styled.setWeight(QFont::Bold);
    if (italic)
        styled.setStyle(QFont::StyleItalic);
    drawText(transform, colour, &styled, rect, text, flags, shadow, out);
}

void C_TRenderer2DQtSoft::drawPath(const QTransform& transform, const QColor& colour, QPainterPath& path, int width,
                                   bool smooth)
{
    if (!Painting() || path.isEmpty())
        return;
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    m_painter->setRenderHint(QPainter::Antialiasing, smooth);
    m_painter->setTransform(transform);
    m_painter->setPen(QPen(QBrush(colour), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // A brush left from earlier drawing would fill the path's inside.
    m_painter->setBrush(Qt::NoBrush);
    m_painter->drawPath(path);
}

void C_TRenderer2DQtSoft::drawLines(const QTransform& transform, const QColor& colour, QVector<QPointF>& points,
                                    int width)
{
    if (!Painting() || points.size() < 2)
        return;
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    m_painter->setTransform(transform);
    QPen pen(QBrush(colour), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    // The width follows the transform: 3 under a scale of 2 gives 6 pixels.
    pen.setCosmetic(false);
    m_painter->setPen(pen);
    // Points are taken in pairs, each pair a separate line, not a joined polyline; with five
    // points two lines are drawn and the last point is ignored.
    m_painter->drawLines(points.constData(), points.size() / 2);
}

void C_TRenderer2DQtSoft::drawLine(const QTransform& transform, const QColor& colour, float x1, float y1, float x2,
                                   float y2, int width)
{
    if (!Painting())
        return;
    // The render hints are left as the previous drawing set them, unlike in drawLines.
    m_painter->setTransform(transform);
    QPen pen(QBrush(colour), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setCosmetic(false);
    m_painter->setPen(pen);
    m_painter->drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void C_TRenderer2DQtSoft::drawImage(const QTransform& transform, const QRectF& target, const QImage* image)
{
    if (!Painting() || image == nullptr || image->isNull())
        return;
    m_painter->setTransform(transform);
    m_painter->drawImage(target, *image, QRectF(0, 0, image->width(), image->height()));
}

void C_TRenderer2DQtSoft::dialogBoxCloseMessageSlot(int id, int button)
{
    C_TBoardEvents::DialogBoxClosed(id, button);
}

bool C_TRenderer2DQtSoft::event(QEvent* event)
{
    // C_TBoardEvents sees each event first. When it returns true, QWidget::event is skipped, and
    // with it the dispatch to the handlers below.
    if (C_TBoardEvents::Event(event))
        return true;
    return QWidget::event(event);
}

void C_TRenderer2DQtSoft::paintEvent(QPaintEvent* event)
{
    // Qt asks for more than the scene reported when something over the board
    // went, shrank or moved (a notice, a menu, another window): the frame
    // paints those areas too, or they keep what lay over them.
    if (!m_fullRedraw)
        m_dirtyRegion += event->region();
    // This comes after the region has grown, because Begin takes its clip from m_dirtyRegion.
    C_TBoardEvents::Render();
}

void C_TRenderer2DQtSoft::resizeEvent(QResizeEvent* /*event*/)
{
    // Only the flag is set here: ScheduleFrame turns it into an update, and the next End into a
    // full redraw.
    m_redrawRequested = true;
}

void C_TRenderer2DQtSoft::moveEvent(QMoveEvent* /*event*/)
{
}

// QWidget's own version repaints the widget on a focus change; this empty one and the next avoid
// that.
void C_TRenderer2DQtSoft::focusInEvent(QFocusEvent* /*event*/)
{
}

void C_TRenderer2DQtSoft::focusOutEvent(QFocusEvent* /*event*/)
{
}

void C_TRenderer2DQtSoft::closeEvent(QCloseEvent* event)
{
    C_TBoardEvents::Close(event);
}

void C_TRenderer2DQtSoft::mousePressEvent(QMouseEvent* event)
{
    C_TBoardEvents::Mouse(event);
}

void C_TRenderer2DQtSoft::mouseReleaseEvent(QMouseEvent* event)
{
    C_TBoardEvents::Mouse(event);
}

void C_TRenderer2DQtSoft::mouseDoubleClickEvent(QMouseEvent* event)
{
    C_TBoardEvents::Mouse(event);
}

void C_TRenderer2DQtSoft::mouseMoveEvent(QMouseEvent* event)
{
    C_TBoardEvents::Mouse(event);
}

void C_TRenderer2DQtSoft::wheelEvent(QWheelEvent* event)
{
    C_TBoardEvents::Wheel(event);
}

void C_TRenderer2DQtSoft::keyPressEvent(QKeyEvent* event)
{
    C_TBoardEvents::Key(event);
}

void C_TRenderer2DQtSoft::keyReleaseEvent(QKeyEvent* event)
{
    C_TBoardEvents::Key(event);
}

void C_TRenderer2DQtSoft::inputMethodEvent(QInputMethodEvent* event)
{
    C_TBoardEvents::InputMethod(event);
}

void C_TRenderer2DQtSoft::dragEnterEvent(QDragEnterEvent* event)
{
    C_TBoardEvents::DragEnter(event);
}

void C_TRenderer2DQtSoft::dropEvent(QDropEvent* event)
{
    C_TBoardEvents::Drop(event);
}
