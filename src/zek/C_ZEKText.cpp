/*
 * Lets scripts read and change a text item, whose values live in the item's properties rather than
 * in this object. Setters fetch or create a property with a fixed type and element count and write
 * to it; getters look it up without creating it and fall back to a default. Horizontal and
 * vertical alignment share one property, as do line count and first line, so the element index
 * matters. The colour getters hand out new objects, which PushColour passes on to Lua and then
 * frees. RegisterZEKClass binds the methods to the script class "Text".
 */
#include "zek/C_ZEKText.h"

#include <memory>

#include "resources/I_TResource.h"
#include "resources/I_TResourceManager.h"
#include "synch/C_TProperty.h"
#include "synch/I_TSynchItem.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "zek/C_ZEKFont.h"
#include "zek/C_ZEKTextHybrid.h"
#include "zek/ZEKShapeMethods.h"

using ZEKShapeMethods::Element;
using ZEKShapeMethods::Write;

namespace {

constexpr unsigned char kTextItemType = 9;
constexpr int kTextResourceType = 2;

// Stored alignment elements: horizontal 0 left, 1 centre, 2 right,
// 3 justified; vertical 0 top, 1 centre, 2 bottom.
int StoredHorizontal(unsigned int code)
{
    // Script codes and stored numbers differ, so a raw code must not be written: AlignJustify is 5
    // and is stored as 3, while code 3 is AlignTop and gives -1, which SetHAlign takes as no
    // change.
    switch (code) {
    case C_ZEKText::AlignLeft: return 0;
    case C_ZEKText::AlignCenter: return 1;
    case C_ZEKText::AlignRight: return 2;
    case C_ZEKText::AlignJustify: return 3;
    default: return -1;
    }
}

int StoredVertical(unsigned int code)
{
    // AlignBottom, code 4, is stored as 2; left, right and justify give -1. AlignCenter is the one
    // code both directions accept.
    switch (code) {
    case C_ZEKText::AlignTop: return 0;
    case C_ZEKText::AlignCenter: return 1;
    case C_ZEKText::AlignBottom: return 2;
    default: return -1;
    }
}

C_TColor* ColourOrWhite(const I_TProperty* property)
{
    // Ownership passes to the caller either way: release lets go of the colour that was read, and
    // the white one is newly made.
    std::unique_ptr<C_TColor> colour = ZEKShapeMethods::ReadColour(property);
    return colour != nullptr ? colour.release() : new C_TColor(255, 255, 255, 255);
}

int PushColour(lua_State* L, C_TColor* (C_ZEKText::*getter)())
{
    // The text object is at stack index 1, and the count check below allows no further arguments.
    auto* text = ZEK::Private::ClassArg<C_ZEKText>::get_ptr(L, 1);
    if (text == nullptr)
        luaL_error(L, "Invalid object for this method");
    ZEK::Private::CheckCount(L, lua_gettop(L) - 1, 0);
    // Created after the argument checks, as a Lua error raised there may jump out without running
    // destructors. The unique_ptr still owns the colour after the push, so PushOwnedColour only
    // borrows the pointer and the getter's object is deleted on return.
    const std::unique_ptr<C_TColor> colour((text->*getter)());
    return ZEKShapeMethods::PushOwnedColour(L, colour.get());
}

} // namespace

C_ZEKText::C_ZEKText(int itemId, bool global)
    : C_ZEKSynchObject(itemId, global)
{
    // An existing item keeps its type and content, since the writes below would overwrite them;
    // only id 0 goes on.
    if (itemId != 0 || Synch() == nullptr)
        return;
    Synch()->SetType(kTextItemType);
    Write(GetOrCreateProperty(PROPERTY_RESSOURCE_TYPE, I_TProperty::TLong, 1), 0, kTextResourceType);
}

// Two limits apply, because size() counts UTF-16 units while the serialised form counts UTF-8
// bytes: 30,000 euro signs are few enough as characters but take 90,000 bytes, over the 65,529
// allowed, and are refused.
void C_ZEKText::SetText(QString text)
{
    if (GetItem() == nullptr)
        return;
    // The property layer would cut a longer text: a text arrives whole or not at all.
    if (text.size() > C_TProperty::kMaxStringLength || text.toUtf8().size() > kMostTextBytes) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" text of item ") + QString::number(GetID())
                  + QStringLiteral(" too long"));
        return;
    }
    Write(GetOrCreateProperty(PROPERTY_RESSOURCE_VALUE, I_TProperty::TString, 1), 0, text);
}

QString C_ZEKText::GetText()
{
    return Element(Property(PROPERTY_RESSOURCE_VALUE), 0, QString());
}

void C_ZEKText::SetFont(C_ZEKFont* font)
{
    // Only the font's name is stored; GetFont looks the resource up again at each call.
    if (font != nullptr)
        Write(GetOrCreateProperty(PROPERTY_TEXT_FONT_NAME, I_TProperty::TString, 1), 0, font->GetIDName());
}

C_ZEKFont* C_ZEKText::GetFont()
{
    const I_TProperty* property = Property(PROPERTY_TEXT_FONT_NAME);
    if (property == nullptr)
        return nullptr;
    const QString name = Element(property, 0, QString());
    // Any link may be missing: the manager, the name, a resource of that name, or a script object
    // that is a C_ZEKFont. Each of these gives null, and an empty name is not looked up at all.
    I_TResourceManager* resources = C_ZEKResource::ResourceManager();
    I_TResource* resource = resources != nullptr && !name.isEmpty() ? resources->GetResourceByName(name) : nullptr;
    return resource != nullptr ? dynamic_cast<C_ZEKFont*>(resource->GetScriptObject()) : nullptr;
}

void C_ZEKText::SetColor(const C_TColor& colour)
{
    // The colour takes four integer elements of one property.
    ZEKShapeMethods::WriteColour(GetOrCreateProperty(PROPERTY_COLOR, I_TProperty::TLong, 4), colour);
}

void C_ZEKText::SetHighlightColor(const C_TColor& colour)
{
    ZEKShapeMethods::WriteColour(GetOrCreateProperty(PROPERTY_TEXT_HIGHLIGHT_COLOR, I_TProperty::TLong, 4), colour);
}

C_TColor* C_ZEKText::GetColor()
{
    return ColourOrWhite(Property(PROPERTY_COLOR));
}

C_TColor* C_ZEKText::GetHighlightColor()
{
    return ColourOrWhite(Property(PROPERTY_TEXT_HIGHLIGHT_COLOR));
}

void C_ZEKText::SetHAlign(unsigned int code)
{
    // Two elements are asked for although only index 0 is written here: SetVAlign keeps the
    // vertical part at index 1 of the same property.
    I_TProperty* align = GetOrCreateProperty(PROPERTY_TEXT_ALIGN, I_TProperty::TLong, 2);
    const int stored = StoredHorizontal(code);
    if (stored >= 0)
        Write(align, 0, stored);
}

unsigned int C_ZEKText::GetHAlign()
{
    // Turns the stored number back into the script code, for example 3 into AlignJustify, which is
    // 5. A missing property or an unknown number reads as left.
    switch (Element(Property(PROPERTY_TEXT_ALIGN), 0, 0)) {
    case 1: return AlignCenter;
    case 2: return AlignRight;
    case 3: return AlignJustify;
    default: return AlignLeft;
    }
}

void C_ZEKText::SetVAlign(unsigned int code)
{
    I_TProperty* align = GetOrCreateProperty(PROPERTY_TEXT_ALIGN, I_TProperty::TLong, 2);
    const int stored = StoredVertical(code);
    // A code such as AlignLeft gives -1 and leaves the earlier vertical alignment in place.
    if (stored >= 0)
        Write(align, 1, stored);
}

unsigned int C_ZEKText::GetVAlign()
{
    // At index 1 a stored 2 means bottom; at index 0 the same number means right.
    switch (Element(Property(PROPERTY_TEXT_ALIGN), 1, 0)) {
    case 1: return AlignCenter;
    case 2: return AlignBottom;
    default: return AlignTop;
    }
}

void C_ZEKText::SetStyle(unsigned short id, bool value)
{
    // Shared by word wrap, underline, italic and bold, each of which is a one-element boolean
    // property under its own id.
    Write(GetOrCreateProperty(id, I_TProperty::TBool, 1), 0, value);
}

bool C_ZEKText::GetStyle(unsigned short id)
{
    // A style that was never set reads as false, and reading it creates no property.
    return Element(Property(id), 0, false);
}

void C_ZEKText::SetWordWrap(bool wrap)
{
    SetStyle(PROPERTY_TEXT_WORDWRAP, wrap);
}

bool C_ZEKText::GetWordWrap()
{
    return GetStyle(PROPERTY_TEXT_WORDWRAP);
}

void C_ZEKText::SetUnderline(bool underline)
{
    SetStyle(PROPERTY_TEXT_UNDERLINE, underline);
}

bool C_ZEKText::GetUnderline()
{
    return GetStyle(PROPERTY_TEXT_UNDERLINE);
}

void C_ZEKText::SetItalic(bool italic)
{
    SetStyle(PROPERTY_TEXT_ITALIC, italic);
}

bool C_ZEKText::GetItalic()
{
    return GetStyle(PROPERTY_TEXT_ITALIC);
}

void C_ZEKText::SetBold(bool bold)
{
    SetStyle(PROPERTY_TEXT_BOLD, bold);
}

bool C_ZEKText::GetBold()
{
    return GetStyle(PROPERTY_TEXT_BOLD);
}

void C_ZEKText::SetNbLine(int count)
{
    // Index 0 of the range property is the line count; index 1 is the first line, written by
    // SetStartLine.
    Write(GetOrCreateProperty(PROPERTY_TEXT_RANGE, I_TProperty::TLong, 2), 0, count);
}

int C_ZEKText::GetNbLine()
{
    return Element(Property(PROPERTY_TEXT_RANGE), 0, 0);
}

void C_ZEKText::SetStartLine(int start)
{
    // Scripts count lines from 1 and the item counts from 0: start 5 is stored as 4.
    Write(GetOrCreateProperty(PROPERTY_TEXT_RANGE, I_TProperty::TLong, 2), 1, start - 1);
}

int C_ZEKText::GetStartLine()
{
    const I_TProperty* range = Property(PROPERTY_TEXT_RANGE);
    int first = 0;
    if (range == nullptr || !range->GetPropertyValue(1, &first))
        return 0;
    return first + 1;
}

void C_ZEKText::SetRange(int count, int start)
{
    // Same result as SetNbLine followed by SetStartLine, with one property lookup: SetRange(3, 5)
    // stores 3 and 4.
    I_TProperty* range = GetOrCreateProperty(PROPERTY_TEXT_RANGE, I_TProperty::TLong, 2);
    Write(range, 0, count);
    Write(range, 1, start - 1);
}

int C_ZEKText::LuaGetColor(lua_State* L)
{
    return PushColour(L, &C_ZEKText::GetColor);
}

int C_ZEKText::LuaGetHighlightColor(lua_State* L)
{
    return PushColour(L, &C_ZEKText::GetHighlightColor);
}

void C_ZEKText::RegisterZEKClass()
{
    using T = C_ZEKText;
    using H = C_ZEKTextHybrid;
    using namespace ZEKShapeMethods;
    // The bound type is the hybrid, so the mouse methods below can reach the script's own methods
    // of the same name.
    ZEK::Class<H, ZEK::Instance::NoCopyNoDestroy> c("Text");
    c.constructor<H(int, bool)>();
    AddInherited(c, kCppClass | kULongList | kMargins | kFlags | kNoRotation | kLinkTargetPinned | kDrag
                        | kFitInsideScreen | kNoScaleRender);
    // GetColor and GetHighlightColor are bound to the static Lua wrappers, because the C++ getters
    // return a raw pointer that the caller must delete.
    c.set("GetWidth", &C_ZEKSynchObject::GetWidth)
        .set("GetHeight", &C_ZEKSynchObject::GetHeight)
        .set("OnCreate", H::OfSelf(&H::OnCreate))
        .set("MousePress", &H::MousePress)
        .set("MouseUp", &H::MouseUp)
        .set("MouseDblClick", &H::MouseDblClick)
        .set("MouseMove", &H::MouseMove)
        .set("MouseWheel", &H::MouseWheel)
        .set("SetText", &T::SetText)
        .set("GetText", &T::GetText)
        .set("SetFont", &T::SetFont)
        .set("GetFont", &T::GetFont)
        .set("SetColor", &T::SetColor)
        .set("GetColor", &T::LuaGetColor)
        .set("SetHighlightColor", &T::SetHighlightColor)
        .set("GetHighlightColor", &T::LuaGetHighlightColor)
        .set("SetHAlign", &T::SetHAlign)
        .set("GetHAlign", &T::GetHAlign)
        .set("SetVAlign", &T::SetVAlign)
        .set("GetVAlign", &T::GetVAlign)
        .set("SetWordWrap", &T::SetWordWrap)
        .set("GetWordWrap", &T::GetWordWrap)
        .set("SetUnderline", &T::SetUnderline)
        .set("GetUnderline", &T::GetUnderline)
        .set("SetItalic", &T::SetItalic)
        .set("GetItalic", &T::GetItalic)
        .set("SetBold", &T::SetBold)
        .set("GetBold", &T::GetBold)
        .set("SetNbLine", &T::SetNbLine)
        .set("GetNbLine", &T::GetNbLine)
        .set("SetStartLine", &T::SetStartLine)
        .set("GetStartLine", &T::GetStartLine)
        .set("SetRange", &T::SetRange)
        .set("ToText", &ZEKSynchObjectBinding::Cast<H, &C_ZEKSynchObject::ToText>)
        .hybrid();
}
