// Board frames of 1,000 bitmap sprites drawing themselves. The software
// renderer against the reference, QPainter drawing the same pixmaps with the
// same transforms directly into the same image; and the OpenGL renderer's
// frame time, which needs an X display with OpenGL (run under xvfb-run with
// QT_QPA_PLATFORM=xcb; elsewhere it is skipped).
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
#include <QImage>
#include <QPainter>
#include <QSurfaceFormat>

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
    C_TRenderer2DQtSoft::Destroy();
}
BENCHMARK(BM_SoftRendererFrame)->Unit(benchmark::kMillisecond);

// QPainter drawing each sprite's pixmap with the sprite's transform into an
// image of the same size, with the hints the sprites draw with at rest.
void BM_QPainterFrame(benchmark::State& state)
{
    const S_TScene& scene = Scene();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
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
    renderer->grabFramebuffer();
    for (auto _ : state)
        benchmark::DoNotOptimize(renderer->grabFramebuffer());
    C_TBoardEvents::SetHooks({});
    renderer->makeCurrent();
    scene.reset();
    renderer->doneCurrent();
    C_TRenderer2DQt::Destroy();
    UseOpenGl(false);
}
BENCHMARK(BM_OpenGlFrame)->Unit(benchmark::kMillisecond);

} // namespace

CORVALE_BENCHMARK_MAIN_WITH_RATIOS({"BM_SoftRendererFrame", "BM_QPainterFrame"})
