#pragma once

#include "renderer/C_TSceneObject.h"

// The scene object of a straight line item. It draws nothing today.
class C_TSceneObjectStabiline : public C_TSceneObject
{
public:
    C_TSceneObjectStabiline(C_TScene* scene, I_TItem* item) : C_TSceneObject(scene, item) {}

    using C_TSceneObject::Init;
    virtual void Init(float, float, bool, bool) {}
    virtual void SetWeight(float) {}
    virtual void setStartXY(float, float) {}
    virtual void setEndXY(float, float) {}
};
