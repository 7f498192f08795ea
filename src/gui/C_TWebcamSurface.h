#pragma once

#include <QOpenGLWidget>

class C_TWebcamWidget;

// The OpenGL surface of a webcam tile on the OpenGL board: it covers the
// tile, lets the pointer through to it, and has the tile paint its picture
// on it. Where the board is drawn without OpenGL the tile paints itself and
// has none: a surface would map the OpenGL driver into the process.
class C_TWebcamSurface : public QOpenGLWidget
{
    Q_OBJECT

public:
    explicit C_TWebcamSurface(C_TWebcamWidget* tile);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    C_TWebcamWidget* m_tile;
};
