// One sprite-manager tick (Update, then Render through a renderer that draws
// nothing and repaints only the reported rectangles) over 5,000 bitmap
// sprites: 1 % of them moved against all of them moved. Only what changed is
// rebuilt and redrawn, so the first must cost at most a tenth of the second.
#include "BenchRatios.h"
#include "renderer/C_TItemBitmapSprite.h"
#include "renderer/C_TItemSprite.h"
#include "renderer/C_TItemSpriteManager.h"
#include "renderer/C_TRenderer2DQtSoft.h"
#include "resources/C_TTexture.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kSprites = 5000;
constexpr int kColumns = 100;

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "bench_sprites";
    static char* argv[] = {name, nullptr};
    // The software renderer is a widget: it needs the widget application.
    // It lives until the process ends: destroyed among the exit handlers it
    // would outlive the widget library's own statics.
    static QApplication* app = nullptr;
    if (!app) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = new QApplication(argc, argv);
    }
}

// Draws nothing; a rectangle is repainted when it meets the bounding box of
// the rectangles reported this tick.
class C_TNeutralRenderer : public C_TRenderer2DQtSoft
{
public:
    static C_TNeutralRenderer* Install()
    {
        auto* renderer = new C_TNeutralRenderer;
        SetInstance(renderer);
        return renderer;
    }
    bool WillBeDraw(const QRect& rect) const override { return m_region.intersects(rect); }
    void AddItemClipping(const QRect& rect) override { m_region |= rect; }
    void SetClipConstraint(const QRect&) override {}
    void drawPixmap(const QTransform&, const QColor&, const QRectF&, const QRectF&, const C_TTexture* texture) override
    {
        benchmark::DoNotOptimize(texture);
        ++m_draws;
    }
    void EndFrame() { m_region = QRect(); }
    long long Draws() const { return m_draws; }

private:
    long long m_draws = 0;
    QRect m_region;
};

struct S_TBoard
{
    S_TBoard()
    {
        EnsureApplication();
        renderer = C_TNeutralRenderer::Install();
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        texture = std::make_unique<C_TTexture>(QPixmap::fromImage(image), true);
        texture->takeUse();

        manager.setTransform(QTransform::fromScale(1.5, 1.5), 1.5);
        manager.setClipRect(QRect(0, 0, 4000, 4000));
        for (int i = 0; i < kSprites; ++i) {
            auto sprite = std::make_unique<C_TItemBitmapSprite>();
            sprite->Init(4);
            sprite->setItemId(static_cast<unsigned int>(i + 1));
            sprite->setImage(texture.get(), nullptr);
            sprite->setSrcRect(0, 0, 32, 32);
            sprite->setSize(20, 20);
            sprite->setPosAngle((i % kColumns) * 25.0, (i / kColumns) * 25.0, 0);
            manager.addSprite(sprite.get());
            sprites.push_back(std::move(sprite));
        }
        Tick();
        Tick();
    }
    ~S_TBoard()
    {
        for (auto& sprite : sprites)
            manager.removeSprite(sprite.get(), false);
        sprites.clear();
        C_TRenderer2DQtSoft::Destroy();
        texture->dropUse();
    }
    void Tick()
    {
        manager.Update();
        manager.Render();
        renderer->EndFrame();
    }
    // Moves the first count sprites (one row and a half for 1 %).
    void Move(int count, double offset)
    {
        for (int i = 0; i < count; ++i) {
            C_TItemSprite* sprite = sprites[static_cast<size_t>(i)].get();
            sprite->setPosAngle((i % kColumns) * 25.0 + offset, (i / kColumns) * 25.0, offset);
        }
    }

    std::unique_ptr<C_TTexture> texture;
    C_TNeutralRenderer* renderer = nullptr;
    C_TItemSpriteManager manager;
    std::vector<std::unique_ptr<C_TItemBitmapSprite>> sprites;
};

void RunTicks(benchmark::State& state, int moved)
{
    S_TBoard board;
    double offset = 0;
    const long long before = board.renderer->Draws();
    for (auto _ : state) {
        offset = offset > 3 ? 0 : offset + 1;
        board.Move(moved, offset);
        board.Tick();
    }
    // Each tick draws at least the sprites it moved.
    corvale_bench::Produced(state, board.renderer->Draws() - before >= state.iterations() * moved,
                            "the ticks drew not the sprites moved");
    state.SetItemsProcessed(state.iterations() * kSprites);
}

void BM_SpriteTickFewChanged(benchmark::State& state)
{
    RunTicks(state, kSprites / 100);
}
BENCHMARK(BM_SpriteTickFewChanged)->Unit(benchmark::kMicrosecond);

void BM_SpriteTickAllChanged(benchmark::State& state)
{
    RunTicks(state, kSprites);
}
BENCHMARK(BM_SpriteTickAllChanged)->Unit(benchmark::kMicrosecond);

} // namespace

CORVALE_BENCHMARK_MAIN_WITH_RATIOS({"BM_SpriteTickFewChanged", "BM_SpriteTickAllChanged"})
