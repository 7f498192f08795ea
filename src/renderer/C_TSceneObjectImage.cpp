/*
 * Shows an item's picture through one bitmap sprite that the object owns. Init, InitPortion and
 * Init9Patch each build a sprite and pass it to InitWithImage, which adopts and places it; the
 * picture setters then forward to that sprite and need it to exist. UpdateVisual lets the base
 * class push the common state first, compares the sprite's visibility before and after, and last
 * turns a 3-D iso image toward the camera. A change of visibility goes to SharedImageShown, which
 * uses one set of hooks, common to all image objects, to refresh or release a shared picture.
 */
#include "renderer/C_TSceneObjectImage.h"

#include <cmath>

#include "renderer/C_TCamera.h"
#include "renderer/C_TItemBitmapSprite.h"
#include "renderer/C_TItemBitmapSprite9.h"
#include "renderer/C_TScene.h"
#include "resources/C_TResourceImage.h"
#include "resources/C_TTexture.h"
#include "utils/LogMacros.h"

namespace {

C_TSceneObjectImage::S_TImageHooks& ImageHooks()
{
    // Built on the first call, so the hooks can be set or read during static initialisation,
    // whatever the order of the source files.
    static C_TSceneObjectImage::S_TImageHooks hooks;
    return hooks;
}

} // namespace

void C_TSceneObjectImage::SetImageHooks(const S_TImageHooks& hooks)
{
    // Replaces all three hooks at once; passing a default S_TImageHooks puts back the state
    // without shared pictures.
    ImageHooks() = hooks;
}

const C_TSceneObjectImage::S_TImageHooks& C_TSceneObjectImage::GetImageHooks()
{
    return ImageHooks();
}

C_TResourceImage* C_TSceneObjectImage::SharedImage() const
{
    // Null stands for three cases alike: no item, no hook set, or a picture that the hook does not
    // count as shared.
    return getItem() != nullptr && ImageHooks().sharedImage ? ImageHooks().sharedImage(getItem()) : nullptr;
}

void C_TSceneObjectImage::SharedImageShown(bool shown)
{
    C_TResourceImage* image = SharedImage();
    // Ordinary pictures stop here, so they keep their texture while hidden.
    if (image == nullptr)
        return;
    if (shown) {
        if (ImageHooks().refreshObject)
            ImageHooks().refreshObject(getItem());
        return;
    }
    // A low-resolution picture stays on the sprite while hidden; the release below is for the
    // others.
    if (image->IsLowResolution())
        return;
    // The sprite drops the texture and mask before the resource may be unloaded, so it is not left
    // pointing at a picture that Unload gives up.
    if (C_TItemBitmapSprite* sprite = BitmapSprite())
        sprite->setImage(nullptr, nullptr);
    if (ImageHooks().memoryHigh && ImageHooks().memoryHigh())
        image->Unload();
}

C_TItemBitmapSprite* C_TSceneObjectImage::BitmapSprite() const
{
    // The cast is unchecked: m_sprite must hold a C_TItemBitmapSprite or a class derived from it,
    // which the parameter type of InitWithImage ensures. An empty m_sprite gives null, which
    // callers test.
    return static_cast<C_TItemBitmapSprite*>(m_sprite.get());
}

bool C_TSceneObjectImage::InitWithImage(std::unique_ptr<C_TItemBitmapSprite> sprite, C_TTexture* texture,
                                        C_TBitMask* mask, int width, int height, int originX, int originY)
{
    if (!sprite)
        return false;
    sprite->Init(4);
    // The raw pointer stays usable after the move below, because m_sprite then owns the same
    // sprite. AdoptSprite also removes any sprite the object had before.
    C_TItemBitmapSprite* bitmap = sprite.get();
    AdoptSprite(std::move(sprite));
    setNaturalSize(width, height);
    if (getLinkedTo() && getLinkedTo()->getSprite())
        bitmap->setLinkedTo(getLinkedTo()->getSprite());
    bitmap->setImage(texture, mask);
    bitmap->setPosAngle(getPosition().x(), getPosition().y(), getAngle());
    // A null texture is accepted here and leaves the source rectangle alone; Init is the caller
    // that refuses one.
    if (texture)
        bitmap->setSrcRect(0, 0, texture->width(), texture->height());
    SetSize(width, height);
    bitmap->setLayer(getLayer());
    bitmap->setPivot(originX, originY);
    return true;
}

bool C_TSceneObjectImage::Init(C_TTexture* texture, C_TBitMask* mask, int width, int height)
{
    OnCreate();
    // The m_sprite test makes a second call fail and keeps the first sprite. InitPortion and
    // Init9Patch have no such test and replace it.
    if (texture == nullptr || m_sprite)
        return false;
    const bool done = InitWithImage(std::make_unique<C_TItemBitmapSprite>(), texture, mask, width, height, 0, 0);
    if (done && IsPrivate())
        BitmapSprite()->SetPrivate(true);
    return done;
}

bool C_TSceneObjectImage::InitPortion(C_TTexture* texture, C_TBitMask* mask, int x, int y, int width, int height)
{
    OnCreate();
    if (!InitWithImage(std::make_unique<C_TItemBitmapSprite>(), texture, mask, width, height, 0, 0))
        return false;
    // Must follow InitWithImage, which has just set the source rectangle to the whole texture.
    BitmapSprite()->setSrcRect(x, y, width, height);
    return true;
}

bool C_TSceneObjectImage::Init9Patch(C_TTexture* texture, C_TBitMask* mask, int x, int y, int width, int height, int cx,
                                     int cy, int cw, int ch)
{
    OnCreate();
    auto sprite = std::make_unique<C_TItemBitmapSprite9>();
    C_TItemBitmapSprite9* patch = sprite.get();
    if (!InitWithImage(std::move(sprite), texture, mask, width, height, 0, 0))
        return false;
    // Narrows the whole-texture rectangle set by InitWithImage; width and height serve as object
    // size, source rectangle and source size alike.
    patch->setSrcRect(x, y, width, height);
    patch->setCentre(QRectF(cx, cy, cw, ch));
    patch->setSourceSize(width, height);
    if (IsPrivate())
        patch->SetPrivate(true);
    return true;
}

void C_TSceneObjectImage::SetImage(C_TTexture* texture, C_TBitMask* mask, int width, int height)
{
    C_TItemBitmapSprite* sprite = BitmapSprite();
    if (!sprite) {
        LOG_ERROR(QStringLiteral("C_TSceneObjectImage::SetImage() no sprite define, unkown format"));
        return;
    }
    // A null texture leaves the present picture and sizes untouched.
    if (texture == nullptr)
        return;
    setNaturalSize(width, height);
    // Marked even when the displayed size stays the same, since a linked stabiline measures its
    // parent against the natural size. With a width of 200, a natural width going from 100 to 200
    // takes that ratio from 2 to 1.
    markSizeChanged();
    sprite->setImage(texture, mask);
    sprite->setSrcRect(0, 0, texture->width(), texture->height());
    // Without this flag the object keeps its own size and only the natural size follows the new
    // picture.
    if (m_adjustToBitmap)
        SetSize(width, height);
}

void C_TSceneObjectImage::SetSrcRect(int x, int y, int width, int height)
{
    if (C_TItemBitmapSprite* sprite = BitmapSprite())
        sprite->setSrcRect(x, y, width, height);
}

void C_TSceneObjectImage::SetHighLightImage(C_TTexture* texture, C_TBitMask* mask)
{
    if (C_TItemBitmapSprite* sprite = BitmapSprite())
        sprite->setHighLightImage(texture, mask);
}

void C_TSceneObjectImage::SetHighLightSrcRect(int x, int y, int width, int height)
{
    if (C_TItemBitmapSprite* sprite = BitmapSprite())
        sprite->SetHighLightSrcRect(x, y, width, height);
}

void C_TSceneObjectImage::SetPrivateImage(C_TTexture* texture, C_TBitMask* mask)
{
    if (C_TItemBitmapSprite* sprite = BitmapSprite())
        sprite->SetPrivateImage(texture, mask);
}

void C_TSceneObjectImage::SetPrivateSrcRect(int x, int y, int width, int height)
{
    if (C_TItemBitmapSprite* sprite = BitmapSprite())
        sprite->SetPrivateSrcRect(x, y, width, height);
}

void C_TSceneObjectImage::SetHighLight(bool on)
{
    if (C_TItemBitmapSprite* sprite = BitmapSprite())
        sprite->setHighLight(on);
}

void C_TSceneObjectImage::SetOrigin(int x, int y)
{
    if (C_TItemBitmapSprite* sprite = BitmapSprite())
        sprite->setPivot(x, y);
}

void C_TSceneObjectImage::SetTiling(bool on)
{
    if (C_TItemBitmapSprite* sprite = BitmapSprite())
        sprite->setTiling(on);
}

void C_TSceneObjectImage::SetPrivate(bool on)
{
    // The base class is told even when there is no sprite yet; Init, Init9Patch and UpdateVisual
    // read the flag back and hand it to the sprite later.
    C_TSceneObject::SetPrivate(on);
    if (C_TItemBitmapSprite* sprite = BitmapSprite())
        sprite->SetPrivate(on);
}

void C_TSceneObjectImage::setVisible(bool on)
{
    // The sprite is hidden by the next UpdateVisual, not here.
    if (m_sprite && on != isVisible()) {
        // Reached only on a real change, because the flag compared above is written last, at the
        // end of the method.
        m_sprite->forceTransformDirty();
        if (on)
            if (C_TResourceImage* image = SharedImage())
                image->See();
    }
    setVisibleFlag(on);
}

bool C_TSceneObjectImage::UpdateVisual()
{
    // Read before the base class runs, as its update can show or hide the sprite; the comparison
    // below depends on the old value.
    const bool wasShown = m_sprite && m_sprite->isVisible();
    // Nothing to redo for a push that has nothing to push.
    const bool upToDate = VisualUpToDate();
    const bool shown = C_TSceneObject::UpdateVisual();
    C_TItemBitmapSprite* sprite = BitmapSprite();
    if (sprite && sprite->isVisible() != wasShown)
        SharedImageShown(sprite->isVisible());
    if (!shown || !sprite || upToDate)
        return shown;
    C_TScene* scene = getScene();
    if (is3DIso() && scene && scene->getCamera()) {
        QPointF parentPosition;
        double parentAngle = 0;
        if (getLinkedTo())
            getLinkedTo()->GetGlobalCoord(parentPosition, parentAngle);
        // Cancels the turn of the camera and of the parent: a camera at 30 and a parent at 20 give
        // -50.
        const double facing = -scene->getCamera()->getAngle() - parentAngle;
        sprite->setPosAngle(sprite->getPosX(), sprite->getPosY(), facing);
        // The added 22.5 centres each 45-degree sector on its direction. With facing -90 and an
        // own angle of 0, turn is -67.5, then 292.5 after the wrap below, and 292.5 / 45 = 6.5
        // gives picture 6. fmod keeps the sign of its first argument, hence that wrap.
        double turn = std::fmod(facing - getAngle() + 22.5, 360.0);
        if (turn < 0)
            turn += 360;
        // The modulo keeps the index in 0 to 7 even if adding 360 to a tiny negative turn rounds
        // to exactly 360.
        sprite->set3DIsoDirection(static_cast<int>(std::floor(turn / 45)) % 8);
    }
    // Also reaches a sprite made by InitPortion, which does not set the flag itself.
    sprite->SetPrivate(IsPrivate());
    return true;
}
