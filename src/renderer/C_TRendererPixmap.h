#pragma once

#include <QPainterPath>
#include <QPixmap>
#include <QRectF>
#include <QTransform>

#include <memory>

class C_TTexture;
class QColor;
class QFont;
class QPainter;

// Paints board objects into an image instead of the screen. Init takes the
// image size and the transform of what is to appear at the image's centre;
// every drawing is placed relative to it (centre, then the parent's inverse,
// then the object's transform). One renderer paints one image: Init, Begin,
// drawings, End, then GetImage (copied by the caller). No clipping, no dirty
// region; drawing without an open painter does nothing. GUI thread only.
//
// Unlike the software renderer its tint multiplies (white becomes the colour,
// black stays black) and its nine-patch margins are never shrunk.
class C_TRendererPixmap
{
public:
    C_TRendererPixmap();
    virtual ~C_TRendererPixmap();
    C_TRendererPixmap(const C_TRendererPixmap&) = delete;
    C_TRendererPixmap& operator=(const C_TRendererPixmap&) = delete;

    // False when the parent transform cannot be inverted (its inverse is then the identity).
    bool Init(const QTransform& parent, int width, int height);
    // A new image of the stored size (cleared when transparent) and its painter.
    void Begin(bool transparent);
    void End();
    // The image, owned by the renderer; null before Begin.
    QPixmap* GetImage() const { return m_image.get(); }

    void RemoveParentTransform();
    void SetParentCenter();
    void SetObjectTransform(const QTransform& transform);

    // Draws source of the texture into target with the painter's current
    // transform, as placed by the three operations above.
    virtual void rawDrawPixmap(const QTransform& transform, const QRectF& target, const QRectF& source,
                               const C_TTexture* texture);
    virtual void drawPixmap(const QTransform& transform, const QColor& colour, const QRectF& target,
                            const QRectF& source, const C_TTexture* texture);
    virtual void drawTiledPixmap(const QTransform& transform, const QRectF& rect, C_TTexture* texture);
    virtual void drawText(const QTransform& transform, const QColor& colour, const QFont* font, const QRectF& rect,
                          const QString& text, int flags, bool shadow);
    virtual void drawText(const QTransform& transform, const QColor& colour, const QFont* font, const QRectF& rect,
                          const QString& text, int flags, bool shadow, bool underline, bool italic, bool bold);
    virtual void drawPixmap9(const QTransform& transform, const QColor& colour, const QRectF& target,
                             const QRectF& source, const QRectF& centre, const C_TTexture* texture);
    virtual void drawPath(const QTransform& transform, const QColor& colour, QPainterPath& path, int width);

    const QTransform& GetParentInverse() const { return m_parentInverse; }
    const QTransform& GetCenter() const { return m_center; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    QPainter* GetPainter() const { return m_painter.get(); }

private:
    // Centre, then the parent's inverse, then the object's transform.
    void Place(const QTransform& transform);

    QTransform m_parentInverse;
    QTransform m_center;
    int m_width = 0;
    int m_height = 0;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<QPixmap> m_image;
};
