#pragma once

#include <memory>

#include "synch/I_TProperty.h"
#include "zek/C_TColor.h"
#include "zek/C_ZEKSynchObject.h"
#include "zek/ZEK.h"
#include "zek/ZEKSynchObjectBinding.h"

// What the board classes share: element access on their item's properties
// (the five drawable shapes, "Sprite", "Text", "Stabiline", "Spline" and
// "SpriteStream") and the scripted-object methods each class inherits
// ("SynchObject", "Layer" and "Linkline" too). Each class adds its own
// methods, its GetWidth/GetHeight pair and its cast.
namespace ZEKShapeMethods {

// The element, or neutral when the property is missing or the element
// cannot be read (the property logs a wrong type or index).
template <class T>
T Element(const I_TProperty* property, int index, T neutral)
{
    T value = neutral;
    if (property == nullptr || !property->GetPropertyValue(index, &value))
        return neutral;
    return value;
}

// A write through the item's change rule; a missing property writes nothing.
template <class T>
void Write(I_TProperty* property, int index, const T& value)
{
    if (property != nullptr)
        property->SetPropertyValue(index, value, false);
}

// A colour property's four elements, red to alpha.
inline void WriteColour(I_TProperty* property, const C_TColor& colour)
{
    Write(property, 0, colour.red());
    Write(property, 1, colour.green());
    Write(property, 2, colour.blue());
    Write(property, 3, colour.alpha());
}

// A new colour of the four elements (invalid, all 0, when one lies outside
// 0 to 255), or null without the property.
inline std::unique_ptr<C_TColor> ReadColour(const I_TProperty* property)
{
    if (property == nullptr)
        return nullptr;
    return std::make_unique<C_TColor>(Element(property, 0, 0), Element(property, 1, 0), Element(property, 2, 0),
                                      Element(property, 3, 0));
}

// Pushes the colour as a "Color" the script owns, or nil for null.
int PushOwnedColour(lua_State* L, const C_TColor* colour);

// The script stack trace of the current package's state, for log lines;
// empty without one.
QString CurrentStackTrace();

// The optional groups of inherited methods; every board class has the rest.
enum Groups : unsigned
{
    kCppClass = 1U << 0,         // SetCppClass, GetCppClass
    kSpriteStreamMaps = 1U << 1, // GetMemberSpriteStreams, GetRefSpriteStreams
    kULongList = 1U << 2,        // SetULong32List, GetULong32List
    kMargins = 1U << 3,          // SetMargin and the eight side methods
    kFlags = 1U << 4,            // SetFlag, GetFlag
    kNoRotation = 1U << 5,       // SetNoRotationRender, GetNoRotationRender
    kLinkTargetPinned = 1U << 6, // SetLinkTarget/GetLinkTarget, SetPinned/GetPinned
    kOrigin = 1U << 7,           // SetOrigin
    kCameraDrop = 1U << 8,       // CenterCamera, DropIt
    kDrag = 1U << 9,             // StartDrag
    kFitInsideScreen = 1U << 10, // FitInsideScreen
    kNoScaleRender = 1U << 11,   // SetNoScaleRender, GetNoScaleRender
};

// Adds the scripted-object methods of a board class: the common ones and
// the groups asked for. GetWidth and GetHeight are left to the class; a
// class that serves one of these names itself sets it afterwards.
template <class C>
void AddInherited(C& c, unsigned groups)
{
    using O = C_ZEKSynchObject;
    c.set("SetClass", &O::SetClass)
        .set("GetClass", &O::GetClass)
        .set("GetID", &O::GetID)
        .set("SetID", &O::SetID)
        .set("IsGlobal", &O::IsGlobal)
        .set("SetZone", &O::SetZone)
        .set("GetZone", &O::GetZone)
        .set("GetOwner", &O::GetOwner)
        .set("IsCurrentUserOwner", &O::IsCurrentUserOwner)
        .set("Acquire", &O::Acquire)
        .set("Release", &O::Release)
        .set("ReleaseAll", &O::ReleaseAll)
        .set("Lock", &O::Lock)
        .set("Unlock", &O::Unlock)
        .set("SetKeepOwnership", &O::SetKeepOwnership)
        .set("GetKeepOwnership", &O::GetKeepOwnership)
        .set("RegisterEvent", &O::RegisterEvent)
        .set("UnregisterEvent", &O::UnregisterEvent)
        .set("SetMemberOf", &O::SetMemberOf)
        .set("GetMemberOf", &ZEKSynchObjectBinding::GetMemberOf)
        .set("GetMemberObjectsName", &O::GetMemberObjectsName)
        .set("GetMemberObjects", &O::GetMemberObjects)
        .set("GetRefObjects", &O::GetRefObjects)
        .set("GetMemberSprites", &O::GetMemberSprites)
        .set("GetRefSprites", &O::GetRefSprites)
        .set("GetMemberSplines", &O::GetMemberSplines)
        .set("GetRefSplines", &O::GetRefSplines)
        .set("GetMemberTexts", &O::GetMemberTexts)
        .set("GetRefTexts", &O::GetRefTexts)
        .set("GetMemberLongs", &O::GetMemberLongs)
        .set("GetMemberBools", &O::GetMemberBools)
        .set("GetMemberFloats", &O::GetMemberFloats)
        .set("GetMemberStrings", &O::GetMemberStrings)
        .set("MemberLongExists", &O::MemberLongExists)
        .set("MemberBoolExists", &O::MemberBoolExists)
        .set("MemberStringExists", &O::MemberStringExists)
        .set("MemberFloatExists", &O::MemberFloatExists)
        .set("SetParent", &O::SetParent)
        .set("GetParent", &ZEKSynchObjectBinding::GetParent)
        .set("HasChildren", &O::HasChildren)
        .set("GetChildren", &O::GetChildren)
        .set("SetScene", &O::SetScene)
        .set("GetScene", &O::GetScene)
        .set("SetPos", &O::SetPos)
        .set("SetX", &O::SetPosX)
        .set("GetX", &O::GetPosX)
        .set("SetY", &O::SetPosY)
        .set("GetY", &O::GetPosY)
        .set("SetZ", &O::SetPosZ)
        .set("GetZ", &O::GetPosZ)
        .set("SetAngle", &O::SetAngle)
        .set("GetAngle", &O::GetAngle)
        .set("SetScaleX", &O::SetScaleX)
        .set("GetScaleX", &O::GetScaleX)
        .set("SetScaleY", &O::SetScaleY)
        .set("GetScaleY", &O::GetScaleY)
        .set("SetSize", &O::SetSize)
        .set("SetWidth", &O::SetWidth)
        .set("SetHeight", &O::SetHeight)
        .set("SetBBox", &O::SetBBox)
        .set("GetBBox", &ZEKSynchObjectBinding::GetBBox)
        .set("SetDock", &O::SetDock)
        .set("GetDock", &O::GetDock)
        .set("SetEnable", &O::SetEnable)
        .set("GetEnable", &O::GetEnable)
        .set("SetSaveable", &O::SetSaveable)
        .set("GetSaveable", &O::GetSaveable)
        .set("SetFocus", &O::SetFocus)
        .set("GetFocus", &O::GetFocus)
        .set("SetMove", &O::SetMove)
        .set("GetMove", &O::GetMove)
        .set("SetVisible", &O::SetVisible)
        .set("GetVisible", &O::GetVisible)
        .set("SetContainer", &O::SetContainer)
        .set("GetContainer", &O::GetContainer)
        .set("SetReleaseOnTop", &O::SetReleaseOnTop)
        .set("GetReleaseOnTop", &O::GetReleaseOnTop)
        .set("SetLinkable", &O::SetLinkable)
        .set("GetLinkable", &O::GetLinkable)
        .set("SetShadow", &O::SetShadow)
        .set("GetShadow", &O::GetShadow);
    if ((groups & kCppClass) != 0U)
        c.set("SetCppClass", &O::SetCppClass).set("GetCppClass", &O::GetCppClass);
    if ((groups & kSpriteStreamMaps) != 0U)
        c.set("GetMemberSpriteStreams", &O::GetMemberSpriteStreams).set("GetRefSpriteStreams", &O::GetRefSpriteStreams);
    if ((groups & kULongList) != 0U)
        c.set("SetULong32List", &O::SetULong32List).set("GetULong32List", &O::GetULong32List);
    if ((groups & kMargins) != 0U)
        c.set("SetMargin", &O::SetMargin)
            .set("SetMarginLeft", &O::SetMarginLeft)
            .set("GetMarginLeft", &O::GetMarginLeft)
            .set("SetMarginRight", &O::SetMarginRight)
            .set("GetMarginRight", &O::GetMarginRight)
            .set("SetMarginTop", &O::SetMarginTop)
            .set("GetMarginTop", &O::GetMarginTop)
            .set("SetMarginBottom", &O::SetMarginBottom)
            .set("GetMarginBottom", &O::GetMarginBottom);
    if ((groups & kFlags) != 0U)
        c.set("SetFlag", &O::SetFlag).set("GetFlag", &O::GetFlag);
    if ((groups & kNoRotation) != 0U)
        c.set("SetNoRotationRender", &O::SetNoRotationRender).set("GetNoRotationRender", &O::GetNoRotationRender);
    if ((groups & kLinkTargetPinned) != 0U)
        c.set("SetLinkTarget", &O::SetLinkTarget)
            .set("GetLinkTarget", &O::GetLinkTarget)
            .set("SetPinned", &O::SetPinned)
            .set("GetPinned", &O::GetPinned);
    if ((groups & kOrigin) != 0U)
        c.set("SetOrigin", &O::SetOrigin);
    if ((groups & kCameraDrop) != 0U)
        c.set("CenterCamera", &O::CenterCamera).set("DropIt", &O::DropIt);
    if ((groups & kDrag) != 0U)
        c.set("StartDrag", &O::StartDrag);
    if ((groups & kFitInsideScreen) != 0U)
        c.set("FitInsideScreen", &O::FitInsideScreen);
    if ((groups & kNoScaleRender) != 0U)
        c.set("SetNoScaleRender", &O::SetNoScaleRender).set("GetNoScaleRender", &O::GetNoScaleRender);
}

} // namespace ZEKShapeMethods
