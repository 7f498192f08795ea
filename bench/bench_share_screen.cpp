// The screen share's cost on the GUI thread: one pass of its timer that grabs
// a 1920 x 1080 area under the projector frame and hands the picture to the
// share's worker, against a bare QScreen::grabWindow of the same area. Both
// are timed in real time (the X server's work is part of a grab), and both
// count the page faults of the GUI thread per pass ("faults"): a grab whose
// memory comes fresh from the system pays one for every page it writes. The
// worker's provider does nothing here: what it would do runs off the GUI
// thread. Needs a 1920 x 1080 display:
//     xvfb-run -s "-screen 0 1920x1080x24" build/release/bench/bench_share_screen
#include "resources/C_TResourceImageStream.h"
#include "resources/C_TResourceStreamImageProvider.h"
#include "resources/I_TResourceManager.h"
#include "utils/C_TDatetime.h"
#include "utils/OsServices.h"
#include "video/C_TBitmapStreamManager.h"
#include "video/C_TShareScreen.h"

#include <benchmark/benchmark.h>

#include "BenchRatios.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <sys/resource.h>

#include <atomic>
#include <mutex>

namespace {

constexpr unsigned int kStream = 91;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

class IdleProvider : public C_TResourceStreamImageProvider
{
public:
    bool UpdateStreamFromImage(unsigned int, const QImage&, unsigned int&, unsigned int&, bool) override
    {
        return true;
    }
};

class ShareTable : public I_TResourceManager
{
public:
    ShareTable()
        : m_stream(kStream)
    {
    }
    I_TResource* GetResource(unsigned int id) override { return id == kStream ? &m_stream : nullptr; }
    I_ResourceContentProvider* GetResourceContentProvider(I_TResource::eResourceType type) override
    {
        return type == I_TResource::TImageStream ? &m_provider : nullptr;
    }
    void Lock() override { m_lock.lock(); }
    void Unlock() override { m_lock.unlock(); }

private:
    C_TResourceImageStream m_stream;
    IdleProvider m_provider;
    std::mutex m_lock;
};

// The calling thread's minor page faults so far: a grab whose memory comes
// fresh from the kernel pays one for every page it writes.
long ThreadPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

bool ScreenLargeEnough()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr && screen->geometry().width() >= kWidth && screen->geometry().height() >= kHeight;
}

void BM_ShareGrabAndHandOver(benchmark::State& state)
{
    if (!ScreenLargeEnough()) {
        state.SkipWithError("needs a 1920 x 1080 screen");
        return;
    }
    ShareTable table;
    // The frame's inside (without its 6-pixel border) is the whole screen.
    QWidget projector(nullptr, Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
    projector.setGeometry(-6, -6, kWidth + 12, kHeight + 12);
    projector.show();
    QApplication::processEvents();
    C_TBitmapStreamManager::S_THooks hooks;
    hooks.projector = [&]() -> QWidget* { return &projector; };
    hooks.resources = [&]() -> I_TResourceManager* { return &table; };
    C_TBitmapStreamManager::SetHooks(hooks);
    std::atomic<unsigned long long> now{1000000};
    C_TDatetime::SetClockOverride([&] { return now.load(); });
    {
        C_TShareScreen share;
        share.Start(kStream);
        share.Pause(0);
        // The first pass examines the screen (its scale and the log lines)
        // once per share; what repeats is the grab and its hand-over.
        now += 1000;
        share.Tick();
        const long faults = ThreadPageFaults();
        for (auto _ : state) {
            // Each pass lands in a new grab period.
            now += 1000;
            share.Tick();
        }
        state.counters["faults"] =
            benchmark::Counter(static_cast<double>(ThreadPageFaults() - faults), benchmark::Counter::kAvgIterations);
        state.counters["grabs"] = share.GrabCount() - 1;
        corvale_bench::Produced(state, share.GrabCount() - 1 >= state.iterations(), "the share grabbed no screen");
        share.Stop();
    }
    C_TDatetime::SetClockOverride({});
    C_TBitmapStreamManager::SetHooks({});
}

void BM_BareGrabWindow(benchmark::State& state)
{
    if (!ScreenLargeEnough()) {
        state.SkipWithError("needs a 1920 x 1080 screen");
        return;
    }
    // The grab in the memory set-up a share gives the process, whichever
    // benchmark runs first: the difference left is the share's own.
    OsKeepLargeBlocksInHeap();
    QScreen* screen = QGuiApplication::primaryScreen();
    const long faults = ThreadPageFaults();
    QPixmap grab;
    for (auto _ : state) {
        grab = screen->grabWindow(0, 0, 0, kWidth, kHeight);
        benchmark::DoNotOptimize(grab);
    }
    corvale_bench::Produced(state, grab.width() == kWidth && grab.height() == kHeight, "the grab gave no screen");
    state.counters["faults"] =
        benchmark::Counter(static_cast<double>(ThreadPageFaults() - faults), benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(BM_ShareGrabAndHandOver)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareGrabWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // Without a display the grabs are skipped.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return corvale_bench::RunWithRatios(argc, argv, {{"BM_ShareGrabAndHandOver", "BM_BareGrabWindow"}});
}
