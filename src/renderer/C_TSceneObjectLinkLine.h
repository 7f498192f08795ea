#pragma once

#include "renderer/C_TSceneObject.h"

// The scene object of a link line, drawn from its item towards an anchor
// object. It draws nothing today.
class C_TSceneObjectLinkLine : public C_TSceneObject
{
public:
    C_TSceneObjectLinkLine(C_TScene* scene, I_TItem* item) : C_TSceneObject(scene, item) {}

    using C_TSceneObject::Init;
    virtual void Init(bool, bool) {}
    virtual void SetWeight(float) {}
    virtual void SetStartArrow(bool) {}
    virtual void SetEndArrow(bool) {}
    virtual void SetArrowLength(int) {}
    // Null: no anchor.
    virtual void setAnchor(C_TSceneObject*) {}
};
