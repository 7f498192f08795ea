#pragma once

#include "renderer/C_TSceneObject.h"

// The scene object of a spline item: its strokes are the item's spline
// properties. It draws nothing today.
class C_TSceneObjectAnnotation : public C_TSceneObject
{
public:
    C_TSceneObjectAnnotation(C_TScene* scene, I_TItem* item) : C_TSceneObject(scene, item) {}

    using C_TSceneObject::Init;
    virtual void Init(float, float, bool, bool) {}
    virtual void SetWeight(float) {}
    virtual void SplinesAdded() {}
    virtual void UpdateSpline(int) {}
    // Ends the drawing of the annotation.
    virtual void EndDraw() {}
};
