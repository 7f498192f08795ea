#pragma once

#include <array>
#include <memory>

#include <QRectF>

#include "renderer/C_TItemSprite.h"

class C_TBitMask;
class C_TTexture;
class QOpenGLBuffer;
class QOpenGLVertexArrayObject;

// The sprite of an image item: a texture, or part of one, stretched or tiled
// over the sprite's rectangle and tinted by its colour. Beside the normal
// image it holds a highlight image, a private image and eight 3-D iso
// images (one per direction); one rule picks the slot shown (private, then
// highlight, then the current iso direction, then normal). Each slot keeps
// its hit mask and source rectangle.
//
// The sprite holds one use of each texture and mask it stores and gives it
// back through the resource table's deferred deletion, never deleting them.
class C_TItemBitmapSprite : public C_TItemSprite
{
public:
    enum e_TSlot
    {
        SLOT_NORMAL = 0,
        SLOT_ISO_FIRST = 1, // directions 0 to 7
        SLOT_HIGHLIGHT = 9,
        SLOT_PRIVATE = 10,
        SLOT_COUNT = 11
    };
    struct S_TImageSlot
    {
        C_TTexture* texture = nullptr;
        C_TBitMask* mask = nullptr;
        QRectF source;  // texture pixels
        QRectF texRect; // normalised texture coordinates
    };

    C_TItemBitmapSprite();
    ~C_TItemBitmapSprite() override;

    void setImage(C_TTexture* texture, C_TBitMask* mask);
    void setHighLightImage(C_TTexture* texture, C_TBitMask* mask);
    void SetPrivateImage(C_TTexture* texture, C_TBitMask* mask);
    // Directions 0 to 7; the texture rectangle is computed from the image's
    // own texture so that every path shows the same part.
    void add3DIsoImage(C_TTexture* texture, C_TBitMask* mask, double x, double y, double width, double height,
                       int direction);
    void set3DIsoDirection(int direction);
    int get3DIsoDirection() const { return m_isoDirection; }
    // Source rectangles in texture pixels; without any image to show they log
    // and change nothing.
    void setSrcRect(double x, double y, double width, double height);
    void SetHighLightSrcRect(double x, double y, double width, double height);
    void SetPrivateSrcRect(double x, double y, double width, double height);
    void setHighLight(bool on);
    bool isHighLightOn() const { return m_highlight; }
    void SetPrivate(bool on);
    bool isPrivate() const { return m_private; }
    void setTexCoordDirty() { m_texCoordDirty = true; }
    bool isTexCoordDirty() const { return m_texCoordDirty; }

    // The shown slot (getShownSlot), its texture, mask and rectangles.
    int getShownSlot() const;
    C_TTexture* getImage() const { return m_slots[getShownSlot()].texture; }
    C_TBitMask* getAlpha() const { return m_slots[getShownSlot()].mask; }
    const S_TImageSlot& GeTextureInfo() const { return m_slots[getShownSlot()]; }
    const S_TImageSlot& getSlot(int slot) const { return m_slots[slot]; }

    // OpenGL vertex data, four vertices of (x, y) floats as a triangle
    // strip: top left, bottom left, top right, bottom right.
    virtual std::array<float, 8> PositionData() const;
    virtual std::array<float, 8> TexCoordData() const;
    // The OpenGL objects (null until the first draw with a context current).
    QOpenGLVertexArrayObject* getVertexArray() const { return m_vao.get(); }
    QOpenGLBuffer* getPositionBuffer() const { return m_positionBuffer.get(); }
    QOpenGLBuffer* getTexCoordBuffer() const { return m_texCoordBuffer.get(); }

    void Init(int vertexCount) override;
    void Render() override;
    void RenderinPixmap(C_TRendererPixmap* pixmap) override;
    void RenderinPixmapWithChildren(C_TRendererPixmap* pixmap) override;
    // Outline, then the shown mask at the point (no mask: hit).
    bool HitTestNoClip(int x, int y, int tolerance) override;
    void InitOpenGLBuffers() override;
    void UpdateOpenGLBuffers() override;

protected:
    // The colour of the OpenGL path: the highlight colour while highlighted
    // and valid.
    QColor DrawColor() const;
    // Steps shared by the kinds' Render: clears the marks and skips what is
    // outside the repainted region, hidden, without image or clipped by the
    // manager (clipFirst: tested before the region too).
    enum class e_TRenderStep
    {
        Draw,
        Finish,
        Hidden
    };
    e_TRenderStep PrepareRender(bool clipFirst);
    void StoreInSlot(int slot, C_TTexture* texture, C_TBitMask* mask);
    void SetSlotSource(int slot, double x, double y, double width, double height, const char* message);
    // Creates the vertex array object (error logged as "Cannot create VAO"
    // when it fails) and binds the position and texture-coordinate buffers
    // to the renderer's texture program.
    void CreateTextureBuffers();
    void ReleaseOpenGLObjects();

    // The normal slot in the sprite; the others (highlight, private, iso)
    // few sprites use, behind a pointer made at their first write: a board
    // holds thousands of sprites.
    class C_TSlots
    {
    public:
        const S_TImageSlot& operator[](int slot) const
        {
            if (slot == SLOT_NORMAL)
                return m_normal;
            return m_others ? (*m_others)[static_cast<std::size_t>(slot - 1)] : Empty();
        }
        S_TImageSlot& Write(int slot)
        {
            if (slot == SLOT_NORMAL)
                return m_normal;
            if (!m_others)
                m_others = std::make_unique<std::array<S_TImageSlot, SLOT_COUNT - 1>>();
            return (*m_others)[static_cast<std::size_t>(slot - 1)];
        }

    private:
        static const S_TImageSlot& Empty()
        {
            static const S_TImageSlot empty;
            return empty;
        }

        S_TImageSlot m_normal;
        std::unique_ptr<std::array<S_TImageSlot, SLOT_COUNT - 1>> m_others;
    };

    C_TSlots m_slots;
    bool m_highlight = false;
    bool m_private = false;
    int m_isoDirection = 0;
    bool m_texCoordDirty = false;
    std::unique_ptr<QOpenGLVertexArrayObject> m_vao;
    std::unique_ptr<QOpenGLBuffer> m_positionBuffer;
    std::unique_ptr<QOpenGLBuffer> m_texCoordBuffer;
};
