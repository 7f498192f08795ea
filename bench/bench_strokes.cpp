// A freehand stroke of 200 points received from another participant: each
// point arrives as an update of the item's spline property (its x, y and the
// spline's point count) and the receiving drawing takes it in through
// UpdateSpline; against the same points added straight to an annotation
// sprite, splines opened at the same places. Goal: within 1.5x.
// Run pinned to one core: taskset -c 2 build/release/bench/bench_strokes
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include <QPointF>

#include "BenchRatios.h"
#include "items/C_TItem.h"
#include "items/C_TItemManager.h"
#include "renderer/C_TItemAnnotationSprite.h"
#include "renderer/C_TSceneObjectAnnotation.h"
#include "resources/I_TResourceManager.h"
#include "synch/I_TProperty.h"

namespace {

constexpr int kPoints = 200;
constexpr int kPerSpline = C_TSceneObjectAnnotation::kPointsPerSpline;

// The stroke as the drawing client stores it: each spline holds up to 25
// points, and each one after the first begins with the last point of the
// one before.
std::vector<std::vector<QPointF>> Splines()
{
    std::vector<std::vector<QPointF>> splines(1);
    for (int i = 0; i < kPoints; ++i) {
        const QPointF point(-150 + 1.5 * i, 20 * ((i / 10) % 2) + (i % 3));
        if (static_cast<int>(splines.back().size()) == kPerSpline)
            splines.push_back({splines.back().back()});
        splines.back().push_back(point);
    }
    return splines;
}

struct S_TReceiver
{
    S_TReceiver()
        : table(&resources, nullptr)
        , splines(Splines())
    {
        item = new C_TItem(&table, 1000);
        table.AddItem(static_cast<I_TSynchItem*>(item));
        item->CreateProperty(PROPERTY_SPLINE, I_TProperty::TLong, 1, false);
        item->SetPropertyValue(PROPERTY_SPLINE, 0, static_cast<int>(splines.size()), true);
        for (size_t k = 1; k <= splines.size(); ++k)
            item->CreateProperty(Spline(static_cast<int>(k)), I_TProperty::TDouble,
                                 C_TSceneObjectAnnotation::kSplineValues, false);
    }
    static unsigned short Spline(int k) { return static_cast<unsigned short>(PROPERTY_SPLINE + k); }

    // The updates as they arrive, each taken in by the drawing; the strokes
    // drawn.
    size_t Receive()
    {
        C_TSceneObjectAnnotation drawing(nullptr, item);
        drawing.Init(0, 0, false, false);
        for (size_t k = 1; k <= splines.size(); ++k) {
            const unsigned short id = Spline(static_cast<int>(k));
            const std::vector<QPointF>& points = splines[k - 1];
            for (size_t i = 0; i < points.size(); ++i) {
                item->SetPropertyValue(id, static_cast<int>(2 * i + 1), static_cast<float>(points[i].x()), true);
                item->SetPropertyValue(id, static_cast<int>(2 * i + 2), static_cast<float>(points[i].y()), true);
                item->SetPropertyValue(id, 0, static_cast<float>(i + 1), true);
                drawing.UpdateSpline(static_cast<int>(k));
            }
        }
        const size_t strokes = drawing.getAnnotationSprite()->getStrokes().size();
        benchmark::DoNotOptimize(strokes);
        return strokes;
    }

    I_TResourceManager resources;
    C_TItemManager table;
    I_TItem* item = nullptr;
    std::vector<std::vector<QPointF>> splines;
};

void BM_ReceivedStroke(benchmark::State& bench)
{
    S_TReceiver receiver;
    size_t strokes = 0;
    for (auto _ : bench)
        strokes = receiver.Receive();
    // As many strokes as the same points drawn straight into a sprite.
    C_TItemAnnotationSprite direct;
    for (size_t k = 0; k < receiver.splines.size(); ++k) {
        if (k > 0)
            direct.StartNewSpline();
        for (const QPointF& point : receiver.splines[k])
            direct.AddPoint(static_cast<float>(point.x()), static_cast<float>(point.y()));
    }
    corvale_bench::Produced(bench, strokes > 0 && strokes == direct.getStrokes().size(),
                            "the drawing took in not the stroke received");
    bench.SetItemsProcessed(bench.iterations() * kPoints);
}
BENCHMARK(BM_ReceivedStroke);

void BM_SpriteStroke(benchmark::State& bench)
{
    const std::vector<std::vector<QPointF>> splines = Splines();
    size_t strokes = 0;
    for (auto _ : bench) {
        C_TItemAnnotationSprite sprite;
        for (size_t k = 0; k < splines.size(); ++k) {
            if (k > 0)
                sprite.StartNewSpline();
            for (const QPointF& point : splines[k])
                sprite.AddPoint(static_cast<float>(point.x()), static_cast<float>(point.y()));
        }
        strokes = sprite.getStrokes().size();
        benchmark::DoNotOptimize(strokes);
    }
    corvale_bench::Produced(bench, strokes > 0, "the sprite drew no stroke");
    bench.SetItemsProcessed(bench.iterations() * kPoints);
}
BENCHMARK(BM_SpriteStroke);

} // namespace

int main(int argc, char** argv)
{
    return corvale_bench::RunWithRatios(argc, argv, {{"BM_ReceivedStroke", "BM_SpriteStroke"}});
}
