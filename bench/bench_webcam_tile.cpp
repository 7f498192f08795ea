// A webcam tile against plain references: its frame hand-over against a copy
// of the frame's bytes (the tile copies each 640 x 480 frame once into its
// triple buffer, reusing the slot's pixels), and its paint of a new frame
// against an OpenGL widget whose paint is a bare QPainter::drawImage of the
// same picture into the same rectangle.
//
// Run: build/release/bench/bench_webcam_tile (the paint pair needs a display
// with OpenGL: xvfb-run -a build/release/bench/bench_webcam_tile)
#include "BenchRatios.h"

#include "gui/C_TWebcamWidget.h"
#include "manager/C_TMain.h"
#include "utils/C_TDatetime.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPaintEvent>
#include <QPainter>

#include <atomic>
#include <cstring>
#include <vector>

namespace {

constexpr int kTileWidth = 400;
constexpr int kTileHeight = 400;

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
    const int before = tile.Updates();
    for (auto _ : state) {
        tile.Update(frame);
        benchmark::ClobberMemory();
    }
    corvale_bench::Produced(state, tile.Updates() - before >= state.iterations() && tile.FrameSize() == frame.size(),
                            "the tile took in no frame");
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
    corvale_bench::Produced(state, std::memcmp(buffers[0].data(), frame.constBits(), buffers[0].size()) == 0,
                            "the copy holds not the frame");
    state.SetBytesProcessed(state.iterations() * frame.sizeInBytes());
}
BENCHMARK(BM_FrameMemcpy);

// The reference: one drawImage of the picture into the rectangle the tile
// draws in.
class C_TPlainView : public QOpenGLWidget
{
public:
    QImage m_picture;
    QRect m_target;

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.drawImage(m_target, m_picture, QRect(0, 0, m_picture.width(), m_picture.height()));
    }
};

// Paints the widget once, straight into its framebuffer, and waits for the
// drawing to end; the time taken, in seconds.
double TimedPaint(QOpenGLWidget& widget)
{
    QElapsedTimer timer;
    timer.start();
    QPaintEvent paint(widget.rect());
    QCoreApplication::sendEvent(&widget, &paint);
    widget.makeCurrent();
    widget.context()->functions()->glFinish();
    const double seconds = static_cast<double>(timer.nsecsElapsed()) * 1e-9;
    widget.doneCurrent();
    return seconds;
}

// The colour the last paint left at the middle of the widget's framebuffer.
QColor CentreColour(QOpenGLWidget& widget)
{
    widget.makeCurrent();
    unsigned char rgba[4] = {};
    widget.context()->functions()->glReadPixels(widget.width() / 2, widget.height() / 2, 1, 1, GL_RGBA,
                                                GL_UNSIGNED_BYTE, rgba);
    widget.doneCurrent();
    return QColor(rgba[0], rgba[1], rgba[2]);
}

bool HasOpenGL(QOpenGLWidget& widget, benchmark::State& state)
{
    widget.resize(kTileWidth, kTileHeight);
    widget.show();
    QCoreApplication::processEvents();
    if (widget.context() != nullptr && widget.context()->isValid())
        return true;
    state.SkipWithError("no OpenGL context: run under xvfb-run");
    return false;
}

// A clock a second ahead at every reading: each paint of the tile draws,
// none falls within its paint interval.
std::atomic<unsigned long long> g_clock{1000000};

void BM_TilePaint(benchmark::State& state)
{
    C_TDatetime::SetClockOverride([] { return g_clock.fetch_add(1000); });
    // The tile of the OpenGL board, which paints on its OpenGL surface.
    const bool openGL = C_TMain::openGLOK;
    C_TMain::openGLOK = true;
    C_TWebcamWidget tile(nullptr);
    C_TMain::openGLOK = openGL;
    tile.resize(kTileWidth, kTileHeight);
    tile.show();
    QOpenGLWidget* surface = tile.Surface();
    if (surface == nullptr) {
        state.SkipWithError("the tile holds no OpenGL surface");
        return;
    }
    if (!HasOpenGL(*surface, state))
        return;
    tile.Start();
    QImage frame = Frame();
    tile.Update(frame);
    TimedPaint(*surface);
    TimedPaint(*surface);
    const int renders = tile.Renders();
    for (auto _ : state) {
        // A new frame each time, as video brings: the tile uploads it.
        frame.bits()[0] ^= 1;
        tile.Update(frame);
        state.SetIterationTime(TimedPaint(*surface));
    }
    corvale_bench::Produced(state, tile.Renders() - renders >= state.iterations(), "the tile drew no frame");
    tile.Stop();
    C_TDatetime::SetClockOverride({});
}
BENCHMARK(BM_TilePaint)->UseManualTime();

void BM_PlainDrawImage(benchmark::State& state)
{
    C_TWebcamWidget tile(nullptr);
    C_TPlainView plain;
    if (!HasOpenGL(plain, state))
        return;
    // The rectangle the tile fits a 640 x 480 frame into at this size.
    tile.resize(kTileWidth, kTileHeight);
    tile.Start();
    tile.Update(Frame());
    QCoreApplication::processEvents();
    plain.m_target = tile.Target();
    plain.m_picture = Frame();
    TimedPaint(plain);
    for (auto _ : state) {
        // A new picture, and the repaint request the tile makes for each frame.
        plain.m_picture.bits()[0] ^= 1;
        plain.update();
        state.SetIterationTime(TimedPaint(plain));
    }
    corvale_bench::Produced(state, CentreColour(plain) == QColor(Qt::darkCyan), "the reference drew no picture");
    tile.Stop();
}
BENCHMARK(BM_PlainDrawImage)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    // The paints need OpenGL, which a display gives; the rest runs anywhere.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return corvale_bench::RunWithRatios(argc, argv,
                                        {{"BM_TileUpdate", "BM_FrameMemcpy"}, {"BM_TilePaint", "BM_PlainDrawImage"}});
}
