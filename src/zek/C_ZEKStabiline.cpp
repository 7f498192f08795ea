/*
 * Keeps a line segment in the properties of a synchronised item and holds no copy in the object.
 * Setters create their property on first use, while getters only look it up and fall back on a
 * default, so reading a line never adds anything to the item. Both end points share one property
 * of four cells, which SetPoint and Point address by index.
 */
#include "zek/C_ZEKStabiline.h"

#include <memory>

#include "synch/I_TSynchItem.h"
#include "zek/C_ZEKStabilineHybrid.h"
#include "zek/ZEKShapeMethods.h"

using ZEKShapeMethods::Element;
using ZEKShapeMethods::Write;

namespace {

// The first value goes into the item's own type, the second into its resource kind property.
constexpr unsigned char kLineItemType = 12;
constexpr int kLineResourceType = 10;

} // namespace

C_ZEKStabiline::C_ZEKStabiline(int itemId, bool global)
    : C_ZEKSynchObject(itemId, global)
{
    // Scripts also build handles for items that already exist, by passing their id. Those items
    // carry their values already, so the writes below are kept for id 0.
    if (itemId != 0 || Synch() == nullptr)
        return;
    Synch()->SetType(kLineItemType);
    Write(GetOrCreateProperty(PROPERTY_RESSOURCE_TYPE, I_TProperty::TLong, 1), 0, kLineResourceType);
    GetOrCreateProperty(PROPERTY_ORIGIN_SIZE, I_TProperty::TDouble, 2);
}

void C_ZEKStabiline::SetPenWidth(float width)
{
    Write(GetOrCreateProperty(PROPERTY_PEN_WIDTH, I_TProperty::TDouble, 1), 0, width);
}

float C_ZEKStabiline::GetPenWidth()
{
    // A line that was never given a width reads 0 and stays without the property.
    return Element(Property(PROPERTY_PEN_WIDTH), 0, 0.0f);
}

void C_ZEKStabiline::SetColor(const C_TColor& colour)
{
    ZEKShapeMethods::WriteColour(GetOrCreateProperty(PROPERTY_COLOR, I_TProperty::TLong, 4), colour);
}

C_TColor* C_ZEKStabiline::GetColor()
{
    // Both outcomes return an object from the heap, so the caller can delete the result without
    // asking where it came from. It is never null.
    std::unique_ptr<C_TColor> colour = ZEKShapeMethods::ReadColour(Property(PROPERTY_COLOR));
    return colour != nullptr ? colour.release() : new C_TColor(255, 255, 255, 255);
}

void C_ZEKStabiline::SetPoint(int first, float x, float y)
{
    // The index is that of the x cell, with y in the next one. SetEndPoint(30, 40) writes 30 to
    // cell 2 and 40 to cell 3 and leaves the start in cells 0 and 1 alone. All four cells are
    // asked for at once, so either end may be set first.
    I_TProperty* points = GetOrCreateProperty(PROPERTY_LINE_POINTS, I_TProperty::TDouble, 4);
    Write(points, first, x);
    Write(points, first + 1, y);
}

float C_ZEKStabiline::Point(int index)
{
    return Element(Property(PROPERTY_LINE_POINTS), index, 0.0f);
}

void C_ZEKStabiline::SetStartPoint(float x, float y)
{
    SetPoint(0, x, y);
}

float C_ZEKStabiline::GetStartPointX()
{
    return Point(0);
}

float C_ZEKStabiline::GetStartPointY()
{
    return Point(1);
}

void C_ZEKStabiline::SetEndPoint(float x, float y)
{
    SetPoint(2, x, y);
}

float C_ZEKStabiline::GetEndPointX()
{
    return Point(2);
}

float C_ZEKStabiline::GetEndPointY()
{
    return Point(3);
}

int C_ZEKStabiline::LuaGetColor(lua_State* L)
{
    auto* line = ZEK::Private::ClassArg<C_ZEKStabiline>::get_ptr(L, 1);
    // luaL_error does not return, so the pointer is valid from here on.
    if (line == nullptr)
        luaL_error(L, "Invalid object for this method");
    // The object itself takes the first stack place and is left out of the count: line:GetColor()
    // has one value on the stack and zero arguments.
    ZEK::Private::CheckCount(L, lua_gettop(L) - 1, 0);
    // GetColor hands over a new object; the unique_ptr deletes it when this function returns.
    const std::unique_ptr<C_TColor> colour(line->GetColor());
    return ZEKShapeMethods::PushOwnedColour(L, colour.get());
}

void C_ZEKStabiline::RegisterZEKClass()
{
    using Line = C_ZEKStabiline;
    using H = C_ZEKStabilineHybrid;
    using namespace ZEKShapeMethods;
    ZEK::Class<H, ZEK::Instance::NoCopyNoDestroy> c("Stabiline");
    c.constructor<H(int, bool)>();
    AddInherited(c, kCppClass | kDrag | kFitInsideScreen | kNoScaleRender);
    // GetColor is bound through LuaGetColor, because the C++ method returns a bare pointer that
    // its caller must delete.
    c.set("GetWidth", &C_ZEKSynchObject::GetWidth)
        .set("GetHeight", &C_ZEKSynchObject::GetHeight)
        .set("OnCreate", H::OfSelf(&H::OnCreate))
        .set("SetPenWidth", &Line::SetPenWidth)
        .set("GetPenWidth", &Line::GetPenWidth)
        .set("SetColor", &Line::SetColor)
        .set("GetColor", &Line::LuaGetColor)
        .set("SetStartPoint", &Line::SetStartPoint)
        .set("GetStartPointX", &Line::GetStartPointX)
        .set("GetStartPointY", &Line::GetStartPointY)
        .set("SetEndPoint", &Line::SetEndPoint)
        .set("GetEndPointX", &Line::GetEndPointX)
        .set("GetEndPointY", &Line::GetEndPointY)
        .set("ToLine", &ZEKSynchObjectBinding::Cast<H, &C_ZEKSynchObject::ToLine>)
        .hybrid();
}
