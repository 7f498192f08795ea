// The board drawn into images: one object, a zone of the table scene or the
// whole table, through the off-screen renderer and the sprites' own image
// drawing.
#include "renderer/C_TRendererDisplay.h"

#include <QFileInfo>
#include <QPixmap>
#include <QTransform>

#include <algorithm>
#include <cmath>

#include "renderer/C_TItemBitmapSprite.h"
#include "renderer/C_TItemSprite.h"
#include "renderer/C_TItemSpriteManager.h"
#include "renderer/C_TRendererPixmap.h"
#include "renderer/C_TScene.h"
#include "renderer/C_TSceneObject.h"
#include "resources/C_TTexture.h"

namespace {

constexpr int kTextType = 9;
// Sides in pixels. Above the first limit both sides are cut to a third, once; above the second
// they are halved as often as needed.
constexpr int kFirstLimit = 32768;
constexpr int kSecondLimit = 16384;
constexpr int kBoxMargin = 5;

// Text sprites hidden on screen for their size still draw as their object is.
void ForceTextsVisible(C_TScene* scene)
{
    if (scene == nullptr)
        return;
    // This works on the live sprites, so what is set here still holds for them after the image is
    // painted.
    for (C_TSceneObject* object : scene->getObjects()) {
        if (object->getType() != kTextType)
            continue;
        if (C_TItemSprite* sprite = object->getSprite()) {
            sprite->setVisible(object->isVisible());
            sprite->UpdateForPixmap();
        }
    }
}

void PaintAllSceneToPixmap(C_TScene* scene, C_TRendererPixmap* pixmap)
{
    ForceTextsVisible(scene);
    if (C_TItemSpriteManager* sprites = scene->getSpriteManager())
        sprites->PaintAllSpritesToPixmap(pixmap);
}

// The background of zone and table images, stretched once over the image;
// none when no file loads.
void PaintBackground(C_TRendererPixmap* pixmap, const QString& customName)
{
    const C_TRendererDisplay::S_THooks& hooks = C_TRendererDisplay::GetHooks();
    // The configured tile wins only if its file exists; an unset hook, an empty path or a missing
    // file falls back to the custom resource of the given name.
    QString path = hooks.backgroundTile ? hooks.backgroundTile() : QString();
    if (path.isEmpty() || !QFileInfo::exists(path))
        path = hooks.customResource ? hooks.customResource(customName) : QString();
    if (path.isEmpty())
        return;
    QPixmap image;
    if (!image.load(path) || image.isNull())
        return;
    const C_TTexture texture(image, true);
    // rawDrawPixmap ignores its transform argument and uses the painter's current one, still the
    // identity because no placed drawing has run since Begin. Called later, the background would
    // land where the last sprite was placed.
    pixmap->rawDrawPixmap(QTransform(), QRectF(0, 0, pixmap->GetWidth(), pixmap->GetHeight()),
                          QRectF(0, 0, texture.width(), texture.height()), &texture);
}

} // namespace

// For example 120000 x 60000 becomes 40000 x 20000, then 20000 x 10000, then 10000 x 5000, while
// 30000 x 20000 is only halved once. Integer division can bring a thin side to 0 (40000 x 2 gives
// 13333 x 0), so callers test the result.
QSize C_TRendererDisplay::LimitImageSize(int width, int height)
{
    // Each step keeps the proportions; a request far beyond the limits is
    // halved again until both sides fit.
    if (width > kFirstLimit || height > kFirstLimit) {
        width /= 3;
        height /= 3;
    }
    while (width > kSecondLimit || height > kSecondLimit) {
        width /= 2;
        height /= 2;
    }
    return QSize(width, height);
}

// Drawing through the inverse of the sprite's final transform leaves it upright, so the rotation
// by the object's global angle is put back on the finished image at the end. Failures give a null
// pixmap.
QPixmap C_TRendererDisplay::PaintObjectToPixmap(C_TSceneObject* object, const QSize& imageSize)
{
    if (object == nullptr)
        return QPixmap(0, 0);
    ForceTextsVisible(object->getScene());
    C_TItemSprite* sprite = object->getSprite();
    if (sprite == nullptr)
        return QPixmap(0, 0);

    bool transparent = false;
    if (sprite->getKind() == C_TItemSprite::KIND_BITMAP) {
        if (const auto* bitmap = dynamic_cast<const C_TItemBitmapSprite*>(sprite)) {
            const C_TTexture* image = bitmap->getImage();
            transparent = image != nullptr && image->HasAlpha();
        }
    }
    QPointF position;
    double angle = 0;
    object->GetGlobalCoord(position, angle);
    QTransform rotation;
    rotation.rotate(angle, Qt::ZAxis);

    const double spriteWidth = sprite->getWidth();
    const double spriteHeight = sprite->getHeight();
    if (!std::isfinite(spriteWidth) || !std::isfinite(spriteHeight))
        return QPixmap(0, 0);
    const QSize size = imageSize.isEmpty()
                           ? LimitImageSize(C_TItemSprite::Trunc(spriteWidth), C_TItemSprite::Trunc(spriteHeight))
                           : LimitImageSize(imageSize.width(), imageSize.height());
    if (size.width() <= 0 || size.height() <= 0)
        return QPixmap(0, 0);
    // The sprite's own size keeps its proportions; an image size asked for
    // maps the sprite onto it whole, each way by itself.
    float scaleX = std::max(static_cast<float>(spriteWidth) / static_cast<float>(size.width()),
                            static_cast<float>(spriteHeight) / static_cast<float>(size.height()));
    float scaleY = scaleX;
    // The scales are sprite units per image pixel. A 200.5 x 100 sprite at its own size gets a 200
    // x 100 image and the larger ratio, 1.0025, both ways; a 200 x 50 sprite asked for as 100 x
    // 100 gets 2 across and 0.5 down.
    if (!imageSize.isEmpty()) {
        scaleX = static_cast<float>(spriteWidth) / static_cast<float>(size.width());
        scaleY = static_cast<float>(spriteHeight) / static_cast<float>(size.height());
    }

    // Image pixels from the centre, scaled, then where the sprite draws.
    const QTransform pixels = QTransform::fromScale(scaleX, scaleY) * sprite->getFinalTransform();
    C_TRendererPixmap renderer;
    renderer.Init(pixels, size.width(), size.height());
    renderer.Begin(transparent);
    sprite->RenderinPixmapWithChildren(&renderer);
    renderer.End();
    const QPixmap* image = renderer.GetImage();
    if (image == nullptr || image->isNull())
        return QPixmap(0, 0);
    // The result is as large as the turned image needs: 100 x 50 at 90 degrees comes back as 50 x
    // 100.
    return image->transformed(rotation, Qt::SmoothTransformation);
}

// x and y are the centre of the zone, not a corner, because the translation takes the image's
// centre there. An image side of 0 takes the zone's own side, each side by itself.
QPixmap C_TRendererDisplay::PaintZoneToPixmap(float x, float y, float width, float height, int imageWidth,
                                              int imageHeight)
{
    // NaN would slip through the size tests below, since an ordered comparison with it is false.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height))
        return QPixmap();
    const int w = imageWidth != 0 ? imageWidth : C_TItemSprite::Trunc(width);
    const int h = imageHeight != 0 ? imageHeight : C_TItemSprite::Trunc(height);
    const QSize size = LimitImageSize(w, h);
    if (size.height() <= 0 || width <= 0 || height <= 0 || size.width() <= 0)
        return QPixmap();
    // The larger ratio keeps the whole zone in view undistorted: 400 x 200 units in a 200 x 200
    // image give max(1, 2) = 2, so the image spans 400 x 400 units and also shows what lies above
    // and below the zone.
    const float scale = std::max(height / static_cast<float>(size.height()), width / static_cast<float>(size.width()));
    C_TScene* table = TableScene();
    if (table == nullptr)
        return QPixmap();
    const QTransform pixels = QTransform::fromScale(scale, scale) * QTransform::fromTranslate(x, y)
                              * table->getSpriteManager()->getTransform();
    return PaintSceneBox(table, pixels, size, false);
}

QPixmap C_TRendererDisplay::PaintTableToPixmap(int imageWidth, int imageHeight, unsigned char zone, bool severalZones)
{
    C_TScene* table = TableScene();
    if (table == nullptr)
        return QPixmap();
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    table->ComputeRenderBox(&left, &right, &top, &bottom, zone, kBoxMargin);
    const int boxWidth = right - left;
    const int boxHeight = bottom - top;
    const QSize size =
        LimitImageSize(imageWidth != 0 ? imageWidth : boxWidth, imageHeight != 0 ? imageHeight : boxHeight);
    if (size.height() <= 0 || size.width() <= 0)
        return QPixmap();
    // Halved as float so that an odd box keeps its half: left 0 and width 101 centre at 50.5.
    const float centreX = static_cast<float>(left) + static_cast<float>(boxWidth) / 2.0f;
    const float centreY = static_cast<float>(top) + static_cast<float>(boxHeight) / 2.0f;
    const float scale = std::max(static_cast<float>(boxWidth) / static_cast<float>(size.width()),
                                 static_cast<float>(boxHeight) / static_cast<float>(size.height()));
    const QTransform pixels = QTransform::fromScale(scale, scale) * QTransform::fromTranslate(centreX, centreY)
                              * table->getSpriteManager()->getTransform();
    return PaintSceneBox(table, pixels, size, !severalZones);
}

// The background goes first because the sprites are painted over it, End closes the painter before
// the image is read, and the copy is what survives the local renderer.
QPixmap C_TRendererDisplay::PaintSceneBox(C_TScene* scene, const QTransform& pixelTransform, const QSize& size,
                                          bool homeTile)
{
    C_TRendererPixmap renderer;
    renderer.Init(pixelTransform, size.width(), size.height());
    renderer.Begin(true);
    PaintBackground(&renderer, homeTile ? QStringLiteral("hometile.jpg") : QStringLiteral("tile.jpg"));
    PaintAllSceneToPixmap(scene, &renderer);
    renderer.End();
    const QPixmap* image = renderer.GetImage();
    return image != nullptr ? image->copy() : QPixmap();
}
