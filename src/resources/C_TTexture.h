#pragma once

#include <atomic>
#include <memory>

#include <QImage>
#include <QPixmap>

class C_TDynamicPBOTexture;
class QOpenGLContext;
class QOpenGLTexture;

// An image in memory and what each renderer needs to draw it: an OpenGL
// texture made on first draw, a pixel-buffer ring for streams, and five
// scaled-down copies for the software renderer.
//
// Shared by use count: every holder takes a use and hands the texture to the
// resource table's deferred deletion (C_TResourceManager::TextureToDelete)
// instead of deleting it. The count is atomic because the save threads' clones
// share textures. OpenGL objects are made and destroyed only while the
// renderer's context is current (the deferred deletion makes it current).
class C_TTexture : public QPixmap
{
public:
    static constexpr int kMipmapCount = 5;

    explicit C_TTexture(bool full);
    // Uninitialised pixels (atlas pages fill them).
    C_TTexture(int width, int height);
    C_TTexture(const QPixmap& pixmap, bool full);
    ~C_TTexture() override;
    C_TTexture(const C_TTexture&) = delete;
    C_TTexture& operator=(const C_TTexture&) = delete;

    QPixmap& GetPixmap() { return *this; }
    QImage GetImage() const { return toImage(); }
    bool HasAlpha() const { return hasAlphaChannel(); }
    // False only for a texture holding a received quarter-size image.
    bool IsFullResolution() const { return m_full; }

    // Software renderer: copies at 1/2, 1/4, 1/6, 1/8 and 1/10 of the size.
    // With OpenGL only the mark is set (the card makes its own mipmaps).
    void CreateMipmaps();
    bool IsMipmapped() const { return m_mipmapped; }
    // The copy to draw at that scale (out scale: the copy's fraction), the
    // texture itself above 0.75 or without mipmaps, null with OpenGL.
    C_TTexture* GetMipmap(double scale, double& outScale);

    // OpenGL renderer, context current: the ring's current texture for a
    // stream, else the texture made from the pixmap (made again when dirty).
    QOpenGLTexture* GetOpenGlTexture();
    // The pixels changed: the next GetOpenGlTexture makes the texture again.
    void SetDirty() { m_dirty = true; }
    bool IsDirty() const { return m_dirty; }
    // Whether OpenGL objects hang on this texture (their deletion needs the
    // renderer's context current).
    bool HasOpenGlObjects() const;

    // An empty ring of that many slots; its OpenGL objects are made by the
    // first UpdatePbo, which runs with the renderer's context current.
    C_TDynamicPBOTexture* CreatePbo(int slotCount = 2);
    C_TDynamicPBOTexture* GetPbo() const { return m_pbo.get(); }
    // Hands the pixmap's image to the ring, when there is one (context current).
    void UpdatePbo();
    // The draws the ring still needs before it shows the newest pixels: it
    // shows each picture slots - 1 updates after it came, and a still stream
    // (a shared screen that did not change) brings no further picture.
    int PboStepsBehind() const { return m_pboBehind; }

    int useCount() const { return m_useCount.load(); }
    void takeUse() { ++m_useCount; }
    // Drops one use; answers the count before the drop.
    int dropUse() { return m_useCount--; }

    // The context the OpenGL objects were made in (null without any).
    QOpenGLContext* GetOpenGlContext() const { return m_glContext; }
    // Destroys the OpenGL objects; the context they were made in is current.
    void DropOpenGlObjects();

private:
    // Remembers the current context as the one the OpenGL objects belong to.
    void WatchCurrentContext();
    void ForgetContext();

    std::atomic<int> m_useCount{0};
    bool m_full;
    bool m_mipmapped = false;
    bool m_dirty = false;
    std::unique_ptr<C_TTexture> m_mipmaps[kMipmapCount];
    std::unique_ptr<QOpenGLTexture> m_glTexture;
    std::unique_ptr<C_TDynamicPBOTexture> m_pbo;
    int m_pboSlots = 2;
    int m_pboBehind = 0;
    QOpenGLContext* m_glContext = nullptr;
};
