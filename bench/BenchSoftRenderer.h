#pragma once

#include <QImage>

#include "renderer/C_TRenderer2DQtSoft.h"

// The software renderer drawing each frame into an image of the board's size
// instead of a window, installed as the renderer instance.
class C_TBenchSoftRenderer : public C_TRenderer2DQtSoft
{
public:
    static C_TBenchSoftRenderer* Install(int width, int height)
    {
        auto* renderer = new C_TBenchSoftRenderer(width, height);
        SetInstance(renderer);
        renderer->Init();
        renderer->setGeometry(0, 0, width, height);
        return renderer;
    }

    // The last frame.
    const QImage& Frame() const { return m_image; }

protected:
    QPaintDevice* FrameDevice() override { return &m_image; }

private:
    C_TBenchSoftRenderer(int width, int height)
        : m_image(width, height, QImage::Format_ARGB32_Premultiplied)
    {
    }

    QImage m_image;
};
