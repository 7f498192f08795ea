/*
 * Keeps what a sprite shows in the properties of its board item: setters write resource ids,
 * indexes and steps there, and getters turn an id back into a script bitmap through the resource
 * manager. The object holds no copy of these values, so a read gives what the item has at that
 * moment. LocalProperty makes properties for this participant alone, but takes an existing one as
 * it is. SetBitmap, SetBitmapID and AddBitmap share one id list, whose first element also supplies
 * the size when the item has none.
 */
#include "zek/C_ZEKSprite.h"

#include <cmath>
#include <limits>

#include "renderer/C_TSceneObject.h"
#include "resources/I_TResource.h"
#include "resources/I_TResourceManager.h"
#include "synch/I_TSynchItem.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "zek/C_ZEKBitmap.h"
#include "zek/C_ZEKSpriteHybrid.h"
#include "zek/I_TPackageHost.h"
#include "zek/ZEKShapeMethods.h"

using ZEKShapeMethods::Element;
using ZEKShapeMethods::Write;

namespace {

constexpr unsigned char kSpriteItemType = 1;
constexpr int kBitmapResourceType = 1;
constexpr unsigned short kReleaseOnTop = 6;
constexpr unsigned short k3DIso = 14;
constexpr unsigned short kNoAnnotationScaling = 19;
// The element count of a property is 16-bit.
constexpr int kMostBitmaps = std::numeric_limits<unsigned short>::max();

// The script bitmap a resource links; nil for a wrapper of another class.
C_ZEKBitmap* LinkedBitmap(int id)
{
    I_TResourceManager* resources = C_ZEKResource::ResourceManager();
    // Ids are stored as signed elements and cast back here, so an id above 2147483647, kept as a
    // negative number, is found again.
    I_TResource* resource = resources != nullptr ? resources->GetResource(static_cast<unsigned int>(id)) : nullptr;
    return resource != nullptr ? dynamic_cast<C_ZEKBitmap*>(resource->GetScriptObject()) : nullptr;
}

} // namespace

C_ZEKSprite::C_ZEKSprite(int itemId, bool global)
    : C_ZEKSynchObject(itemId, global)
{
    if (itemId != 0 || Synch() == nullptr)
        return;
    Synch()->SetType(kSpriteItemType);
    Write(GetOrCreateProperty(PROPERTY_RESSOURCE_TYPE, I_TProperty::TLong, 1), 0, kBitmapResourceType);
    // SetRender3DIso(true) takes this default back.
    SetReleaseOnTop(true);
}

// Finds the property, or creates it for this participant only. An existing one is returned
// whatever its kind or size, so count matters only on creation.
I_TProperty* C_ZEKSprite::LocalProperty(unsigned short id, unsigned int count)
{
    if (GetItem() == nullptr)
        return nullptr;
    if (I_TProperty* property = Property(id))
        return property;
    return I_TPackageHost::Get()->CreateItemProperty(GetItem(), id, I_TProperty::TLong, count, true);
}

bool C_ZEKSprite::IsInPrivateZone()
{
    // The false asks for the scene object without building one, so this query leaves the board
    // alone; a sprite that has none yet answers false.
    const C_TSceneObject* scene =
        GetItem() != nullptr ? I_TPackageHost::Get()->ItemSceneObject(GetItem(), false) : nullptr;
    return scene != nullptr && scene->IsPrivate();
}

void C_ZEKSprite::SetAlpha(int alpha)
{
    I_TProperty* colour = Property(PROPERTY_COLOR);
    // A new colour property starts at 0, so its first three elements are filled with 255 before
    // the alpha is written. SetAlpha(128) on a sprite without colour stores 255, 255, 255, 128,
    // while an existing 10, 20, 30, 255 becomes 10, 20, 30, 128.
    if (colour == nullptr) {
        colour = GetOrCreateProperty(PROPERTY_COLOR, I_TProperty::TLong, 4);
        if (colour == nullptr)
            return;
        for (int index = 0; index < 3; ++index)
            Write(colour, index, 255);
    }
    Write(colour, 3, alpha);
}

int C_ZEKSprite::GetAlpha() const
{
    const I_TProperty* colour = Property(PROPERTY_COLOR);
    // Alpha is the fourth element, so a shorter property answers 0 like a missing one. A result of
    // 0 therefore does not tell a transparent sprite from one whose alpha was never set.
    return colour != nullptr && colour->GetSize() > 3 ? Element(colour, 3, 0) : 0;
}

void C_ZEKSprite::SetRender3DIso(bool iso)
{
    SetFlag(k3DIso, iso);
    // This works in one direction only: switching iso off does not bring the release on top back.
    if (iso)
        SetFlag(kReleaseOnTop, false);
}

bool C_ZEKSprite::GetRender3DIso() const
{
    return Synch() != nullptr && Synch()->GetFlag(k3DIso);
}

void C_ZEKSprite::SetScaleAnnotation(bool scale)
{
    // The flag is stored inverted: passing true clears it, and a sprite whose flag is clear reads
    // as scaling its annotations.
    SetFlag(kNoAnnotationScaling, !scale);
}

bool C_ZEKSprite::GetScaleAnnotation()
{
    return !GetFlag(kNoAnnotationScaling);
}

void C_ZEKSprite::SetBitmap(C_ZEKBitmap* bitmap)
{
    if (GetItem() == nullptr)
        return;
    const QString item = QString::number(GetID());
    // A null bitmap, like one with id 0 below, is logged with the script's call stack and leaves
    // the item unchanged.
    if (bitmap == nullptr) {
        LOG_ERROR(QStringLiteral("C_ZEKSprite::SetBitmap() bitmap NULL for item ") + item + QStringLiteral(" class ")
                  + GetClass() + QStringLiteral(" : ") + ZEKShapeMethods::CurrentStackTrace());
        return;
    }
    if (bitmap->GetID() == 0) {
        LOG_ERROR(QStringLiteral("C_ZEKSprite::SetBitmap() bitmap ") + bitmap->GetFileName()
                  + QStringLiteral(" res id 0 for item ") + item + QStringLiteral(" class ") + GetClass()
                  + QStringLiteral(" : ") + ZEKShapeMethods::CurrentStackTrace());
        return;
    }
    // Only element 0 is replaced: a list of 5, 8, 9 given bitmap 12 becomes 12, 8, 9, and the
    // current index stays where it was.
    Write(GetOrCreateProperty(PROPERTY_RESSOURCE_VALUE, I_TProperty::TLong, 1), 0, static_cast<int>(bitmap->GetID()));
    // An existing size is kept, so bitmaps can be swapped without resizing the sprite: after a
    // first one of 200 by 100, a second of 50 by 50 leaves the size at 200 by 100.
    if (Property(PROPERTY_SIZE_VALUE) != nullptr)
        return;
    I_TProperty* size = GetOrCreateProperty(PROPERTY_SIZE_VALUE, I_TProperty::TDouble, 2);
    Write(size, 0, static_cast<float>(bitmap->GetWidth()));
    Write(size, 1, static_cast<float>(bitmap->GetHeight()));
}

C_ZEKBitmap* C_ZEKSprite::BitmapOf(unsigned short id, int index) const
{
    const I_TProperty* property = Property(id);
    if (property == nullptr)
        return nullptr;
    int resource = 0;
    // A failed read ends here with null; otherwise the initial 0 would be looked up as if it were
    // a stored id.
    if (!property->GetPropertyValue(index, &resource))
        return nullptr;
    return LinkedBitmap(resource);
}

C_ZEKBitmap* C_ZEKSprite::GetBitmap() const
{
    return BitmapOf(PROPERTY_RESSOURCE_VALUE, 0);
}

void C_ZEKSprite::SetBitmapID(int id)
{
    if (GetItem() == nullptr)
        return;
    if (id == 0) {
        LOG_ERROR(QStringLiteral("C_ZEKSprite::SetBitmapID() bitmap id 0 item ") + QString::number(GetID())
                  + QStringLiteral(" class ") + GetClass() + QStringLiteral(" : ")
                  + ZEKShapeMethods::CurrentStackTrace());
        return;
    }
    // The id is not checked against the resource manager, and no size is written, unlike in
    // SetBitmap. Width and height then come from the bitmap for as long as the item has no size.
    Write(GetOrCreateProperty(PROPERTY_RESSOURCE_VALUE, I_TProperty::TLong, 1), 0, id);
}

int C_ZEKSprite::GetBitmapID()
{
    const I_TProperty* property = Property(PROPERTY_RESSOURCE_VALUE);
    if (property == nullptr)
        return 0;
    int id = 0;
    if (!property->GetPropertyValue(0, &id))
        return 0;
    I_TResourceManager* resources = C_ZEKResource::ResourceManager();
    I_TResource* resource = resources != nullptr ? resources->GetResource(static_cast<unsigned int>(id)) : nullptr;
    // The id counts only if the manager knows the resource, so the answer can be 0 although
    // another id is stored. No script object is needed here, so a resource can have an id to
    // report while GetBitmap answers null.
    return resource != nullptr ? static_cast<int>(resource->GetID()) : 0;
}

void C_ZEKSprite::SetResourceId(unsigned short id, C_ZEKBitmap* bitmap)
{
    // A null bitmap is ignored without a log entry, so passing nil does not remove a highlight or
    // private bitmap already set.
    if (bitmap != nullptr)
        Write(GetOrCreateProperty(id, I_TProperty::TLong, 1), 0, static_cast<int>(bitmap->GetID()));
}

void C_ZEKSprite::SetHighlightBitmap(C_ZEKBitmap* bitmap)
{
    SetResourceId(PROPERTY_RESSOURCE_HIGHLIGHT_VALUE, bitmap);
}

C_ZEKBitmap* C_ZEKSprite::GetHighlightBitmap() const
{
    return BitmapOf(PROPERTY_RESSOURCE_HIGHLIGHT_VALUE, 0);
}

void C_ZEKSprite::SetLocalOverwriteBitmap(C_ZEKBitmap* bitmap)
{
    SetResourceId(PROPERTY_RESSOURCE_PRIVATE_VALUE, bitmap);
}

C_ZEKBitmap* C_ZEKSprite::GetLocalOverwriteBitmap() const
{
    return BitmapOf(PROPERTY_RESSOURCE_PRIVATE_VALUE, 0);
}

int C_ZEKSprite::AddBitmap(C_ZEKBitmap* bitmap)
{
    if (bitmap == nullptr || Synch() == nullptr)
        return 0;
    I_TProperty* list = Property(PROPERTY_RESSOURCE_VALUE);
    // The first bitmap starts the list and gets index 0, the same answer as a refusal; comparing
    // GetBitmapCount before and after tells them apart. No size is recorded, so the sprite takes
    // its size from the bitmap until one is set.
    if (list == nullptr) {
        list = GetOrCreateProperty(PROPERTY_RESSOURCE_VALUE, I_TProperty::TLong, 1);
        if (list == nullptr)
            return 0;
        Write(list, 0, static_cast<int>(bitmap->GetID()));
        return 0;
    }
    // A refused write would leave a longer local list holding 0.
    if (list->IsSynchronised() && !Synch()->CanChangeItem())
        return 0;
    // The old size is the new element's index. With 3 ids in the list the index is 3, the list
    // grows to 4, and only then is there an element 3 to write.
    const int index = list->GetSize();
    // At 65535 elements one more would wrap the 16-bit count to 0.
    if (index >= kMostBitmaps) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" bitmap list full for item ") + QString::number(GetID()));
        return 0;
    }
    list->ResizeProperty(static_cast<unsigned int>(index) + 1U);
    Write(list, index, static_cast<int>(bitmap->GetID()));
    return index;
}

int C_ZEKSprite::GetBitmapCount() const
{
    const I_TProperty* list = Property(PROPERTY_RESSOURCE_VALUE);
    return list != nullptr ? list->GetSize() : 0;
}

C_ZEKBitmap* C_ZEKSprite::GetBitmapAt(int index) const
{
    return BitmapOf(PROPERTY_RESSOURCE_VALUE, index);
}

void C_ZEKSprite::SetCurrentBitmapIndex(int index)
{
    Write(GetOrCreateProperty(PROPERTY_RESSOURCE_INDEX, I_TProperty::TLong, 1), 0, index);
}

void C_ZEKSprite::SetCurrentLocalBitmapIndex(int index)
{
    // If the index was already created by SetCurrentBitmapIndex, this writes that same property
    // and no local one is made.
    Write(LocalProperty(PROPERTY_RESSOURCE_INDEX, 1), 0, index);
}

// Shared and local index are one property, so scripts reach this getter under both names.
int C_ZEKSprite::GetCurrentBitmapIndex()
{
    return Element(Property(PROPERTY_RESSOURCE_INDEX), 0, 0);
}

void C_ZEKSprite::SetMagnetStepX(int step)
{
    // Both steps share one property, X in element 0 and Y in element 1, so whichever setter runs
    // first must create it with two elements. SetMagnetStepY(10) on a sprite without steps leaves
    // X at 0.
    Write(LocalProperty(PROPERTY_MAGNET_STEP, 2), 0, step);
}

int C_ZEKSprite::GetMagnetStepX()
{
    return Element(Property(PROPERTY_MAGNET_STEP), 0, 0);
}

void C_ZEKSprite::SetMagnetStepY(int step)
{
    Write(LocalProperty(PROPERTY_MAGNET_STEP, 2), 1, step);
}

int C_ZEKSprite::GetMagnetStepY()
{
    return Element(Property(PROPERTY_MAGNET_STEP), 1, 0);
}

void C_ZEKSprite::AutoReplace(float /*x*/, float /*y*/)
{
    // The first call only asks; the second, with true, builds. A sprite that already has a scene
    // object is left as it is, so repeated calls do no harm to it.
    if (GetItem() != nullptr && I_TPackageHost::Get()->ItemSceneObject(GetItem(), false) == nullptr)
        I_TPackageHost::Get()->ItemSceneObject(GetItem(), true);
}

float C_ZEKSprite::GetWidth()
{
    const float width = C_ZEKSynchObject::GetWidth();
    // Only a width equal to 0 falls through to the bitmap; NaN is handed back as it is.
    if (width != 0.0f || std::isnan(width))
        return width;
    // GetBitmap reads element 0, so the fallback follows the first bitmap in the list, whatever
    // the current index is.
    C_ZEKBitmap* bitmap = GetBitmap();
    return bitmap != nullptr ? static_cast<float>(bitmap->GetWidth()) : width;
}

float C_ZEKSprite::GetHeight()
{
    const float height = C_ZEKSynchObject::GetHeight();
    // Height is decided apart from width: an item with width 200 and height 0 answers 200 and the
    // bitmap's height.
    if (height != 0.0f || std::isnan(height))
        return height;
    C_ZEKBitmap* bitmap = GetBitmap();
    return bitmap != nullptr ? static_cast<float>(bitmap->GetHeight()) : height;
}

void C_ZEKSprite::RegisterZEKClass()
{
    using S = C_ZEKSprite;
    using namespace ZEKShapeMethods;
    // Scripts create the hybrid, while the methods bound below are those of C_ZEKSprite, which it
    // inherits.
    ZEK::Class<C_ZEKSpriteHybrid, ZEK::Instance::NoCopyNoDestroy> c("Sprite");
    c.constructor<C_ZEKSpriteHybrid(int, bool)>();
    AddInherited(c, kCppClass | kSpriteStreamMaps | kULongList | kMargins | kFlags | kNoRotation | kLinkTargetPinned
                        | kOrigin | kCameraDrop | kDrag | kFitInsideScreen | kNoScaleRender);
    // A new script method needs its own entry in this chain, before the closing hybrid().
    c.set("GetWidth", &S::GetWidth)
        .set("GetHeight", &S::GetHeight)
        .set("IsInPrivateZone", &S::IsInPrivateZone)
        .set("SetAlpha", &S::SetAlpha)
        .set("GetAlpha", &S::GetAlpha)
        .set("SetRender3DIso", &S::SetRender3DIso)
        .set("GetRender3DIso", &S::GetRender3DIso)
        .set("SetScaleAnnotation", &S::SetScaleAnnotation)
        .set("GetScaleAnnotation", &S::GetScaleAnnotation)
        .set("SetBitmap", &S::SetBitmap)
        .set("GetBitmap", &S::GetBitmap)
        .set("SetMagnetStepX", &S::SetMagnetStepX)
        .set("GetMagnetStepX", &S::GetMagnetStepX)
        .set("SetMagnetStepY", &S::SetMagnetStepY)
        .set("GetMagnetStepY", &S::GetMagnetStepY)
        .set("SetBitmapID", &S::SetBitmapID)
        .set("GetBitmapID", &S::GetBitmapID)
        .set("SetHighlightBitmap", &S::SetHighlightBitmap)
        .set("GetHighlightBitmap", &S::GetHighlightBitmap)
        .set("AddBitmap", &S::AddBitmap)
        .set("GetBitmapCount", &S::GetBitmapCount)
        .set("GetBitmapAt", &S::GetBitmapAt)
        .set("SetCurrentLocalBitmapIndex", &S::SetCurrentLocalBitmapIndex)
        .set("GetCurrentLocalBitmapIndex", &S::GetCurrentBitmapIndex)
        .set("SetCurrentBitmapIndex", &S::SetCurrentBitmapIndex)
        .set("GetCurrentBitmapIndex", &S::GetCurrentBitmapIndex)
        .set("SetLocalOverwriteBitmap", &S::SetLocalOverwriteBitmap)
        .set("GetLocalOverwriteBitmap", &S::GetLocalOverwriteBitmap)
        .set("AutoReplace", &S::AutoReplace)
        .set("ToSprite", &ZEKSynchObjectBinding::Cast<C_ZEKSpriteHybrid, &C_ZEKSynchObject::ToSprite>)
        .hybrid();
}
