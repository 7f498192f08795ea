/*
 * Exposes a spline item to scripts. A new item gets its type, colour and pen width in the
 * constructor, and the accessors then read and write those properties through the shared shape
 * helpers. Colours leave as objects the caller must free, so scripts get theirs through
 * LuaGetColor, which handles that ownership. The point and draw methods are bound as well, but do
 * nothing or answer fixed values.
 */
#include "zek/C_ZEKSpline.h"

#include <memory>

#include "synch/I_TSynchItem.h"
#include "zek/C_ZEKSplineHybrid.h"
#include "zek/ZEKShapeMethods.h"

using ZEKShapeMethods::Element;
using ZEKShapeMethods::Write;

namespace {

constexpr unsigned char kSplineItemType = 11;

} // namespace

C_ZEKSpline::C_ZEKSpline(int itemId, bool global)
    : C_ZEKSynchObject(itemId, global)
{
    if (itemId != 0 || Synch() == nullptr)
        return;
    Synch()->SetType(kSplineItemType);
    GetOrCreateProperty(PROPERTY_COLOR, I_TProperty::TLong, 4);
    GetOrCreateProperty(PROPERTY_PEN_WIDTH, I_TProperty::TLong, 1);
}

void C_ZEKSpline::SetPenWidth(int width)
{
    Write(Property(PROPERTY_PEN_WIDTH), 0, width);
}

int C_ZEKSpline::GetPenWidth()
{
    return Element(Property(PROPERTY_PEN_WIDTH), 0, 0);
}

void C_ZEKSpline::SetColor(const C_TColor& colour)
{
    // Unlike the pen width, a missing colour is created here with its four elements before the
    // write.
    ZEKShapeMethods::WriteColour(GetOrCreateProperty(PROPERTY_COLOR, I_TProperty::TLong, 4), colour);
}

C_TColor* C_ZEKSpline::GetColor()
{
    // release() hands the object to the caller, who must delete it; null passes through unchanged.
    return ZEKShapeMethods::ReadColour(Property(PROPERTY_COLOR)).release();
}

void C_ZEKSpline::AddPoint(float /*x*/, float /*y*/, float /*z*/)
{
}

int C_ZEKSpline::GetNbPoint()
{
    return 0;
}

QPointF C_ZEKSpline::GetPointIndex(int /*index*/)
{
    return QPointF(0.0, 0.0);
}

void C_ZEKSpline::StartDraw()
{
}

void C_ZEKSpline::EndDraw()
{
}

int C_ZEKSpline::LuaGetColor(lua_State* L)
{
    auto* spline = ZEK::Private::ClassArg<C_ZEKSpline>::get_ptr(L, 1);
    // luaL_error does not return, so spline is valid from here on.
    if (spline == nullptr)
        luaL_error(L, "Invalid object for this method");
    // The object itself is argument 1 and is not counted: spline:GetColor() has a top of 1, which
    // leaves 0.
    ZEK::Private::CheckCount(L, lua_gettop(L) - 1, 0);
    // Takes over the new colour and deletes it when the function returns, after the push.
    const std::unique_ptr<C_TColor> colour(spline->GetColor());
    return ZEKShapeMethods::PushOwnedColour(L, colour.get());
}

void C_ZEKSpline::RegisterZEKClass()
{
    using S = C_ZEKSpline;
    using H = C_ZEKSplineHybrid;
    using namespace ZEKShapeMethods;
    ZEK::Class<H, ZEK::Instance::NoCopyNoDestroy> c("Spline");
    c.constructor<H(int, bool)>();
    AddInherited(c, kCppClass | kULongList | kDrag | kFitInsideScreen | kNoScaleRender);
    c.set("GetWidth", &C_ZEKSynchObject::GetWidth)
        .set("GetHeight", &C_ZEKSynchObject::GetHeight)
        .set("OnCreate", H::OfSelf(&H::OnCreate))
        .set("SetPenWidth", &S::SetPenWidth)
        .set("GetPenWidth", &S::GetPenWidth)
        .set("SetColor", &S::SetColor)
        .set("GetColor", &S::LuaGetColor)
        .set("AddPoint", &S::AddPoint)
        .set("GetNbPoint", &S::GetNbPoint)
        .set("GetPointIndex", &S::GetPointIndex)
        .set("StartDraw", &S::StartDraw)
        .set("EndDraw", &S::EndDraw)
        .set("ToSpline", &ZEKSynchObjectBinding::Cast<H, &C_ZEKSynchObject::ToSpline>)
        .hybrid();
}
