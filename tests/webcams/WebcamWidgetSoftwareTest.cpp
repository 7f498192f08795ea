// The webcam tile's two roads: on the OpenGL board it paints on an OpenGL
// surface laid over it; on the software board it paints itself with
// QPainter and holds no OpenGL widget, which would map the OpenGL driver
// into the process once shown.
#include "gui/VorlequinFixture.h"

#include "gui/C_TWebcamWidget.h"
#include "support/TestClock.h"

#include <QOpenGLWidget>
#include <QResizeEvent>
#include <QTest>

namespace {

QImage Solid(const QSize& size, const QColor& colour)
{
    QImage frame(size, QImage::Format_RGB32);
    frame.fill(colour);
    return frame;
}

class WebcamWidgetRoadTest : public VorlequinTest
{
protected:
    void SetUp() override
    {
        VorlequinTest::SetUp();
        m_savedOpenGL = C_TMain::openGLOK;
        Solid(QSize(160, 120), Qt::gray).save(m_themeFolder.File(QStringLiteral("webcam.png")));
    }
    void TearDown() override
    {
        C_TMain::openGLOK = m_savedOpenGL;
        VorlequinTest::TearDown();
    }
    bool m_savedOpenGL = false;
};

TEST_F(WebcamWidgetRoadTest, OnlyTheOpenGLBoardsTileHoldsAnOpenGLSurface)
{
    C_TMain::openGLOK = false;
    C_TWebcamWidget soft(nullptr);
    EXPECT_EQ(qobject_cast<QOpenGLWidget*>(&soft), nullptr);
    EXPECT_TRUE(soft.findChildren<QOpenGLWidget*>().isEmpty());
    EXPECT_EQ(soft.Surface(), nullptr);
    EXPECT_EQ(soft.Canvas(), &soft);

    C_TMain::openGLOK = true;
    C_TWebcamWidget gl(nullptr);
    ASSERT_NE(gl.Surface(), nullptr);
    EXPECT_EQ(gl.Canvas(), gl.Surface());
    EXPECT_EQ(gl.Surface()->parentWidget(), &gl);
    EXPECT_TRUE(gl.Surface()->testAttribute(Qt::WA_TransparentForMouseEvents)) << "clicks reach the tile";
    gl.resize(300, 200);
    QResizeEvent resized(QSize(300, 200), QSize());
    QCoreApplication::sendEvent(&gl, &resized);
    EXPECT_EQ(gl.Surface()->geometry(), QRect(0, 0, 300, 200)) << "the surface covers the tile";
}

TEST_F(WebcamWidgetRoadTest, TheSoftwareBoardsTilePaintsTheFittedPictureOnItself)
{
    C_TMain::openGLOK = false;
    TestClock clock;
    C_TWebcamWidget tile(nullptr);
    QPalette palette = tile.palette();
    palette.setColor(QPalette::Window, QColor(10, 20, 30));
    tile.setPalette(palette);
    tile.resize(400, 400);
    tile.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tile, 5000));
    tile.Start();
    tile.Update(Solid(QSize(640, 480), Qt::green));
    ASSERT_TRUE(WaitUntil([&] { return tile.Renders() >= 2 && tile.Target() == QRect(0, 50, 400, 300); }, 3000))
        << tile.Renders();

    // A refresh asked by the panel repaints the background around the picture.
    tile.AskToRefresh();
    clock.Advance(40);
    const int renders = tile.Renders();
    const QImage picture = tile.grab().toImage();
    ASSERT_EQ(tile.Renders(), renders + 1) << "the paint drew";
    EXPECT_EQ(picture.pixelColor(200, 200), QColor(Qt::green));
    EXPECT_EQ(picture.pixelColor(5, 55), QColor(Qt::green));
    EXPECT_EQ(picture.pixelColor(200, 20), QColor(10, 20, 30)) << "above the picture, the tile's background";
    EXPECT_EQ(picture.pixelColor(200, 380), QColor(10, 20, 30)) << "below it too";
}

} // namespace
