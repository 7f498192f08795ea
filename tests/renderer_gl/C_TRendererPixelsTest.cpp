// One axis-aligned board scene at scale 1 (opaque, translucent, tiled and
// nine-patch bitmaps, text, a link line) drawn by the three renderers: the
// OpenGL and the software frames agree, and each renderer matches its
// golden image. CORVALE_UPDATE_GOLDEN=1 writes the golden images anew.
#include "manager/C_TMain.h"
#include "renderer/C_TBoardEvents.h"
#include "renderer/C_TRenderer2DQt.h"
#include "renderer/C_TRenderer2DQtSoft.h"
#include "renderer/C_TRendererPixmap.h"
#include "renderer_gl/S_TGlSprite.h"
#include "resources/C_TTexture.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTest>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The scene fills this square nearly to its edges: the text box ends at x = 64 and the tiled
// bitmap at x = 60. A smaller side would cut drawings off, and another size needs new golden
// images, as Agreement gives 0 for unequal sizes.
constexpr int kSide = 64;
// Largest difference allowed in one channel: 100 against 108 still agrees, 100 against 109 does
// not.
constexpr int kTolerance = 8;
// Of the 64 × 64 = 4096 pixels at least 4056 must agree, so at most 40 may differ, which leaves
// room for edges and glyphs that two renderers smooth differently.
constexpr double kAgreement = 0.99;

// CORVALE_TEST_DATA has to be a string literal, since it is joined to "/renderer/" at compile
// time.
QString GoldenPath(const char* name)
{
    return QStringLiteral(CORVALE_TEST_DATA "/renderer/") + QLatin1String(name);
}

// Share of pixels whose channels (alpha included) all differ by at most the tolerance.
double Agreement(const QImage& a, const QImage& b)
{
    // Unequal sizes count as no agreement at all, and the loop below can then read both images
    // with the bounds of the first.
    if (a.size() != b.size())
        return 0;
    // Both go to the same unpremultiplied format, so that an image read from disk and a rendered
    // one are compared by the same channel values.
    const QImage first = a.convertToFormat(QImage::Format_ARGB32);
    const QImage second = b.convertToFormat(QImage::Format_ARGB32);
    int close = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x) {
            const QRgb p = first.pixel(x, y);
            const QRgb q = second.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) <= kTolerance && std::abs(qGreen(p) - qGreen(q)) <= kTolerance
                && std::abs(qBlue(p) - qBlue(q)) <= kTolerance && std::abs(qAlpha(p) - qAlpha(q)) <= kTolerance)
                ++close;
        }
    // The cast comes before the division; dividing the integers would give 0 for all but a perfect
    // match.
    return static_cast<double>(close) / (first.width() * first.height());
}

// The ASSERT macros need a void function and leave only this helper, so the calling test runs on
// after a failure here.
void ExpectMatchesGolden(const QImage& image, const char* name)
{
    const QString path = GoldenPath(name);
    // An update run does not return after saving: it reads the file back and compares, so an image
    // that cannot be written or loaded still fails the test.
    if (qEnvironmentVariableIntValue("CORVALE_UPDATE_GOLDEN") == 1) {
        ASSERT_TRUE(image.save(path)) << qPrintable(path);
    }
    const QImage golden(path);
    ASSERT_FALSE(golden.isNull()) << qPrintable(path);
    EXPECT_GE(Agreement(image, golden), kAgreement) << name;
}

// The scene's textures and where each drawing goes.
struct S_TScene
{
    // The scene owns its textures and the renderers get plain pointers, so it has to outlive the
    // drawing that uses it.
    std::unique_ptr<C_TTexture> quadrants;
    std::unique_ptr<C_TTexture> green;
    std::unique_ptr<C_TTexture> checker;
    std::unique_ptr<C_TTexture> patch;
    // Qt puts another family in place of one that is not installed, so the text's pixels depend on
    // the fonts of the machine.
    QFont font{QStringLiteral("DejaVu Sans"), 9};

    const QRectF opaque{4, 4, 16, 16};
    // Overlaps the opaque bitmap from (12, 12) to (20, 20), which is just its white quadrant.
    // Blending thus shows over white there and over the background elsewhere.
    const QRectF translucent{12, 12, 16, 16};
    // Three tiles across and two down of the 8 × 8 checker, with no tile cut.
    const QRectF tiled{36, 4, 24, 16};
    // Stretched across only: the nine-patch's vertical boundaries stay exact.
    const QRectF nine{4, 40, 28, 12};
    // In the texture's own pixels: columns and rows 4 to 7 of 12, the yellow part of the patch,
    // which leaves borders 4 wide on each side.
    const QRectF nineCentre{4, 4, 4, 4};
    const QRectF text{34, 24, 30, 16};
    const QPointF lineFrom{36, 48};
    const QPointF lineTo{60, 58};
    const int lineWidth = 3;

    S_TScene()
    {
        QImage image(16, 16, QImage::Format_ARGB32);
        for (int x = 0; x < 16; ++x)
            for (int y = 0; y < 16; ++y)
                image.setPixelColor(x, y, x < 8 ? (y < 8 ? Qt::red : Qt::blue) : (y < 8 ? Qt::yellow : Qt::white));
        quadrants = Texture(image);
        // The image can be filled again because the first texture's pixmap already has the
        // quadrants; QImage and QPixmap do not share later changes.
        image.fill(Qt::green);
        green = Texture(image);
        QImage tile(8, 8, QImage::Format_ARGB32);
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                tile.setPixelColor(x, y, ((x < 4) != (y < 4)) ? QColor(200, 200, 200) : QColor(60, 60, 160));
        checker = Texture(tile);
        QImage nineImage(12, 12, QImage::Format_ARGB32);
        for (int x = 0; x < 12; ++x)
            for (int y = 0; y < 12; ++y)
                nineImage.setPixelColor(x, y, (x >= 4 && x < 8 && y >= 4 && y < 8) ? Qt::yellow : Qt::blue);
        patch = Texture(nineImage);
    }

    static std::unique_ptr<C_TTexture> Texture(const QImage& image)
    {
        return std::make_unique<C_TTexture>(QPixmap::fromImage(image), true);
    }
    // A drawing's place is split in two: At carries the position as a transform and Local the size
    // as a rectangle at the origin. Passing the placed rectangle along with At would shift the
    // drawing twice.
    static QTransform At(const QRectF& r) { return QTransform::fromTranslate(r.x(), r.y()); }
    static QRectF Local(const QRectF& r) { return QRectF(0, 0, r.width(), r.height()); }
    static QRectF Whole(const C_TTexture* t) { return QRectF(0, 0, t->width(), t->height()); }
    QPainterPath Line() const
    {
        QPainterPath path(lineFrom);
        path.lineTo(lineTo);
        return path;
    }
};

// Sends the software renderer's frame into an image in memory, which the test can read without a
// window.
class C_TSceneSoftRenderer : public C_TRenderer2DQtSoft
{
public:
    static C_TSceneSoftRenderer* Install()
    {
        auto* renderer = new C_TSceneSoftRenderer();
        SetInstance(renderer);
        renderer->Init();
        renderer->setGeometry(0, 0, kSide, kSide);
        return renderer;
    }
    QImage& Image() { return m_image; }

protected:
    QPaintDevice* FrameDevice() override { return &m_image; }

private:
    // A QImage made from a size has undefined pixels, so it is filled first. Opaque black also
    // fixes the alpha that the comparison takes into account.
    C_TSceneSoftRenderer() { m_image.fill(Qt::black); }
    QImage m_image{kSide, kSide, QImage::Format_ARGB32_Premultiplied};
};

// Draws in the same order as the other two functions. The order matters where drawings overlap:
// the translucent square must come after the opaque bitmap to blend with it.
QImage DrawSoftware(const S_TScene& s)
{
    C_TSceneSoftRenderer* r = C_TSceneSoftRenderer::Install();
    r->Begin();
    r->drawPixmap(S_TScene::At(s.opaque), Qt::white, S_TScene::Local(s.opaque), S_TScene::Whole(s.quadrants.get()),
                  s.quadrants.get());
    r->drawPixmap(S_TScene::At(s.translucent), QColor(255, 255, 255, 128), S_TScene::Local(s.translucent),
                  S_TScene::Whole(s.green.get()), s.green.get());
    r->drawTiledPixmap(S_TScene::At(s.tiled), S_TScene::Local(s.tiled), s.checker.get());
    r->drawPixmap9(S_TScene::At(s.nine), Qt::white, S_TScene::Local(s.nine), S_TScene::Whole(s.patch.get()),
                   s.nineCentre, s.patch.get());
    QRect covered;
    r->drawText(QTransform(), Qt::white, &s.font, s.text, QStringLiteral("Ab"), Qt::AlignLeft | Qt::AlignTop, false,
                covered);
    QPainterPath line = s.Line();
    r->drawPath(QTransform(), Qt::red, line, s.lineWidth, false);
    r->End();
    // The image is a member of the renderer, so the result is copied out before Destroy.
    const QImage image = r->Image().convertToFormat(QImage::Format_ARGB32);
    C_TRenderer2DQtSoft::Destroy();
    return image;
}

QImage DrawOffScreen(const S_TScene& s)
{
    // The image's centre is the parent's origin: objects move back by half the image.
    const QTransform back = QTransform::fromTranslate(-kSide / 2.0, -kSide / 2.0);
    C_TRendererPixmap r;
    r.Init(QTransform(), kSide, kSide);
    r.Begin(true);
    // The opaque bitmap at (4, 4) moves to (-28, -28) from the centre, and half the image, 32,
    // brings it back to pixel (4, 4). Each drawing below needs the same shift.
    r.drawPixmap(S_TScene::At(s.opaque) * back, Qt::white, S_TScene::Local(s.opaque),
                 S_TScene::Whole(s.quadrants.get()), s.quadrants.get());
    r.drawPixmap(S_TScene::At(s.translucent) * back, QColor(255, 255, 255, 128), S_TScene::Local(s.translucent),
                 S_TScene::Whole(s.green.get()), s.green.get());
    r.drawTiledPixmap(S_TScene::At(s.tiled) * back, S_TScene::Local(s.tiled), s.checker.get());
    r.drawPixmap9(S_TScene::At(s.nine) * back, Qt::white, S_TScene::Local(s.nine), S_TScene::Whole(s.patch.get()),
                  s.nineCentre, s.patch.get());
    r.drawText(back, Qt::white, &s.font, s.text, QStringLiteral("Ab"), Qt::AlignLeft | Qt::AlignTop, false);
    QPainterPath line = s.Line();
    r.drawPath(back, Qt::red, line, s.lineWidth);
    r.End();
    // The renderer is a local object, so its picture is turned into an image of its own before the
    // function returns.
    return r.GetImage()->toImage().convertToFormat(QImage::Format_ARGB32);
}

class C_TSceneGlRenderer : public C_TRenderer2DQt
{
public:
    static C_TSceneGlRenderer* Install()
    {
        auto* renderer = new C_TSceneGlRenderer();
        SetInstance(renderer);
        renderer->Init();
        renderer->resize(kSide, kSide);
        renderer->show();
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. A window that is not exposed is recorded as a failure and the drawing goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(renderer));
        return renderer;
    }

private:
    C_TSceneGlRenderer()
        : C_TRenderer2DQt(nullptr)
    {
    }
};

// Draws a scene of its own: the OpenGL textures made for it go while the
// renderer's context is current.
QImage DrawOpenGl()
{
    auto own = std::make_unique<S_TScene>();
    const S_TScene& s = *own;
    C_TSceneGlRenderer* renderer = C_TSceneGlRenderer::Install();
    std::vector<std::unique_ptr<S_TGlSprite>> sprites;
    C_TBoardEvents::S_THooks hooks;
    // The drawing is handed over as a hook and takes place when the frame is painted, so the
    // vertex data is made with the renderer's context current.
    hooks.render = [&] {
        C_TRenderer2DQt* r = renderer;
        for (int i = 0; i < 6; ++i)
            sprites.push_back(std::make_unique<S_TGlSprite>());
        r->Begin(1.0);
        sprites[0]->Quad(r, S_TScene::Local(s.opaque));
        r->drawPixmap(S_TScene::At(s.opaque), Qt::white, s.quadrants.get(), &sprites[0]->vao);
        sprites[1]->Quad(r, S_TScene::Local(s.translucent));
        r->drawPixmap(S_TScene::At(s.translucent), QColor(255, 255, 255, 128), s.green.get(), &sprites[1]->vao);
        // The two extra values are the tile counts, 24 / 8 = 3 and 16 / 8 = 2. The rectangle's
        // sides are floating point, so the division keeps a fraction if the sizes change.
        sprites[2]->Quad(r, S_TScene::Local(s.tiled), static_cast<float>(s.tiled.width() / s.checker->width()),
                         static_cast<float>(s.tiled.height() / s.checker->height()));
        r->drawPixmap(S_TScene::At(s.tiled), Qt::white, s.checker.get(), &sprites[2]->vao);
        // Nine-patch: a 4 × 4 grid of vertices, nine quads of two triangles.
        const float w = static_cast<float>(s.nine.width());
        const float h = static_cast<float>(s.nine.height());
        // With w = 28 and h = 12 the columns lie at 0, 4, 24, 28 and the rows at 0, 4, 8, 12: the
        // middle column grows from 4 to 20 pixels while all rows keep their height.
        const float xs[] = {0, 4, w - 4, w};
        const float ys[] = {0, 4, h - 4, h};
        // The borders as shares of the 12-pixel texture. One array serves both directions because
        // the patch is square with equal borders.
        const float us[] = {0, 4.0f / 12, 8.0f / 12, 1};
        sprites[3]->NinePatch(r, xs, ys, us, us);
        r->drawPixmap9(S_TScene::At(s.nine), Qt::white, s.patch.get(), &sprites[3]->vao, &sprites[3]->indices);
        QRect covered;
        r->drawText(QTransform(), Qt::white, &s.font, s.text, QStringLiteral("Ab"), Qt::AlignLeft | Qt::AlignTop, false,
                    covered);
        // The line with one adjacency point before and after.
        const QPointF d = s.lineTo - s.lineFrom;
        // The step is (24, 10), so the neighbours are (12, 38) and (84, 68). They lie on the
        // line's own course, so neither end looks like a bend.
        const QPointF before = s.lineFrom - d;
        const QPointF after = s.lineTo + d;
        const std::vector<float> points = {float(before.x()),     float(before.y()),   float(s.lineFrom.x()),
                                           float(s.lineFrom.y()), float(s.lineTo.x()), float(s.lineTo.y()),
                                           float(after.x()),      float(after.y())};
        sprites[4]->Points(points);
        r->drawPath(QTransform(), Qt::red, &sprites[4]->vao, &sprites[4]->positions, float(s.lineWidth), false);
        r->End();
    };
    C_TBoardEvents::SetHooks(hooks);
    const QImage image = renderer->grabFramebuffer().convertToFormat(QImage::Format_ARGB32);
    // OpenGL objects can only be deleted in a current context, so sprites and textures go here,
    // before Destroy takes the renderer away.
    renderer->makeCurrent();
    sprites.clear();
    own.reset();
    renderer->doneCurrent();
    // The hook refers to locals of this function and must not outlive it.
    C_TBoardEvents::SetHooks({});
    C_TRenderer2DQt::Destroy();
    return image;
}

class RendererPixelsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The flag is static and shared by all tests, so its old value is kept and TearDown puts
        // it back, also after a failed assertion.
        m_savedOpenGL = C_TMain::openGLOK;
        C_TMain::openGLOK = false;
    }
    void TearDown() override { C_TMain::openGLOK = m_savedOpenGL; }
    // Only the xcb platform counts as having OpenGL; on any other the OpenGL test is skipped.
    static bool HasOpenGl() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

    // GoogleTest makes a new fixture for each test, so no test sees textures another has drawn
    // with.
    S_TScene m_scene;
    bool m_savedOpenGL = false;
};

TEST_F(RendererPixelsTest, SoftwareFrameMatchesItsGolden)
{
    ExpectMatchesGolden(DrawSoftware(m_scene), "scene-software.png");
}

TEST_F(RendererPixelsTest, OffScreenImageMatchesItsGolden)
{
    ExpectMatchesGolden(DrawOffScreen(m_scene), "scene-offscreen.png");
}

TEST_F(RendererPixelsTest, OpenGlFrameMatchesItsGoldenAndTheSoftwareFrame)
{
    if (!HasOpenGl())
        GTEST_SKIP() << "no OpenGL on platform " << qPrintable(QGuiApplication::platformName());
    // The flag is on only while the OpenGL frame is drawn; the software frame below needs it off
    // again.
    C_TMain::openGLOK = true;
    const QImage openGl = DrawOpenGl();
    C_TMain::openGLOK = false;
    ExpectMatchesGolden(openGl, "scene-opengl.png");
    // The software frame uses the fixture's scene, as DrawOpenGl has already destroyed the one it
    // made.
    EXPECT_GE(Agreement(openGl, DrawSoftware(m_scene)), kAgreement);
}

} // namespace
