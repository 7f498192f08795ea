// Hit masks of a 4096 x 4096 page: C_TBitMask::FromTexture against the
// reference, QPixmap::toImage plus a raw loop over the same cell bytes (goal:
// within 1.3x). Run pinned: taskset -c 2 bench_resources
#include "resources/C_TBitMask.h"
#include "resources/C_TTexture.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include "BenchRatios.h"

#include <memory>
#include <vector>

namespace {

constexpr int kSide = 4096;

// The application and the page, made at the first use and released by main
// in that order's reverse, while what they use still lives (left to the
// static destructors, the page outlived the counters its destructor reports
// to, and the program crashed at exit).
struct S_TPage
{
    std::unique_ptr<QGuiApplication> app;
    std::unique_ptr<C_TTexture> texture;
};

S_TPage& Shared()
{
    static S_TPage shared;
    return shared;
}

// Pixmaps need the GUI application; the offscreen platform needs no display.
void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "bench_resources";
    static char* argv[] = {name, nullptr};
    if (!Shared().app) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        Shared().app = std::make_unique<QGuiApplication>(argc, argv);
    }
}

// Half transparent, half opaque, in stripes: both branches are taken.
C_TTexture& Page()
{
    std::unique_ptr<C_TTexture>& texture = Shared().texture;
    if (!texture) {
        EnsureApplication();
        QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        for (int x = 0; x < kSide; x += 64)
            painter.fillRect(x, 0, 32, kSide, QColor(20, 40, 60, 200));
        painter.end();
        texture = std::make_unique<C_TTexture>(QPixmap::fromImage(image), true);
    }
    return *texture;
}

void BM_BitMaskFromTexture(benchmark::State& state)
{
    C_TTexture& texture = Page();
    quint32 firstWord = 0;
    for (auto _ : state) {
        std::unique_ptr<C_TBitMask> mask(C_TBitMask::FromTexture(&texture));
        benchmark::DoNotOptimize(mask->words());
        firstWord = mask->words()[0];
    }
    // The page's first stripe is opaque: the mask's first cells are set.
    corvale_bench::Produced(state, firstWord != 0, "the mask marked no opaque cell");
}
BENCHMARK(BM_BitMaskFromTexture)->Unit(benchmark::kMillisecond);

void BM_ToImageAndRawCellLoop(benchmark::State& state)
{
    C_TTexture& texture = Page();
    const int cellsPerRow = (kSide + 1) / 2;
    quint32 firstWord = 0;
    for (auto _ : state) {
        const QImage image = texture.toImage();
        std::vector<quint32> words(static_cast<size_t>(cellsPerRow) * cellsPerRow / 32 + 1, 0);
        const uchar* bytes = image.constBits();
        const qsizetype bytesPerLine = image.bytesPerLine();
        for (int cy = 0; cy < cellsPerRow; ++cy) {
            const uchar* pixel = bytes + static_cast<qsizetype>(cy) * 2 * bytesPerLine + 3;
            for (int cx = 0; cx < cellsPerRow; ++cx, pixel += 8) {
                const long long index = static_cast<long long>(cy) * cellsPerRow + cx;
                if (*pixel > 20)
                    words[static_cast<size_t>(index / 32)] |= 1u << (index % 32);
            }
        }
        benchmark::DoNotOptimize(words.data());
        firstWord = words[0];
    }
    corvale_bench::Produced(state, firstWord != 0, "the loop marked no opaque cell");
}
BENCHMARK(BM_ToImageAndRawCellLoop)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const int result =
        corvale_bench::RunWithRatios(argc, argv, {{"BM_BitMaskFromTexture", "BM_ToImageAndRawCellLoop"}});
    Shared().texture.reset();
    Shared().app.reset();
    return result;
}
