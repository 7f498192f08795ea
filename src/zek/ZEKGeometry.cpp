#include "zek/ZEKGeometry.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>

#include "zek/ZEK.h"

namespace {

template<class Point>
void RegisterPoint(const char* name)
{
    ZEK::Class<Point>(name)
        .template constructor<Point()>()
        .set("SetX", &Point::setX)
        .set("GetX", &Point::x)
        .set("SetY", &Point::setY)
        .set("GetY", &Point::y);
}

template<class Rect>
void RegisterRect(const char* name)
{
    ZEK::Class<Rect>(name)
        .template constructor<Rect()>()
        .set("SetX", &Rect::setX)
        .set("GetX", &Rect::x)
        .set("SetY", &Rect::setY)
        .set("GetY", &Rect::y)
        .set("SetWidth", &Rect::setWidth)
        .set("GetWidth", &Rect::width)
        .set("SetHeight", &Rect::setHeight)
        .set("GetHeight", &Rect::height)
        .set("SetTop", &Rect::setTop)
        .set("GetTop", &Rect::top)
        .set("SetBottom", &Rect::setBottom)
        .set("GetBottom", &Rect::bottom)
        .set("SetLeft", &Rect::setLeft)
        .set("GetLeft", &Rect::left)
        .set("SetRight", &Rect::setRight)
        .set("GetRight", &Rect::right);
}

}  // namespace

void RegisterZEKPointF()
{
    RegisterPoint<QPointF>("PointF");
}

void RegisterZEKPoint()
{
    RegisterPoint<QPoint>("Point");
}

void RegisterZEKRect()
{
    RegisterRect<QRect>("Rect");
}

void RegisterZEKRectF()
{
    RegisterRect<QRectF>("RectF");
}
