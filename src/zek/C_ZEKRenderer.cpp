/*
 * Passes the scripts' size and search calls to the script services and translates between scripted
 * objects and items at the border. An excluded object becomes its item on the way in, and found
 * items become script objects on the way out. Sizes are read from the services on each call, not
 * stored, so a change made through another instance is seen at once.
 */
#include "zek/C_ZEKRenderer.h"

#include <QSize>

#include "zek/C_ZEKSynchObject.h"
#include "zek/C_ZEKSynchObjectHybrid.h"
#include "zek/I_TScriptServices.h"
#include "zek/ZEK.h"

namespace {

I_TScriptServices* Services()
{
    return I_TScriptServices::Get();
}

I_TItem* RenderedItemOf(const C_ZEKSynchObject* object)
{
    return object != nullptr ? object->GetItem() : nullptr;
}

// Sizes below 0 mean nothing to the view: they ask for an empty area.
unsigned int Dimension(int pixels)
{
    // The test must come before the cast: a plain cast would turn -1 into 4294967295, not into an
    // empty area.
    return pixels > 0 ? static_cast<unsigned int>(pixels) : 0U;
}

} // namespace

void C_ZEKRenderer::SetWidth(int width)
{
    // The services take both dimensions together, so the current height is read and sent back: at
    // 800 by 600, SetWidth(1024) sends 1024 by 600.
    const QSize size = Services()->ViewportSize();
    Services()->SetViewportSize(Dimension(width), Dimension(size.height()));
}

int C_ZEKRenderer::GetWidth()
{
    return Services()->ViewportSize().width();
}

void C_ZEKRenderer::SetHeight(int height)
{
    const QSize size = Services()->ViewportSize();
    // A negative height ends up as 0 while the width stays: at 800 by 600, SetHeight(-5) sends 800
    // by 0.
    Services()->SetViewportSize(Dimension(size.width()), Dimension(height));
}

int C_ZEKRenderer::GetHeight()
{
    return Services()->ViewportSize().height();
}

void C_ZEKRenderer::SetViewportSize(unsigned int width, unsigned int height)
{
    Services()->SetViewportSize(width, height);
}

ZEKSynchObjectBinding::S_TAnyObject C_ZEKRenderer::FindObject(int x, int y, short flag, C_ZEKSynchObject* exclude,
                                                              int maxLayer, int tolerance)
{
    // When nothing is found the null item goes through ObjectOf as well, so this method needs no
    // branch for it.
    I_TItem* found = Services()->FindViewItem(x, y, flag, RenderedItemOf(exclude), maxLayer, tolerance);
    return {C_ZEKSynchObject::ObjectOf(found)};
}

C_ZEKSynchObjectHybridList C_ZEKRenderer::FindNObjects(unsigned int count, int x, int y, short flag,
                                                       C_ZEKSynchObject* exclude, int maxLayer, int tolerance)
{
    C_ZEKSynchObjectHybridList objects;
    // A count of 0 is answered with an empty list without asking the services.
    if (count == 0)
        return objects;
    for (I_TItem* item : Services()->FindViewItems(count, x, y, flag, RenderedItemOf(exclude), maxLayer, tolerance)) {
        // The count was applied by the services before this filter, and skipped items are not
        // replaced: if 3 items come back and one has no plain script object, the list holds 2.
        if (C_ZEKSynchObjectHybrid* object = C_ZEKSynchObject::ScriptObjectOf(item))
            objects.append(object);
    }
    return objects;
}

void C_ZEKRenderer::RegisterZEKClass()
{
    // Binds the class that Renderer's GetScene returns. Only a read index is set, so scripts can
    // fetch a scene by number but not assign one.
    ZEK::Class<C_ZEKRendererMapScene> scenes("MapRendererScene");
    scenes.classInfo()->setObject__index(
        new ZEK::Private::FC_ConstMethod<C_ZEKRendererMapScene, C_TScene*, int>(&C_ZEKRendererMapScene::GetScene));

    ZEK::Class<C_ZEKRenderer, ZEK::Instance::NoCopy>("Renderer")
        .constructor<C_ZEKRenderer()>()
        .set("SetWidth", &C_ZEKRenderer::SetWidth)
        .set("GetWidth", &C_ZEKRenderer::GetWidth)
        .set("SetHeight", &C_ZEKRenderer::SetHeight)
        .set("GetHeight", &C_ZEKRenderer::GetHeight)
        .set("FindObject", &C_ZEKRenderer::FindObject)
        .set("FindNObjects", &C_ZEKRenderer::FindNObjects)
        .set("SetSize", &C_ZEKRenderer::SetViewportSize)
        .set("GetScene", &C_ZEKRenderer::GetScene);
}
