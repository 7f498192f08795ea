#pragma once

// The drawable of a scene object, sorted and drawn by the scene's sprite
// manager. It draws nothing today.
class C_TItemSprite
{
public:
    virtual ~C_TItemSprite() = default;
    virtual void Update() {}
};
