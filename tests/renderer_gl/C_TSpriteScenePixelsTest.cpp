// One axis-aligned board scene at scale 1 drawn through the real sprites and
// their manager (opaque, translucent, tiled and nine-patch bitmaps, text, a
// link line): the OpenGL and the software frames agree, and each renderer,
// the off-screen one included, matches its golden picture.
#include "manager/C_TMain.h"
#include "renderer/C_TBoardEvents.h"
#include "renderer/C_TItemBitmapSprite.h"
#include "renderer/C_TItemBitmapSprite9.h"
#include "renderer/C_TItemBitmapStreamSprite.h"
#include "renderer/C_TItemDummySprite.h"
#include "renderer/C_TItemLinkLineSprite.h"
#include "renderer/C_TItemSpriteManager.h"
#include "renderer/C_TItemTextSprite.h"
#include "renderer/C_TRenderer2DQt.h"
#include "renderer/C_TRenderer2DQtSoft.h"
#include "renderer/C_TRendererPixmap.h"
#include "renderer/GoldenImage.h"
#include "resources/C_TResourceStream.h"
#include "resources/C_TTexture.h"
#include "support/LogCapture.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPolygonF>
#include <QTest>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Side of the board, the frames and the window. Half of it, 32, is the centre that the off-screen
// renderer and the stream sprite are placed by.
constexpr int kSpriteSide = 64;

// A texture the test holds one use of; the sprites give theirs back.
C_TTexture* Texture(const QImage& image)
{
    auto* texture = new C_TTexture(QPixmap::fromImage(image), true);
    texture->takeUse();
    return texture;
}

void Release(C_TTexture* texture)
{
    // Gives back the use taken in Texture. A result above 1 leaves the texture alive, so the
    // sprites must have dropped their uses before this is called.
    if (texture->dropUse() <= 1)
        delete texture;
}

// The scene's sprites in one manager with the identity view: each bitmap
// centred where it lies on the 64 × 64 board.
struct S_TSpriteScene
{
    // The text sprite is given this font's address, so the scene must stay where it was built; the
    // callers hold it by unique_ptr. Declared ahead of the sprites, the font is also destroyed
    // after them.
    QFont font{QStringLiteral("DejaVu Sans"), 9};
    // Plain pointers for Destroy to release; the scene's destructor leaves them alone.
    std::vector<C_TTexture*> textures;
    // Declared before the sprites, so it is destroyed after them. The manager is given pointers to
    // these members, which the destructor takes out again first.
    C_TItemSpriteManager manager;
    C_TItemBitmapSprite opaque;
    C_TItemBitmapSprite translucent;
    C_TItemBitmapSprite tiled;
    C_TItemBitmapSprite9 nine;
    C_TItemTextSprite text;
    C_TItemDummySprite from;
    C_TItemDummySprite to;
    C_TItemLinkLineSprite link;

    S_TSpriteScene()
    {
        QImage quadrants(16, 16, QImage::Format_ARGB32);
        for (int x = 0; x < 16; ++x)
            for (int y = 0; y < 16; ++y)
                quadrants.setPixelColor(x, y, x < 8 ? (y < 8 ? Qt::red : Qt::blue) : (y < 8 ? Qt::yellow : Qt::white));
        QImage green(16, 16, QImage::Format_ARGB32);
        green.fill(Qt::green);
        QImage checker(8, 8, QImage::Format_ARGB32);
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                checker.setPixelColor(x, y, ((x < 4) != (y < 4)) ? QColor(200, 200, 200) : QColor(60, 60, 160));
        QImage patch(12, 12, QImage::Format_ARGB32);
        for (int x = 0; x < 12; ++x)
            for (int y = 0; y < 12; ++y)
                patch.setPixelColor(x, y, (x >= 4 && x < 8 && y >= 4 && y < 8) ? Qt::yellow : Qt::blue);

        // With the identity view at scale 1 a board unit is a pixel, which is what lets the tests
        // look up single pixels by board coordinates.
        manager.setTransform(QTransform(), 1);
        // The last argument is the layer. Layers rise from 1 here to 6 for the link line, and the
        // translucent square on 2 has to lie above this bitmap to blend with it.
        Bitmap(opaque, Texture(quadrants), QRectF(4, 4, 16, 16), 1);
        Bitmap(translucent, Texture(green), QRectF(12, 12, 16, 16), 2);
        translucent.setColor(QColor(255, 255, 255, 128), false);
        Bitmap(tiled, Texture(checker), QRectF(36, 4, 24, 16), 3);
        // The source stays the 8 × 8 checker while the sprite is 24 × 16, so the pattern repeats
        // three times across and twice down.
        tiled.setTiling(true);
        // Stretched across only: the nine-patch's rows keep their pixels.
        Bitmap(nine, Texture(patch), QRectF(4, 40, 28, 12), 4);
        // The source size and the centre are both in texture pixels: 4 to 8 of 12 is the yellow
        // part, with borders 4 wide around it.
        nine.setSourceSize(12, 12);
        nine.setCentre(QRectF(4, 4, 4, 4));

        text.Init(4);
        text.setFont(&font);
        text.setText(QStringLiteral("Ab"));
        text.setAlign(Qt::AlignLeft | Qt::AlignTop);
        text.setSize(30, 16);
        // Positions are centres: half of the 30 × 16 size is added to the corner (34, 24), which
        // gives (49, 32). The off-screen test counts glyph pixels in that same box, x from 34 to
        // 63 and y from 24 to 39.
        text.setPosition(34 + 15, 24 + 8);
        text.setLayer(5);
        manager.addSprite(&text);

        // A line of weight 3 between two 4 × 4 boxes that draw nothing.
        for (C_TItemDummySprite* box : {&from, &to}) {
            box->Init(4);
            box->setSize(4, 4);
            manager.addSprite(box);
        }
        from.setPosition(34, 47);
        to.setPosition(62, 59);
        // The link keeps pointers to both boxes, so they are declared before it and destroyed
        // after it.
        link.setLinkedTo(&from);
        link.setAnchor(&to);
        link.SetWeight(3);
        link.setColor(Qt::red, false);
        link.setLayer(6);
        // The boxes' places are repeated by hand: centre (34, 47) with a 4 × 4 size gives the
        // corner (32, 45), and (62, 59) gives (60, 57). Whoever moves a box above has to change
        // its outline here too.
        link.SetLinkedToBoxInfo(QPointF(34, 47), QPolygonF(QRectF(32, 45, 4, 4)));
        link.SetAnchorToBoxInfo(QPointF(62, 59), QPolygonF(QRectF(60, 57, 4, 4)));
        manager.addSprite(&link);
        // Runs last, when each sprite has its place, size and layer, so the first Render finds the
        // manager up to date.
        manager.Update();
    }
    // Takes the sprites out in the reverse order of adding, the link before the boxes it joins.
    // They are members of the scene, so the manager must be left without pointers to them before
    // they are destroyed.
    ~S_TSpriteScene()
    {
        for (C_TItemSprite* sprite :
             std::vector<C_TItemSprite*>{&link, &to, &from, &text, &nine, &tiled, &translucent, &opaque})
            manager.removeSprite(sprite, false);
        link.setLinkedTo(nullptr);
    }
    // Turns a rectangle on the board into the size and centre a sprite takes: (4, 4, 16, 16)
    // becomes size 16 × 16 at (12, 12). The texture is also noted for release, so each one passed
    // in must carry the use that Texture took.
    void Bitmap(C_TItemBitmapSprite& sprite, C_TTexture* texture, const QRectF& at, int layer)
    {
        textures.push_back(texture);
        sprite.Init(4);
        sprite.setImage(texture, nullptr);
        sprite.setSrcRect(0, 0, texture->width(), texture->height());
        sprite.setSize(at.width(), at.height());
        sprite.setPosition(at.center().x(), at.center().y());
        sprite.setLayer(layer);
        manager.addSprite(&sprite);
    }
    // The sprites go first: they give their uses back.
    static void Destroy(std::unique_ptr<S_TSpriteScene> scene)
    {
        // The list is copied first, because resetting the scene destroys the vector that holds it.
        const std::vector<C_TTexture*> textures = scene->textures;
        scene.reset();
        for (C_TTexture* texture : textures)
            Release(texture);
    }
};

// Has its frame painted into an image it owns, so the software path can be read back without
// grabbing a window.
class C_TSpriteSceneSoftRenderer : public C_TRenderer2DQtSoft
{
public:
    // The manager's Render takes no renderer, so this one has to be installed as the instance
    // before the sprites are drawn.
    static C_TSpriteSceneSoftRenderer* Install()
    {
        auto* renderer = new C_TSpriteSceneSoftRenderer();
        SetInstance(renderer);
        renderer->Init();
        renderer->setGeometry(0, 0, kSpriteSide, kSpriteSide);
        return renderer;
    }
    QImage& Image() { return m_image; }

protected:
    QPaintDevice* FrameDevice() override { return &m_image; }

private:
    // The pixels of a new QImage are undefined; opaque black gives the software frame a known
    // background.
    C_TSpriteSceneSoftRenderer() { m_image.fill(Qt::black); }
    QImage m_image{kSpriteSide, kSpriteSide, QImage::Format_ARGB32_Premultiplied};
};

class C_TSpriteSceneGlRenderer : public C_TRenderer2DQt
{
public:
    static C_TSpriteSceneGlRenderer* Install()
    {
        auto* renderer = new C_TSpriteSceneGlRenderer();
        SetInstance(renderer);
        renderer->Init();
        renderer->resize(kSpriteSide, kSpriteSide);
        renderer->show();
        // ASSERT does not compile in a function with a return value, so a window that fails to
        // appear is recorded and the run continues.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(renderer));
        return renderer;
    }

private:
    C_TSpriteSceneGlRenderer()
        : C_TRenderer2DQt(nullptr)
    {
    }
};

// Sets the program's flag and the sprites' own hook together, so that both give the same answer.
// Call it before building a scene, as the drawing functions do; the fixture undoes both
// afterwards.
void UseOpenGl(bool on)
{
    C_TMain::openGLOK = on;
    C_TItemSprite::S_TSpriteHooks hooks;
    // Captured by value, since the hook is called long after this function has returned.
    hooks.openGL = [on] { return on; };
    C_TItemSprite::SetHooks(hooks);
}

QImage DrawSpritesSoftware()
{
    UseOpenGl(false);
    auto scene = std::make_unique<S_TSpriteScene>();
    C_TSpriteSceneSoftRenderer* renderer = C_TSpriteSceneSoftRenderer::Install();
    renderer->Begin();
    scene->manager.Render();
    renderer->End();
    // Converted to an image of its own while the renderer still exists; Destroy below ends the
    // renderer that holds the original.
    const QImage image = renderer->Image().convertToFormat(QImage::Format_ARGB32);
    S_TSpriteScene::Destroy(std::move(scene));
    C_TRenderer2DQtSoft::Destroy();
    return image;
}

QImage DrawSpritesOffScreen()
{
    UseOpenGl(false);
    auto scene = std::make_unique<S_TSpriteScene>();
    // The board's origin is the image's top-left corner: the parent lies at
    // the image's centre.
    C_TRendererPixmap renderer;
    // A sprite centred at (12, 12) lies at (-20, -20) from this parent, and the image's centre at
    // 32 puts it back on pixel 12. The sprites keep their board positions, so the shift is made
    // here once for all of them.
    renderer.Init(QTransform::fromTranslate(kSpriteSide / 2.0, kSpriteSide / 2.0), kSpriteSide, kSpriteSide);
    renderer.Begin(true);
    // The renderer is passed in, so nothing is installed or destroyed as the instance on this
    // path.
    scene->manager.PaintAllSpritesToPixmap(&renderer);
    renderer.End();
    const QImage image = renderer.GetImage()->toImage().convertToFormat(QImage::Format_ARGB32);
    S_TSpriteScene::Destroy(std::move(scene));
    return image;
}

// The sprites make their OpenGL objects in the frame and give them back,
// with their textures', while the renderer's context is current.
QImage DrawSpritesOpenGl()
{
    // Has to come before the scene is made, so that the sprites find OpenGL switched on from the
    // start.
    UseOpenGl(true);
    auto scene = std::make_unique<S_TSpriteScene>();
    C_TSpriteSceneGlRenderer* renderer = C_TSpriteSceneGlRenderer::Install();
    C_TBoardEvents::S_THooks hooks;
    hooks.render = [&] {
        renderer->Begin(1.0);
        scene->manager.Render();
        renderer->End();
    };
    C_TBoardEvents::SetHooks(hooks);
    const QImage image = renderer->grabFramebuffer().convertToFormat(QImage::Format_ARGB32);
    // The hook reaches into the scene, whose pointer is empty after the move below, so it is taken
    // away before that.
    C_TBoardEvents::SetHooks({});
    renderer->makeCurrent();
    // Shows that the sprites made OpenGL objects of their own; the picture alone would not tell.
    // It is checked here because the scene is gone a few lines on.
    EXPECT_NE(scene->opaque.getVertexArray(), nullptr) << "drawn through the sprite's own vertex array";
    EXPECT_NE(scene->link.getLineBuffer(), nullptr);
    S_TSpriteScene::Destroy(std::move(scene));
    renderer->doneCurrent();
    C_TRenderer2DQt::Destroy();
    return image;
}

class SpriteScenePixelsTest : public ::testing::Test
{
protected:
    // Only saves the flag. Each test picks its mode through UseOpenGl, and TearDown restores flag
    // and hooks even when a test stops early.
    void SetUp() override { m_savedOpenGL = C_TMain::openGLOK; }
    void TearDown() override
    {
        C_TMain::openGLOK = m_savedOpenGL;
        C_TItemSprite::SetHooks({});
    }
    static bool HasOpenGl() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

    bool m_savedOpenGL = false;
};

TEST_F(SpriteScenePixelsTest, SoftwareFrameMatchesItsGolden)
{
    const QImage image = DrawSpritesSoftware();
    // The scene's parts where they were placed.
    EXPECT_EQ(image.pixelColor(6, 6), QColor(Qt::red));
    // Pixel (14, 2) of the bitmap, in its top-right quadrant. It lies above y = 12, where the
    // translucent square begins, so the colour is pure.
    EXPECT_EQ(image.pixelColor(18, 6), QColor(Qt::yellow));
    EXPECT_EQ(image.pixelColor(6, 41), QColor(Qt::blue));
    // The point is (14, 6) within the nine-patch, whose centre now covers x 4 to 24 and y 4 to 8.
    // Drawn unstretched the patch would end at x = 12 and miss it.
    EXPECT_EQ(image.pixelColor(18, 46), QColor(Qt::yellow)) << "the nine-patch's stretched centre";
    golden::ExpectMatches(image, QStringLiteral("sprites-software.png"));
}

TEST_F(SpriteScenePixelsTest, OffScreenImageMatchesItsGolden)
{
    const QImage image = DrawSpritesOffScreen();
    EXPECT_EQ(image.pixelColor(6, 6), QColor(Qt::red));
    // No sprite reaches this corner. The software frame has opaque black there, and as alpha
    // counts in a comparison, this image is held against its own golden picture only.
    EXPECT_EQ(image.pixelColor(63, 0).alpha(), 0) << "a transparent background";
    int text = 0;
    for (int x = 34; x < 64; ++x)
        for (int y = 24; y < 40; ++y)
            text += image.pixelColor(x, y).alpha() > 128 ? 1 : 0;
    // No other sprite touches the text's box, so each opaque pixel in it comes from a glyph. The
    // bound is low because the exact number depends on the font's rendering.
    EXPECT_GT(text, 10) << "the text is drawn";
    golden::ExpectMatches(image, QStringLiteral("sprites-offscreen.png"));
}

TEST_F(SpriteScenePixelsTest, OpenGlFrameMatchesItsGoldenAndTheSoftwareFrame)
{
    if (!HasOpenGl())
        GTEST_SKIP() << "no OpenGL on platform " << qPrintable(QGuiApplication::platformName());
    // Has to exist before the drawing starts in order to catch what is logged during it.
    LogCapture log;
    const QImage openGl = DrawSpritesOpenGl();
    EXPECT_FALSE(log.Contains(QStringLiteral("Cannot create VAO")));
    EXPECT_EQ(openGl.pixelColor(6, 6), QColor(Qt::red));
    golden::ExpectMatches(openGl, QStringLiteral("sprites-opengl.png"));
    // Builds a second scene with OpenGL switched off; the first went with its renderer.
    const QImage software = DrawSpritesSoftware();
    const double agreement = golden::Agreement(openGl, software);
    EXPECT_GE(agreement, golden::kAgreement);
    // Reached because EXPECT does not end the test: both frames are kept only when they differ too
    // much.
    if (agreement < golden::kAgreement)
        golden::KeepFailure(openGl, software, QStringLiteral("sprites-opengl-against-software"));
}

// A frame after one sprite moves redraws only the box around where it was
// and where it is; the picture is the one a whole redraw of the moved scene
// gives, overlapping sprites, text and link line included.
TEST_F(SpriteScenePixelsTest, OpenGlFrameAfterAMoveMatchesAWholeRedraw)
{
    if (!HasOpenGl())
        GTEST_SKIP() << "no OpenGL on platform " << qPrintable(QGuiApplication::platformName());
    UseOpenGl(true);
    auto scene = std::make_unique<S_TSpriteScene>();
    C_TSpriteSceneGlRenderer* renderer = C_TSpriteSceneGlRenderer::Install();
    C_TBoardEvents::S_THooks hooks;
    hooks.render = [&] {
        renderer->Begin(1.0);
        scene->manager.Render();
        renderer->End();
    };
    C_TBoardEvents::SetHooks(hooks);
    const QImage before = renderer->grabFramebuffer().convertToFormat(QImage::Format_ARGB32);
    // The first frames may still redraw everything. At most four more are drawn to get past that,
    // so a renderer that never settles fails the check below instead of hanging the test.
    for (int i = 0; i < 4 && renderer->IsFullRedraw(); ++i)
        renderer->grabFramebuffer();
    // Without this the partial frame could be a whole redraw, and comparing the two would prove
    // nothing.
    ASSERT_FALSE(renderer->IsFullRedraw());

    // Under the text's corner and over the translucent square's.
    scene->opaque.setPosition(36, 22);
    // The region is cleared before Update, so that it holds only what the move adds.
    renderer->ResetItemsClipping();
    scene->manager.Update();
    // The square leaves 4 to 20 in both directions for x 28 to 44 and y 14 to 30. A box around
    // both runs from (4, 4) to (44, 30), well inside the 64 × 64 window.
    const QRect changed = renderer->GetDrawingRegion().boundingRect();
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_FALSE(changed.contains(renderer->rect())) << "a part of the board, not all of it";
    const QImage partial = renderer->grabFramebuffer().convertToFormat(QImage::Format_ARGB32);
    // The request takes one frame to show in IsFullRedraw, so the picture grabbed here is thrown
    // away and the one after the check is used.
    renderer->RequestRedraw();
    renderer->grabFramebuffer();
    ASSERT_TRUE(renderer->IsFullRedraw());
    const QImage whole = renderer->grabFramebuffer().convertToFormat(QImage::Format_ARGB32);

    EXPECT_NE(partial, before) << "the move shows";
    // The sprite's corner is now at (28, 14), so this is its pixel (2, 2). The earlier frame had
    // no bitmap there.
    EXPECT_EQ(partial.pixelColor(30, 16), QColor(Qt::red)) << "the moved sprite's top-left quadrant";
    // One renderer draws both pictures, so every pixel has to match; the slack allowed between two
    // renderers has no place here.
    EXPECT_EQ(golden::Agreement(partial, whole, 0), 1.0);
    if (partial != whole)
        golden::KeepFailure(partial, whole, QStringLiteral("sprites-opengl-partial-against-whole"));

    C_TBoardEvents::SetHooks({});
    renderer->makeCurrent();
    S_TSpriteScene::Destroy(std::move(scene));
    renderer->doneCurrent();
    C_TRenderer2DQt::Destroy();
}

// A shared screen that stands still sends one picture, larger than the
// sprite showing it: the board draws it after at most one more frame, asked
// for by the sprite itself, and then asks for no frame while nothing changes.
TEST_F(SpriteScenePixelsTest, StillStreamShowsItsOnePictureAtItsSpriteSize)
{
    if (!HasOpenGl())
        GTEST_SKIP() << "no OpenGL on platform " << qPrintable(QGuiApplication::platformName());
    UseOpenGl(true);
    C_TSpriteSceneGlRenderer* renderer = C_TSpriteSceneGlRenderer::Install();
    C_TResourceStream stream(7U);
    C_TItemSpriteManager manager;
    manager.setTransform(QTransform(), 1);
    C_TItemBitmapStreamSprite sprite;
    sprite.Init(4);
    // The 800 × 600 picture has the same 4:3 shape, about 17 times larger. Centred on the board,
    // the sprite covers x 8 to 56 and y 14 to 50.
    sprite.setSize(48, 36);
    sprite.setPosition(kSpriteSide / 2.0, kSpriteSide / 2.0);
    manager.addSprite(&sprite);
    C_TBoardEvents::S_THooks hooks;
    hooks.render = [&] {
        renderer->Begin(1.0);
        manager.Render();
        renderer->End();
    };
    C_TBoardEvents::SetHooks(hooks);
    // One board tick: the sprites report what the next frame must redraw.
    const auto tick = [&] {
        // Cleared first, so the answer tells whether this tick, and not an earlier one, needs a
        // frame.
        renderer->ResetItemsClipping();
        manager.Update();
        return !renderer->GetDrawingRegion().isEmpty();
    };

    // The board shows before the first picture comes.
    tick();
    // Draws the sprite while it has no image yet, so the picture reaches a board that is already
    // on screen.
    renderer->grabFramebuffer();

    const QColor rose(200, 40, 160);
    QImage picture(800, 600, QImage::Format_RGB32);
    // With a single colour, scaling down cannot change a pixel well inside the picture, so the
    // centre can be compared exactly.
    picture.fill(rose);
    stream.UpdateFromImage(picture);
    C_TTexture* texture = stream.GetImage();
    ASSERT_NE(texture, nullptr);
    sprite.setImage(texture, nullptr);
    sprite.setSrcRect(0, 0, texture->width(), texture->height());
    // Reported once, in the picture's own pixels and for its whole area. No later call announces a
    // change, so any further frame is the sprite's own request.
    sprite.AddUpdatedRects({QRect(0, 0, 800, 600)});
    EXPECT_TRUE(tick());
    QImage frame = renderer->grabFramebuffer();
    // Draws while a tick still asks for a frame, four frames at most with the one above, so a
    // sprite that never stops asking ends the loop and fails the last check.
    for (int drawn = 1; drawn < 4 && tick(); ++drawn)
        frame = renderer->grabFramebuffer();
    const QColor centre = frame.pixelColor(kSpriteSide / 2, kSpriteSide / 2);
    EXPECT_EQ(centre, rose) << centre.name().toStdString();
    EXPECT_FALSE(tick()) << "a still picture asks for no frame";

    C_TBoardEvents::SetHooks({});
    renderer->makeCurrent();
    // The sprite leaves the manager and lets go of the stream's texture while the context is
    // current, before the renderer goes and the locals are destroyed.
    manager.removeSprite(&sprite, false);
    sprite.setImage(nullptr, nullptr);
    renderer->doneCurrent();
    C_TRenderer2DQt::Destroy();
}

} // namespace
