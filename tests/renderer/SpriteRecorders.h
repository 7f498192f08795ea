/*
 * Stands in for the three drawing targets of the sprites and writes down each call instead of
 * painting. C_TSpriteRendering installs the OpenGL and the software recorder and points the sprite
 * hooks at its own table and flags; the pixmap recorder is a plain member that a test passes on
 * itself. A drawing call becomes one S_TSpriteDrawCall in the m_calls of its recorder, in the
 * order made, and textures given back land in m_given. Arguments without a field in the record,
 * such as the transform, are dropped.
 */
#pragma once

#include "renderer/C_TItemSprite.h"
#include "renderer/C_TRenderer2DQt.h"
#include "renderer/C_TRenderer2DQtSoft.h"
#include "renderer/C_TRendererPixmap.h"
#include "resources/I_TResourceManager.h"

#include <QColor>
#include <QPainterPath>
#include <QRect>
#include <QRectF>
#include <QString>

#include <vector>

class C_TBitMask;
class C_TTexture;

// One drawing call as the sprites made it.
struct S_TSpriteDrawCall
{
    // The name of the drawing method called; it tells which of the other fields were filled, as
    // the rest keep their defaults.
    QString op;
    QColor color;
    // Borrowed, and good for comparing even after the texture is gone.
    const C_TTexture* texture = nullptr;
    QRectF target;
    QRectF source;
    // Filled by the drawPixmap9 calls that take rectangles; the OpenGL one leaves it empty.
    QRectF centre;
    QRectF box;
    int flags = 0;
    QString text;
    // Tells the two drawText overloads apart: true for the one with the three extra flags.
    bool longForm = false;
    const QFont* font = nullptr;
    // Line width from the software and pixmap recorders, which take a whole number; the OpenGL
    // recorder fills widthF instead.
    int width = 0;
    float widthF = 0;
    // A copy, so later changes by the sprite do not reach it. The OpenGL call gets buffers in
    // place of a path and leaves this empty.
    QPainterPath path;
};

// Renderers that record what the sprites ask of them; WillBeDraw answers
// m_willBeDraw and AddItemClipping keeps the rectangles.
class C_TSpriteRecordingGl : public C_TRenderer2DQt
{
public:
    C_TSpriteRecordingGl()
        : C_TRenderer2DQt(nullptr)
    {
    }
    // Installed as the renderer in use, which owns it (Destroy deletes it).
    static C_TSpriteRecordingGl* Install()
    {
        // Ownership passes to the renderer class here, so the returned pointer is good only until
        // Destroy.
        auto* renderer = new C_TSpriteRecordingGl;
        SetInstance(renderer);
        return renderer;
    }
    // The question is noted whatever the answer, so a test can see that a sprite asked even when
    // it was told not to draw.
    bool WillBeDraw(const QRect& rect) const override
    {
        m_asked.push_back(rect);
        return m_willBeDraw;
    }
    // Every rectangle is asked about.
    QRect RepaintBounds() const override { return QRect(QPoint(-(1 << 29), -(1 << 29)), QPoint(1 << 29, 1 << 29)); }
    void AddItemClipping(const QRect& rect) override { m_clipped.push_back(rect); }
    // Keeps the latest rectangle only, unlike m_clipped, which gathers them.
    void SetClipConstraint(const QRect& rect) override { m_constraint = rect; }
    // This overload gets its geometry in a vertex array, so target and source stay empty in the
    // record.
    void drawPixmap(const QTransform&, const QColor& color, C_TTexture* texture, QOpenGLVertexArrayObject*) override
    {
        S_TSpriteDrawCall call;
        call.op = QStringLiteral("drawPixmap");
        call.color = color;
        call.texture = texture;
        m_calls.push_back(call);
    }
    // As above, the patch geometry sits in the buffers; colour and texture are what a test can
    // check.
    void drawPixmap9(const QTransform&, const QColor& color, C_TTexture* texture, QOpenGLVertexArrayObject*,
                     QOpenGLBuffer*) override
    {
        S_TSpriteDrawCall call;
        call.op = QStringLiteral("drawPixmap9");
        call.color = color;
        call.texture = texture;
        m_calls.push_back(call);
    }
    // The width arrives as a float and goes to widthF; width stays 0.
    void drawPath(const QTransform&, const QColor& color, QOpenGLVertexArrayObject*, QOpenGLBuffer*, float width, bool,
                  int, int) override
    {
        S_TSpriteDrawCall call;
        call.op = QStringLiteral("drawPath");
        call.color = color;
        call.widthF = width;
        m_calls.push_back(call);
    }
    // The QRect reference is left untouched, so a caller gets back the value it passed in.
    void drawText(const QTransform&, const QColor& color, const QFont* font, const QRectF& box, const QString& text,
                  int flags, bool, QRect&) override
    {
        Text(color, font, box, text, flags, false);
    }
    void drawText(const QTransform&, const QColor& color, const QFont* font, const QRectF& box, const QString& text,
                  int flags, bool, QRect&, bool, bool, bool) override
    {
        Text(color, font, box, text, flags, true);
    }

    // The one answer for every rectangle; set to false, it shows what a sprite does when it is
    // told it lies outside the repaint.
    bool m_willBeDraw = true;
    // Mutable because WillBeDraw is const but still has to note the question.
    mutable std::vector<QRect> m_asked;
    std::vector<QRect> m_clipped;
    QRect m_constraint;
    std::vector<S_TSpriteDrawCall> m_calls;

private:
    // Shared by both overloads, so their records differ only in longForm.
    void Text(const QColor& color, const QFont* font, const QRectF& box, const QString& text, int flags, bool longForm)
    {
        S_TSpriteDrawCall call;
        call.op = QStringLiteral("drawText");
        call.color = color;
        call.font = font;
        call.box = box;
        call.text = text;
        call.flags = flags;
        call.longForm = longForm;
        m_calls.push_back(call);
    }
};

// Does for the software renderer what the class above does for OpenGL; here the calls carry
// rectangles and paths, so geometry can be checked too.
class C_TSpriteRecordingSoft : public C_TRenderer2DQtSoft
{
public:
    // Hands the recorder to the software renderer's own instance, so it can stand beside the
    // OpenGL one.
    static C_TSpriteRecordingSoft* Install()
    {
        auto* renderer = new C_TSpriteRecordingSoft;
        SetInstance(renderer);
        return renderer;
    }
    bool WillBeDraw(const QRect& rect) const override
    {
        m_asked.push_back(rect);
        return m_willBeDraw;
    }
    // Every rectangle is asked about.
    QRect RepaintBounds() const override { return QRect(QPoint(-(1 << 29), -(1 << 29)), QPoint(1 << 29, 1 << 29)); }
    void AddItemClipping(const QRect& rect) override { m_clipped.push_back(rect); }
    void SetClipConstraint(const QRect& rect) override { m_constraint = rect; }
    // Target and source are copied as given, before a transform is applied to them.
    void drawPixmap(const QTransform&, const QColor& color, const QRectF& target, const QRectF& source,
                    const C_TTexture* texture) override
    {
        S_TSpriteDrawCall call;
        call.op = QStringLiteral("drawPixmap");
        call.color = color;
        call.target = target;
        call.source = source;
        call.texture = texture;
        m_calls.push_back(call);
    }
    // The call brings neither colour nor source, so the record keeps an invalid QColor and an
    // empty source.
    void drawTiledPixmap(const QTransform&, const QRectF& target, C_TTexture* texture) override
    {
        S_TSpriteDrawCall call;
        call.op = QStringLiteral("drawTiledPixmap");
        call.target = target;
        call.texture = texture;
        m_calls.push_back(call);
    }
    // The centre is recorded next to the source, so a test can check how the picture is split for
    // stretching.
    void drawPixmap9(const QTransform&, const QColor& color, const QRectF& target, const QRectF& source,
                     const QRectF& centre, const C_TTexture* texture) override
    {
        S_TSpriteDrawCall call;
        call.op = QStringLiteral("drawPixmap9");
        call.color = color;
        call.target = target;
        call.source = source;
        call.centre = centre;
        call.texture = texture;
        m_calls.push_back(call);
    }
    // The path comes as a changeable reference but is only copied; the caller's path stays as it
    // was.
    void drawPath(const QTransform&, const QColor& color, QPainterPath& path, int width, bool) override
    {
        S_TSpriteDrawCall call;
        call.op = QStringLiteral("drawPath");
        call.color = color;
        call.path = path;
        call.width = width;
        m_calls.push_back(call);
    }
    void drawText(const QTransform&, const QColor& color, const QFont* font, const QRectF& box, const QString& text,
                  int flags, bool, QRect&) override
    {
        Text(color, font, box, text, flags, false);
    }
    // The three extra flags are not kept; longForm merely shows that this overload was chosen.
    void drawText(const QTransform&, const QColor& color, const QFont* font, const QRectF& box, const QString& text,
                  int flags, bool, QRect&, bool, bool, bool) override
    {
        Text(color, font, box, text, flags, true);
    }

    bool m_willBeDraw = true;
    mutable std::vector<QRect> m_asked;
    std::vector<QRect> m_clipped;
    QRect m_constraint;
    std::vector<S_TSpriteDrawCall> m_calls;

private:
    void Text(const QColor& color, const QFont* font, const QRectF& box, const QString& text, int flags, bool longForm)
    {
        S_TSpriteDrawCall call;
        call.op = QStringLiteral("drawText");
        call.color = color;
        call.font = font;
        call.box = box;
        call.text = text;
        call.flags = flags;
        call.longForm = longForm;
        m_calls.push_back(call);
    }
};

// Has no Install and no clipping questions: it is not a renderer in use but an object handed to
// the sprite for one drawing.
class C_TSpriteRecordingPixmap : public C_TRendererPixmap
{
public:
    void drawPixmap(const QTransform&, const QColor& color, const QRectF& target, const QRectF& source,
                    const C_TTexture* texture) override
    {
        S_TSpriteDrawCall call;
        call.op = QStringLiteral("drawPixmap");
        call.color = color;
        call.target = target;
        call.source = source;
        call.texture = texture;
        m_calls.push_back(call);
    }
    void drawTiledPixmap(const QTransform&, const QRectF& target, C_TTexture* texture) override
    {
        S_TSpriteDrawCall call;
        call.op = QStringLiteral("drawTiledPixmap");
        call.target = target;
        call.texture = texture;
        m_calls.push_back(call);
    }
    void drawPixmap9(const QTransform&, const QColor& color, const QRectF& target, const QRectF& source,
                     const QRectF& centre, const C_TTexture* texture) override
    {
        S_TSpriteDrawCall call;
        call.op = QStringLiteral("drawPixmap9");
        call.color = color;
        call.target = target;
        call.source = source;
        call.centre = centre;
        call.texture = texture;
        m_calls.push_back(call);
    }
    void drawPath(const QTransform&, const QColor& color, QPainterPath& path, int width) override
    {
        S_TSpriteDrawCall call;
        call.op = QStringLiteral("drawPath");
        call.color = color;
        call.path = path;
        call.width = width;
        m_calls.push_back(call);
    }
    // Without a QRect to report back, unlike the other two renderers; longForm keeps its default
    // of false.
    void drawText(const QTransform&, const QColor& color, const QFont* font, const QRectF& box, const QString& text,
                  int flags, bool) override
    {
        S_TSpriteDrawCall call;
        call.op = QStringLiteral("drawText");
        call.color = color;
        call.font = font;
        call.box = box;
        call.text = text;
        call.flags = flags;
        m_calls.push_back(call);
    }
    // The record is written out here, as this class has no Text helper; setting longForm is the
    // one difference from the overload above.
    void drawText(const QTransform&, const QColor& color, const QFont* font, const QRectF& box, const QString& text,
                  int flags, bool, bool, bool, bool) override
    {
        S_TSpriteDrawCall call;
        call.op = QStringLiteral("drawText");
        call.color = color;
        call.font = font;
        call.box = box;
        call.text = text;
        call.flags = flags;
        call.longForm = true;
        m_calls.push_back(call);
    }

    std::vector<S_TSpriteDrawCall> m_calls;
};

// A resource table that records the uses given back, in order.
class C_TSpriteRecordingTable : public I_TResourceManager
{
public:
    void TextureToDelete(C_TTexture* texture, C_TBitMask* mask) override
    {
        // Noted before the base class handles the texture, since the pointers might not be usable
        // afterwards.
        m_given.push_back({texture, mask});
        I_TResourceManager::TextureToDelete(texture, mask);
    }
    // One entry for each use given back, duplicates included, so the size gives the number of
    // returns.
    std::vector<std::pair<C_TTexture*, C_TBitMask*>> m_given;
};

// Installs the recorders as the renderers in use and the resource table for
// the test's lifetime; openGL chooses the path the sprites take.
class C_TSpriteRendering
{
public:
    // The members exist by the time this body runs, so the hooks can point at them. openGL is
    // copied and fixed for the lifetime, while m_exporting is read at each call.
    explicit C_TSpriteRendering(bool openGL)
    {
        C_TItemSprite::S_TSpriteHooks hooks;
        hooks.openGL = [openGL] { return openGL; };
        hooks.resourceTable = [this] { return static_cast<I_TResourceManager*>(&m_table); };
        hooks.exporting = [this] { return m_exporting; };
        C_TItemSprite::SetHooks(hooks);
    }
    // Destroy deletes both installed recorders, and the empty hooks then cut the link to m_table
    // and m_exporting, which are still alive while this body runs.
    ~C_TSpriteRendering()
    {
        C_TRenderer2DQt::Destroy();
        C_TRenderer2DQtSoft::Destroy();
        C_TItemSprite::SetHooks(C_TItemSprite::S_TSpriteHooks());
    }
    // The hooks hold this object's address and the destructor uninstalls global state, so a copy
    // would tear down what the first one still uses.
    C_TSpriteRendering(const C_TSpriteRendering&) = delete;
    C_TSpriteRendering& operator=(const C_TSpriteRendering&) = delete;

    // Both recorders are installed before the constructor's body, whatever openGL says, so a test
    // can also check that the path not chosen received no calls. The references end with the
    // destructor's Destroy calls.
    C_TSpriteRecordingGl& m_gl = *C_TSpriteRecordingGl::Install();
    C_TSpriteRecordingSoft& m_soft = *C_TSpriteRecordingSoft::Install();
    C_TSpriteRecordingPixmap m_pixmap;
    C_TSpriteRecordingTable m_table;
    // Can be switched between two drawings, as the hook looks it up afresh.
    bool m_exporting = false;
};
