// How the board's costs grow with its size, at 1k, 10k and 100k:
// - building N board items under one parent in the item table, and the
//   table's Shut that leaves them (goal: time(100k) <= 12x time(10k));
// - creating N image objects in the render display's table scene, and
//   destroying them (same goal);
// - the display tick (view Update and display Render) of a still board
//   against the tick of an empty one (goal: within 1.2x at every size), and
//   with 1 % of the objects moving (goal: tick(100k) <= 12x tick(10k)).
// Phases are timed alone (manual time), in the CPU time of the benchmark's
// thread: on a shared machine a wall clock counts the time others held the
// core; run pinned: taskset -c 2 bench_board_size --benchmark_repetitions=5
// The repetitions of the sizes run interleaved in random order (see main).
// Each benchmark first builds and leaves one board of its size untimed, and
// the allocator keeps the memory it was given (main): the timed phases then
// reuse pages already touched at both sizes, so that the ratios measure the
// code rather than the kernel handing out fresh pages. Small freed blocks
// are merged as glibc does for the client: leaving a board pays for those
// merges at both sizes, and at 100k they reach memory far beyond the caches.
// Leaving starts from memory at both sizes, as a person leaves a board built
// long before: right after its build, a 10k board (about 6 MB) would still be
// in the last-level cache, where a 100k board never fits.
#include <QApplication>
#include <QPixmap>

#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchRatios.h"
#include "BenchSoftRenderer.h"

#include "items/C_TItem.h"
#include "items/C_TItemManager.h"
#include "renderer/C_TInput.h"
#include "renderer/C_TRendererDisplay.h"
#include "renderer/C_TRendererView2DM.h"
#include "renderer/C_TScene.h"
#include "renderer/C_TSceneObjectImage.h"
#include "resources/C_TTexture.h"
#include "resources/I_TResourceManager.h"
#include "synch/C_TSynchCommonManager.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "bench_board_size";
    static char* argv[] = {name, nullptr};
    static QApplication* app = nullptr;
    if (app == nullptr) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = new QApplication(argc, argv);
    }
}

// An item table with its root; items are created under the root.
struct S_TTable
{
    S_TTable()
    {
        table = std::make_unique<C_TItemManager>(&resources, nullptr);
        table->AddItem(static_cast<I_TSynchItem*>(new C_TItem(table.get(), 1)));
    }
    // Local items: a board shares at most 65,535 items (its table's record
    // count), the rest of a 100k board is local to the client.
    void Build(int count)
    {
        for (int i = 0; i < count; ++i) {
            I_TItem* item = table->CreateItem(1, true, C_TSynchCommonManager::kLocalBase + static_cast<unsigned>(i));
            item->CreateProperty(PROPERTY_POSITION_VALUE, I_TProperty::TDouble, 5, false);
        }
        table->Update(false);
    }
    // Whether the first and the last of count items are in the table.
    bool Holds(int count)
    {
        return table->ItemExists(C_TSynchCommonManager::kLocalBase)
               && table->ItemExists(C_TSynchCommonManager::kLocalBase + static_cast<unsigned>(count - 1));
    }

    I_TResourceManager resources;
    std::unique_ptr<C_TItemManager> table;
};

// One board of count items built and left, untimed.
void WarmItems(int count)
{
    S_TTable board;
    board.Build(count);
    board.table->Shut();
}

void BM_BuildItems(benchmark::State& state)
{
    WarmItems(static_cast<int>(state.range(0)));
    bool built = true;
    for (auto _ : state) {
        S_TTable board;
        const double start = ThreadSeconds();
        board.Build(static_cast<int>(state.range(0)));
        state.SetIterationTime(ThreadSeconds() - start);
        built = board.Holds(static_cast<int>(state.range(0))) && built;
        board.table->Shut();
    }
    corvale_bench::Produced(state, built, "the table holds not every item built");
}

// Reads a buffer larger than any cache, so that what the build left in the
// caches is gone. Only read: no line of the buffer is written back while the
// timed phase runs.
void EvictCaches()
{
    static const std::vector<char> other(128 << 20, 1);
    unsigned sum = 0;
    for (std::size_t i = 0; i < other.size(); i += 64)
        sum += static_cast<unsigned char>(other[i]);
    benchmark::DoNotOptimize(sum);
}

void BM_LeaveItems(benchmark::State& state)
{
    WarmItems(static_cast<int>(state.range(0)));
    bool left = true;
    for (auto _ : state) {
        S_TTable board;
        board.Build(static_cast<int>(state.range(0)));
        left = board.Holds(static_cast<int>(state.range(0))) && left;
        EvictCaches();
        const double start = ThreadSeconds();
        board.table->Shut();
        state.SetIterationTime(ThreadSeconds() - start);
        left = !board.table->ItemExists(C_TSynchCommonManager::kLocalBase) && left;
    }
    corvale_bench::Produced(state, left, "the board left had no items, or kept them");
}

// The render view open on a 1280 × 800 board; its table scene shown.
struct S_TDisplay
{
    S_TDisplay()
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
        QPixmap pixels(8, 8);
        pixels.fill(QColor(kObjectColor));
        texture = std::make_unique<C_TTexture>(pixels, true);
        texture->takeUse();
    }
    ~S_TDisplay()
    {
        view->CloseRenderer();
        C_TRendererView2DM::Destroy();
        C_TRenderer2DQtSoft::Destroy();
        C_TInput::Destroy();
        C_TScene::SetHooks({});
        texture->dropUse();
    }

    // count objects on a grid that spans far beyond the screen.
    void Create(int count)
    {
        objects.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            auto* image = new C_TSceneObjectImage(table, nullptr);
            image->Init(texture.get(), nullptr, 8, 8);
            image->setForcePosition((i % 300) * 10 - 600, (i / 300) * 10 - 380);
            image->setForceLayer(i);
            objects.push_back(image);
        }
    }
    void Destroy()
    {
        for (C_TSceneObject* object : objects)
            table->removeObject(object);
        objects.clear();
        Tick();
    }
    void Tick()
    {
        view->Update(30);
        view->GetDisplay()->Render();
    }
    // Whether the last frame shows an object's pixels.
    bool Drawn() const
    {
        const QImage& frame = renderer->Frame();
        for (int y = 0; y < frame.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
            for (int x = 0; x < frame.width(); ++x)
                if (line[x] == kObjectColor)
                    return true;
        }
        return false;
    }
    static constexpr QRgb kObjectColor = 0xff28a05a; // QColor(40, 160, 90)

    C_TBenchSoftRenderer* renderer = nullptr;
    C_TRendererView2DM* view = nullptr;
    C_TScene* table = nullptr;
    std::unique_ptr<C_TTexture> texture;
    std::vector<C_TSceneObject*> objects;
};

void BM_DisplayCreate(benchmark::State& state)
{
    S_TDisplay display;
    display.Create(static_cast<int>(state.range(0)));
    display.Tick();
    display.Destroy();
    bool shown = true;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        display.Create(static_cast<int>(state.range(0)));
        display.Tick();
        state.SetIterationTime(ThreadSeconds() - start);
        shown = display.table->ObjectCount() == state.range(0) && display.Drawn() && shown;
        display.Destroy();
    }
    corvale_bench::Produced(state, shown, "the scene holds not every object created, or drew none");
}

void BM_DisplayDestroy(benchmark::State& state)
{
    S_TDisplay display;
    display.Create(static_cast<int>(state.range(0)));
    display.Tick();
    display.Destroy();
    bool gone = true;
    for (auto _ : state) {
        display.Create(static_cast<int>(state.range(0)));
        display.Tick();
        const double start = ThreadSeconds();
        display.Destroy();
        state.SetIterationTime(ThreadSeconds() - start);
        gone = display.table->ObjectCount() == 0 && gone;
    }
    corvale_bench::Produced(state, gone, "the scene kept objects destroyed");
}

// The tick of a board of N objects of which every step-th moves (0: none).
void Tick(benchmark::State& state, int step)
{
    S_TDisplay display;
    display.Create(static_cast<int>(state.range(0)));
    for (int i = 0; i < 3; ++i)
        display.Tick();
    double dx = 1;
    const int framesBefore = display.table->getFrameCounter();
    for (auto _ : state) {
        if (step > 0) {
            dx = -dx;
            for (size_t i = 0; i < display.objects.size(); i += static_cast<size_t>(step)) {
                C_TSceneObject* object = display.objects[i];
                object->setForcePosition(object->getPosition().x() + dx, object->getPosition().y());
            }
        }
        display.Tick();
    }
    // Each tick updates the scene; a board with objects shows them.
    const bool ticked = display.table->getFrameCounter() - framesBefore >= static_cast<int>(state.iterations());
    if (corvale_bench::Produced(state, ticked, "the ticks did not update the scene"))
        corvale_bench::Produced(state, state.range(0) == 0 || display.Drawn(), "the board's frame shows no object");
    display.Destroy();
}

void BM_StillTick(benchmark::State& state)
{
    Tick(state, 0);
}

void BM_MovingTick(benchmark::State& state)
{
    Tick(state, 100);
}

// The fastest of the repetitions, beside their median: others' load on a
// shared machine only adds time.
double Fastest(const std::vector<double>& times)
{
    return times.empty() ? 0.0 : *std::min_element(times.begin(), times.end());
}

// Each phase at both sizes, timed by hand over three boards.
void BoardSizes(benchmark::internal::Benchmark* phase)
{
    phase->Arg(10000)
        ->Arg(100000)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->ComputeStatistics("min", Fastest);
}

} // namespace

BENCHMARK(BM_BuildItems)->Apply(BoardSizes);
BENCHMARK(BM_LeaveItems)->Apply(BoardSizes);
BENCHMARK(BM_DisplayCreate)->Apply(BoardSizes);
BENCHMARK(BM_DisplayDestroy)->Apply(BoardSizes);
BENCHMARK(BM_StillTick)->Arg(0)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MovingTick)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // Freed memory stays with the process and large blocks come from the same
    // heap: a board built after the warm-up finds its pages already touched.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    // The repetitions of every size run interleaved, in random order, unless
    // the command line says otherwise: the load others put on a shared
    // machine drifts over a run, and sizes run one after the other were
    // measured at two moments of it, which made the ratios swing from round
    // to round more than the code did.
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    const bool chosen = std::any_of(args.begin(), args.end(), [](const char* arg) {
        return std::strncmp(arg, "--benchmark_enable_random_interleaving", 38) == 0;
    });
    if (!chosen)
        args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    return corvale_bench::RunWithRatios(count, args.data(),
                                        {{"BM_BuildItems/100000", "BM_BuildItems/10000", 12},
                                         {"BM_LeaveItems/100000", "BM_LeaveItems/10000"},
                                         {"BM_DisplayCreate/100000", "BM_DisplayCreate/10000"},
                                         {"BM_DisplayDestroy/100000", "BM_DisplayDestroy/10000"},
                                         {"BM_StillTick/1000", "BM_StillTick/0"},
                                         {"BM_StillTick/10000", "BM_StillTick/0"},
                                         {"BM_StillTick/100000", "BM_StillTick/0"},
                                         {"BM_MovingTick/100000", "BM_MovingTick/10000"}});
}
