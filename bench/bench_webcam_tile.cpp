// A webcam tile's frame hand-over against a plain copy of the frame's bytes:
// the tile copies each 640 x 480 frame once into its triple buffer, reusing
// the slot's pixels.
//
// Run: QT_QPA_PLATFORM=offscreen build/release/bench/bench_webcam_tile
#include "BenchRatios.h"

#include "gui/C_TWebcamWidget.h"

#include <QApplication>
#include <QImage>

#include <cstring>
#include <vector>

namespace {

QImage Frame()
{
    QImage frame(640, 480, QImage::Format_RGB32);
    frame.fill(Qt::darkCyan);
    return frame;
}

void BM_TileUpdate(benchmark::State& state)
{
    C_TWebcamWidget tile(nullptr);
    tile.Start();
    const QImage frame = Frame();
    for (auto _ : state) {
        tile.Update(frame);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * frame.sizeInBytes());
    tile.Stop();
}
BENCHMARK(BM_TileUpdate);

void BM_FrameMemcpy(benchmark::State& state)
{
    const QImage frame = Frame();
    std::vector<unsigned char> buffers[3];
    for (auto& buffer : buffers)
        buffer.resize(static_cast<size_t>(frame.sizeInBytes()));
    int next = 0;
    for (auto _ : state) {
        std::memcpy(buffers[next].data(), frame.constBits(), buffers[next].size());
        next = (next + 1) % 3;
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * frame.sizeInBytes());
}
BENCHMARK(BM_FrameMemcpy);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return corvale_bench::RunWithRatios(argc, argv, {{"BM_TileUpdate", "BM_FrameMemcpy"}});
}
