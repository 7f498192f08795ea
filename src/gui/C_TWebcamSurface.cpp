/*
 * Switches off Qt's own background filling and forwards the paint event to the tile, without
 * calling QOpenGLWidget's own handler.
 */
#include "gui/C_TWebcamSurface.h"

#include "gui/C_TWebcamWidget.h"

C_TWebcamSurface::C_TWebcamSurface(C_TWebcamWidget* tile)
    : QOpenGLWidget(tile)
    , m_tile(tile)
{
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void C_TWebcamSurface::paintEvent(QPaintEvent* event)
{
    m_tile->PaintOnSurface(event);
}
