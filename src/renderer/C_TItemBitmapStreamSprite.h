#pragma once

#include <vector>

#include <QRect>

#include "renderer/C_TItemBitmapSprite.h"

// The sprite of a live image stream: the image is fitted inside the sprite's
// rectangle keeping its aspect ratio, drawn without smoothing, and only the
// rectangles that changed in the last frame are repainted. Its scene object
// sets kind 2 and hands it each frame's updated rectangles.
class C_TItemBitmapStreamSprite : public C_TItemBitmapSprite
{
public:
    // Areas of the image changed since the last drawing, in sprite units with
    // the origin at the top-left corner of the rectangle; Render empties them.
    void AddUpdatedRects(const std::vector<QRect>& rects);
    const std::vector<QRect>& getUpdatedRects() const { return m_updatedRects; }
    double getFittedWidth() const { return m_fittedWidth; }
    double getFittedHeight() const { return m_fittedHeight; }

    // Fitted corners, without the half-pixel margin; texture rectangle
    // without tiling.
    std::array<float, 8> PositionData() const override;
    std::array<float, 8> TexCoordData() const override;

    // Reports the updated rectangles and refits the image.
    void UpdateClipping() override;
    // New frames arrive without a mark.
    bool TicksAlways() const override { return true; }

    void Render() override;
    void RenderinPixmap(C_TRendererPixmap* pixmap) override;
    void RenderinPixmapWithChildren(C_TRendererPixmap* pixmap) override;

private:
    QRectF FittedTarget() const;

    std::vector<QRect> m_updatedRects;
    double m_fittedWidth = 0;
    double m_fittedHeight = 0;
};
