#pragma once

// The drawable of a scene object, sorted and drawn by the scene's sprite
// manager. Neutral until the renderer is built.
class C_TItemSprite
{
public:
    virtual ~C_TItemSprite() = default;
    virtual void Update() {}
};
