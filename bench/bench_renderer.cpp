// Board frames of 1,000 bitmap draws. The software renderer against the
// reference, QPainter drawing the same pixmaps with the same transforms
// directly into the same image; and the OpenGL renderer's frame time, which
// needs an X display with OpenGL (run under xvfb-run with QT_QPA_PLATFORM=xcb;
// elsewhere it is skipped).
#include "manager/C_TMain.h"
#include "renderer/C_TBoardEvents.h"
#include "renderer/C_TRenderer2DQt.h"
#include "renderer/C_TRenderer2DQtSoft.h"
#include "resources/C_TTexture.h"

#include "BenchRatios.h"
#include "BenchSoftRenderer.h"

#include <QApplication>
#include <QImage>
#include <QOpenGLBuffer>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>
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

// Ten textures with transparent corners, and one transform per sprite:
// spread over the frame, a few turned and scaled.
struct S_TScene
{
    std::vector<std::unique_ptr<C_TTexture>> textures;
    std::vector<QTransform> transforms;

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
        }
        for (int i = 0; i < kSprites; ++i) {
            QTransform transform = QTransform::fromTranslate((i * 37) % kWidth, (i * 53) % kHeight);
            if (i % 4 == 0)
                transform.rotate(i % 360);
            if (i % 5 == 0)
                transform.scale(1.5, 1.5);
            transforms.push_back(transform);
        }
    }
    const C_TTexture* Texture(int i) const { return textures[static_cast<size_t>(i % kTextures)].get(); }
};

// Kept to the process's end with the application its pixmaps need.
const S_TScene& Scene()
{
    static const S_TScene* scene = new S_TScene();
    return *scene;
}

const QRectF kTarget(-kSide / 2.0, -kSide / 2.0, kSide, kSide);
const QRectF kSource(0, 0, kSide, kSide);

void BM_SoftRendererFrame(benchmark::State& state)
{
    const S_TScene& scene = Scene();
    C_TMain::openGLOK = false;
    C_TBenchSoftRenderer* renderer = C_TBenchSoftRenderer::Install(kWidth, kHeight);
    for (auto _ : state) {
        // Every frame repaints the whole board, as the reference does.
        renderer->RequestRedraw();
        renderer->Begin();
        for (int i = 0; i < kSprites; ++i)
            renderer->drawPixmap(scene.transforms[static_cast<size_t>(i)], Qt::white, kTarget, kSource,
                                 scene.Texture(i));
        renderer->End();
    }
    C_TRenderer2DQtSoft::Destroy();
}
BENCHMARK(BM_SoftRendererFrame)->Unit(benchmark::kMillisecond);

void BM_QPainterFrame(benchmark::State& state)
{
    const S_TScene& scene = Scene();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.setRenderHint(QPainter::Antialiasing, false);
        for (int i = 0; i < kSprites; ++i) {
            painter.setTransform(scene.transforms[static_cast<size_t>(i)]);
            painter.drawPixmap(kTarget, *scene.Texture(i), kSource);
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

// One quad of the sprites' layout (positions and texture coordinates, two
// floats per vertex), shared by every draw as each sprite's own would be.
struct S_TGlQuad
{
    QOpenGLVertexArrayObject vao;
    QOpenGLBuffer positions{QOpenGLBuffer::VertexBuffer};
    QOpenGLBuffer coordinates{QOpenGLBuffer::VertexBuffer};

    void Build(C_TRenderer2DQt* renderer)
    {
        const float half = kSide / 2.0f;
        const float xy[] = {-half, -half, -half, half, half, -half, half, half};
        const float uv[] = {0, 0, 0, 1, 1, 0, 1, 1};
        QOpenGLShaderProgram* program = renderer->GetTextureProgram();
        vao.create();
        vao.bind();
        positions.create();
        positions.bind();
        positions.allocate(xy, sizeof(xy));
        program->enableAttributeArray(renderer->GetPosAttr());
        program->setAttributeBuffer(renderer->GetPosAttr(), GL_FLOAT, 0, 2, 0);
        coordinates.create();
        coordinates.bind();
        coordinates.allocate(uv, sizeof(uv));
        program->enableAttributeArray(renderer->GetTexCoordAttr());
        program->setAttributeBuffer(renderer->GetTexCoordAttr(), GL_FLOAT, 0, 2, 0);
        vao.release();
    }
};

// Frame time including the read-back of the frame (grabFramebuffer), which
// also waits until the card has finished it.
void BM_OpenGlFrame(benchmark::State& state)
{
    Scene();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        state.SkipWithError("needs QT_QPA_PLATFORM=xcb under xvfb-run");
        return;
    }
    // Textures of this run's context: each run makes a renderer of its own.
    auto own = std::make_unique<S_TScene>();
    const S_TScene& scene = *own;
    C_TMain::openGLOK = true;
    C_TBenchGlRenderer* renderer = C_TBenchGlRenderer::Install();
    auto quad = std::make_unique<S_TGlQuad>();
    bool built = false;
    C_TBoardEvents::S_THooks hooks;
    hooks.render = [&] {
        renderer->Begin(1.0);
        if (!built) {
            quad->Build(renderer);
            built = true;
        }
        for (int i = 0; i < kSprites; ++i)
            renderer->drawPixmap(scene.transforms[static_cast<size_t>(i)], Qt::white,
                                 const_cast<C_TTexture*>(scene.Texture(i)), &quad->vao);
        renderer->End();
    };
    C_TBoardEvents::SetHooks(hooks);
    renderer->grabFramebuffer();
    for (auto _ : state)
        benchmark::DoNotOptimize(renderer->grabFramebuffer());
    renderer->makeCurrent();
    quad.reset();
    own.reset();
    renderer->doneCurrent();
    C_TBoardEvents::SetHooks({});
    C_TRenderer2DQt::Destroy();
    C_TMain::openGLOK = false;
}
BENCHMARK(BM_OpenGlFrame)->Unit(benchmark::kMillisecond);

} // namespace

CORVALE_BENCHMARK_MAIN_WITH_RATIOS({"BM_SoftRendererFrame", "BM_QPainterFrame"})
