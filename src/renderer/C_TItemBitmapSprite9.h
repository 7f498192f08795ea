#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include <QRectF>

#include "renderer/C_TItemBitmapSprite.h"

// A nine-patch image: a three-by-three grid whose corners keep their pixel
// size, whose edges stretch in one direction and whose centre stretches in
// both. Drawn in one indexed call on the OpenGL path.
class C_TItemBitmapSprite9 : public C_TItemBitmapSprite
{
public:
    C_TItemBitmapSprite9();
    ~C_TItemBitmapSprite9() override;

    // The stretchable centre in pixels from the source rectangle's top-left
    // corner, and the source size it refers to.
    void setCentre(const QRectF& centre);
    void setSourceSize(int width, int height);
    const QRectF& getCentre() const { return m_centre; }

    // The centre and source size the drawing uses: a centre wider or taller
    // than the shown source rectangle becomes the whole source (no borders).
    QRectF EffectiveCentre() const;
    // Left, top, right and bottom border sizes.
    std::array<float, 4> Borders() const;
    // Sixteen grid vertices, row by row (index = 4 x row + column), as
    // (x, y) floats; and the 54 indices of the nine quads.
    std::array<float, 32> GridPositions() const;
    std::array<float, 32> GridTexCoords() const;
    static const std::array<std::uint32_t, 54>& Indices();
    QOpenGLBuffer* getIndexBuffer() const { return m_indexBuffer.get(); }

    void Render() override;
    void RenderinPixmap(C_TRendererPixmap* pixmap) override;
    void RenderinPixmapWithChildren(C_TRendererPixmap* pixmap) override;
    void InitOpenGLBuffers() override;
    void UpdateOpenGLBuffers() override;

private:
    void DrawInPixmap(C_TRendererPixmap* pixmap);

    QRectF m_centre;
    int m_sourceWidth = 0;
    int m_sourceHeight = 0;
    std::unique_ptr<QOpenGLBuffer> m_indexBuffer;
};
