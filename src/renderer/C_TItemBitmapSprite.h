#pragma once

#include "renderer/C_TItemSprite.h"

class C_TBitMask;
class C_TTexture;

// The sprite of an image object; in 3-D iso drawing it holds one image per
// resource index. It draws nothing today.
class C_TItemBitmapSprite : public C_TItemSprite
{
public:
    virtual void add3DIsoImage(C_TTexture* /*texture*/, C_TBitMask* /*mask*/, double /*x*/, double /*y*/,
                               double /*width*/, double /*height*/, int /*index*/)
    {
    }
};
