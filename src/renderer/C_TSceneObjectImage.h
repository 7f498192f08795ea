#pragma once

#include "renderer/C_TSceneObject.h"

class C_TBitMask;
class C_TTexture;

// The scene object of an image item: a texture rectangle, with optional
// highlight and private images. It draws nothing today.
class C_TSceneObjectImage : public C_TSceneObject
{
public:
    C_TSceneObjectImage(C_TScene* scene, I_TItem* item) : C_TSceneObject(scene, item) {}

    virtual bool Init(C_TTexture*, C_TBitMask*, int, int) { return true; }
    virtual bool InitPortion(C_TTexture*, C_TBitMask*, int, int, int, int) { return true; }
    virtual bool Init9Patch(C_TTexture*, C_TBitMask*, int, int, int, int, int, int, int, int) { return true; }
    virtual void SetImage(C_TTexture*, C_TBitMask*, int, int) {}
    virtual void SetSrcRect(int, int, int, int) {}
    virtual void SetHighLightImage(C_TTexture*, C_TBitMask*) {}
    virtual void SetHighLightSrcRect(int, int, int, int) {}
    virtual void SetPrivateImage(C_TTexture*, C_TBitMask*) {}
    virtual void SetPrivateSrcRect(int, int, int, int) {}
    virtual void SetOrigin(int, int) {}
    virtual void SetTiling(bool) {}
    virtual void setAdjustToBitmap(bool) {}
};
