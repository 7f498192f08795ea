#pragma once

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <QVector>
#include <QWidget>

#include <memory>

class C_TTexture;
class QColor;
class QFont;
class QTransform;

// The board's drawing surface when OpenGL is not usable: a singleton widget
// that draws each frame with one painter. It offers the frame, clipping and
// event operations of the OpenGL renderer under the same names; its drawing
// takes rectangles and painter paths. Its tint is a silhouette (the texture's
// alpha, the colour everywhere else), unlike the OpenGL overlay.
//
// Full redraw: set at construction and by every frame that ends after a
// redraw request; a frame that ends with no request pending returns to
// drawing the dirty region only. GUI thread only.
class C_TRenderer2DQtSoft : public QWidget
{
    Q_OBJECT

public:
    ~C_TRenderer2DQtSoft() override;

    static void Create();
    static C_TRenderer2DQtSoft* getInstance() { return m_instance; }
    static void Destroy();

    // Creates the frame painter and hides the widget.
    bool Init();
    // Deletes the frame painter.
    bool Release();

    // Frame: Begin opens the painter on the frame's device, End closes it.
    virtual void Begin();
    virtual void End();

    QRegion GetDrawingRegion() const { return m_dirtyRegion; }
    void ResetItemsClipping();
    // Unless everything is redrawn, adds the part of r inside the widget.
    virtual void AddItemClipping(const QRect& r);
    // True when redrawing everything or when the dirty region contains r.
    virtual bool WillBeDraw(const QRect& r) const;
    // A box around all this frame repaints (empty: nothing, the whole plane
    // on a full redraw): what lies outside is not asked about one by one.
    virtual QRect RepaintBounds() const;
    virtual void SetClipConstraint(const QRect& r);
    virtual void ClearClipConstraint();
    void ComputeCurrentGeometry();
    const QRect& GetCurrentGeometry() const { return m_currentGeometry; }

    bool IsFullRedraw() const { return m_fullRedraw; }
    // Everything is redrawn from the next frame end on.
    void RequestRedraw();
    bool IsRedrawRequested() const { return m_redrawRequested; }
    // Asks Qt for a frame when one is due: a whole redraw pending, or, when
    // the view has just updated the board, what the sprites reported. An
    // idle board asks for nothing.
    void ScheduleFrame(bool viewUpdated);
    // Set by a sprite just before it draws: smooth or plain pixmap drawing.
    void SetSmoothPixmap(bool smooth) { m_smoothPixmap = smooth; }
    bool GetSmoothPixmap() const { return m_smoothPixmap; }

    // Drawing (the sprites'): each places the painter with the transform.
    virtual void drawPixmap(const QTransform& transform, const QColor& colour, const QRectF& target,
                            const QRectF& source, const C_TTexture* texture);
    // A tinted copy of the texture's pixmap; sets the frame's opacity when the
    // colour is translucent (the caller restores it).
    virtual QPixmap ApplyColor(const C_TTexture* texture, const QColor& colour);
    // Repeats the texture over rect; tiles keep their on-screen size when a
    // reduced copy is drawn.
    virtual void drawTiledPixmap(const QTransform& transform, const QRectF& rect, C_TTexture* texture);
    // Nine-patch: centre is the stretchable middle of source, relative to its
    // top-left corner. Margins wider than the target shrink to fit it.
    virtual void drawPixmap9(const QTransform& transform, const QColor& colour, const QRectF& target,
                             const QRectF& source, const QRectF& centre, const C_TTexture* texture);
    // Text in the box with the Qt text flags; out receives the screen area it covers.
    virtual void drawText(const QTransform& transform, const QColor& colour, const QFont* font, const QRectF& rect,
                          const QString& text, int flags, bool shadow, QRect& out);
    virtual void drawText(const QTransform& transform, const QColor& colour, const QFont* font, const QRectF& rect,
                          const QString& text, int flags, bool shadow, QRect& out, bool underline, bool italic,
                          bool bold);
    virtual void drawPath(const QTransform& transform, const QColor& colour, QPainterPath& path, int width,
                          bool smooth);
    // Separate segments from consecutive pairs of points (an odd last point is ignored).
    virtual void drawLines(const QTransform& transform, const QColor& colour, QVector<QPointF>& points, int width);
    virtual void drawLine(const QTransform& transform, const QColor& colour, float x1, float y1, float x2, float y2,
                          int width);
    virtual void drawImage(const QTransform& transform, const QRectF& target, const QImage* image);

    // The reduced copy of the texture for the on-screen length of a unit
    // segment under transform scaled by scale; factor is the copy's fraction.
    const C_TTexture* GetMipmap(const C_TTexture* texture, const QTransform& transform, double scale,
                                double& factor) const;

    // The frame's painter (open between Begin and End).
    QPainter* GetPainter() const { return m_painter.get(); }

public slots:
    // Posts the script event of a closed dialog box.
    void dialogBoxCloseMessageSlot(int id, int button);

protected:
    C_TRenderer2DQtSoft();
    // Installs a renderer (or a test stand-in), owned by the class from then on.
    static void SetInstance(C_TRenderer2DQtSoft* instance);
    // What a frame paints on: the widget itself; tests paint into an image.
    virtual QPaintDevice* FrameDevice() { return this; }

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool Painting() const { return m_painter != nullptr && m_painter->isActive(); }
    void SetHint(QPainter::RenderHint hint, bool on);
    // Render hints of the tiled and nine-patch drawing.
    void SetPixmapHints();

    inline static C_TRenderer2DQtSoft* m_instance = nullptr;

    std::unique_ptr<QPainter> m_painter;
    QRegion m_dirtyRegion;
    QRect m_currentGeometry;
    bool m_fullRedraw = true;
    bool m_redrawRequested = true;
    bool m_smoothPixmap = false;
};
