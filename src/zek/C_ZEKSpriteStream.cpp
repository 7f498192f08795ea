/*
 * Ties a board item to a stream resource through the item's own properties. SetStream writes the
 * item type, resource kind, resource id and, if none is stored, the size; GetStream reads the id
 * back and resolves it through the resource manager. The object keeps no stream pointer, so the
 * stored id is the only link between the two. The size getters ask the base class first and turn
 * to the stream only when that gives 0.
 */
#include "zek/C_ZEKSpriteStream.h"

#include <cmath>

#include "resources/I_TResource.h"
#include "resources/I_TResourceManager.h"
#include "synch/I_TSynchItem.h"
#include "utils/LogMacros.h"
#include "zek/C_ZEKSpriteStreamHybrid.h"
#include "zek/C_ZEKStream.h"
#include "zek/ZEKShapeMethods.h"

using ZEKShapeMethods::Element;
using ZEKShapeMethods::Write;

namespace {

// Two separate numberings: the item takes the stream type unchanged, while the resource kind
// property takes a translated value. A stream of type 5 is stored as kind 6, one of type 7 as kind
// 3.
constexpr int kSpriteVideoStream = 5;
constexpr int kSpriteImageStream = 7;
constexpr int kVideoStreamResource = 6;
constexpr int kImageStreamResource = 3;

} // namespace

C_ZEKSpriteStream::C_ZEKSpriteStream(int itemId, bool global)
    : C_ZEKSynchObject(itemId, global)
{
    SetReleaseOnTop(true);
}

void C_ZEKSpriteStream::SetStream(C_ZEKStream* stream)
{
    // No synchronised part means that no item was bound, so there is nothing to write to.
    if (Synch() == nullptr)
        return;
    const QString item = QString::number(GetID());
    if (stream == nullptr) {
        LOG_ERROR(QStringLiteral("C_ZEKSpriteStream::SetStream() stream NULL for item ") + item);
        return;
    }
    if (stream->GetID() == 0) {
        LOG_ERROR(QStringLiteral("C_ZEKSpriteStream::SetStream() stream ") + QString()
                  + QStringLiteral(" res id 0 for item ") + item);
        return;
    }
    // The type is the item's own field: a participant who may not change
    // the item would fix a kind nobody else sees.
    if (!Synch()->CanChangeItem())
        return;
    const int type = stream->GetStreamType();
    Synch()->SetType(static_cast<unsigned char>(type));
    // The kind is written only while the property is absent, so a later stream leaves it as it
    // stands.
    if (Property(PROPERTY_RESSOURCE_TYPE) == nullptr) {
        I_TProperty* kind = GetOrCreateProperty(PROPERTY_RESSOURCE_TYPE, I_TProperty::TLong, 1);
        if (type == kSpriteVideoStream)
            Write(kind, 0, kVideoStreamResource);
        else if (type == kSpriteImageStream)
            Write(kind, 0, kImageStreamResource);
    }
    // Every accepted stream replaces this id, and both GetStream and GetStreamID follow it.
    Write(GetOrCreateProperty(PROPERTY_RESSOURCE_VALUE, I_TProperty::TLong, 1), 0, static_cast<int>(stream->GetID()));
    // A stored size wins over the stream's: an item sized 640 by 360 keeps that when it is given a
    // 1280 by 720 stream.
    if (Property(PROPERTY_SIZE_VALUE) != nullptr)
        return;
    I_TProperty* size = GetOrCreateProperty(PROPERTY_SIZE_VALUE, I_TProperty::TDouble, 2);
    Write(size, 0, static_cast<float>(stream->GetWidth()));
    Write(size, 1, static_cast<float>(stream->GetHeight()));
}

C_ZEKStream* C_ZEKSpriteStream::GetStream() const
{
    // The id is stored as a signed number and cast back for the lookup, which restores ids above
    // the signed range. A missing property, manager or resource each ends in null.
    const I_TProperty* property = Property(PROPERTY_RESSOURCE_VALUE);
    int id = 0;
    if (property == nullptr || !property->GetPropertyValue(0, &id))
        return nullptr;
    I_TResourceManager* resources = C_ZEKResource::ResourceManager();
    I_TResource* resource = resources != nullptr ? resources->GetResource(static_cast<unsigned int>(id)) : nullptr;
    return resource != nullptr ? dynamic_cast<C_ZEKStream*>(resource->GetScriptObject()) : nullptr;
}

int C_ZEKSpriteStream::GetStreamID() const
{
    // Reads the stored id without looking the resource up, so it can be nonzero while GetStream
    // gives null.
    return Element(Property(PROPERTY_RESSOURCE_VALUE), 0, 0);
}

void C_ZEKSpriteStream::SetAlpha(int alpha)
{
    // Cells 0 to 2 hold the colour and cell 3 the opacity: SetAlpha(128) leaves 255, 255, 255,
    // 128.
    I_TProperty* colour = GetOrCreateProperty(PROPERTY_COLOR, I_TProperty::TLong, 4);
    for (int index = 0; index < 3; ++index)
        Write(colour, index, 255);
    Write(colour, 3, alpha);
}

int C_ZEKSpriteStream::GetAlpha() const
{
    const I_TProperty* colour = Property(PROPERTY_COLOR);
    // Cell 3 is read only if the property has at least four cells. A sprite without a colour
    // property therefore reads 0, not 255.
    return colour != nullptr && colour->GetSize() > 3 ? Element(colour, 3, 0) : 0;
}

float C_ZEKSpriteStream::GetWidth()
{
    // Only a width of exactly 0 falls through to the stream; a NaN is handed back as it is.
    const float width = C_ZEKSynchObject::GetWidth();
    if (width != 0.0f || std::isnan(width))
        return width;
    C_ZEKStream* stream = GetStream();
    return stream != nullptr ? static_cast<float>(stream->GetWidth()) : width;
}

float C_ZEKSpriteStream::GetHeight()
{
    // Decided apart from the width: an item with width 300 and height 0 reports 300 by the
    // stream's height.
    const float height = C_ZEKSynchObject::GetHeight();
    if (height != 0.0f || std::isnan(height))
        return height;
    C_ZEKStream* stream = GetStream();
    return stream != nullptr ? static_cast<float>(stream->GetHeight()) : height;
}

void C_ZEKSpriteStream::RegisterZEKClass()
{
    using S = C_ZEKSpriteStream;
    using H = C_ZEKSpriteStreamHybrid;
    using namespace ZEKShapeMethods;
    ZEK::Class<H, ZEK::Instance::NoCopyNoDestroy> c("SpriteStream");
    c.constructor<H(int, bool)>();
    AddInherited(c, kULongList | kMargins | kFlags | kNoRotation | kOrigin | kCameraDrop | kDrag | kFitInsideScreen
                        | kNoScaleRender);
    // ToSpriteStream goes through the virtual method of that name, which the hybrid overrides to
    // return itself.
    c.set("GetWidth", &S::GetWidth)
        .set("GetHeight", &S::GetHeight)
        .set("SetAlpha", &S::SetAlpha)
        .set("GetAlpha", &S::GetAlpha)
        .set("SetStream", &S::SetStream)
        .set("GetStream", &S::GetStream)
        .set("GetStreamID", &S::GetStreamID)
        .set("ToSpriteStream", &ZEKSynchObjectBinding::Cast<H, &C_ZEKSynchObject::ToSpriteStream>)
        .hybrid();
}
