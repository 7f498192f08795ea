// The webcam tile of the OpenGL board on a real X display with Mesa's
// OpenGL: the frame hand-over, the paint rate, the fitted picture, snapshots
// and the error overlay.
#include "gui/VorlequinFixture.h"

#include "file/C_TDropfile.h"
#include "gui/C_TWebcamWidget.h"
#include "support/LogCapture.h"
#include "support/TestClock.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <thread>

namespace {

// The pictures snapshots put on the board.
class SnapshotBoard : public C_TDropfile
{
public:
    void NewImage(const QImage& image, bool /*origin*/) override { m_images.append(image); }
    QList<QImage> m_images;
};

// A tile that reads back, after each paint that drew, the column through
// the middle of its picture, and when the paint began.
class ProbedTile : public C_TWebcamWidget
{
public:
    using C_TWebcamWidget::C_TWebcamWidget;

    QList<QVector<QRgb>> m_columns;
    QList<qint64> m_paintTimes;
    QElapsedTimer m_clock;
    bool m_probe = false;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // Taken before the paint, where the tile decides whether to draw:
        // the drawing's own time (long under the sanitizers) stays out.
        const qint64 started = m_clock.elapsed();
        const int before = Renders();
        C_TWebcamWidget::paintEvent(event);
        if (!m_probe || Renders() == before || Target().isEmpty())
            return;
        m_paintTimes.append(started);
        Surface()->makeCurrent();
        const QRect target = Target();
        const qreal ratio = devicePixelRatioF();
        const int x = static_cast<int>((target.center().x()) * ratio);
        const int bottom = static_cast<int>((height() - target.bottom() - 1) * ratio);
        const int rows = static_cast<int>(target.height() * ratio);
        QVector<QRgb> column(rows);
        Surface()->context()->functions()->glReadPixels(x, bottom, 1, rows, GL_RGBA, GL_UNSIGNED_BYTE, column.data());
        m_columns.append(column);
    }
};

// One paint request delivered now to the widget the tile paints on, as the
// window system delivers it.
void Paint(C_TWebcamWidget& tile)
{
    QWidget* canvas = tile.Canvas();
    QPaintEvent event(canvas->rect());
    QCoreApplication::sendEvent(canvas, &event);
}

QImage Solid(const QSize& size, const QColor& colour)
{
    QImage frame(size, QImage::Format_RGB32);
    frame.fill(colour);
    return frame;
}

class WebcamWidgetTest : public VorlequinTest
{
protected:
    void SetUp() override
    {
        VorlequinTest::SetUp();
        m_savedOpenGL = C_TMain::openGLOK;
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "the tile paints through OpenGL: it needs a real X display";
        C_TMain::openGLOK = true;
        Solid(QSize(160, 120), Qt::gray).save(m_themeFolder.File(QStringLiteral("webcam.png")));
        m_savedBoard = m_core->m_dropManager;
        m_core->m_dropManager = &m_board;
    }
    void TearDown() override
    {
        if (m_core != nullptr)
            m_core->m_dropManager = m_savedBoard;
        C_TMain::openGLOK = m_savedOpenGL;
        VorlequinTest::TearDown();
    }

    // A tile of the given size on screen, painted once or more.
    std::unique_ptr<ProbedTile> ShownTile(const QSize& size)
    {
        auto tile = std::make_unique<ProbedTile>(nullptr);
        tile->resize(size);
        tile->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(tile.get(), 5000));
        return tile;
    }

    SnapshotBoard m_board;
    C_TDropfile* m_savedBoard = nullptr;
    bool m_savedOpenGL = false;
};

TEST_F(WebcamWidgetTest, FramesRaiseGeometryOnlyWhenTheirSizeChanges)
{
    C_TWebcamWidget tile(nullptr);
    QSignalSpy dirty(&tile, &C_TWebcamWidget::Dirty);
    QSignalSpy refresh(&tile, &C_TWebcamWidget::Refresh);
    // Stopped: a frame of another size than the placeholder marks the tile
    // and raises nothing; one of the same size asks a repaint only.
    tile.Update(Solid(QSize(320, 240), Qt::red));
    EXPECT_TRUE(tile.IsDirty());
    EXPECT_EQ(dirty.count() + refresh.count(), 0);
    tile.Update(Solid(QSize(320, 240), Qt::red));
    EXPECT_EQ(dirty.count(), 0);
    EXPECT_EQ(refresh.count(), 1);
    EXPECT_FALSE(tile.IsActive());

    tile.Start();
    dirty.clear();
    refresh.clear();
    tile.Update(Solid(QSize(320, 240), Qt::red));
    EXPECT_EQ(dirty.count(), 1) << "the first frame after a start lays the tile out";
    EXPECT_EQ(refresh.count(), 1);
    tile.Update(Solid(QSize(320, 240), Qt::blue));
    EXPECT_EQ(dirty.count(), 1);
    EXPECT_EQ(refresh.count(), 2);
    EXPECT_TRUE(tile.IsActive());
    tile.Update(Solid(QSize(640, 480), Qt::blue));
    EXPECT_EQ(dirty.count(), 2);
    // A stream that ends leaves no frozen frame: the placeholder is painted.
    refresh.clear();
    tile.Stop();
    EXPECT_EQ(refresh.count(), 1);
    tile.Stop();
    EXPECT_EQ(refresh.count(), 1) << "a stopped tile asks nothing more";
    EXPECT_FALSE(tile.IsActive());
    EXPECT_EQ(tile.FrameSize(), QSize(160, 120)) << "stopped, the tile hints the placeholder's size";
}

TEST_F(WebcamWidgetTest, PictureIsFittedAndCentred)
{
    auto tile = ShownTile(QSize(400, 400));
    tile->Start();
    tile->Update(Solid(QSize(640, 480), Qt::green));
    ASSERT_TRUE(WaitUntil([&] { return tile->Target() == QRect(0, 50, 400, 300); }, 10000))
        << tile->Target().x() << "," << tile->Target().y() << " " << tile->Target().width() << "x"
        << tile->Target().height();
    EXPECT_EQ(tile->heightForWidth(400), 300);
    EXPECT_TRUE(tile->hasHeightForWidth());
    EXPECT_EQ(tile->sizeHint(), QSize(640, 480));

    // Without a theme picture and without frames there is no proportion.
    m_core->m_custoManager = nullptr;
    C_TWebcamWidget bare(nullptr);
    EXPECT_EQ(bare.heightForWidth(400), 0);
}

TEST_F(WebcamWidgetTest, PaintsAtMostOncePerIntervalOnTheTestClock)
{
    TestClock clock;
    auto tile = ShownTile(QSize(200, 150));
    tile->Start();
    // The first paint asks a second one with the final geometry at once.
    ASSERT_TRUE(WaitUntil([&] { return tile->Renders() >= 2; }, 3000));
    const int painted = tile->Renders();
    clock.Advance(10);
    Paint(*tile);
    EXPECT_EQ(tile->Renders(), painted) << "10 ms after a paint nothing is drawn";
    clock.Advance(20);
    Paint(*tile);
    EXPECT_EQ(tile->Renders(), painted + 1);
}

TEST_F(WebcamWidgetTest, RateSettingSetsTheIntervalAndARateBelowOneKeepsTheDefault)
{
    const struct
    {
        int rate;
        int interval;
    } cases[] = {{10, 100}, {25, 40}, {0, 30}, {-3, 30}};
    for (const auto& c : cases) {
        m_core->SetConf(C_TMain::WEBCAM_RENDERER_FPS, c.rate, false);
        C_TWebcamWidget tile(nullptr);
        EXPECT_EQ(tile.Interval(), c.interval) << "rate " << c.rate;
    }
}

TEST_F(WebcamWidgetTest, StopLogsTheCountsOnlyAfterFrames)
{
    LogCapture log;
    {
        C_TWebcamWidget idle(nullptr);
        idle.Start();
        idle.Stop();
    }
    EXPECT_FALSE(log.Contains(QStringLiteral("Webcam total skip frame"))) << log.Text().toStdString();

    auto tile = ShownTile(QSize(160, 120));
    tile->Start();
    for (int i = 0; i < 120; ++i)
        tile->Update(Solid(QSize(160, 120), QColor::fromHsv(i * 3, 255, 255)));
    ASSERT_TRUE(WaitUntil([&] { return tile->Renders() >= 1; }, 3000));
    const QString expected =
        QStringLiteral("Webcam total skip frame %1 update 120 render %2").arg(tile->Skipped()).arg(tile->Renders());
    tile->Stop();
    EXPECT_TRUE(log.Contains(expected)) << log.Text().toStdString();
}

TEST_F(WebcamWidgetTest, SnapshotOfAHiddenTileIsTakenAtOnceAndOfAShownOneByTheNextPaint)
{
    TestClock clock;
    C_TWebcamWidget hidden(nullptr);
    hidden.Start();
    hidden.Update(Solid(QSize(320, 240), Qt::red));
    hidden.Snapshot();
    ASSERT_EQ(m_board.m_images.size(), 1);
    EXPECT_EQ(m_board.m_images.first().width(), C_TWebcamWidget::kSnapshotWidth);
    EXPECT_EQ(m_board.m_images.first().pixelColor(10, 10), QColor(Qt::red));

    auto tile = ShownTile(QSize(320, 240));
    tile->Start();
    tile->Update(Solid(QSize(320, 240), Qt::blue));
    ASSERT_TRUE(WaitUntil([&] { return tile->Renders() >= 2; }, 3000));
    m_board.m_images.clear();
    tile->Snapshot();
    EXPECT_TRUE(m_board.m_images.isEmpty()) << "a shown tile waits for its next paint";
    clock.Advance(40);
    Paint(*tile);
    ASSERT_EQ(m_board.m_images.size(), 1);
    EXPECT_EQ(m_board.m_images.first().pixelColor(10, 10), QColor(Qt::blue));
    EXPECT_FALSE(tile->SnapshotPending());

    // Not repainted within the flash: no picture.
    tile->Snapshot();
    clock.Advance(400);
    Paint(*tile);
    EXPECT_EQ(m_board.m_images.size(), 1);
}

TEST_F(WebcamWidgetTest, NetworkErrorKeepsItsTextUntilCodeZero)
{
    C_TWebcamWidget tile(nullptr);
    tile.show();
    tile.NetworkError(1, true);
    ASSERT_NE(tile.ErrorLabel(), nullptr);
    const QString network = QStringLiteral("Mauvaise connexion réseau, coupure automatique des webcams");
    EXPECT_EQ(tile.ErrorLabel()->text(), network);
    EXPECT_TRUE(tile.ErrorFrame()->isVisible());
    tile.NetworkError(3, false);
    EXPECT_EQ(tile.ErrorLabel()->text(), network);
    EXPECT_TRUE(tile.ErrorFrame()->isVisible());
    tile.NetworkError(2, false);
    EXPECT_EQ(tile.ErrorLabel()->text(),
              QStringLiteral("Manque de resources graphiques, coupure automatique des webcams"));
    tile.NetworkError(0, false);
    EXPECT_FALSE(tile.ErrorFrame()->isVisible());
}

TEST_F(WebcamWidgetTest, AFrameProducerThreadNeverShowsATornPicture)
{
    auto tile = ShownTile(QSize(320, 240));
    tile->m_clock.start();
    tile->Start();
    tile->m_probe = true;
    std::atomic<bool> stop{false};
    std::atomic<int> produced{0};
    // Solid frames numbered by their colour, at 30 frames a second; the
    // producer writes its own buffer again for every frame, as decoders do.
    std::thread producer([&] {
        QImage buffer(QSize(320, 240), QImage::Format_RGB32);
        for (int n = 0; !stop.load() && n < 300; ++n) {
            buffer.fill(QColor::fromHsv((n * 47) % 360, 255, 255));
            tile->Update(buffer);
            ++produced;
            std::this_thread::sleep_for(std::chrono::milliseconds(33));
        }
    });
    const bool enough = WaitUntil([&] { return tile->m_columns.size() >= 25; }, 8000);
    stop = true;
    producer.join();
    ASSERT_TRUE(enough) << "painted " << tile->m_columns.size() << " of " << produced.load() << " frames";
    for (const QVector<QRgb>& column : qAsConst(tile->m_columns)) {
        ASSERT_FALSE(column.isEmpty());
        for (QRgb pixel : column)
            ASSERT_EQ(pixel, column.first()) << "a painted picture mixes two frames";
    }
    // At most one paint per interval once the start's two paints are done.
    for (int i = 3; i < tile->m_paintTimes.size(); ++i)
        EXPECT_GE(tile->m_paintTimes.at(i) - tile->m_paintTimes.at(i - 1), tile->Interval() - 1);
}

TEST_F(WebcamWidgetTest, FramesFromAnotherThreadQueueOneRepaintRequestAtATime)
{
    C_TWebcamWidget tile(nullptr);
    tile.Start();
    QCoreApplication::processEvents();
    QSignalSpy refresh(&tile, &C_TWebcamWidget::Refresh);
    // The GUI thread is busy while a decoder delivers 50 frames.
    std::thread decoder([&] {
        for (int i = 0; i < 50; ++i)
            tile.Update(Solid(QSize(160, 120), QColor::fromHsv(i * 7, 255, 255)));
    });
    decoder.join();
    EXPECT_EQ(refresh.count(), 1) << "one request waits for the GUI thread";
    QCoreApplication::processEvents();
    tile.Update(Solid(QSize(160, 120), Qt::red));
    EXPECT_EQ(refresh.count(), 2) << "once served, the next frame asks again";
    EXPECT_EQ(tile.Updates(), 51);
}

} // namespace
