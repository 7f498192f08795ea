/*
 * Keeps a link line's appearance and its anchor in numbered properties of its item, so the object
 * has no fields of its own that could go out of step. Setters create the property when needed and
 * store through Write; getters read through Element, which falls back to a neutral value. The
 * anchor is stored as an item id and looked up again on each use, so no pointer to it is held.
 * Release uses that lookup to choose between the ordinary release and deleting the item.
 */
#include "zek/C_ZEKLinkLine.h"

#include <memory>

#include "synch/I_TProperty.h"
#include "synch/I_TSynchItem.h"
#include "zek/C_TColor.h"
#include "zek/C_ZEKLinkLineHybrid.h"
#include "zek/I_TPackageHost.h"
#include "zek/ZEKShapeMethods.h"
#include "zek/ZEKSynchObjectBinding.h"

namespace {

constexpr unsigned char kLinkLineItemType = 13;
constexpr int kLinkLineResourceType = 11;

// Setter and getter of a value must share the same number here: after a change, values written
// under the old number would no longer be found.
enum : unsigned short
{
    kPenWidth = 7,
    kColour = 19,
    kAnchor = 91,
    kStartArrow = 92,
    kEndArrow = 94,
    kArrowLength = 95
};

// The type to read follows from the neutral argument: 0.0f reads a float, false a bool. A failed
// read returns neutral and not value, so whatever the failed call left in value is dropped.
template <class T>
T Element(const I_TProperty* property, int index, T neutral)
{
    T value = neutral;
    if (property == nullptr || !property->GetPropertyValue(index, &value))
        return neutral;
    return value;
}

// Accepts null so that setters can hand over the result of GetOrCreateProperty without a test of
// their own.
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
    // Binding an existing item, or having none, ends here; only a new item gets the type and
    // resource type below.
    if (itemId != 0 || Synch() == nullptr)
        return;
    Synch()->SetType(kLinkLineItemType);
    Write(GetOrCreateProperty(PROPERTY_RESSOURCE_TYPE, I_TProperty::TLong, 1), 0, kLinkLineResourceType);
}

// Gives 0 for a missing property as well as for a stored 0, so callers that must tell the two
// apart test the property first.
int C_ZEKLinkLine::AnchorId()
{
    return Element(Property(kAnchor), 0, 0);
}

void C_ZEKLinkLine::Release()
{
    // The ordinary release needs all three: the anchor property, a board item with its id, and a
    // script object for that item. If one is missing, control falls through to the deletion below.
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
    // Positions 0 to 3 hold red, green, blue and alpha, the order GetColor reads them in: a
    // half-transparent red of 255, 0, 0, 128 puts 128 at position 3.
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
    // A component that can't be read counts as 0, alpha included. If only a red of 200 is
    // readable, the result is 200, 0, 0, 0 and not the white given for a missing property.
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
    // Null does not remove the property: it is created if needed and holds 0.
    const int id = anchor != nullptr ? static_cast<int>(anchor->GetID()) : 0;
    Write(GetOrCreateProperty(kAnchor, I_TProperty::TLong, 1), 0, id);
}

C_ZEKSynchObject* C_ZEKLinkLine::GetAnchor()
{
    if (Property(kAnchor) == nullptr)
        return nullptr;
    // The cast undoes the one in SetAnchor: an id held as -1 is looked up as 4294967295, given
    // 32-bit integers.
    return ObjectOf(I_TPackageHost::Get()->FindBoardItem(static_cast<unsigned int>(AnchorId())));
}

int C_ZEKLinkLine::LuaGetAnchor(lua_State* L)
{
    auto* line = ZEK::Private::ClassArg<C_ZEKLinkLine>::get_ptr(L, 1);
    // luaL_error does not return, so line is not null below this test.
    if (line == nullptr)
        luaL_error(L, "Invalid object for this method");
    // The line itself is argument 1 and is not counted: line:GetAnchor() leaves 1 - 1 = 0 extra
    // arguments, the number expected.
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
    // No colour is allocated yet, so an error raised by this check would leave nothing to free.
    ZEK::Private::ClassArg<C_TColor>::require(L);
    // GetColor hands over a new object. Lua receives a copy, and this pointer frees the original
    // on return.
    const std::unique_ptr<C_TColor> colour(line->GetColor());
    ZEK::Private::ClassArg<C_TColor>::push_copy(L, colour.get());
    return 1;
}

void C_ZEKLinkLine::RegisterZEKClass()
{
    using S = C_ZEKLinkLine;
    using H = C_ZEKLinkLineHybrid;
    using namespace ZEKShapeMethods;
    ZEK::Class<H, ZEK::Instance::NoCopyNoDestroy> c("Linkline");
    c.constructor<H(int, bool)>();
    // Comes before the set calls so that the line's own Release can take the place of the
    // inherited entry.
    AddInherited(c, kCppClass | kDrag | kNoScaleRender);
    // The line's own release replaces the inherited one: a line whose anchor
    // has gone deletes itself.
    c.set("Release", &S::Release)
        .set("GetWidth", &C_ZEKSynchObject::GetWidth)
        .set("GetHeight", &C_ZEKSynchObject::GetHeight)
        .set("OnCreate", H::OfSelf(&H::OnCreate))
        .set("SetPenWidth", &S::SetPenWidth)
        .set("GetPenWidth", &S::GetPenWidth)
        .set("SetColor", &S::SetColor)
        .set("GetColor", &S::LuaGetColor)
        .set("SetStartArrow", &S::SetStartArrow)
        .set("GetStartArrow", &S::GetStartArrow)
        .set("SetEndArrow", &S::SetEndArrow)
        .set("GetEndArrow", &S::GetEndArrow)
        .set("SetArrowLength", &S::SetArrowLength)
        .set("GetArrowLength", &S::GetArrowLength)
        .set("SetAnchor", &S::SetAnchor)
        .set("GetAnchor", &S::LuaGetAnchor)
        .set("ToLinkLine", &ZEKSynchObjectBinding::Cast<H, &C_ZEKSynchObject::ToLinkLine>)
        .hybrid();
}
