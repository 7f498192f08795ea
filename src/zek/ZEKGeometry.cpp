/*
 * Exposes Qt's point and rectangle classes to scripts through two templates that hand member
 * function pointers to the binder. The integer rectangle gets a second step: once its class is
 * registered, its four size methods are set again with free functions that compute in unsigned
 * 32-bit arithmetic.
 */
#include "zek/ZEKGeometry.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>

#include "zek/ZEK.h"
#include "zek/ZEKLiveMethod.h"

#include <cstdint>

namespace {

template <class Point>
void RegisterPoint(const char* name)
{
    ZEK::Class<Point>(name)
        .template constructor<Point()>()
        .set("SetX", &Point::setX)
        .set("GetX", &Point::x)
        .set("SetY", &Point::setY)
        .set("GetY", &Point::y);
}

// As in Qt, SetX and SetLeft move only the left edge and so change the width: with left 0 and
// right 9, SetX(5) leaves right at 9 and a width of 5.
template <class Rect>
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

// A "Rect"'s size arithmetic wraps on 32 bits, as scripts rely on; done on
// unsigned values, since the framework's own inline arithmetic would overflow
// a signed int there.
int Wrap(std::uint32_t value)
{
    return static_cast<int>(value);
}
void SetRectWidth(QRect* rect, int width)
{
    // Left 5 and width 10 give right 14; width 0 puts right at 4, one before left.
    rect->setRight(Wrap(static_cast<std::uint32_t>(rect->left()) + static_cast<std::uint32_t>(width) - 1U));
}
int GetRectWidth(const QRect* rect)
{
    // The extreme edges, left -2147483648 and right 2147483647, differ by 4294967295; adding 1
    // wraps to a width of 0.
    return Wrap(static_cast<std::uint32_t>(rect->right()) - static_cast<std::uint32_t>(rect->left()) + 1U);
}
void SetRectHeight(QRect* rect, int height)
{
    rect->setBottom(Wrap(static_cast<std::uint32_t>(rect->top()) + static_cast<std::uint32_t>(height) - 1U));
}
int GetRectHeight(const QRect* rect)
{
    return Wrap(static_cast<std::uint32_t>(rect->bottom()) - static_cast<std::uint32_t>(rect->top()) + 1U);
}
bool AnyRect(const QRect*)
{
    return true;
}

} // namespace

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
    // getClass looks up the description that RegisterRect has just registered, so this must come
    // second.
    ZEK::Private::LiveBinding<QRect>(ZEK::Manager::defaultManager()->getClass(ZEK::TypeID<QRect>::Hash()), &AnyRect)
        .set("SetWidth", &SetRectWidth)
        .set("GetWidth", &GetRectWidth)
        .set("SetHeight", &SetRectHeight)
        .set("GetHeight", &GetRectHeight);
}

void RegisterZEKRectF()
{
    RegisterRect<QRectF>("RectF");
}
