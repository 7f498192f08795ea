// Board frames of 1,000 bitmap sprites drawing themselves. The software
// renderer against the reference, QPainter drawing the same pixmaps with the
// same transforms directly into the same image; and the OpenGL renderer's
// frame time, which needs an X display with OpenGL (run under xvfb-run with
// QT_QPA_PLATFORM=xcb; elsewhere it is skipped).
//
// The paint of a board on which one token moves, as a participant watching
// someone drag sees it: both board widgets shown on the display, the token
// moved, the view's update, the widget's repaint and its flush to the
// display. The OpenGL board against the software one, in the CPU time of the
// whole process (Mesa's software OpenGL draws on threads of its own):
//     xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb
//         bench_renderer --benchmark_filter=TokenPaint --benchmark_repetitions=5
#include "manager/C_TMain.h"
#include "renderer/C_TBoardEvents.h"
#include "renderer/C_TItemBitmapSprite.h"
#include "renderer/C_TItemSpriteManager.h"
#include "renderer/C_TRenderer2DQt.h"
#include "renderer/C_TRenderer2DQtSoft.h"
#include "resources/C_TTexture.h"

#include "BenchRatios.h"
#include "BenchSoftRenderer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QSurfaceFormat>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kSprites = 1000;
constexpr int kTextures = 10;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kSide = 32;

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "bench_renderer";
    static char* argv[] = {name, nullptr};
    // Kept to the process's end: the xcb platform cannot be torn down from
    // the exit handlers.
    static QApplication* app = nullptr;
    if (app == nullptr) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QSurfaceFormat format;
        format.setVersion(4, 1);
        format.setProfile(QSurfaceFormat::CoreProfile);
        format.setDepthBufferSize(24);
        QSurfaceFormat::setDefaultFormat(format);
        app = new QApplication(argc, argv);
    }
}

// Ten textures with transparent corners, and 1,000 bitmap sprites in one
// manager with the identity view: spread over the frame, a few turned, a few
// half as large again.
struct S_TScene
{
    std::vector<std::unique_ptr<C_TTexture>> textures;
    C_TItemSpriteManager manager;
    std::vector<std::unique_ptr<C_TItemBitmapSprite>> sprites;

    S_TScene()
    {
        EnsureApplication();
        for (int i = 0; i < kTextures; ++i) {
            QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setBrush(QColor::fromHsv(i * 36, 200, 220));
            painter.drawEllipse(1, 1, kSide - 2, kSide - 2);
            painter.end();
            textures.push_back(std::make_unique<C_TTexture>(QPixmap::fromImage(image), true));
            // The scene's own use: the sprites give theirs back.
            textures.back()->takeUse();
        }
        manager.setTransform(QTransform(), 1);
        for (int i = 0; i < kSprites; ++i) {
            auto sprite = std::make_unique<C_TItemBitmapSprite>();
            sprite->Init(4);
            sprite->setItemId(static_cast<unsigned int>(i + 1));
            sprite->setImage(textures[static_cast<size_t>(i % kTextures)].get(), nullptr);
            sprite->setSrcRect(0, 0, kSide, kSide);
            const double side = i % 5 == 0 ? kSide * 1.5 : kSide;
            sprite->setSize(side, side);
            sprite->setPosAngle((i * 37) % kWidth, (i * 53) % kHeight, i % 4 == 0 ? i % 360 : 0);
            manager.addSprite(sprite.get());
            sprites.push_back(std::move(sprite));
        }
        // Placed, then at rest: the sprites draw smoothly from then on.
        manager.Update();
        manager.Render();
        manager.Update();
    }
    ~S_TScene()
    {
        for (auto& sprite : sprites)
            manager.removeSprite(sprite.get(), false);
        sprites.clear();
        for (auto& texture : textures)
            texture->dropUse();
    }
};

// Whether a frame shows a sprite: a pixel of a texture's colour (within the
// rounding of its blending) somewhere in it.
bool ShowsSprites(const QImage& frame)
{
    const QImage pixels = frame.convertToFormat(QImage::Format_ARGB32);
    for (int i = 0; i < kTextures; ++i) {
        const QColor color = QColor::fromHsv(i * 36, 200, 220);
        for (int y = 0; y < pixels.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
            for (int x = 0; x < pixels.width(); ++x)
                if (qAlpha(line[x]) == 255 && std::abs(qRed(line[x]) - color.red()) <= 2
                    && std::abs(qGreen(line[x]) - color.green()) <= 2 && std::abs(qBlue(line[x]) - color.blue()) <= 2)
                    return true;
        }
    }
    return false;
}

void UseOpenGl(bool on)
{
    C_TMain::openGLOK = on;
    C_TItemSprite::S_TSpriteHooks hooks;
    hooks.openGL = [on] { return on; };
    C_TItemSprite::SetHooks(hooks);
}

// Kept to the process's end with the application its pixmaps need.
S_TScene& Scene()
{
    static S_TScene* scene = [] {
        UseOpenGl(false);
        return new S_TScene();
    }();
    return *scene;
}

// The sprites draw themselves through the software renderer: every frame
// repaints the whole board, as the reference does.
void BM_SoftRendererFrame(benchmark::State& state)
{
    S_TScene& scene = Scene();
    UseOpenGl(false);
    C_TBenchSoftRenderer* renderer = C_TBenchSoftRenderer::Install(kWidth, kHeight);
    for (auto _ : state) {
        renderer->RequestRedraw();
        renderer->Begin();
        scene.manager.Render();
        renderer->End();
    }
    corvale_bench::Produced(state, ShowsSprites(renderer->Frame()), "the renderer drew no sprite");
    C_TRenderer2DQtSoft::Destroy();
}
BENCHMARK(BM_SoftRendererFrame)->Unit(benchmark::kMillisecond);

// QPainter drawing each sprite's pixmap with the sprite's transform into an
// image of the same size, with the hints the sprites draw with at rest.
void BM_QPainterFrame(benchmark::State& state)
{
    const S_TScene& scene = Scene();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QRectF source(0, 0, kSide, kSide);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.setRenderHint(QPainter::Antialiasing, false);
        for (const auto& sprite : scene.sprites) {
            const double w = sprite->getWidth();
            const double h = sprite->getHeight();
            painter.setTransform(sprite->getFinalTransform());
            painter.drawPixmap(QRectF(-w / 2, -h / 2, w, h), *sprite->getImage(), source);
        }
        painter.end();
    }
    corvale_bench::Produced(state, ShowsSprites(image), "QPainter drew no sprite");
}
BENCHMARK(BM_QPainterFrame)->Unit(benchmark::kMillisecond);

class C_TBenchGlRenderer : public C_TRenderer2DQt
{
public:
    static C_TBenchGlRenderer* Install()
    {
        auto* renderer = new C_TBenchGlRenderer();
        SetInstance(renderer);
        renderer->Init();
        renderer->resize(kWidth, kHeight);
        renderer->show();
        return renderer;
    }

private:
    C_TBenchGlRenderer()
        : C_TRenderer2DQt(nullptr)
    {
    }
};

// Frame time of the sprites drawing through the OpenGL renderer, including
// the read-back of the frame (grabFramebuffer), which also waits until the
// card has finished it.
void BM_OpenGlFrame(benchmark::State& state)
{
    Scene();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        state.SkipWithError("needs QT_QPA_PLATFORM=xcb under xvfb-run");
        return;
    }
    // Textures and sprite buffers of this run's context: each run makes a
    // scene and a renderer of its own.
    UseOpenGl(true);
    auto scene = std::make_unique<S_TScene>();
    C_TBenchGlRenderer* renderer = C_TBenchGlRenderer::Install();
    C_TBoardEvents::S_THooks hooks;
    hooks.render = [&] {
        renderer->Begin(1.0);
        scene->manager.Render();
        renderer->End();
    };
    C_TBoardEvents::SetHooks(hooks);
    QImage frame = renderer->grabFramebuffer();
    for (auto _ : state) {
        frame = renderer->grabFramebuffer();
        benchmark::DoNotOptimize(frame);
    }
    corvale_bench::Produced(state, ShowsSprites(frame), "the OpenGL renderer drew no sprite");
    C_TBoardEvents::SetHooks({});
    renderer->makeCurrent();
    scene.reset();
    renderer->doneCurrent();
    C_TRenderer2DQt::Destroy();
    UseOpenGl(false);
}
BENCHMARK(BM_OpenGlFrame)->Unit(benchmark::kMillisecond);

// The software board widget itself, painting on the display.
class C_TBenchSoftBoard : public C_TRenderer2DQtSoft
{
public:
    static C_TBenchSoftBoard* Install()
    {
        auto* renderer = new C_TBenchSoftBoard();
        SetInstance(renderer);
        renderer->Init();
        renderer->resize(kWidth, kHeight);
        renderer->show();
        return renderer;
    }
};

// Paints counted by the render pass, so that a paint is waited for (with a
// bound) rather than slept on.
class C_TTokenPaints
{
public:
    explicit C_TTokenPaints(std::function<void()> frame)
    {
        C_TBoardEvents::S_THooks hooks;
        hooks.render = [this, frame = std::move(frame)] {
            frame();
            ++m_paints;
        };
        C_TBoardEvents::SetHooks(hooks);
    }
    ~C_TTokenPaints() { C_TBoardEvents::SetHooks({}); }

    // Runs the event loop until a paint more than `after` is done.
    bool WaitBeyond(int after) const
    {
        for (int i = 0; i < 100000 && m_paints <= after; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        return m_paints > after;
    }
    int Paints() const { return m_paints; }

private:
    int m_paints = 0;
};

// One paint of a board where one token moved: what the core's tick and the
// widget's paint do. false when no paint came.
template <typename T_Renderer>
bool PaintOneMove(T_Renderer* renderer, S_TScene& scene, const C_TTokenPaints& paints, int step)
{
    C_TItemBitmapSprite& token = *scene.sprites.front();
    token.setPosAngle(200 + (step % 2) * 12, 300, 0);
    renderer->ResetItemsClipping();
    scene.manager.Update();
    const int before = paints.Paints();
    renderer->ScheduleFrame(true);
    return paints.WaitBeyond(before);
}

// Shown and settled: the first frames draw the whole board.
template <typename T_Renderer>
bool Settle(T_Renderer* renderer, S_TScene& scene, const C_TTokenPaints& paints)
{
    if (!paints.WaitBeyond(0))
        return false;
    for (int i = 0; i < 4; ++i)
        if (!PaintOneMove(renderer, scene, paints, i))
            return false;
    return !renderer->IsFullRedraw();
}

void BM_SoftTokenPaint(benchmark::State& state)
{
    S_TScene& scene = Scene();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        state.SkipWithError("needs QT_QPA_PLATFORM=xcb under xvfb-run");
        return;
    }
    UseOpenGl(false);
    C_TBenchSoftBoard* renderer = C_TBenchSoftBoard::Install();
    C_TTokenPaints paints([&] {
        renderer->Begin();
        scene.manager.Render();
        renderer->End();
    });
    if (!Settle(renderer, scene, paints)) {
        state.SkipWithError("the board did not paint");
        C_TRenderer2DQtSoft::Destroy();
        return;
    }
    int step = 0;
    for (auto _ : state)
        if (!PaintOneMove(renderer, scene, paints, step++))
            state.SkipWithError("the board did not paint");
    C_TRenderer2DQtSoft::Destroy();
}
BENCHMARK(BM_SoftTokenPaint)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_OpenGlTokenPaint(benchmark::State& state)
{
    Scene();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        state.SkipWithError("needs QT_QPA_PLATFORM=xcb under xvfb-run");
        return;
    }
    UseOpenGl(true);
    auto scene = std::make_unique<S_TScene>();
    C_TBenchGlRenderer* renderer = C_TBenchGlRenderer::Install();
    {
        C_TTokenPaints paints([&] {
            renderer->Begin(1.0);
            scene->manager.Render();
            renderer->End();
        });
        if (!Settle(renderer, *scene, paints)) {
            state.SkipWithError("the board did not paint");
        } else {
            int step = 0;
            for (auto _ : state)
                if (!PaintOneMove(renderer, *scene, paints, step++))
                    state.SkipWithError("the board did not paint");
        }
    }
    renderer->makeCurrent();
    scene.reset();
    renderer->doneCurrent();
    C_TRenderer2DQt::Destroy();
    UseOpenGl(false);
}
BENCHMARK(BM_OpenGlTokenPaint)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

CORVALE_BENCHMARK_MAIN_WITH_RATIOS({"BM_SoftRendererFrame", "BM_QPainterFrame"},
                                   {"BM_OpenGlTokenPaint", "BM_SoftTokenPaint"})
