// The streams' pictures against the work they cannot avoid:
// - a webcam picture shown on the board: the video-stream provider's
//   UpdateResFromFrame (the table's lock, the stream lookup, the I420 to
//   32-bit conversion into a reused picture and the hand-over to the stream
//   resource) against libyuv's I420ToARGB alone on the same 640 x 480
//   picture;
// - the change detection of a shared screen that did not change (1920 x
//   1080): GetChangedIndex against a plain loop comparing the same quarter
//   of the pixels.
#include "media/C_TSyntheticCaptureModule.h"
#include "media/C_TVideoFrame.h"
#include "resources/C_TResourceStreamImageProvider.h"
#include "resources/C_TResourceStreamVideoProvider.h"
#include "resources/C_TResourceVideoStream.h"
#include "resources/I_TResourceManager.h"

#include <benchmark/benchmark.h>

#include "BenchRatios.h"

#include <libyuv/convert_argb.h>

#include <QGuiApplication>

#include <mutex>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr unsigned int kStream = 77;

C_TVideoFrame Picture()
{
    std::vector<uint8_t> uyvy;
    C_TSyntheticCaptureModule::Paint(uyvy, kWidth, kHeight, QColor(40, 160, 90), 3);
    return C_TVideoFrame::FromUYVY(uyvy.data(), uyvy.size(), kWidth, kHeight);
}

// One video-stream resource and the real provider.
class StreamTable : public I_TResourceManager
{
public:
    StreamTable()
        : m_stream(this)
        , m_provider(this)
    {
        m_stream.SetID(kStream);
    }
    I_TResource* GetResource(unsigned int id) override { return id == kStream ? &m_stream : nullptr; }
    void Lock() override { m_lock.lock(); }
    void Unlock() override { m_lock.unlock(); }
    C_TResourceStreamVideoProvider& Provider() { return m_provider; }

private:
    C_TResourceVideoStream m_stream;
    C_TResourceStreamVideoProvider m_provider;
    std::mutex m_lock;
};

void BM_UpdateResFromFrame(benchmark::State& state)
{
    const C_TVideoFrame picture = Picture();
    StreamTable table;
    bool shown = true;
    for (auto _ : state) {
        shown = table.Provider().UpdateResFromFrame(kStream, picture, nullptr, nullptr) && shown;
        benchmark::DoNotOptimize(shown);
    }
    corvale_bench::Produced(state, shown, "the stream's resource showed no frame");
}

void BM_I420ToARGBAlone(benchmark::State& state)
{
    const C_TVideoFrame picture = Picture();
    std::vector<uint8_t> argb(static_cast<size_t>(kWidth) * kHeight * 4);
    for (auto _ : state) {
        libyuv::I420ToARGB(picture.DataY(), picture.StrideY(), picture.DataU(), picture.StrideUV(), picture.DataV(),
                           picture.StrideUV(), argb.data(), kWidth * 4, kWidth, kHeight);
        benchmark::DoNotOptimize(argb.data());
    }
}

QImage Screen()
{
    QImage screen(1920, 1080, QImage::Format_RGB32);
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            screen.setPixel(x, y, qRgb(x & 0xff, y & 0xff, (x ^ y) & 0xff));
    return screen;
}

void BM_GetChangedIndexUnchanged(benchmark::State& state)
{
    const QImage screen = Screen();
    C_TResourceStreamImageProvider provider;
    QList<QRect> rects;
    provider.UpdateExistingTexture(kStream, screen, rects, true);
    bool full = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(provider.GetChangedIndex(kStream, screen, full));
}

// The same samples, one pixel of every 2 x 2 block in a turning phase.
void BM_QuarterCompareLoop(benchmark::State& state)
{
    const QImage screen = Screen();
    const QImage stored = screen.copy();
    unsigned int phase = 0;
    for (auto _ : state) {
        const int offX = (phase & 1) == 0 ? 1 : 0;
        const int offY = phase % 4 >= 1 && phase % 4 <= 2 ? 1 : 0;
        ++phase;
        int differences = 0;
        for (int y = offY; y < screen.height(); y += 2) {
            const auto* now = reinterpret_cast<const quint32*>(screen.constScanLine(y));
            const auto* before = reinterpret_cast<const quint32*>(stored.constScanLine(y));
            for (int x = offX; x < screen.width(); x += 2)
                differences += now[x] != before[x] ? 1 : 0;
        }
        benchmark::DoNotOptimize(differences);
    }
}

} // namespace

BENCHMARK(BM_GetChangedIndexUnchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuarterCompareLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateResFromFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_I420ToARGBAlone)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // The stream resource's pictures are Qt images.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    return corvale_bench::RunWithRatios(
        argc, argv,
        {{"BM_UpdateResFromFrame", "BM_I420ToARGBAlone"}, {"BM_GetChangedIndexUnchanged", "BM_QuarterCompareLoop"}});
}
