/*
 * Builds a stream sprite during construction, which the object then owns, and hands changed
 * rectangles on to it.
 */
#include "renderer/C_TSceneObjectStreamImage.h"

#include <memory>
#include <vector>

#include "renderer/C_TItemBitmapStreamSprite.h"

C_TSceneObjectStreamImage::C_TSceneObjectStreamImage(C_TScene* scene, I_TItem* item)
    : C_TSceneObjectImage(scene, item)
{
    setAdjustToBitmap(false);
    auto sprite = std::make_unique<C_TItemBitmapStreamSprite>();
    sprite->Init(4);
    // AdoptSprite takes the unique_ptr by move and leaves sprite empty, so the calls below go
    // through this pointer.
    C_TItemBitmapStreamSprite* stream = sprite.get();
    AdoptSprite(std::move(sprite));
    if (getLinkedTo() && getLinkedTo()->getSprite())
        stream->setLinkedTo(getLinkedTo()->getSprite());
    stream->setLayer(getLayer());
}

void C_TSceneObjectStreamImage::SetUpdatedRects(const QList<QRect>& rects)
{
    if (auto* sprite = static_cast<C_TItemBitmapStreamSprite*>(m_sprite.get()))
        sprite->AddUpdatedRects(std::vector<QRect>(rects.begin(), rects.end()));
}
