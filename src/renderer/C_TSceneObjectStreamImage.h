#pragma once

#include <QList>
#include <QRect>

#include "renderer/C_TSceneObjectImage.h"

// The scene object of a stream item: an image replaced frame by frame, of
// which only the changed tiles are redrawn.
class C_TSceneObjectStreamImage : public C_TSceneObjectImage
{
public:
    C_TSceneObjectStreamImage(C_TScene* scene, I_TItem* item) : C_TSceneObjectImage(scene, item) {}

    virtual void SetUpdatedRects(const QList<QRect>&) {}
};
