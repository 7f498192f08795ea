#pragma once

#include <QList>
#include <QRect>

#include "renderer/C_TSceneObjectImage.h"

// The scene object of a stream item (a webcam, a shared screen, a video): an
// image replaced frame by frame, of which only the changed rectangles are
// redrawn. Its sprite exists from construction; the texture arrives through
// SetImage.
class C_TSceneObjectStreamImage : public C_TSceneObjectImage
{
public:
    C_TSceneObjectStreamImage(C_TScene* scene, I_TItem* item);
    virtual void SetUpdatedRects(const QList<QRect>& rects);
};
