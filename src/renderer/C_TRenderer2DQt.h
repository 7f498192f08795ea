#pragma once

#include <QByteArray>
#include <QMatrix4x4>
#include <QOpenGLBuffer>
#include <QOpenGLExtraFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>
#include <QOpenGLWidget>
#include <QPainter>
#include <QRect>
#include <QRegion>

#include <memory>

class C_TTexture;
class QColor;
class QFont;
class QOpenGLTexture;
class QTransform;

// The board's drawing surface when OpenGL is usable: a singleton widget whose
// frame mixes native OpenGL drawing (textured quads, nine-patches, thick
// lines widened by a geometry shader) and painter drawing (text) on one
// painter, switching between them on demand. Sprites keep their own vertex
// arrays and buffers; the renderer binds them and issues one draw call each.
//
// A frame redraws one rectangle of the framebuffer, which keeps the rest
// from frame to frame: the box around what the sprites reported since the
// last frame, scissored for OpenGL and clipped for the painter. A full
// redraw (at construction, after a redraw request, and whenever the
// framebuffer is made anew) redraws it whole. Its tint multiplies when it is
// white and overlays otherwise. GUI thread only.
class C_TRenderer2DQt : public QOpenGLWidget, public QOpenGLExtraFunctions
{
    Q_OBJECT

public:
    ~C_TRenderer2DQt() override;

    static void Create(QWidget* parent);
    static C_TRenderer2DQt* getInstance() { return m_instance; }
    static void Destroy();

    // Creates the frame painter.
    bool Init();
    // Deletes the frame painter.
    bool Release();

    // Frame: scale is the table camera's, it widens the lines.
    virtual void Begin(double scale);
    virtual void End();

    // What changed on the board since the view's last update: a frame is
    // due only when this is not empty or a whole redraw is pending.
    QRegion GetDrawingRegion() const { return m_dirtyRegion; }
    void ResetItemsClipping();
    // Adds the part of r inside the widget to what changed, and to what the
    // next frame redraws (kept until a frame has drawn it, even when several
    // updates come before that frame).
    virtual void AddItemClipping(const QRect& r);
    // True on a full redraw, else whether r meets the rectangle the frame
    // redraws: everything there is cleared, so every sprite touching it is needed.
    virtual bool WillBeDraw(const QRect& r) const;
    // A box around all this frame repaints (empty: nothing, the whole plane
    // on a full redraw): what lies outside is not asked about one by one.
    virtual QRect RepaintBounds() const;
    virtual void SetClipConstraint(const QRect& r);
    virtual void ClearClipConstraint();
    void SwitchToQtRender();
    void SwitchToOpenGlRender();
    void ComputeCurrentGeometry();
    const QRect& GetCurrentGeometry() const { return m_currentGeometry; }

    // True when the next frame is due whatever changed (first frame, resize,
    // a redraw asked during the last frame).
    bool IsFullRedraw() const { return m_fullRedraw; }
    // Everything is redrawn from the next frame end on.
    void RequestRedraw();
    bool IsRedrawRequested() const { return m_redrawRequested; }
    // The rectangle of the widget the current (or, between frames, the next)
    // frame redraws; the whole widget on a full redraw.
    QRect FrameRect() const;
    // Asks Qt for a frame when one is due: a whole redraw pending, or, when
    // the view has just updated the board, what the sprites reported. An
    // idle board asks for nothing.
    void ScheduleFrame(bool viewUpdated);
    // Set by a sprite just before it draws: smooth or plain pixmap drawing.
    void SetSmoothPixmap(bool smooth) { m_smoothPixmap = smooth; }
    bool GetSmoothPixmap() const { return m_smoothPixmap; }

    // The texture program and its attribute locations, to which the sprites
    // attach their buffers (two floats per vertex, no stride).
    QOpenGLShaderProgram* GetTextureProgram() const { return m_program.get(); }
    int GetPosAttr() const { return m_posAttr; }
    int GetTexCoordAttr() const { return m_texCoordAttr; }

    // Drawing (the sprites'). A texture without an OpenGL texture is skipped.
    // The four-vertex triangle strip of the sprite's array.
    virtual void drawPixmap(const QTransform& transform, const QColor& colour, C_TTexture* texture,
                            QOpenGLVertexArrayObject* vertexArray);
    // The 54 indices of a nine-patch.
    virtual void drawPixmap9(const QTransform& transform, const QColor& colour, C_TTexture* texture,
                             QOpenGLVertexArrayObject* vertexArray, QOpenGLBuffer* indexBuffer);
    // Text in the box with the Qt text flags; out receives the screen area it covers.
    virtual void drawText(const QTransform& transform, const QColor& colour, const QFont* font, const QRectF& rect,
                          const QString& text, int flags, bool shadow, QRect& out);
    virtual void drawText(const QTransform& transform, const QColor& colour, const QFont* font, const QRectF& rect,
                          const QString& text, int flags, bool shadow, QRect& out, bool underline, bool italic,
                          bool bold);
    // A polyline of 2-D float points preceded and followed by one adjacency
    // point, widened to thickness × the frame's scale: the whole buffer, or
    // count vertices from first (fewer than four draw nothing).
    virtual void drawPath(const QTransform& transform, const QColor& colour, QOpenGLVertexArrayObject* vertexArray,
                          QOpenGLBuffer* vertexBuffer, float thickness, bool smooth, int first = 0, int count = -1);
    // Prepares the texture program for one textured draw.
    void programPixmap(const QTransform& transform, const QColor& colour, QOpenGLTexture* glTexture);
    // The reduced copy for the on-screen length of a unit segment under
    // transform; factor is the copy's fraction.
    const C_TTexture* GetMipmap(const C_TTexture* texture, const QTransform& transform, double& factor) const;
    // Shows the dirty region in light red (a diagnostic).
    void DrawClippingRect();

    // The shader header of the current context: GLSL ES 3.00 on OpenGL ES,
    // GLSL 3.30 core on desktop OpenGL (the oldest version the start-up
    // probe accepts).
    static QByteArray versionedShaderCode(const char* source);

    const QMatrix4x4& GetProjection() const { return m_projection; }
    double GetScale() const { return m_scale; }
    QPainter* GetPainter() const { return m_painter.get(); }

public slots:
    // Posts the script event of a closed dialog box.
    void dialogBoxCloseMessageSlot(int id, int button);

protected:
    enum class e_TShader
    {
        Vertex,
        Fragment,
        ClipFragment,
        LineVertex,
        SplineFragment,
        SplineGeometry
    };

    explicit C_TRenderer2DQt(QWidget* parent);
    // The source of each shader, without its version header.
    virtual const char* ShaderSource(e_TShader shader) const;
    // Installs a renderer (or a test stand-in), owned by the class from then on.
    static void SetInstance(C_TRenderer2DQt* instance);

    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

    bool event(QEvent* event) override;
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
    void LeaveNativePainting();
    // Native drawing stays inside the frame's rectangle (the painter's
    // native mode turns the scissor off).
    void ScissorToFrame();
    // Compiles one shader from its source, with the context's header; an
    // Error line with the label and the compiler's log when it fails.
    std::unique_ptr<QOpenGLShader> CompileShader(e_TShader shader, const char* label);
    // Links the program; an Error line with the label and the log when it fails.
    void LinkProgram(QOpenGLShaderProgram* program, const char* label);
    void DeleteGlObjects();

    inline static C_TRenderer2DQt* m_instance = nullptr;

    std::unique_ptr<QPainter> m_painter;
    QRegion m_dirtyRegion;
    // Box of what was reported since the last frame began, in widget pixels.
    QRect m_unpainted;
    // What the frame being drawn redraws, fixed at Begin.
    QRect m_frameRect;
    bool m_inFrame = false;
    QRect m_currentGeometry;
    bool m_fullRedraw = true;
    bool m_nativePainting = false;
    bool m_redrawRequested = true;
    bool m_smoothPixmap = false;

    std::unique_ptr<QOpenGLShader> m_shaderVertex;
    std::unique_ptr<QOpenGLShader> m_shaderFragment;
    std::unique_ptr<QOpenGLShader> m_shaderClipFragment;
    std::unique_ptr<QOpenGLShader> m_shaderLineVertex;
    std::unique_ptr<QOpenGLShader> m_shaderSplineFragment;
    std::unique_ptr<QOpenGLShader> m_shaderSplineGeometry;
    std::unique_ptr<QOpenGLShaderProgram> m_program;
    std::unique_ptr<QOpenGLShaderProgram> m_programClip;
    std::unique_ptr<QOpenGLShaderProgram> m_programSpline;

    int m_posAttr = -1;
    int m_texCoordAttr = -1;
    int m_colAttr = -1;
    int m_matrixUniform = -1;
    int m_vPositionAttr = -1;
    int m_vColorUniform = -1;
    int m_mvpUniform = -1;
    int m_thicknessUniform = -1;
    int m_viewportUniform = -1;

    QMatrix4x4 m_projection;
    double m_scale = 1.0;
    int m_viewportWidth = 0;
    int m_viewportHeight = 0;

    QOpenGLVertexArrayObject m_vao;
    QOpenGLBuffer m_vbo;
};
