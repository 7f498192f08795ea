#pragma once

#include <functional>
#include <memory>

#include "renderer/C_TSceneObject.h"

class C_TBitMask;
class C_TItemBitmapSprite;
class C_TResourceImage;
class C_TTexture;

// The scene object of an image item: a texture (whole, a portion or a
// 9-patch) drawn by a bitmap sprite, with optional highlight and private
// images. A 3-D iso image always faces the viewer and shows the picture of
// its direction. A picture a participant shared gives its texture back while
// its object is hidden (and its pixels too when memory runs high), and
// takes it again when the object shows.
class C_TSceneObjectImage : public C_TSceneObject
{
public:
    // What an image object reaches of its item's picture. Empty hooks: no
    // shared picture, memory not short.
    struct S_TImageHooks
    {
        // The item's image resource when the resource table counts it as a
        // user-global local image (a picture shared by a participant), else null.
        std::function<C_TResourceImage*(I_TItem*)> sharedImage;
        // The item sets its object's picture again (I_TItem::UpdateSceneObject).
        std::function<void(I_TItem*)> refreshObject;
        // Whether the core is in memory-high mode.
        std::function<bool()> memoryHigh;
    };
    static void SetImageHooks(const S_TImageHooks& hooks);
    static const S_TImageHooks& GetImageHooks();

    C_TSceneObjectImage(C_TScene* scene, I_TItem* item)
        : C_TSceneObject(scene, item)
    {
        RestQuietly();
    }

    // The whole texture at (width, height); false for a null texture or a
    // second call.
    using C_TSceneObject::Init;
    virtual bool Init(C_TTexture* texture, C_TBitMask* mask, int width, int height);
    // The rectangle (x, y, width, height) of the texture. A second call hands
    // the old sprite back first.
    virtual bool InitPortion(C_TTexture* texture, C_TBitMask* mask, int x, int y, int width, int height);
    virtual bool Init9Patch(C_TTexture* texture, C_TBitMask* mask, int x, int y, int width, int height, int cx, int cy,
                            int cw, int ch);
    virtual void SetImage(C_TTexture* texture, C_TBitMask* mask, int width, int height);
    virtual void SetSrcRect(int x, int y, int width, int height);
    virtual void SetHighLightImage(C_TTexture* texture, C_TBitMask* mask);
    virtual void SetHighLightSrcRect(int x, int y, int width, int height);
    virtual void SetPrivateImage(C_TTexture* texture, C_TBitMask* mask);
    virtual void SetPrivateSrcRect(int x, int y, int width, int height);
    virtual void SetHighLight(bool on);
    virtual void SetOrigin(int x, int y);
    virtual void SetTiling(bool on);
    virtual void setAdjustToBitmap(bool on) { m_adjustToBitmap = on; }
    bool isAdjustToBitmap() const { return m_adjustToBitmap; }

    bool UpdateVisual() override;
    void setVisible(bool on) override;
    void SetPrivate(bool on) override;

protected:
    C_TItemBitmapSprite* BitmapSprite() const;
    // Makes sprite the object's own and shows the texture on it.
    bool InitWithImage(std::unique_ptr<C_TItemBitmapSprite> sprite, C_TTexture* texture, C_TBitMask* mask, int width,
                       int height, int originX, int originY);

private:
    C_TResourceImage* SharedImage() const;
    // The sprite was shown or hidden: the shared picture's texture comes
    // back through the item, or is given back.
    void SharedImageShown(bool shown);

    bool m_adjustToBitmap = false;
};
