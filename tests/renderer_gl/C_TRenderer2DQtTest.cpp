#include "renderer/C_TRenderer2DQt.h"
#include "manager/C_TMain.h"
#include "renderer/C_TBoardEvents.h"
#include "renderer/C_TInput.h"
#include "renderer_gl/S_TGlSprite.h"
#include "resources/C_TDynamicPBOTexture.h"
#include "resources/C_TTexture.h"
#include "support/LogCapture.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>
#include <QSurfaceFormat>
#include <QTest>

#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The context every OpenGL widget of this executable asks for: OpenGL 4.1
// core with a depth buffer, set before the application exists.
const bool kDefaultFormatSet = [] {
    QSurfaceFormat format;
    format.setVersion(4, 1);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    QSurfaceFormat::setDefaultFormat(format);
    return true;
}();

// The renderer installed as the singleton, drawing whatever the test's frame
// function draws between Begin and End when the framebuffer is grabbed.
class C_TTestRenderer : public C_TRenderer2DQt
{
public:
    static C_TTestRenderer* Install() { return Install(new C_TTestRenderer()); }
    template <typename T>
    static T* Install(T* renderer)
    {
        SetInstance(renderer);
        renderer->Init();
        renderer->resize(64, 64);
        // Shown, so that the widget has its size and projection before the first frame.
        renderer->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(renderer));
        return renderer;
    }

protected:
    C_TTestRenderer()
        : C_TRenderer2DQt(nullptr)
    {
    }
};

// A renderer whose texture fragment shader does not compile.
class C_TBrokenShaderRenderer : public C_TTestRenderer
{
protected:
    const char* ShaderSource(e_TShader shader) const override
    {
        return shader == e_TShader::Fragment ? "void main() { this is not a shader }"
                                             : C_TTestRenderer::ShaderSource(shader);
    }
};

std::unique_ptr<C_TTexture> MakeTexture(const QImage& image)
{
    return std::make_unique<C_TTexture>(QPixmap::fromImage(image), true);
}

QImage Plain(int w, int h, const QColor& colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

bool Near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

// A quad from (x, y) to (x + w, y + h) showing the whole texture.
void BuildQuad(S_TGlSprite& sprite, C_TRenderer2DQt* renderer, float x, float y, float w, float h)
{
    sprite.Quad(renderer, QRectF(x, y, w, h));
}

class OpenGlRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kDefaultFormatSet);
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "no OpenGL on platform " << qPrintable(QGuiApplication::platformName());
        m_savedOpenGL = C_TMain::openGLOK;
        C_TMain::openGLOK = true;
        C_TBoardEvents::S_THooks hooks;
        hooks.render = [this] {
            C_TRenderer2DQt* renderer = C_TRenderer2DQt::getInstance();
            renderer->Begin(m_scale);
            if (m_frame)
                m_frame(renderer);
            renderer->End();
        };
        hooks.coreCallToGUI = [this](int id, long long, const QString&) { m_messages.push_back(id); };
        C_TBoardEvents::SetHooks(hooks);
    }
    void TearDown() override
    {
        if (C_TRenderer2DQt* renderer = C_TRenderer2DQt::getInstance()) {
            // The test's OpenGL objects go with the context current.
            renderer->makeCurrent();
            m_sprites.clear();
            m_textures.clear();
            renderer->doneCurrent();
        }
        C_TRenderer2DQt::Destroy();
        C_TBoardEvents::SetHooks({});
        C_TMain::openGLOK = m_savedOpenGL;
    }

    // Grabs one frame drawn by the frame function (context current inside),
    // the whole widget reported as changed.
    QImage Frame(C_TRenderer2DQt* renderer, std::function<void(C_TRenderer2DQt*)> frame)
    {
        m_frame = std::move(frame);
        renderer->AddItemClipping(renderer->rect());
        QImage image = renderer->grabFramebuffer();
        m_frame = nullptr;
        return image;
    }
    S_TGlSprite& NewSprite()
    {
        m_sprites.push_back(std::make_unique<S_TGlSprite>());
        return *m_sprites.back();
    }
    C_TTexture* NewTexture(const QImage& image)
    {
        m_textures.push_back(MakeTexture(image));
        return m_textures.back().get();
    }

    std::function<void(C_TRenderer2DQt*)> m_frame;
    std::vector<std::unique_ptr<S_TGlSprite>> m_sprites;
    std::vector<std::unique_ptr<C_TTexture>> m_textures;
    std::vector<int> m_messages;
    double m_scale = 1.0;
    bool m_savedOpenGL = false;
};

TEST_F(OpenGlRendererTest, EveryShaderCompilesAndLinks)
{
    LogCapture log;
    C_TTestRenderer* renderer = C_TTestRenderer::Install();
    QByteArray header;
    Frame(renderer, [&](C_TRenderer2DQt*) { header = C_TRenderer2DQt::versionedShaderCode("void main() {}"); });
    EXPECT_FALSE(log.Contains(QStringLiteral("initializeGL()"))) << log.Text().toStdString();
    ASSERT_NE(renderer->GetTextureProgram(), nullptr);
    EXPECT_TRUE(renderer->GetTextureProgram()->isLinked());
    EXPECT_GE(renderer->GetPosAttr(), 0);
    EXPECT_GE(renderer->GetTexCoordAttr(), 0);
    // The oldest version the start-up probe accepts, whatever the context offers.
    EXPECT_EQ(header, QByteArray("#version 330 core\nvoid main() {}"));
}

TEST_F(OpenGlRendererTest, ShaderThatFailsIsLoggedAndDrawsNothing)
{
    LogCapture log;
    auto* renderer = C_TTestRenderer::Install(new C_TBrokenShaderRenderer());
    const QImage image = Frame(renderer, [&](C_TRenderer2DQt* r) {
        S_TGlSprite& quad = NewSprite();
        BuildQuad(quad, r, 0, 0, 64, 64);
        r->drawPixmap(QTransform(), Qt::white, NewTexture(Plain(4, 4, Qt::red)), &quad.vao);
    });
    EXPECT_TRUE(log.Contains(QStringLiteral("C_TRenderer2DQt::initializeGL()  m_shaderFragment : ")));
    EXPECT_TRUE(log.Contains(QStringLiteral("C_TRenderer2DQt::initializeGL()  m_program link error : ")));
    EXPECT_FALSE(log.Contains(QStringLiteral("m_programSpline link error")));
    EXPECT_EQ(image.pixelColor(32, 32), QColor(Qt::black));
}

TEST_F(OpenGlRendererTest, TexturedQuadIsDrawnWhereItsVerticesLie)
{
    C_TTestRenderer* renderer = C_TTestRenderer::Install();
    const QImage image = Frame(renderer, [&](C_TRenderer2DQt* r) {
        S_TGlSprite& quad = NewSprite();
        BuildQuad(quad, r, -8, -8, 16, 16);
        r->drawPixmap(QTransform::fromTranslate(20, 20), Qt::white, NewTexture(Plain(4, 4, Qt::red)), &quad.vao);
        // Without an OpenGL texture (a null pixmap) nothing is drawn.
        r->drawPixmap(QTransform::fromTranslate(44, 44), Qt::white, NewTexture(QImage()), &quad.vao);
    });
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(13, 13), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(29, 29), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(44, 44), QColor(Qt::black));
}

// A white tint multiplies (alpha only when its colours are 1); any other
// tint overlays: (1, 1, 0.999, 1) doubles the channels under 0.5.
TEST_F(OpenGlRendererTest, TintMultipliesWhenWhiteAndOverlaysOtherwise)
{
    C_TTestRenderer* renderer = C_TTestRenderer::Install();
    struct
    {
        QColor texture;
        QColor tint;
        QColor expected; // over the black frame
    } cases[] = {
        {QColor(200, 100, 50), QColor::fromRgbF(1, 1, 1, 0.5), QColor(100, 50, 25)},
        {QColor(64, 64, 64), QColor::fromRgbF(1, 1, 0.999, 1), QColor(128, 128, 128)},
        {QColor(192, 192, 192), QColor::fromRgbF(1, 1, 0.999, 1), QColor(255, 255, 255)},
    };
    const QImage image = Frame(renderer, [&](C_TRenderer2DQt* r) {
        S_TGlSprite& quad = NewSprite();
        BuildQuad(quad, r, 0, 0, 16, 16);
        for (size_t i = 0; i < std::size(cases); ++i)
            r->drawPixmap(QTransform::fromTranslate(20.0 * i, 0), cases[i].tint,
                          NewTexture(Plain(4, 4, cases[i].texture)), &quad.vao);
    });
    for (size_t i = 0; i < std::size(cases); ++i) {
        const QColor pixel = image.pixelColor(static_cast<int>(20 * i + 8), 8);
        EXPECT_TRUE(Near(pixel, cases[i].expected, 2)) << i << " " << qPrintable(pixel.name());
    }
}

// Nine quads of a 4 × 4 vertex grid, two triangles each: 54 indices.
TEST_F(OpenGlRendererTest, NinePatchDrawsItsFiftyFourIndices)
{
    C_TTestRenderer* renderer = C_TTestRenderer::Install();
    QImage texture(12, 12, QImage::Format_ARGB32);
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 12; ++y)
            texture.setPixelColor(x, y, (x >= 4 && x < 8 && y >= 4 && y < 8) ? QColor(Qt::green) : QColor(Qt::blue));
    const float xs[] = {0, 4, 60, 64};
    const float us[] = {0, 4.0f / 12, 8.0f / 12, 1};
    const QImage image = Frame(renderer, [&](C_TRenderer2DQt* r) {
        S_TGlSprite& patch = NewSprite();
        patch.NinePatch(r, xs, xs, us, us);
        r->drawPixmap9(QTransform(), Qt::white, NewTexture(texture), &patch.vao, &patch.indices);
    });
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(62, 62), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(32, 32), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(10, 50), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(2, 32), QColor(Qt::blue));
}

// A polyline with one adjacency point at each end becomes a ribbon of the
// thickness times the frame's scale.
TEST_F(OpenGlRendererTest, ThickLineIsARibbonAroundThePolyline)
{
    C_TTestRenderer* renderer = C_TTestRenderer::Install();
    m_scale = 2.0;
    const QImage image = Frame(renderer, [&](C_TRenderer2DQt* r) {
        S_TGlSprite& line = NewSprite();
        line.Points({0, 32, 8, 32, 56, 32, 64, 32});
        r->drawPath(QTransform(), Qt::yellow, &line.vao, &line.positions, 2.0f, false);
    });
    EXPECT_EQ(image.pixelColor(32, 32), QColor(Qt::yellow));
    EXPECT_EQ(image.pixelColor(32, 31), QColor(Qt::yellow));
    EXPECT_EQ(image.pixelColor(32, 26), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(4, 32), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(60, 32), QColor(Qt::black));
}

// A stream's pixels reach the card through its pixel-buffer ring, which
// shows each update one draw later.
TEST_F(OpenGlRendererTest, StreamUploadsThroughItsPixelBufferRing)
{
    C_TTestRenderer* renderer = C_TTestRenderer::Install();
    C_TTexture* stream = nullptr;
    S_TGlSprite* quad = nullptr;
    auto draw = [&](C_TRenderer2DQt* r) {
        if (quad == nullptr) {
            quad = &NewSprite();
            BuildQuad(*quad, r, 0, 0, 64, 64);
        }
        r->drawPixmap(QTransform(), Qt::white, stream, &quad->vao);
    };
    stream = NewTexture(Plain(8, 8, Qt::magenta));
    stream->CreatePbo(2);
    Frame(renderer, draw);
    const QImage image = Frame(renderer, draw);
    EXPECT_EQ(image.pixelColor(32, 32), QColor(Qt::magenta));
    ASSERT_NE(stream->GetPbo(), nullptr);
    EXPECT_EQ(stream->GetPbo()->count(), 2);
}

// A shared screen is larger than the sprite showing it: drawn smaller, the
// card samples the ring's reduced levels, which must hold the picture too,
// not the blank the ring started with. Two pictures, so that a level left
// from the first one would show.
TEST_F(OpenGlRendererTest, StreamDrawnSmallerOrLargerShowsItsNewestPicture)
{
    C_TTestRenderer* renderer = C_TTestRenderer::Install();
    for (const int side : {8, 64, 1024}) {
        SCOPED_TRACE(side);
        C_TTexture* stream = NewTexture(Plain(side, side, QColor(200, 40, 160)));
        stream->CreatePbo(2);
        S_TGlSprite* quad = nullptr;
        auto draw = [&](C_TRenderer2DQt* r) {
            if (quad == nullptr) {
                quad = &NewSprite();
                BuildQuad(*quad, r, 0, 0, 48, 48);
            }
            r->drawPixmap(QTransform(), Qt::white, stream, &quad->vao);
        };
        Frame(renderer, draw);
        QImage image = Frame(renderer, draw);
        EXPECT_TRUE(Near(image.pixelColor(24, 24), QColor(200, 40, 160), 2))
            << image.pixelColor(24, 24).name().toStdString();
        stream->fill(QColor(40, 200, 220));
        stream->SetDirty();
        Frame(renderer, draw);
        image = Frame(renderer, draw);
        EXPECT_TRUE(Near(image.pixelColor(24, 24), QColor(40, 200, 220), 2))
            << image.pixelColor(24, 24).name().toStdString();
        EXPECT_EQ(image.pixelColor(56, 56), QColor(Qt::black)) << "outside the quad";
    }
}

TEST_F(OpenGlRendererTest, TextOpacityFollowsAlphaBelow250)
{
    C_TTestRenderer* renderer = C_TTestRenderer::Install();
    QFont font(QStringLiteral("DejaVu Sans"), 30);
    for (int alpha : {249, 250}) {
        SCOPED_TRACE(alpha);
        QRect covered;
        const QImage image = Frame(renderer, [&](C_TRenderer2DQt* r) {
            r->drawText(QTransform(), QColor(255, 255, 255, alpha), &font, QRectF(0, 0, 64, 64),
                        QStringLiteral("\u2588"), Qt::AlignCenter, false, covered);
            EXPECT_DOUBLE_EQ(r->GetPainter()->opacity(), 1.0);
        });
        int brightest = 0;
        for (int x = 0; x < 64; ++x)
            for (int y = 0; y < 64; ++y)
                brightest = std::max(brightest, image.pixelColor(x, y).red());
        EXPECT_NEAR(brightest, alpha < 250 ? 249 : 255, 1);
        EXPECT_FALSE(covered.isEmpty());
    }
}

// A frame is asked for only when something changed: an idle board costs no
// paint at all, tick after tick, and a moved sprite, a redraw or a resize
// each bring one back.
TEST_F(OpenGlRendererTest, IdleBoardAsksForNoFrameUntilSomethingChanges)
{
    C_TTestRenderer* renderer = C_TTestRenderer::Install();
    int paints = 0;
    m_frame = [&paints](C_TRenderer2DQt*) { ++paints; };
    const auto ticks = [renderer](int count, bool viewUpdated) {
        for (int i = 0; i < count; ++i) {
            renderer->ResetItemsClipping();
            renderer->ScheduleFrame(viewUpdated);
            QCoreApplication::processEvents();
        }
    };
    // The first frames honour the show and the size.
    ticks(5, true);
    ASSERT_FALSE(renderer->IsFullRedraw());
    paints = 0;
    ticks(30, true);
    EXPECT_EQ(paints, 0);

    renderer->AddItemClipping(QRect(0, 0, 10, 10));
    EXPECT_FALSE(renderer->GetDrawingRegion().isEmpty());
    renderer->ScheduleFrame(true);
    EXPECT_TRUE(QTest::qWaitFor([&paints] { return paints == 1; }, 10000));

    // Without the view's update the reported changes are stale: no frame.
    renderer->AddItemClipping(QRect(0, 0, 10, 10));
    renderer->ScheduleFrame(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(paints, 1);

    renderer->RequestRedraw();
    ticks(1, false);
    EXPECT_TRUE(QTest::qWaitFor([&paints] { return paints >= 2; }, 10000));

    paints = 0;
    renderer->resize(80, 80);
    ticks(5, false);
    EXPECT_GE(paints, 1);
    const int afterResize = paints;
    ticks(30, true);
    EXPECT_EQ(paints, afterResize);
}

// One whole frame, after which the renderer redraws what changed only.
void Settle(C_TRenderer2DQt* renderer)
{
    renderer->RequestRedraw();
    renderer->grabFramebuffer();
    ASSERT_TRUE(renderer->IsFullRedraw());
    renderer->grabFramebuffer();
    ASSERT_FALSE(renderer->IsFullRedraw());
}

// After the first frames, a frame redraws the box around what changed and
// nothing else: what it draws elsewhere (a quad, the painter's text) does
// not reach the framebuffer, which keeps the last frames' pictures there,
// and a sprite that moved is gone from where it was.
TEST_F(OpenGlRendererTest, AFrameRedrawsWhatChangedAndTheRestStays)
{
    C_TTestRenderer* renderer = C_TTestRenderer::Install();
    C_TTexture* red = NewTexture(Plain(4, 4, Qt::red));
    C_TTexture* green = NewTexture(Plain(4, 4, Qt::green));
    QRectF moving(4, 4, 16, 16);
    C_TTexture* movingTexture = red;
    C_TTexture* stillTexture = red;
    bool text = false;
    QFont font(QStringLiteral("DejaVu Sans"), 30);
    const QRect still(40, 40, 16, 16);
    bool stillDrawable = true;
    m_frame = [&](C_TRenderer2DQt* r) {
        S_TGlSprite& a = NewSprite();
        BuildQuad(a, r, static_cast<float>(moving.x()), static_cast<float>(moving.y()), 16, 16);
        r->drawPixmap(QTransform(), Qt::white, movingTexture, &a.vao);
        // Drawn whether or not the frame needs it, as a sprite that did not ask.
        S_TGlSprite& b = NewSprite();
        BuildQuad(b, r, static_cast<float>(still.x()), static_cast<float>(still.y()), 16, 16);
        r->drawPixmap(QTransform(), Qt::white, stillTexture, &b.vao);
        stillDrawable = r->WillBeDraw(still);
        if (text) {
            QRect covered;
            r->drawText(QTransform(), Qt::white, &font, QRectF(32, 0, 32, 32), QStringLiteral("\u2588"),
                        Qt::AlignCenter, false, covered);
        }
    };
    Settle(renderer);

    movingTexture = green;
    stillTexture = green;
    text = true;
    moving.moveTo(4, 24);
    renderer->ResetItemsClipping();
    renderer->AddItemClipping(QRect(4, 4, 16, 16));
    renderer->AddItemClipping(QRect(4, 24, 16, 16));
    EXPECT_TRUE(renderer->WillBeDraw(QRect(0, 20, 8, 8)));
    EXPECT_FALSE(renderer->WillBeDraw(still));
    QImage image = renderer->grabFramebuffer();
    EXPECT_FALSE(stillDrawable);
    EXPECT_EQ(image.pixelColor(12, 8), QColor(Qt::black)) << "where the moved quad was";
    EXPECT_EQ(image.pixelColor(12, 36), QColor(Qt::green)) << "where it is now";
    EXPECT_EQ(image.pixelColor(48, 48), QColor(Qt::red)) << "outside the change: the last frame's";
    EXPECT_EQ(image.pixelColor(48, 16), QColor(Qt::black)) << "no text outside the change";

    // Nothing reported: the frame redraws nothing, the picture stays whole.
    image = renderer->grabFramebuffer();
    EXPECT_EQ(image.pixelColor(12, 36), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(48, 48), QColor(Qt::red));

    // A redraw request brings the whole picture back at the next frame end.
    renderer->RequestRedraw();
    renderer->grabFramebuffer();
    image = renderer->grabFramebuffer();
    EXPECT_EQ(image.pixelColor(48, 48), QColor(Qt::green));
    EXPECT_NE(image.pixelColor(48, 16), QColor(Qt::black)) << "the text, now inside";
}

// Changes reported by two updates before Qt paints reach that one frame, and
// a framebuffer made anew (a resize) is redrawn whole at once.
TEST_F(OpenGlRendererTest, ChangesWaitForTheirFrameAndANewFramebufferIsRedrawnWhole)
{
    C_TTestRenderer* renderer = C_TTestRenderer::Install();
    C_TTexture* texture = NewTexture(Plain(4, 4, Qt::red));
    m_frame = [&](C_TRenderer2DQt* r) {
        S_TGlSprite& quad = NewSprite();
        BuildQuad(quad, r, 0, 0, 80, 80);
        r->drawPixmap(QTransform(), Qt::white, texture, &quad.vao);
    };
    Settle(renderer);

    texture = NewTexture(Plain(4, 4, Qt::blue));
    renderer->ResetItemsClipping();
    renderer->AddItemClipping(QRect(0, 0, 8, 8));
    renderer->ResetItemsClipping();
    renderer->AddItemClipping(QRect(40, 40, 8, 8));
    QImage image = renderer->grabFramebuffer();
    EXPECT_EQ(image.pixelColor(4, 4), QColor(Qt::blue)) << "reported by the first update";
    EXPECT_EQ(image.pixelColor(44, 44), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(60, 10), QColor(Qt::red)) << "outside both";

    texture = NewTexture(Plain(4, 4, Qt::green));
    renderer->resize(72, 72);
    image = renderer->grabFramebuffer();
    ASSERT_EQ(image.size(), QSize(72, 72));
    EXPECT_EQ(image.pixelColor(60, 10), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(68, 68), QColor(Qt::green));
}

TEST_F(OpenGlRendererTest, CloseAsksTheCoreToEndTheTableAndTheWindowStays)
{
    C_TTestRenderer* renderer = C_TTestRenderer::Install();
    renderer->show();
    EXPECT_FALSE(renderer->close());
    EXPECT_TRUE(renderer->isVisible());
    EXPECT_EQ(m_messages, std::vector<int>{20});
}

// The OpenGL board hands its events on as the software one does.
TEST_F(OpenGlRendererTest, DialogButtonsReachScriptsWithTheirCodes)
{
    std::vector<std::tuple<int, unsigned int, int>> events;
    C_TBoardEvents::S_THooks hooks = C_TBoardEvents::Hooks();
    hooks.addEvent = [&events](int type, unsigned int id32, int value) { events.emplace_back(type, id32, value); };
    C_TBoardEvents::SetHooks(hooks);
    C_TTestRenderer* renderer = C_TTestRenderer::Install();
    const std::pair<int, int> cases[] = {
        {QMessageBox::Ok, 1},
        {QMessageBox::Cancel, 2},
        {QMessageBox::Yes, 4},
        {QMessageBox::No, 8},
        {QMessageBox::Save, QMessageBox::Save},
        {0, 0},
    };
    for (const auto& [button, code] : cases)
        renderer->dialogBoxCloseMessageSlot(9, button);
    ASSERT_EQ(events.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(events[i], std::make_tuple(105, 9u, cases[i].second)) << i;
}

TEST_F(OpenGlRendererTest, TabReachesTheInputStateAndFocusStays)
{
    // Before the input state exists, keys and the pointer are dropped.
    C_TTestRenderer* renderer = C_TTestRenderer::Install();
    ASSERT_EQ(C_TInput::getInstance(), nullptr);
    QTest::keyClick(renderer, Qt::Key_Tab);
    QTest::mouseClick(renderer, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));

    C_TInput::Create();
    C_TInput* input = C_TInput::getInstance();
    input->Init();
    QWidget window;
    renderer->setParent(&window);
    QLineEdit next(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    renderer->show();
    renderer->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), renderer);
    QTest::keyPress(renderer, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(input->wasKeyPressed(Qt::Key_Tab));
    EXPECT_EQ(input->getModifiers(), static_cast<int>(Qt::ControlModifier));
    EXPECT_EQ(QApplication::focusWidget(), renderer);
    C_TRenderer2DQt::Destroy();
    C_TInput::Destroy();
}

} // namespace
