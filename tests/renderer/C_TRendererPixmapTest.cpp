/*
 * Draws into an off-screen pixmap and checks its pixels. Init takes a parent transform and a size,
 * and everything drawn between Begin and End is placed relative to that parent, whose origin lies
 * at the centre of the image. Tests that want plain image coordinates therefore shift their
 * drawing by minus half the size. Several results differ on purpose from the on-screen renderer:
 * tints multiply, wide nine-patch margins overlap and the text shadow has a fixed offset.
 */
#include "renderer/C_TRendererPixmap.h"
#include "resources/C_TTexture.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Ownership stays with the returned pointer, and the renderer is handed the bare one, so keep it
// until drawing is done.
std::unique_ptr<C_TTexture> MakeTexture(const QImage& image)
{
    return std::make_unique<C_TTexture>(QPixmap::fromImage(image), true);
}

// Vertical bands of colour, one per entry, each bandWidth pixels wide.
QImage Bands(const std::vector<QColor>& colours, int bandWidth, int height)
{
    // The last band is as wide as the others: with four colours of width 4, x = 13 gives index 3.
    QImage image(bandWidth * static_cast<int>(colours.size()), height, QImage::Format_ARGB32);
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < height; ++y)
            image.setPixelColor(x, y, colours[static_cast<size_t>(x / bandWidth)]);
    return image;
}

// Converts the whole pixmap for a single pixel, which is acceptable at these sizes; the tests call
// it after End.
QColor PixelOf(const C_TRendererPixmap& renderer, int x, int y)
{
    return renderer.GetImage()->toImage().pixelColor(x, y);
}

// The alpha test is needed because the image starts transparent, and a transparent pixel has red
// 0, which would count as dark.
QRect DarkBounds(const QImage& image)
{
    QRect bounds;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y).alpha() > 128 && image.pixelColor(x, y).red() < 128)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

TEST(RendererPixmapTest, InitCentresTheParentInTheImage)
{
    C_TRendererPixmap renderer;
    EXPECT_TRUE(renderer.Init(QTransform::fromTranslate(40, 20).rotate(30), 301, 301));
    // An odd size keeps its half: 301 / 2 is 150.5. The parent's own translation and rotation have
    // no effect on the centre.
    EXPECT_EQ(renderer.GetCenter().map(QPointF(0, 0)), QPointF(150.5, 150.5));
    EXPECT_EQ(renderer.GetWidth(), 301);
    EXPECT_EQ(renderer.GetHeight(), 301);

    // A parent that cannot be inverted is reported; its inverse is the identity.
    EXPECT_FALSE(renderer.Init(QTransform::fromScale(0, 1), 10, 10));
    EXPECT_TRUE(renderer.GetParentInverse().isIdentity());
}

// An object drawn with the parent's own transform lands at the image's
// centre, in the parent's orientation and scale.
TEST(RendererPixmapTest, ObjectWithTheParentsTransformIsDrawnAtTheCentre)
{
    auto red = MakeTexture(Bands({Qt::red}, 2, 2));
    // Translated and scaled by 3, so a renderer that ignored the parent would draw both the place
    // and the size wrongly.
    const QTransform parent = QTransform::fromTranslate(100, 50).scale(3, 3);
    C_TRendererPixmap renderer;
    ASSERT_TRUE(renderer.Init(parent, 20, 20));
    renderer.Begin(true);
    renderer.drawPixmap(parent, Qt::white, QRectF(-1, -1, 2, 2), QRectF(0, 0, 2, 2), red.get());
    // An object beside the parent keeps its offset, in the parent's scale.
    renderer.drawPixmap(QTransform::fromTranslate(100, 50), Qt::white, QRectF(-15, -15, 3, 3), QRectF(0, 0, 2, 2),
                        red.get());
    renderer.End();
    // The first square spans -1 to 1 around the centre 10, so pixels 9 and 10 are lit. The second
    // spans -15 to -12, which the parent's scale divides by 3 to -5 to -4, so only pixel 5 is lit.
    const std::pair<int, bool> diagonal[] = {{8, false}, {9, true}, {10, true}, {11, false}, {5, true}, {6, false}};
    for (const auto& [xy, lit] : diagonal)
        EXPECT_EQ(PixelOf(renderer, xy, xy), lit ? QColor(Qt::red) : QColor(Qt::transparent)) << xy;
}

// Off screen a tint multiplies: white takes the colour, black stays black,
// transparent stays transparent.
TEST(RendererPixmapTest, ColourTintMultiplies)
{
    auto texture = MakeTexture(Bands({Qt::white, Qt::black, Qt::transparent, QColor(128, 128, 128)}, 4, 4));
    C_TRendererPixmap renderer;
    renderer.Init(QTransform(), 16, 4);
    renderer.Begin(true);
    // Minus half of 16 by 4 brings the texture's top left corner to pixel (0, 0).
    renderer.drawPixmap(QTransform::fromTranslate(-8, -2), QColor(255, 0, 0), QRectF(0, 0, 16, 4), QRectF(0, 0, 16, 4),
                        texture.get());
    renderer.End();
    EXPECT_EQ(PixelOf(renderer, 1, 1), QColor(255, 0, 0));
    EXPECT_EQ(PixelOf(renderer, 5, 1), QColor(0, 0, 0));
    EXPECT_EQ(PixelOf(renderer, 9, 1).alpha(), 0);
    // Grey 128 times the tint (255, 0, 0) keeps 128 of red and nothing of the other channels.
    EXPECT_EQ(PixelOf(renderer, 13, 1), QColor(128, 0, 0));
}

TEST(RendererPixmapTest, TranslucentTintSetsOpacityThenRestoresIt)
{
    auto texture = MakeTexture(Bands({Qt::white}, 4, 4));
    // One white and one coloured tint, both with red at 255, so the same checks serve for both.
    for (const QColor& colour : {QColor(255, 255, 255, 128), QColor(255, 0, 0, 128)}) {
        SCOPED_TRACE(colour.name(QColor::HexArgb).toStdString());
        C_TRendererPixmap renderer;
        renderer.Init(QTransform(), 4, 4);
        renderer.Begin(true);
        renderer.drawPixmap(QTransform::fromTranslate(-2, -2), colour, QRectF(0, 0, 4, 4), QRectF(0, 0, 4, 4),
                            texture.get());
        // Read before End, while the frame's painter is still active.
        EXPECT_DOUBLE_EQ(renderer.GetPainter()->opacity(), 1.0);
        renderer.End();
        EXPECT_NEAR(PixelOf(renderer, 1, 1).alpha(), 128, 1);
        EXPECT_EQ(PixelOf(renderer, 1, 1).red(), 255);
    }
}

// Unlike on screen, margins wider than the target are not shrunk: the
// pieces overlap, the later ones (right, bottom) over the earlier.
TEST(RendererPixmapTest, NinePatchNarrowerThanItsMarginsOverlaps)
{
    // Left margin red (4), centre green (4), right margin blue (4).
    auto texture = MakeTexture(Bands({Qt::red, Qt::green, Qt::blue}, 4, 12));
    C_TRendererPixmap renderer;
    renderer.Init(QTransform(), 12, 12);
    renderer.Begin(true);
    // The target is 6 wide and the margins take 4 each, which leaves 6 - 8 = -2 for the centre.
    // The right margin starts at 6 - 4 = 2 and covers half of the left one.
    renderer.drawPixmap9(QTransform::fromTranslate(-6, -6), Qt::white, QRectF(0, 0, 6, 12), QRectF(0, 0, 12, 12),
                         QRectF(4, 0, 4, 12), texture.get());
    renderer.End();
    // Left piece 0-3, right piece 2-5 drawn over it; no centre (its width is negative).
    EXPECT_EQ(PixelOf(renderer, 0, 6), QColor(Qt::red));
    EXPECT_EQ(PixelOf(renderer, 1, 6), QColor(Qt::red));
    for (int x = 2; x < 6; ++x)
        EXPECT_EQ(PixelOf(renderer, x, 6), QColor(Qt::blue)) << x;
    EXPECT_EQ(PixelOf(renderer, 6, 6).alpha(), 0);
}

// A tinted nine-patch multiplies too; its opaque pixels stay opaque, even
// those of the corners' colour.
TEST(RendererPixmapTest, TintedNinePatchMultipliesAndStretchesTheCentre)
{
    auto texture = MakeTexture(Bands({Qt::white, QColor(128, 128, 128), Qt::white}, 2, 6));
    C_TRendererPixmap renderer;
    renderer.Init(QTransform(), 20, 6);
    renderer.Begin(true);
    // The margins are 2 wide and keep their size, so the grey centre is stretched from 2 pixels to
    // 16, over x 2 to 17. Pixel 10 lies in it and gives 128 of green; 0 and 19 lie in the white
    // margins.
    renderer.drawPixmap9(QTransform::fromTranslate(-10, -3), QColor(0, 255, 0), QRectF(0, 0, 20, 6), QRectF(0, 0, 6, 6),
                         QRectF(2, 0, 2, 6), texture.get());
    renderer.End();
    EXPECT_EQ(PixelOf(renderer, 0, 3), QColor(0, 255, 0));
    EXPECT_EQ(PixelOf(renderer, 10, 3), QColor(0, 128, 0));
    EXPECT_EQ(PixelOf(renderer, 19, 3), QColor(0, 255, 0));
}

// The shadow is the text in black moved by exactly 1 whatever the size.
TEST(RendererPixmapTest, TextShadowIsOffsetByOne)
{
    // On screen these sizes would have offsets of 1 and 4, so the larger one shows that the size
    // plays no part here.
    for (int pointSize : {12, 40}) {
        SCOPED_TRACE(pointSize);
        QFont font(QStringLiteral("DejaVu Sans"), pointSize);
        // Uses a new renderer for each call, so nothing of the first text remains in the second
        // image.
        auto draw = [&](const QColor& colour, bool shadow) {
            C_TRendererPixmap renderer;
            renderer.Init(QTransform(), 64, 64);
            renderer.Begin(true);
            renderer.drawText(QTransform::fromTranslate(-32, -32), colour, &font, QRectF(4, 4, 56, 56),
                              QStringLiteral("Ab"), Qt::AlignLeft, shadow);
            renderer.End();
            return DarkBounds(renderer.GetImage()->toImage());
        };
        const QRect text = draw(Qt::black, false);
        ASSERT_FALSE(text.isEmpty());
        // White text hides nothing of the shadow outside its own pixels.
        const QRect shadow = draw(Qt::white, true);
        // Only the bottom right corner is compared, since the white text lies over the shadow and
        // may hide its upper and left edges.
        EXPECT_EQ(shadow.bottomRight(), text.bottomRight() + QPoint(1, 1));
    }
}

TEST(RendererPixmapTest, DrawingAfterEndDoesNothing)
{
    auto texture = MakeTexture(Bands({Qt::white}, 4, 4));
    QFont font(QStringLiteral("DejaVu Sans"), 12);
    QPainterPath path;
    path.addRect(-5, -5, 10, 10);
    C_TRendererPixmap renderer;
    renderer.Init(QTransform(), 16, 16);
    renderer.Begin(true);
    renderer.End();
    // Taken after End, so any difference found later comes from the calls made below.
    const QImage before = renderer.GetImage()->toImage();

    renderer.drawPixmap(QTransform(), Qt::red, QRectF(-4, -4, 8, 8), QRectF(0, 0, 4, 4), texture.get());
    renderer.drawPixmap(QTransform(), Qt::white, QRectF(-4, -4, 8, 8), QRectF(0, 0, 4, 4), texture.get());
    renderer.rawDrawPixmap(QTransform(), QRectF(0, 0, 8, 8), QRectF(0, 0, 4, 4), texture.get());
    renderer.drawTiledPixmap(QTransform(), QRectF(-8, -8, 16, 16), texture.get());
    renderer.drawPixmap9(QTransform(), Qt::white, QRectF(-8, -8, 16, 16), QRectF(0, 0, 4, 4), QRectF(1, 1, 2, 2),
                         texture.get());
    renderer.drawText(QTransform(), Qt::white, &font, QRectF(-8, -8, 16, 16), QStringLiteral("A"), 0, true, true, true,
                      true);
    renderer.drawPath(QTransform(), Qt::white, path, 2);
    renderer.SetParentCenter();
    renderer.RemoveParentTransform();
    renderer.SetObjectTransform(QTransform());
    EXPECT_EQ(renderer.GetImage()->toImage(), before);
}

TEST(RendererPixmapTest, PathIsStrokedAroundTheCentre)
{
    // Around the centre 8 the line runs from x 2 to 14, and a stroke of 2 covers rows 7 and 8, so
    // (8, 8) is lit and (8, 3) is not.
    QPainterPath path;
    path.moveTo(-6, 0);
    path.lineTo(6, 0);
    QPainterPath empty;
    C_TRendererPixmap renderer;
    renderer.Init(QTransform(), 16, 16);
    renderer.Begin(true);
    renderer.drawPath(QTransform(), Qt::blue, path, 2);
    // The empty path is drawn last and in another colour, so anything it painted at the centre
    // would replace the blue.
    renderer.drawPath(QTransform(), Qt::red, empty, 2);
    renderer.End();
    EXPECT_EQ(PixelOf(renderer, 8, 8), QColor(Qt::blue));
    EXPECT_EQ(PixelOf(renderer, 8, 3).alpha(), 0);
}

} // namespace
