// The board's per-tick and per-frame cost through the render display against
// the sprite manager's own: 1,000 image objects in the table scene of the
// render view, drawn by the software renderer. The display's Update adds the
// board-size check, the focus search under the pointer and the sixteen
// scenes' updates; its Render adds the frame around the scenes (goal: within
// 1.2x of the manager's Update and Render of the same sprites in the same
// frame).
#include <QApplication>
#include <QImage>

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchRatios.h"
#include "BenchSoftRenderer.h"

#include "renderer/C_TInput.h"
#include "renderer/C_TItemSpriteManager.h"
#include "renderer/C_TRenderer2DQtSoft.h"
#include "renderer/C_TRendererDisplay.h"
#include "renderer/C_TRendererView2DM.h"
#include "renderer/C_TScene.h"
#include "renderer/C_TSceneObjectImage.h"
#include "resources/C_TTexture.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr int kObjects = 1000;

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "bench_display";
    static char* argv[] = {name, nullptr};
    static QApplication* app = nullptr;
    if (app == nullptr) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = new QApplication(argc, argv);
    }
}

// The render view opened on a 1280 × 800 board with 1,000 image objects in
// its table scene, shown; the pointer rests over the board.
struct S_TBoard
{
    S_TBoard()
    {
        EnsureApplication();
        C_TScene::S_THooks hooks;
        hooks.boardSize = [] { return QSize(kWidth, kHeight); };
        C_TScene::SetHooks(hooks);
        C_TInput::Create();
        C_TInput::getInstance()->Init();
        renderer = C_TBenchSoftRenderer::Install(kWidth, kHeight);
        C_TRendererView2DM::Create();
        view = C_TRendererView2DM::getInstance();
        view->OpenRenderer();
        table = view->GetScene(2);
        table->setActive(true);
        table->setVisible(true);
        QPixmap pixels(32, 32);
        pixels.fill(QColor(40, 160, 90));
        texture = std::make_unique<C_TTexture>(pixels, true);
        texture->takeUse();
        for (int i = 0; i < kObjects; ++i) {
            auto* image = new C_TSceneObjectImage(table, nullptr);
            image->Init(texture.get(), nullptr, 32, 32);
            image->setForcePosition((i % 40) * 30 - 600, (i / 40) * 30 - 380);
            image->setForceLayer(i);
        }
        view->Update(30);
    }
    ~S_TBoard()
    {
        view->CloseRenderer();
        C_TRendererView2DM::Destroy();
        C_TRenderer2DQtSoft::Destroy();
        C_TInput::Destroy();
        C_TScene::SetHooks({});
        texture->dropUse();
    }

    C_TBenchSoftRenderer* renderer = nullptr;
    C_TRendererView2DM* view = nullptr;
    C_TScene* table = nullptr;
    std::unique_ptr<C_TTexture> texture;
};

// Whether a frame drew the first object, whose centre sits 40 pixels right
// of and 20 below the board's corner: a frame that draws nothing is no
// measure.
bool FirstObjectDrawn(const C_TBenchSoftRenderer* renderer)
{
    return renderer->Frame().pixelColor(40, 20) == QColor(40, 160, 90);
}

void BM_DisplayUpdateRender(benchmark::State& state)
{
    S_TBoard board;
    C_TRendererDisplay* display = board.view->GetDisplay();
    for (int i = 0; i < 2; ++i) {
        board.renderer->RequestRedraw();
        display->Update(30);
        display->Render();
    }
    if (!FirstObjectDrawn(board.renderer)) {
        state.SkipWithError("the frame drew nothing");
        return;
    }
    const int frames = board.table->getFrameCounter();
    for (auto _ : state) {
        board.renderer->RequestRedraw();
        display->Update(30);
        display->Render();
    }
    if (corvale_bench::Produced(state, board.table->getFrameCounter() - frames >= state.iterations(),
                                "the display did not update the board"))
        corvale_bench::Produced(state, FirstObjectDrawn(board.renderer), "the last frame drew nothing");
    state.SetItemsProcessed(state.iterations() * kObjects);
}

// The same sprites through their manager alone, in the same frame.
void BM_SpriteManagerUpdateRender(benchmark::State& state)
{
    S_TBoard board;
    C_TItemSpriteManager* sprites = board.table->getSpriteManager();
    auto frame = [&] {
        board.renderer->RequestRedraw();
        board.renderer->ResetItemsClipping();
        sprites->Update();
        board.renderer->Begin();
        sprites->Render();
        board.renderer->End();
    };
    frame();
    frame();
    if (!FirstObjectDrawn(board.renderer)) {
        state.SkipWithError("the frame drew nothing");
        return;
    }
    for (auto _ : state)
        frame();
    corvale_bench::Produced(state, FirstObjectDrawn(board.renderer), "the last frame drew nothing");
    state.SetItemsProcessed(state.iterations() * kObjects);
}

} // namespace

BENCHMARK(BM_DisplayUpdateRender)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpriteManagerUpdateRender)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return corvale_bench::RunWithRatios(argc, argv, {{"BM_DisplayUpdateRender", "BM_SpriteManagerUpdateRender"}});
}
