#pragma once

#include "renderer/C_TRenderer2DQtSoft.h"

#include <QImage>

// The software renderer painting its frames into an image instead of the
// widget, installed as the renderer singleton (offscreen platform friendly).
// The widget keeps a geometry of the image's size.
class C_TImageSoftRenderer : public C_TRenderer2DQtSoft
{
public:
    static C_TImageSoftRenderer* Install(int width, int height, QColor background = Qt::black)
    {
        auto* renderer = new C_TImageSoftRenderer(width, height, background);
        SetInstance(renderer);
        renderer->Init();
        renderer->setGeometry(0, 0, width, height);
        return renderer;
    }

    QImage& Image() { return m_image; }
    QColor Pixel(int x, int y) const { return m_image.pixelColor(x, y); }
    void Clear(QColor background = Qt::black) { m_image.fill(background); }

protected:
    QPaintDevice* FrameDevice() override { return &m_image; }

private:
    C_TImageSoftRenderer(int width, int height, QColor background)
        : m_image(width, height, QImage::Format_ARGB32_Premultiplied)
    {
        m_image.fill(background);
    }

    QImage m_image;
};
