/*
 * Gives a newly made layer item its type and binds the scripted layer class together with its
 * inherited method groups.
 */
#include "zek/C_ZEKLayer.h"

#include "synch/I_TSynchItem.h"
#include "zek/C_ZEKLayerHybrid.h"
#include "zek/ZEKShapeMethods.h"
#include "zek/ZEKSynchObjectBinding.h"

namespace {

constexpr unsigned char kLayerItemType = 10;

} // namespace

C_ZEKLayer::C_ZEKLayer(int itemId, bool global)
    : C_ZEKSynchObject(itemId, global)
{
    // Runs after the base constructor, which Synch() depends on. With any other id the item's type
    // is left untouched, and a null Synch() means nothing is written.
    if (itemId == 0 && Synch() != nullptr)
        Synch()->SetType(kLayerItemType);
}

void C_ZEKLayer::RegisterZEKClass()
{
    using H = C_ZEKLayerHybrid;
    using namespace ZEKShapeMethods;
    ZEK::Class<H, ZEK::Instance::NoCopyNoDestroy> c("Layer");
    c.constructor<H(int, bool)>();
    AddInherited(c, kCppClass | kSpriteStreamMaps | kULongList | kMargins | kFlags | kLinkTargetPinned | kCameraDrop
                        | kDrag | kFitInsideScreen);
    c.set("GetWidth", &C_ZEKSynchObject::GetWidth)
        .set("GetHeight", &C_ZEKSynchObject::GetHeight)
        .set("ToLayer", &ZEKSynchObjectBinding::Cast<H, &C_ZEKSynchObject::ToLayer>)
        .hybrid();
}
