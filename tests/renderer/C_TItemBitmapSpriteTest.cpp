/*
 * Checks which image a bitmap sprite shows, how its source rectangle becomes texture coordinates,
 * when it draws, and where it can be hit. Textures are counted: the test holds one use, each
 * sprite slot showing a texture holds another, and a sprite must be gone or emptied before the
 * test gives back its own use. A C_TSpriteRendering stands in for the renderers and the resource
 * table, recording draw calls and returned textures. Tests that need screen positions or clipping
 * add the sprite to a manager and call Update before Render or a hit test.
 */
#include "renderer/C_TItemBitmapSprite.h"
#include "renderer/C_TItemDummySprite.h"
#include "renderer/C_TItemSpriteManager.h"
#include "renderer/C_TItemTextSprite.h"
#include "renderer/SpriteRecorders.h"
#include "resources/C_TBitMask.h"
#include "resources/C_TTexture.h"
#include "support/LogCapture.h"

#include <QImage>
#include <QPixmap>

#include <memory>

#include <gtest/gtest.h>

namespace {

// A texture with one use held by the test, deleted when the test gives it
// back through the neutral table.
C_TTexture* NewTexture(int width, int height, QColor colour = Qt::red)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    auto* texture = new C_TTexture(QPixmap::fromImage(image), true);
    // The count is 1 before any sprite takes the texture, so a sprite letting go cannot bring it
    // to zero while the test still needs it.
    texture->takeUse();
    return texture;
}

void GiveBack(C_TTexture* texture, C_TBitMask* mask = nullptr)
{
    // A local base-class table is used instead of the rendering's own, so the test's final returns
    // do not go through the recorder whose list is checked.
    I_TResourceManager neutral;
    neutral.TextureToDelete(texture, mask);
}

// A bitmap sprite of that size at (x, y), showing the texture whole.
std::unique_ptr<C_TItemBitmapSprite> Bitmap(C_TTexture* texture, double width, double height, double x = 0,
                                            double y = 0)
{
    auto sprite = std::make_unique<C_TItemBitmapSprite>();
    sprite->Init(4);
    // The image must come before the source rectangle, because setSrcRect without an image only
    // logs and changes nothing. A null texture skips the rectangle, as there is no size to read.
    sprite->setImage(texture, nullptr);
    if (texture)
        sprite->setSrcRect(0, 0, texture->width(), texture->height());
    sprite->setSize(width, height);
    sprite->setPosition(x, y);
    return sprite;
}

} // namespace

TEST(ItemBitmapSpriteTest, ShownSlotPrefersPrivateThenHighlightThenIsoThenNormal)
{
    C_TSpriteRendering rendering(false);
    C_TTexture* normal = NewTexture(4, 4);
    C_TTexture* highlight = NewTexture(4, 4);
    C_TTexture* priv = NewTexture(4, 4);
    C_TTexture* iso = NewTexture(4, 4);
    struct S_TCase
    {
        bool privateOn, privateImage, highlightOn, highlightImage, isoOn;
        C_TTexture* shown;
    };
    // A state needs both its flag and its image. Private on without an image falls through to the
    // highlight in row six; a highlight flag without an image, or an image without the flag, falls
    // through to iso in rows seven and eight.
    const S_TCase cases[] = {
        {false, false, false, false, false, normal}, {true, false, false, false, false, normal},
        {true, true, false, false, false, priv},     {true, true, true, true, true, priv},
        {false, true, true, true, true, highlight},  {true, false, true, true, false, highlight},
        {false, false, true, false, true, iso},      {false, false, false, true, true, iso},
        {false, false, false, false, false, normal},
    };
    for (const S_TCase& c : cases) {
        auto sprite = Bitmap(normal, 4, 4);
        // The iso image is registered for direction 3 in every case, so the isoOn flag alone
        // decides whether it can show.
        sprite->add3DIsoImage(iso, nullptr, 0, 0, 4, 4, 3);
        sprite->set3DIsoDirection(3);
        if (c.privateImage)
            sprite->SetPrivateImage(priv, nullptr);
        if (c.highlightImage)
            sprite->setHighLightImage(highlight, nullptr);
        sprite->SetPrivate(c.privateOn);
        sprite->setHighLight(c.highlightOn);
        sprite->Set3DIso(c.isoOn);
        EXPECT_EQ(sprite->getImage(), c.shown)
            << c.privateOn << c.privateImage << c.highlightOn << c.highlightImage << c.isoOn;
    }
    // Directions outside 0 to 7 and directions without an image are ignored.
    auto sprite = Bitmap(normal, 4, 4);
    sprite->add3DIsoImage(iso, nullptr, 0, 0, 4, 4, 8);
    sprite->add3DIsoImage(iso, nullptr, 0, 0, 4, 4, -1);
    // Starts at 1 to leave out the normal slot, which does hold a texture. Directions 8 and -1
    // must not have written to any other slot.
    for (int slot = 1; slot < C_TItemBitmapSprite::SLOT_COUNT; ++slot) {
        EXPECT_EQ(sprite->getSlot(slot).texture, nullptr) << slot;
    }
    // No image was accepted for direction 5, so the direction stays at its initial 0.
    sprite->set3DIsoDirection(5);
    EXPECT_EQ(sprite->get3DIsoDirection(), 0);
    // The sprite still holds a use of the normal texture and must release it before the test
    // returns its own.
    sprite.reset();
    for (C_TTexture* t : {normal, highlight, priv, iso})
        GiveBack(t);
}

TEST(ItemBitmapSpriteTest, SourceRectangleIsNormalisedWithTheSinglePrecisionNudge)
{
    C_TSpriteRendering rendering(false);
    C_TTexture* texture = NewTexture(200, 100);
    auto sprite = Bitmap(texture, 10, 10);
    sprite->Render();
    sprite->setSrcRect(20, 10, 50, 25);
    const C_TItemBitmapSprite::S_TImageSlot& slot = sprite->GeTextureInfo();
    EXPECT_EQ(slot.source, QRectF(20, 10, 50, 25));
    // Each side is divided by the texture's size: 20 / 200 = 0.1, 50 / 200 = 0.25 and 25 / 100 =
    // 0.25. Only the top is first lowered by 0.01 held as a float, which is the long literal
    // below; the height is not corrected for it.
    EXPECT_DOUBLE_EQ(slot.texRect.x(), 0.1);
    EXPECT_DOUBLE_EQ(slot.texRect.y(), (10 - 0.009999999776482582) / 100);
    EXPECT_DOUBLE_EQ(slot.texRect.width(), 0.25);
    EXPECT_DOUBLE_EQ(slot.texRect.height(), 0.25);
    EXPECT_TRUE(sprite->isTexCoordDirty());
    EXPECT_TRUE(sprite->isAppearanceDirty());

    // The same rectangle again marks nothing.
    C_TItemBitmapSprite fresh;
    fresh.Init(4);
    fresh.setImage(texture, nullptr);
    fresh.setSrcRect(1, 2, 3, 4);
    fresh.Render();
    fresh.InitOpenGLBuffers();
    // The flag must be down before the repeat; otherwise the check after it could not tell a fresh
    // mark from an old one.
    ASSERT_FALSE(fresh.isAppearanceDirty());
    fresh.setSrcRect(1, 2, 3, 4);
    EXPECT_FALSE(fresh.isAppearanceDirty());

    // Without any image the call logs and changes nothing.
    LogCapture log;
    C_TItemBitmapSprite empty;
    empty.Init(4);
    empty.setSrcRect(1, 2, 3, 4);
    empty.SetHighLightSrcRect(1, 2, 3, 4);
    empty.SetPrivateSrcRect(1, 2, 3, 4);
    EXPECT_TRUE(log.Contains(QStringLiteral("C_TItemBitmapSprite::setSrcRect() set src without image !")));
    EXPECT_TRUE(log.Contains(QStringLiteral("C_TItemBitmapSprite::SetHighLightSrcRect() set src without image !")));
    EXPECT_TRUE(log.Contains(QStringLiteral("C_TItemBitmapSprite::SetPrivateSrcRect() set src without image !")));
    EXPECT_EQ(empty.getSlot(C_TItemBitmapSprite::SLOT_NORMAL).source, QRectF());

    // A zero-size texture normalises to nothing instead of dividing by zero.
    C_TTexture* none = NewTexture(0, 0);
    auto zero = Bitmap(none, 10, 10);
    zero->setSrcRect(0, 0, 5, 5);
    // Here 5 / 0 would give infinity; the sprite must produce a rectangle of zeros instead.
    EXPECT_EQ(zero->GeTextureInfo().texRect, QRectF(0, 0, 0, 0));
    zero.reset();
    sprite.reset();
    // This sprite is a local that lives to the end of the test, so it is emptied by hand before
    // its texture is given back.
    fresh.setImage(nullptr, nullptr);
    GiveBack(none);
    GiveBack(texture);
}

TEST(ItemBitmapSpriteTest, MaskDecidesHitsPixelByPixel)
{
    C_TSpriteRendering rendering(false);
    // Left half transparent, right half opaque.
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < 20; ++y)
        for (int x = 10; x < 20; ++x)
            image.setPixelColor(x, y, Qt::blue);
    auto* texture = new C_TTexture(QPixmap::fromImage(image), true);
    texture->takeUse();
    C_TBitMask* mask = C_TBitMask::FromTexture(texture);

    C_TItemSpriteManager manager;
    // The sprite is centred on its position, so at size 40 it covers 80 to 120 on screen in both
    // directions.
    manager.setTransform(QTransform::fromTranslate(100, 100), 1);
    auto sprite = std::make_unique<C_TItemBitmapSprite>();
    sprite->Init(4);
    sprite->setImage(texture, mask);
    sprite->setSrcRect(0, 0, 20, 20);
    sprite->setSize(40, 40); // drawn twice as large
    manager.addSprite(sprite.get());
    manager.Update();
    // Screen x 90 is 10 of 40 units from the left edge, which is image column 5 and transparent.
    // Screen x 110 is 30 of 40, column 15, and opaque.
    EXPECT_FALSE(sprite->HitTestNoClip(90, 100, 0));  // over a transparent pixel
    EXPECT_TRUE(sprite->HitTestNoClip(110, 100, 0));  // over an opaque one
    EXPECT_FALSE(sprite->HitTestNoClip(130, 100, 0)); // outside the outline

    // Without a mask any point inside the outline hits.
    sprite->setImage(nullptr, nullptr);
    // The image was first set to null because setting the same texture again does nothing, and the
    // old mask would have stayed in use.
    sprite->setImage(texture, nullptr);
    EXPECT_TRUE(sprite->HitTestNoClip(90, 100, 0));

    // A sprite of size 0 is never hit, whatever its outline.
    sprite->setSize(0, 0);
    manager.Update();
    // Even the exact centre with a tolerance of 5 must miss.
    EXPECT_FALSE(sprite->HitTestNoClip(100, 100, 5));
    manager.removeSprite(sprite.get(), false);
    sprite.reset();
    GiveBack(texture, mask);
}

// Runs the same scene through both renderers. The highlight image shows in each, but its colour
// replaces the sprite's own only in OpenGL; the software and pixmap paths keep the sprite's
// colour.
TEST(ItemBitmapSpriteTest, HighlightTintsOnlyTheOpenGLPath)
{
    const QColor colour(10, 20, 30);
    const QColor highlightColour(200, 100, 0);
    for (bool openGL : {true, false}) {
        C_TSpriteRendering rendering(openGL);
        C_TTexture* normal = NewTexture(8, 8);
        C_TTexture* highlight = NewTexture(8, 8);
        C_TItemSpriteManager manager;
        auto sprite = Bitmap(normal, 8, 8, 50, 50);
        sprite->setHighLightImage(highlight, nullptr);
        sprite->setColor(colour, false);
        sprite->setHighLightColor(highlightColour);
        sprite->setHighLight(true);
        manager.addSprite(sprite.get());
        manager.Update();
        manager.Render();
        // A reference, not a copy, so calls.back() further down sees the draw made after the
        // highlight colour is cleared.
        const std::vector<S_TSpriteDrawCall>& calls = openGL ? rendering.m_gl.m_calls : rendering.m_soft.m_calls;
        ASSERT_EQ(calls.size(), 1u) << openGL;
        EXPECT_EQ(calls[0].texture, highlight);
        EXPECT_EQ(calls[0].color, openGL ? highlightColour : colour);
        EXPECT_FALSE(sprite->isClipPending());

        sprite->RenderinPixmap(&rendering.m_pixmap);
        ASSERT_EQ(rendering.m_pixmap.m_calls.size(), 1u);
        EXPECT_EQ(rendering.m_pixmap.m_calls[0].color, colour);
        EXPECT_EQ(rendering.m_pixmap.m_calls[0].texture, highlight);

        // An invalid highlight colour leaves the sprite's colour everywhere.
        sprite->setHighLightColor(QColor());
        sprite->setPosition(51, 50);
        manager.Update();
        manager.Render();
        EXPECT_EQ(calls.back().color, colour);
        manager.removeSprite(sprite.get(), false);
        sprite.reset();
        GiveBack(normal);
        GiveBack(highlight);
    }
}

TEST(ItemBitmapSpriteTest, RenderSkipsWhatIsNotRepaintedHiddenOrClipped)
{
    C_TSpriteRendering rendering(false);
    C_TTexture* texture = NewTexture(8, 8);
    C_TItemSpriteManager manager;
    manager.setClipRect(QRect(0, 0, 100, 100));
    auto sprite = Bitmap(texture, 8, 8, 50, 50);
    manager.addSprite(sprite.get());
    manager.Update();

    // The recorder now answers that nothing in the area is being repainted. No draw may follow,
    // yet the sprite still has to finish its bookkeeping: the previous rectangle catches up and
    // the pending clip is cleared, or the next frame would start from stale values.
    rendering.m_soft.m_willBeDraw = false;
    manager.Render();
    EXPECT_TRUE(rendering.m_soft.m_calls.empty());
    EXPECT_EQ(sprite->getPrevScreenRect(), sprite->getScreenRect());
    EXPECT_FALSE(sprite->isClipPending());

    rendering.m_soft.m_willBeDraw = true;
    sprite->setVisible(false);
    // Marked dirty on purpose, so that being hidden is what prevents the draw and not a lack of
    // changes.
    sprite->setAppearanceDirty();
    sprite->UpdateClipping();
    sprite->Render();
    EXPECT_TRUE(rendering.m_soft.m_calls.empty());

    sprite->setVisible(true);
    // Far outside the 100 by 100 clip rectangle, so the sprite is visible by its flag but clipped
    // away.
    sprite->setPosition(-500, 50);
    manager.Update();
    manager.Render();
    EXPECT_TRUE(rendering.m_soft.m_calls.empty());
    EXPECT_EQ(rendering.m_soft.m_constraint, QRect(0, 0, 100, 100));

    sprite->setPosition(50, 50);
    manager.Update();
    manager.Render();
    ASSERT_EQ(rendering.m_soft.m_calls.size(), 1u);
    // The target is in the sprite's own coordinates, centred on the origin: 8 / 2 = 4 to each
    // side. The position 50, 50 does not appear in it.
    EXPECT_EQ(rendering.m_soft.m_calls[0].target, QRectF(-4, -4, 8, 8));
    EXPECT_EQ(rendering.m_soft.m_calls[0].source, QRectF(0, 0, 8, 8));
    manager.removeSprite(sprite.get(), false);
    sprite.reset();
    GiveBack(texture);
}

TEST(ItemBitmapSpriteTest, TilingRepeatsOncePerSourceSize)
{
    C_TSpriteRendering rendering(false);
    C_TTexture* texture = NewTexture(10, 10);
    auto sprite = Bitmap(texture, 20, 10);
    const std::array<float, 8> plain = sprite->TexCoordData();
    sprite->setTiling(true);
    const std::array<float, 8> tiled = sprite->TexCoordData();
    // Strip order: top left, bottom left, top right, bottom right.
    EXPECT_FLOAT_EQ(plain[4] - plain[0], 1.0f);
    // Index 0 is the left x and index 4 the right x. A width of 20 over a source 10 wide gives two
    // repeats, while the height of 10 fits once, so the vertical span equals that of the plain
    // sprite.
    EXPECT_FLOAT_EQ(tiled[4] - tiled[0], 2.0f);
    EXPECT_FLOAT_EQ(tiled[3] - tiled[1], plain[3] - plain[1]);

    sprite->Update();
    sprite->Render();
    ASSERT_EQ(rendering.m_soft.m_calls.size(), 1u);
    // Both painter paths must choose the tiled call as well, since they do not use the texture
    // coordinates checked above.
    EXPECT_EQ(rendering.m_soft.m_calls[0].op, QStringLiteral("drawTiledPixmap"));
    EXPECT_EQ(rendering.m_soft.m_calls[0].target, QRectF(-10, -5, 20, 10));
    sprite->RenderinPixmap(&rendering.m_pixmap);
    EXPECT_EQ(rendering.m_pixmap.m_calls.at(0).op, QStringLiteral("drawTiledPixmap"));
    sprite.reset();
    GiveBack(texture);
}

TEST(ItemBitmapSpriteTest, PositionQuadIsThirtyTwoBytesWithTheSmoothMargin)
{
    C_TSpriteRendering rendering(false);
    C_TTexture* texture = NewTexture(16, 16);
    auto sprite = Bitmap(texture, 20, 10);
    static_assert(sizeof(sprite->PositionData()) == 32, "four vertices of two floats");
    // Half the size to each side, as x, y pairs in strip order: 20 / 2 = 10 and 10 / 2 = 5.
    EXPECT_EQ(sprite->PositionData(), (std::array<float, 8>{-10, -5, -10, 5, 10, -5, 10, 5}));
    texture->CreateMipmaps();
    ASSERT_TRUE(texture->IsMipmapped());
    // A mipmapped texture widens the quad by half a unit on every side, so 10 becomes 10.5 and 5
    // becomes 5.5.
    EXPECT_EQ(sprite->PositionData(), (std::array<float, 8>{-10.5f, -5.5f, -10.5f, 5.5f, 10.5f, -5.5f, 10.5f, 5.5f}));
    // Without a current OpenGL context nothing is created and nothing breaks.
    sprite->InitOpenGLBuffers();
    sprite.reset();
    GiveBack(texture);
}

// Eleven textures fill every slot: normal, highlight, private and eight iso directions. Destroying
// the sprite must return each one exactly once, in slot order, leaving the test's own use.
TEST(ItemBitmapSpriteTest, UsesAreTakenAndGivenBackInOrder)
{
    C_TSpriteRendering rendering(false);
    std::vector<C_TTexture*> textures;
    for (int i = 0; i < 11; ++i)
        textures.push_back(NewTexture(2, 2));
    C_TBitMask* mask = C_TBitMask::FromTexture(textures[0]);
    auto sprite = Bitmap(textures[0], 2, 2);
    // One use belongs to the test and one to the sprite.
    EXPECT_EQ(textures[0]->useCount(), 2);
    sprite->setImage(textures[0], nullptr); // the same texture: nothing
    EXPECT_EQ(textures[0]->useCount(), 2);

    // Replacing an image gives the old one back.
    sprite->setImage(textures[1], mask);
    EXPECT_EQ(textures[0]->useCount(), 1);
    ASSERT_EQ(rendering.m_table.m_given.size(), 1u);
    EXPECT_EQ(rendering.m_table.m_given[0].first, textures[0]);
    sprite->setImage(textures[0], nullptr);
    // Emptied so that the list checked below holds only what the sprite's destruction returns, not
    // the earlier image changes.
    rendering.m_table.m_given.clear();

    sprite->setHighLightImage(textures[1], mask);
    sprite->SetPrivateImage(textures[2], nullptr);
    for (int dir = 0; dir < 8; ++dir)
        sprite->add3DIsoImage(textures[static_cast<size_t>(3 + dir)], nullptr, 0, 0, 2, 2, dir);
    sprite.reset();
    // Normal, highlight, private, then iso 0 to 7.
    ASSERT_EQ(rendering.m_table.m_given.size(), 11u);
    const int expected[11] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(rendering.m_table.m_given[static_cast<size_t>(i)].first, textures[static_cast<size_t>(expected[i])])
            << i;
    // The mask must come back together with its texture, here the highlight at index 1.
    EXPECT_EQ(rendering.m_table.m_given[1].second, mask);
    for (C_TTexture* t : textures)
        EXPECT_EQ(t->useCount(), 1);
    for (C_TTexture* t : textures)
        GiveBack(t);
    // The mask was not returned with a texture in the loop above, so it is handed over alone.
    GiveBack(nullptr, mask);
}

TEST(ItemBitmapSpriteTest, IsoImageGetsItsOwnTextureRectangle)
{
    C_TSpriteRendering rendering(true);
    C_TTexture* normal = NewTexture(10, 10);
    C_TTexture* atlas = NewTexture(400, 200);
    auto sprite = Bitmap(normal, 10, 10);
    sprite->add3DIsoImage(atlas, nullptr, 100, 50, 40, 20, 2);
    sprite->Set3DIso(true);
    sprite->set3DIsoDirection(2);
    const C_TItemBitmapSprite::S_TImageSlot& slot = sprite->GeTextureInfo();
    EXPECT_EQ(slot.texture, atlas);
    // The divisor has to be the atlas's size, not that of the normal image: 100 / 400 = 0.25, 40 /
    // 400 = 0.1 and 20 / 200 = 0.1. Divided by the 10-wide normal texture, the x would come out as
    // 10.
    EXPECT_DOUBLE_EQ(slot.texRect.x(), 0.25);
    EXPECT_DOUBLE_EQ(slot.texRect.y(), (50 - 0.009999999776482582) / 200);
    EXPECT_DOUBLE_EQ(slot.texRect.width(), 0.1);
    EXPECT_DOUBLE_EQ(slot.texRect.height(), 0.1);
    sprite.reset();
    GiveBack(normal);
    GiveBack(atlas);
}

TEST(ItemBitmapSpriteTest, HighlightReachesBitmapAndTextChildren)
{
    C_TSpriteRendering rendering(false);
    C_TTexture* texture = NewTexture(4, 4);
    C_TTexture* lit = NewTexture(4, 4);
    auto parent = Bitmap(texture, 4, 4);
    auto bitmapChild = Bitmap(texture, 4, 4);
    C_TItemTextSprite textChild;
    textChild.Init(4);
    // A child that is neither bitmap nor text is linked too, so that passing the highlight on has
    // to cope with a kind it does not address.
    C_TItemDummySprite dummyChild;
    dummyChild.Init(4);
    bitmapChild->setLinkedTo(parent.get());
    textChild.setLinkedTo(parent.get());
    dummyChild.setLinkedTo(parent.get());

    // Without a highlight image nothing is passed on.
    parent->setHighLight(true);
    EXPECT_FALSE(bitmapChild->isHighLightOn());
    EXPECT_FALSE(textChild.isHighLightFlag());
    // Switched off first, so that the later call is a real change of state and not a repeat.
    parent->setHighLight(false);
    parent->setHighLightImage(lit, nullptr);
    parent->setHighLight(true);
    EXPECT_TRUE(bitmapChild->isHighLightOn());
    EXPECT_TRUE(textChild.isHighLightFlag());
    // The children are unlinked before the parent is destroyed, because all three outlive it and
    // would otherwise keep a link to a dead sprite.
    bitmapChild->setLinkedTo(nullptr);
    textChild.setLinkedTo(nullptr);
    dummyChild.setLinkedTo(nullptr);
    parent.reset();
    bitmapChild.reset();
    GiveBack(texture);
    GiveBack(lit);
}
