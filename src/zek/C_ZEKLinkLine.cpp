#include "zek/C_ZEKLinkLine.h"

#include <memory>

#include "synch/I_TProperty.h"
#include "synch/I_TSynchItem.h"
#include "zek/C_TColor.h"
#include "zek/C_ZEKLinkLineHybrid.h"
#include "zek/I_TPackageHost.h"
#include "zek/ZEKSynchObjectBinding.h"

namespace {

constexpr unsigned char kLinkLineItemType = 13;
constexpr int kLinkLineResourceType = 11;

enum : unsigned short
{
    kPenWidth = 7,
    kColour = 19,
    kAnchor = 91,
    kStartArrow = 92,
    kEndArrow = 94,
    kArrowLength = 95
};

template <class T>
T Element(const I_TProperty* property, int index, T neutral)
{
    T value = neutral;
    if (property == nullptr || !property->GetPropertyValue(index, &value))
        return neutral;
    return value;
}

template <class T>
void Write(I_TProperty* property, int index, const T& value)
{
    if (property != nullptr)
        property->SetPropertyValue(index, value, false);
}

} // namespace

C_ZEKLinkLine::C_ZEKLinkLine(int itemId, bool global)
    : C_ZEKSynchObject(itemId, global)
{
    if (itemId != 0 || Synch() == nullptr)
        return;
    Synch()->SetType(kLinkLineItemType);
    Write(GetOrCreateProperty(PROPERTY_RESSOURCE_TYPE, I_TProperty::TLong, 1), 0, kLinkLineResourceType);
}

int C_ZEKLinkLine::AnchorId()
{
    return Element(Property(kAnchor), 0, 0);
}

void C_ZEKLinkLine::Release()
{
    if (Property(kAnchor) != nullptr) {
        I_TItem* anchor = I_TPackageHost::Get()->FindBoardItem(static_cast<unsigned int>(AnchorId()));
        if (anchor != nullptr && I_TPackageHost::Get()->ItemScriptObject(anchor, true) != nullptr) {
            C_ZEKSynchObject::Release();
            return;
        }
    }
    // Deleting the item deletes this object: nothing may follow.
    if (Synch() != nullptr)
        I_TPackageHost::Get()->DeleteBoardItem(Synch()->GetID());
}

void C_ZEKLinkLine::SetPenWidth(float width)
{
    Write(GetOrCreateProperty(kPenWidth, I_TProperty::TDouble, 1), 0, width);
}

float C_ZEKLinkLine::GetPenWidth()
{
    return Element(Property(kPenWidth), 0, 0.0f);
}

void C_ZEKLinkLine::SetColor(const C_TColor& colour)
{
    I_TProperty* property = GetOrCreateProperty(kColour, I_TProperty::TLong, 4);
    Write(property, 0, colour.red());
    Write(property, 1, colour.green());
    Write(property, 2, colour.blue());
    Write(property, 3, colour.alpha());
}

C_TColor* C_ZEKLinkLine::GetColor()
{
    const I_TProperty* property = Property(kColour);
    if (property == nullptr)
        return new C_TColor(255, 255, 255, 255);
    return new C_TColor(Element(property, 0, 0), Element(property, 1, 0), Element(property, 2, 0),
                        Element(property, 3, 0));
}

void C_ZEKLinkLine::SetStartArrow(bool arrow)
{
    Write(GetOrCreateProperty(kStartArrow, I_TProperty::TBool, 1), 0, arrow);
}

bool C_ZEKLinkLine::GetStartArrow()
{
    return Element(Property(kStartArrow), 0, false);
}

void C_ZEKLinkLine::SetEndArrow(bool arrow)
{
    Write(GetOrCreateProperty(kEndArrow, I_TProperty::TBool, 1), 0, arrow);
}

bool C_ZEKLinkLine::GetEndArrow()
{
    return Element(Property(kEndArrow), 0, false);
}

void C_ZEKLinkLine::SetArrowLength(int length)
{
    Write(GetOrCreateProperty(kArrowLength, I_TProperty::TLong, 1), 0, length);
}

int C_ZEKLinkLine::GetArrowLength()
{
    return Element(Property(kArrowLength), 0, 0);
}

void C_ZEKLinkLine::SetAnchor(C_ZEKSynchObject* anchor)
{
    const int id = anchor != nullptr ? static_cast<int>(anchor->GetID()) : 0;
    Write(GetOrCreateProperty(kAnchor, I_TProperty::TLong, 1), 0, id);
}

C_ZEKSynchObject* C_ZEKLinkLine::GetAnchor()
{
    if (Property(kAnchor) == nullptr)
        return nullptr;
    return ObjectOf(I_TPackageHost::Get()->FindBoardItem(static_cast<unsigned int>(AnchorId())));
}

int C_ZEKLinkLine::LuaGetAnchor(lua_State* L)
{
    auto* line = ZEK::Private::ClassArg<C_ZEKLinkLine>::get_ptr(L, 1);
    if (line == nullptr)
        luaL_error(L, "Invalid object for this method");
    ZEK::Private::CheckCount(L, lua_gettop(L) - 1, 0);
    ZEKSynchObjectBinding::PushObject(L, line->GetAnchor());
    return 1;
}

int C_ZEKLinkLine::LuaGetColor(lua_State* L)
{
    auto* line = ZEK::Private::ClassArg<C_ZEKLinkLine>::get_ptr(L, 1);
    if (line == nullptr)
        luaL_error(L, "Invalid object for this method");
    ZEK::Private::CheckCount(L, lua_gettop(L) - 1, 0);
    ZEK::Private::ClassArg<C_TColor>::require(L);
    const std::unique_ptr<C_TColor> colour(line->GetColor());
    ZEK::Private::ClassArg<C_TColor>::push_copy(L, colour.get());
    return 1;
}

void C_ZEKLinkLine::RegisterZEKClass()
{
    ZEK::Class<C_ZEKLinkLineHybrid, ZEK::Instance::NoCopyNoDestroy>("Linkline")
        .constructor<C_ZEKLinkLineHybrid(int, bool)>()
        .set("SetClass", &C_ZEKSynchObject::SetClass)
        .set("GetClass", &C_ZEKSynchObject::GetClass)
        .set("GetOwner", &C_ZEKSynchObject::GetOwner)
        .set("SetCppClass", &C_ZEKSynchObject::SetCppClass)
        .set("GetCppClass", &C_ZEKSynchObject::GetCppClass)
        .set("IsGlobal", &C_ZEKSynchObject::IsGlobal)
        .set("IsCurrentUserOwner", &C_ZEKSynchObject::IsCurrentUserOwner)
        .set("MemberLongExists", &C_ZEKSynchObject::MemberLongExists)
        .set("MemberBoolExists", &C_ZEKSynchObject::MemberBoolExists)
        .set("MemberStringExists", &C_ZEKSynchObject::MemberStringExists)
        .set("MemberFloatExists", &C_ZEKSynchObject::MemberFloatExists)
        .set("SetMemberOf", &C_ZEKSynchObject::SetMemberOf)
        .set("GetMemberOf", &ZEKSynchObjectBinding::GetMemberOf)
        .set("GetRefObjects", &C_ZEKSynchObject::GetRefObjects)
        .set("GetMemberObjectsName", &C_ZEKSynchObject::GetMemberObjectsName)
        .set("GetMemberObjects", &C_ZEKSynchObject::GetMemberObjects)
        .set("GetMemberSprites", &C_ZEKSynchObject::GetMemberSprites)
        .set("GetRefSprites", &C_ZEKSynchObject::GetRefSprites)
        .set("GetMemberSplines", &C_ZEKSynchObject::GetMemberSplines)
        .set("GetRefSplines", &C_ZEKSynchObject::GetRefSplines)
        .set("GetMemberTexts", &C_ZEKSynchObject::GetMemberTexts)
        .set("GetRefTexts", &C_ZEKSynchObject::GetRefTexts)
        .set("GetMemberLongs", &C_ZEKSynchObject::GetMemberLongs)
        .set("GetMemberBools", &C_ZEKSynchObject::GetMemberBools)
        .set("GetMemberFloats", &C_ZEKSynchObject::GetMemberFloats)
        .set("GetMemberStrings", &C_ZEKSynchObject::GetMemberStrings)
        .set("GetID", &C_ZEKSynchObject::GetID)
        .set("SetID", &C_ZEKSynchObject::SetID)
        .set("SetEnable", &C_ZEKSynchObject::SetEnable)
        .set("GetEnable", &C_ZEKSynchObject::GetEnable)
        .set("SetSaveable", &C_ZEKSynchObject::SetSaveable)
        .set("GetSaveable", &C_ZEKSynchObject::GetSaveable)
        .set("SetKeepOwnership", &C_ZEKSynchObject::SetKeepOwnership)
        .set("GetKeepOwnership", &C_ZEKSynchObject::GetKeepOwnership)
        .set("StartDrag", &C_ZEKSynchObject::StartDrag)
        .set("RegisterEvent", &C_ZEKSynchObject::RegisterEvent)
        .set("UnregisterEvent", &C_ZEKSynchObject::UnregisterEvent)
        .set("Acquire", &C_ZEKSynchObject::Acquire)
        .set("Release", &C_ZEKLinkLine::Release)
        .set("ReleaseAll", &C_ZEKSynchObject::ReleaseAll)
        .set("Lock", &C_ZEKSynchObject::Lock)
        .set("Unlock", &C_ZEKSynchObject::Unlock)
        .set("SetZone", &C_ZEKSynchObject::SetZone)
        .set("GetZone", &C_ZEKSynchObject::GetZone)
        .set("OnCreate", &C_ZEKLinkLineHybrid::OnCreate)
        .set("SetParent", &C_ZEKSynchObject::SetParent)
        .set("GetParent", &ZEKSynchObjectBinding::GetParent)
        .set("HasChildren", &C_ZEKSynchObject::HasChildren)
        .set("GetChildren", &C_ZEKSynchObject::GetChildren)
        .set("SetScene", &C_ZEKSynchObject::SetScene)
        .set("GetScene", &C_ZEKSynchObject::GetScene)
        .set("SetPos", &C_ZEKSynchObject::SetPos)
        .set("SetX", &C_ZEKSynchObject::SetPosX)
        .set("SetY", &C_ZEKSynchObject::SetPosY)
        .set("SetZ", &C_ZEKSynchObject::SetPosZ)
        .set("GetX", &C_ZEKSynchObject::GetPosX)
        .set("GetY", &C_ZEKSynchObject::GetPosY)
        .set("GetZ", &C_ZEKSynchObject::GetPosZ)
        .set("SetAngle", &C_ZEKSynchObject::SetAngle)
        .set("GetAngle", &C_ZEKSynchObject::GetAngle)
        .set("SetScaleX", &C_ZEKSynchObject::SetScaleX)
        .set("SetScaleY", &C_ZEKSynchObject::SetScaleY)
        .set("GetScaleX", &C_ZEKSynchObject::GetScaleX)
        .set("GetScaleY", &C_ZEKSynchObject::GetScaleY)
        .set("SetSize", &C_ZEKSynchObject::SetSize)
        .set("SetWidth", &C_ZEKSynchObject::SetWidth)
        .set("SetHeight", &C_ZEKSynchObject::SetHeight)
        .set("GetWidth", &C_ZEKSynchObject::GetWidth)
        .set("GetHeight", &C_ZEKSynchObject::GetHeight)
        .set("SetDock", &C_ZEKSynchObject::SetDock)
        .set("GetDock", &C_ZEKSynchObject::GetDock)
        .set("SetBBox", &C_ZEKSynchObject::SetBBox)
        .set("GetBBox", &ZEKSynchObjectBinding::GetBBox)
        .set("SetFocus", &C_ZEKSynchObject::SetFocus)
        .set("GetFocus", &C_ZEKSynchObject::GetFocus)
        .set("SetMove", &C_ZEKSynchObject::SetMove)
        .set("GetMove", &C_ZEKSynchObject::GetMove)
        .set("SetVisible", &C_ZEKSynchObject::SetVisible)
        .set("GetVisible", &C_ZEKSynchObject::GetVisible)
        .set("SetNoScaleRender", &C_ZEKSynchObject::SetNoScaleRender)
        .set("GetNoScaleRender", &C_ZEKSynchObject::GetNoScaleRender)
        .set("SetContainer", &C_ZEKSynchObject::SetContainer)
        .set("GetContainer", &C_ZEKSynchObject::GetContainer)
        .set("SetReleaseOnTop", &C_ZEKSynchObject::SetReleaseOnTop)
        .set("GetReleaseOnTop", &C_ZEKSynchObject::GetReleaseOnTop)
        .set("SetLinkable", &C_ZEKSynchObject::SetLinkable)
        .set("GetLinkable", &C_ZEKSynchObject::GetLinkable)
        .set("SetShadow", &C_ZEKSynchObject::SetShadow)
        .set("GetShadow", &C_ZEKSynchObject::GetShadow)
        .set("SetPenWidth", &C_ZEKLinkLine::SetPenWidth)
        .set("GetPenWidth", &C_ZEKLinkLine::GetPenWidth)
        .set("SetColor", &C_ZEKLinkLine::SetColor)
        .set("GetColor", &C_ZEKLinkLine::LuaGetColor)
        .set("SetStartArrow", &C_ZEKLinkLine::SetStartArrow)
        .set("GetStartArrow", &C_ZEKLinkLine::GetStartArrow)
        .set("SetEndArrow", &C_ZEKLinkLine::SetEndArrow)
        .set("GetEndArrow", &C_ZEKLinkLine::GetEndArrow)
        .set("SetArrowLength", &C_ZEKLinkLine::SetArrowLength)
        .set("GetArrowLength", &C_ZEKLinkLine::GetArrowLength)
        .set("SetAnchor", &C_ZEKLinkLine::SetAnchor)
        .set("GetAnchor", &C_ZEKLinkLine::LuaGetAnchor)
        .set("ToLinkLine", &ZEKSynchObjectBinding::Cast<C_ZEKLinkLineHybrid, &C_ZEKSynchObject::ToLinkLine>)
        .hybrid();
}
