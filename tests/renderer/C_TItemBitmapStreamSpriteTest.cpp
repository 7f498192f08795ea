/*
 * Updates and renders stream and nine-part bitmap sprites and compares the calls that reach
 * recording renderers with rectangles worked out by hand. C_TSpriteRendering is created first with
 * a flag: with false the tests read the software recorder, with true the OpenGL one, while
 * RenderinPixmap is handed a recorder of its own. Textures belong to the test: setImage lends one
 * to a sprite, setImage(nullptr, nullptr) ends the loan, and GiveBack comes last, when no sprite
 * refers to the texture.
 */
#include "renderer/C_TItemBitmapStreamSprite.h"
#include "renderer/C_TItemBitmapSprite9.h"
#include "renderer/C_TItemSpriteManager.h"
#include "renderer/SpriteRecorders.h"
#include "resources/C_TTexture.h"

#include <QImage>
#include <QPixmap>

#include <memory>

#include <gtest/gtest.h>

namespace {

// Takes a use for the test itself, so that one texture can serve several sprites in turn. The
// caller ends it with GiveBack.
C_TTexture* NewTexture(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::green);
    auto* texture = new C_TTexture(QPixmap::fromImage(image), true);
    texture->takeUse();
    return texture;
}

void GiveBack(C_TTexture* texture)
{
    I_TResourceManager neutral;
    neutral.TextureToDelete(texture, nullptr);
}

} // namespace

TEST(ItemBitmapStreamSpriteTest, ImageIsFittedKeepingItsAspectRatio)
{
    C_TSpriteRendering rendering(false);
    C_TTexture* texture = NewTexture(640, 480);
    struct S_TCase
    {
        double width, height, fittedWidth, fittedHeight;
    };
    // The smaller of the two scales wins. For 400 x 400 they are 400/640 = 0.625 and 400/480 =
    // 0.833, which gives 400 x 300; for 400 x 200 the height decides, and the width is 640 *
    // 200/480 = 800/3.
    for (const S_TCase& c :
         {S_TCase{400, 400, 400, 300}, S_TCase{400, 200, 800.0 / 3, 200}, S_TCase{640, 480, 640, 480}}) {
        C_TItemBitmapStreamSprite sprite;
        sprite.Init(4);
        sprite.setKind(C_TItemSprite::KIND_STREAM);
        sprite.setImage(texture, nullptr);
        sprite.setSrcRect(0, 0, 640, 480);
        sprite.setSize(c.width, c.height);
        sprite.Update();
        sprite.UpdateClipping();
        EXPECT_DOUBLE_EQ(sprite.getFittedWidth(), c.fittedWidth) << c.width << "x" << c.height;
        EXPECT_DOUBLE_EQ(sprite.getFittedHeight(), c.fittedHeight);
        // Fitted corners without the half-pixel margin, centred.
        const auto fw = static_cast<float>(c.fittedWidth / 2);
        const auto fh = static_cast<float>(c.fittedHeight / 2);
        EXPECT_EQ(sprite.PositionData(), (std::array<float, 8>{-fw, -fh, -fw, fh, fw, -fh, fw, fh}));
        rendering.m_soft.m_calls.clear();
        sprite.Render();
        ASSERT_EQ(rendering.m_soft.m_calls.size(), 1u);
        EXPECT_EQ(rendering.m_soft.m_calls[0].target,
                  QRectF(-c.fittedWidth / 2, -c.fittedHeight / 2, c.fittedWidth, c.fittedHeight));
        EXPECT_FALSE(rendering.m_soft.GetSmoothPixmap());
        sprite.setImage(nullptr, nullptr);
    }
    GiveBack(texture);
}

TEST(ItemBitmapStreamSpriteTest, ChangedRectanglesAreReportedAndEmptiedByRender)
{
    C_TSpriteRendering rendering(false);
    C_TTexture* texture = NewTexture(100, 100);
    C_TItemSpriteManager manager;
    manager.setTransform(QTransform::fromTranslate(1000, 1000), 1);
    C_TItemBitmapStreamSprite sprite;
    sprite.Init(4);
    sprite.setImage(texture, nullptr);
    sprite.setSrcRect(0, 0, 100, 100);
    sprite.setSize(100, 100);
    manager.addSprite(&sprite);
    manager.Update();
    manager.Render();
    rendering.m_soft.m_clipped.clear();

    // Nothing changed: no rectangle at all.
    manager.Update();
    EXPECT_TRUE(rendering.m_soft.m_clipped.empty());

    // A tile of the top-left corner, in sprite units from that corner.
    sprite.AddUpdatedRects({QRect(QPoint(0, 0), QPoint(10, 10))});
    manager.Update();
    ASSERT_FALSE(rendering.m_soft.m_clipped.empty());
    // The view shift puts the sprite's top-left corner at (950, 950), so the tile covers 950 to
    // 960, and one pixel is added on each side.
    EXPECT_EQ(rendering.m_soft.m_clipped.front(), QRect(QPoint(949, 949), QPoint(961, 961)));
    EXPECT_TRUE(sprite.isClipPending());

    // Hidden: the list waits for the next drawing.
    sprite.setVisible(false);
    // Rendering while hidden must not use up the list, or the tile would be missing when the
    // sprite is shown again.
    sprite.Render();
    EXPECT_EQ(sprite.getUpdatedRects().size(), 1u);
    sprite.setVisible(true);
    sprite.Render();
    EXPECT_TRUE(sprite.getUpdatedRects().empty());
    EXPECT_FALSE(sprite.isClipPending());
    // The sprite is declared after the manager and so is destroyed before it; left in the list, it
    // would leave the manager a dangling pointer.
    manager.removeSprite(&sprite, false);
    sprite.setImage(nullptr, nullptr);
    GiveBack(texture);
}

TEST(ItemBitmapStreamSpriteTest, PictureWithoutHeightDrawsNothing)
{
    C_TSpriteRendering rendering(false);
    // A 0 x 0 QImage is null, and so is its pixmap: there is no aspect ratio to fit by.
    C_TTexture* flat = NewTexture(0, 0);
    C_TItemBitmapStreamSprite sprite;
    sprite.Init(4);
    sprite.setImage(flat, nullptr);
    sprite.setSize(100, 100);
    sprite.Update();
    sprite.UpdateClipping();
    sprite.Render();
    sprite.RenderinPixmap(&rendering.m_pixmap);
    EXPECT_TRUE(rendering.m_soft.m_calls.empty());
    EXPECT_TRUE(rendering.m_pixmap.m_calls.empty());
    sprite.setImage(nullptr, nullptr);
    GiveBack(flat);
}

TEST(ItemBitmapSprite9Test, GridKeepsTheCornersAndStretchesTheRest)
{
    C_TSpriteRendering rendering(false);
    C_TTexture* texture = NewTexture(30, 30);
    C_TItemBitmapSprite9 sprite;
    sprite.Init(4);
    sprite.setImage(texture, nullptr);
    sprite.setSrcRect(0, 0, 30, 30);
    sprite.setCentre(QRectF(10, 10, 10, 10));
    sprite.setSourceSize(30, 30);
    sprite.setSize(100, 50);
    EXPECT_EQ(sprite.Borders(), (std::array<float, 4>{10, 10, 10, 10}));
    // Vertices run row by row, vertex = 4 * row + column, with x at 2 * vertex and y right after
    // it. Borders keep their 10 units while the middle takes the rest, so x is -50, -40, 40, 50
    // and the centre quad starts at vertex 5.
    const std::array<float, 32> p = sprite.GridPositions();
    static_assert(sizeof(p) == 128, "sixteen vertices of two floats");
    // Row 0, columns 0..3, then column 0 of rows 1..3.
    EXPECT_EQ((std::array<float, 4>{p[0], p[2], p[4], p[6]}), (std::array<float, 4>{-50, -40, 40, 50}));
    EXPECT_EQ((std::array<float, 4>{p[1], p[9], p[17], p[25]}), (std::array<float, 4>{-25, -15, 15, 25}));
    // Centre quad 80 x 30.
    EXPECT_FLOAT_EQ(p[2 * 6] - p[2 * 5], 80);
    EXPECT_FLOAT_EQ(p[2 * 9 + 1] - p[2 * 5 + 1], 30);

    const std::array<float, 32> t = sprite.GridTexCoords();
    EXPECT_FLOAT_EQ(t[2] - t[0], 10.0f / 30);
    EXPECT_FLOAT_EQ(t[6] - t[0], 1.0f);

    sprite.Update();
    sprite.Render();
    ASSERT_EQ(rendering.m_soft.m_calls.size(), 1u);
    EXPECT_EQ(rendering.m_soft.m_calls[0].op, QStringLiteral("drawPixmap9"));
    EXPECT_EQ(rendering.m_soft.m_calls[0].centre, QRectF(10, 10, 10, 10));
    EXPECT_EQ(rendering.m_soft.m_calls[0].target, QRectF(-50, -25, 100, 50));

    // A centre wider than the source stretches the whole source, no borders.
    sprite.setCentre(QRectF(0, 0, 40, 10));
    // A width of 40 against a source of 30 is enough to replace the height of 10 too.
    EXPECT_EQ(sprite.EffectiveCentre(), QRectF(0, 0, 30, 30));
    EXPECT_EQ(sprite.Borders(), (std::array<float, 4>{0, 0, 0, 0}));
    sprite.RenderinPixmap(&rendering.m_pixmap);
    ASSERT_EQ(rendering.m_pixmap.m_calls.size(), 1u);
    EXPECT_EQ(rendering.m_pixmap.m_calls[0].centre, QRectF(0, 0, 30, 30));
    sprite.setImage(nullptr, nullptr);
    GiveBack(texture);
}

TEST(ItemBitmapSprite9Test, IndicesListNineQuadsColumnByColumn)
{
    // Two triangles per quad: with v = 4 * row + column as its top-left vertex, a quad lists v, v
    // + 4, v + 1, then v + 1, v + 5, v + 4. The centre quad, v = 5, gives 5, 9, 6, 6, 10, 9.
    const std::array<std::uint32_t, 54> expected = {0, 4, 1, 1, 5, 4, 4, 8,  5, 5, 9,  8,  8,  12, 9,  9,  13, 12,
                                                    1, 5, 2, 2, 6, 5, 5, 9,  6, 6, 10, 9,  9,  13, 10, 10, 14, 13,
                                                    2, 6, 3, 3, 7, 6, 6, 10, 7, 7, 11, 10, 10, 14, 11, 11, 15, 14};
    EXPECT_EQ(C_TItemBitmapSprite9::Indices(), expected);
    static_assert(sizeof(expected) == 216, "54 indices of 32 bits");
}

TEST(ItemBitmapSprite9Test, OpenGLPathTintsWithTheHighlightColour)
{
    C_TSpriteRendering rendering(true);
    C_TTexture* texture = NewTexture(30, 30);
    C_TTexture* lit = NewTexture(30, 30);
    C_TItemBitmapSprite9 sprite;
    sprite.Init(4);
    sprite.setImage(texture, nullptr);
    sprite.setHighLightImage(lit, nullptr);
    sprite.setSrcRect(0, 0, 30, 30);
    sprite.setCentre(QRectF(10, 10, 10, 10));
    sprite.setSize(60, 60);
    sprite.setHighLightColor(QColor(1, 1, 1));
    // Switches both the picture and the colour of the single draw call to the highlight ones.
    sprite.setHighLight(true);
    sprite.Update();
    sprite.Render();
    ASSERT_EQ(rendering.m_gl.m_calls.size(), 1u);
    EXPECT_EQ(rendering.m_gl.m_calls[0].op, QStringLiteral("drawPixmap9"));
    EXPECT_EQ(rendering.m_gl.m_calls[0].color, QColor(1, 1, 1));
    EXPECT_EQ(rendering.m_gl.m_calls[0].texture, lit);
    sprite.setImage(nullptr, nullptr);
    sprite.setHighLightImage(nullptr, nullptr);
    GiveBack(texture);
    GiveBack(lit);
}
