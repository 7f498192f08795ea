/*
 * Draws into a 64 by 64 software board and reads the pixels back, then sends the same widget
 * close, drag, key and mouse events. A pixel test opens a frame with Begin, draws, closes it with
 * End and then looks at the image. Whether a frame repaints the whole board or just the collected
 * dirty region depends on requests made in earlier frames, so the fixture has helpers to reach
 * either mode. The renderer, the OpenGL flag and the event hooks are static state shared with
 * other tests, which is why each test sets them up and puts them back.
 */
#include "renderer/C_TRenderer2DQtSoft.h"
#include "manager/C_TMain.h"
#include "renderer/C_TBoardEvents.h"
#include "renderer/C_TInput.h"
#include "renderer/C_TRendererText.h"
#include "resources/C_TTexture.h"
#include "support/C_TImageSoftRenderer.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QFont>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QTest>

#include <memory>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The caller owns the texture, while the draw calls take a bare pointer from get(), so the
// returned pointer has to be kept in a variable for as long as it is drawn.
std::unique_ptr<C_TTexture> MakeTexture(const QImage& image)
{
    return std::make_unique<C_TTexture>(QPixmap::fromImage(image), true);
}

// Vertical bands of colour, one per entry, each bandWidth pixels wide.
QImage Bands(const std::vector<QColor>& colours, int bandWidth, int height)
{
    // The format has an alpha channel so that a transparent band stays transparent. Three colours
    // of width 4 give an image 12 wide, where x = 7 falls in band 7 / 4 = 1.
    QImage image(bandWidth * static_cast<int>(colours.size()), height, QImage::Format_ARGB32);
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < height; ++y)
            image.setPixelColor(x, y, colours[static_cast<size_t>(x / bandWidth)]);
    return image;
}

// Compares channel by channel, alpha included, for pixels that went through scaling and may have
// blended with their neighbours.
bool Near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// The smallest rectangle holding every pixel darker than mid-grey.
QRect DarkBounds(const QImage& image)
{
    // A default QRect is null and uniting it with a pixel gives that pixel, so the result stays
    // empty when nothing is dark. Red alone is tested, which is enough for black and white
    // pictures.
    QRect bounds;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y).red() < 128)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Gives each test a fresh renderer, which begins in full redraw with a redraw request pending.
class SoftRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before it is overwritten, because TearDown puts this value back for the tests that
        // follow in the same process.
        m_savedOpenGL = C_TMain::openGLOK;
        C_TMain::openGLOK = false;
        m_renderer = C_TImageSoftRenderer::Install(64, 64);
    }
    void TearDown() override
    {
        C_TRenderer2DQtSoft::Destroy();
        // Hooks set by a derived fixture capture that fixture, so they must be replaced before it
        // is destroyed.
        C_TBoardEvents::SetHooks({});
        C_TMain::openGLOK = m_savedOpenGL;
    }
    // Two frames: the one that honours the construction's redraw request,
    // then one with no request pending.
    void LeaveFullRedraw()
    {
        for (int frame = 0; frame < 2; ++frame) {
            m_renderer->Begin();
            m_renderer->End();
        }
        // Empties the dirty region, so a test starts from nothing and sees only the rectangles it
        // adds itself.
        m_renderer->ResetItemsClipping();
    }
    // Opens a frame that redraws everything (a frame with no redraw pending
    // hands the next ones to the dirty region).
    void BeginFullFrame()
    {
        // A redraw request changes the mode at the end of a frame, not at once. A throwaway frame
        // is therefore run first, and the caller's frame is the one that repaints everything.
        if (!m_renderer->IsFullRedraw()) {
            m_renderer->RequestRedraw();
            m_renderer->Begin();
            m_renderer->End();
        }
        // The frame is left open: the caller draws and must call End itself.
        m_renderer->Begin();
    }

    // Not owned here. It is valid from SetUp until C_TRenderer2DQtSoft::Destroy, which a test may
    // call early.
    C_TImageSoftRenderer* m_renderer = nullptr;
    bool m_savedOpenGL = false;
};

TEST_F(SoftRendererTest, FullRedrawDrawsEverythingAndCollectsNothing)
{
    ASSERT_TRUE(m_renderer->IsFullRedraw());
    // The geometry is computed first, so the rectangle added next lies inside the widget and the
    // region stays empty because of the mode alone.
    m_renderer->ComputeCurrentGeometry();
    m_renderer->AddItemClipping(QRect(0, 0, 10, 10));
    EXPECT_TRUE(m_renderer->GetDrawingRegion().isEmpty());
    // This rectangle is far outside the 64 by 64 widget, yet in full redraw the answer is still
    // yes.
    EXPECT_TRUE(m_renderer->WillBeDraw(QRect(1000, 1000, 5, 5)));
}

TEST_F(SoftRendererTest, DirtyRegionTakesOnlyTheOverlapWithTheWidget)
{
    LeaveFullRedraw();
    ASSERT_FALSE(m_renderer->IsFullRedraw());
    // The overlaps below are cut against this geometry, so a different size would make their
    // numbers meaningless.
    ASSERT_EQ(m_renderer->GetCurrentGeometry(), QRect(0, 0, 64, 64));

    m_renderer->AddItemClipping(QRect(100, 100, 10, 10));
    EXPECT_TRUE(m_renderer->GetDrawingRegion().isEmpty());
    // The rectangle spans x 60 to 69 and y -5 to 4. Cut to the widget it keeps x 60 to 63 and y 0
    // to 4, hence 4 wide and 5 high.
    m_renderer->AddItemClipping(QRect(60, -5, 10, 10));
    EXPECT_EQ(m_renderer->GetDrawingRegion(), QRegion(60, 0, 4, 5));
    // Covers x 58 to 61, so columns 60 and 61 touch the region; a partial overlap is enough to be
    // drawn.
    EXPECT_TRUE(m_renderer->WillBeDraw(QRect(58, 2, 4, 2)));
    EXPECT_FALSE(m_renderer->WillBeDraw(QRect(10, 10, 4, 4)));

    // A redraw request returns to full redraw at the next frame end.
    m_renderer->RequestRedraw();
    m_renderer->Begin();
    m_renderer->End();
    EXPECT_TRUE(m_renderer->IsFullRedraw());
}

TEST_F(SoftRendererTest, DirtyRegionFrameDrawsOnlyInsideTheRegion)
{
    LeaveFullRedraw();
    // The region covers 8 to 15 on both axes. The white image is drawn over the whole board, so
    // (10, 10) changes and (20, 20) shows whether the clip held.
    m_renderer->AddItemClipping(QRect(8, 8, 8, 8));
    QImage white(64, 64, QImage::Format_ARGB32);
    white.fill(Qt::white);

    m_renderer->Begin();
    m_renderer->drawImage(QTransform(), QRectF(0, 0, 64, 64), &white);
    m_renderer->End();

    EXPECT_EQ(m_renderer->Pixel(10, 10), QColor(Qt::white));
    EXPECT_EQ(m_renderer->Pixel(20, 20), QColor(Qt::black));
}

// The widget paints opaquely: whatever a frame redraws starts black, as the
// OpenGL board's cleared framebuffer, so what was on screen before (the
// loading page) never shows around the scene. A frame of the dirty region
// leaves the rest as the last frame drew it.
TEST_F(SoftRendererTest, AFrameStartsFromABlackBoardWhereItRedraws)
{
    // Stands for whatever was on the board before the frame; a leftover of this colour would show
    // at the corners.
    m_renderer->Clear(QColor(40, 53, 69));
    BeginFullFrame();
    m_renderer->End();
    EXPECT_EQ(m_renderer->Pixel(0, 0), QColor(Qt::black));
    EXPECT_EQ(m_renderer->Pixel(63, 63), QColor(Qt::black));

    LeaveFullRedraw();
    // Painted after the full redraws are over, since one of those frames would turn the white back
    // to black.
    m_renderer->Clear(Qt::white);
    m_renderer->AddItemClipping(QRect(8, 8, 8, 8));
    m_renderer->Begin();
    m_renderer->End();
    EXPECT_EQ(m_renderer->Pixel(10, 10), QColor(Qt::black));
    EXPECT_EQ(m_renderer->Pixel(20, 20), QColor(Qt::white));
}

// A nine-patch whose margins are wider (or taller) than the target: both
// margins shrink by the same factor and fill the target exactly.
TEST_F(SoftRendererTest, NinePatchNarrowerThanItsMarginsScalesBothSides)
{
    // First margin red (4), centre green (4), second margin blue (4).
    const QImage bands = Bands({Qt::red, Qt::green, Qt::blue}, 4, 12);
    // Swaps x and y, so the bands run from top to bottom with red first and the vertical case can
    // expect the same colours as the horizontal one.
    const QTransform turn(0, 1, 1, 0, 0, 0);
    struct
    {
        const char* name;
        bool horizontal;
    } cases[] = {{"horizontal", true}, {"vertical", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto texture = MakeTexture(c.horizontal ? bands : bands.transformed(turn));
        m_renderer->Clear();
        BeginFullFrame();
        // The margins need 4 + 4 = 8 pixels and the target has 4, so both shrink by 4 / 8 to 2
        // pixels. Red takes 0 and 1, blue takes 2 and 3, and nothing is left for the green centre.
        m_renderer->drawPixmap9(QTransform(), Qt::white, c.horizontal ? QRectF(0, 0, 4, 12) : QRectF(0, 0, 12, 4),
                                QRectF(0, 0, 12, 12), c.horizontal ? QRectF(4, 0, 4, 12) : QRectF(0, 4, 12, 4),
                                texture.get());
        m_renderer->End();
        // Reads along the squeezed axis, at 6 on the other axis, the middle of its 12 pixels.
        auto at = [&](int along) { return c.horizontal ? m_renderer->Pixel(along, 6) : m_renderer->Pixel(6, along); };
        EXPECT_EQ(at(0), QColor(Qt::red));
        EXPECT_EQ(at(1), QColor(Qt::red));
        EXPECT_EQ(at(2), QColor(Qt::blue));
        EXPECT_EQ(at(3), QColor(Qt::blue));
        // The first pixel past the target keeps the black of the new frame, so the patch does not
        // overrun.
        EXPECT_EQ(at(4), QColor(Qt::black));
    }
}

TEST_F(SoftRendererTest, WhiteTintSetsOpacityOnlyBelowFullAlpha)
{
    auto red = MakeTexture(Bands({Qt::red}, 8, 8));
    struct
    {
        int alpha;
        double openingOpacity;
        int expectedRed;
        double closingOpacity;
    } cases[] = {
        {128, 1.0, 128, 1.0}, // drawn at 128 / 255, opacity back to 1
        {255, 0.5, 128, 0.5}, // nothing touched: the frame's own opacity stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alpha);
        m_renderer->Clear();
        BeginFullFrame();
        // Set before the draw to tell the two cases apart. At alpha 128 the draw replaces the
        // opacity and leaves 1; at alpha 255 it leaves 0.5 alone, which halves the red to about
        // 128.
        m_renderer->GetPainter()->setOpacity(c.openingOpacity);
        m_renderer->drawPixmap(QTransform(), QColor(255, 255, 255, c.alpha), QRectF(0, 0, 8, 8), QRectF(0, 0, 8, 8),
                               red.get());
        EXPECT_DOUBLE_EQ(m_renderer->GetPainter()->opacity(), c.closingOpacity);
        m_renderer->End();
        // The tolerance of 1 allows for rounding, as 255 * 0.5 is 127.5.
        EXPECT_NEAR(m_renderer->Pixel(4, 4).red(), c.expectedRed, 1);
    }
}

// On screen a coloured tint is a silhouette: the colour wherever the texture
// is not transparent, whatever the texture's own colour there.
TEST_F(SoftRendererTest, ColourTintIsASilhouette)
{
    auto texture = MakeTexture(Bands({Qt::white, Qt::black, Qt::transparent}, 4, 4));
    QImage blue(64, 64, QImage::Format_ARGB32);
    // A blue ground separates the outcomes: a transparent band leaves blue, while a band wrongly
    // painted would show the tint or black.
    blue.fill(QColor(0, 0, 255));
    // A new renderer is still in full redraw, so a plain Begin already covers the whole board.
    m_renderer->Begin();
    m_renderer->drawImage(QTransform(), QRectF(0, 0, 64, 64), &blue);
    m_renderer->drawPixmap(QTransform(), QColor(255, 0, 0), QRectF(0, 0, 12, 4), QRectF(0, 0, 12, 4), texture.get());
    m_renderer->End();
    EXPECT_EQ(m_renderer->Pixel(1, 1), QColor(255, 0, 0));
    EXPECT_EQ(m_renderer->Pixel(5, 1), QColor(255, 0, 0));
    EXPECT_EQ(m_renderer->Pixel(9, 1), QColor(0, 0, 255));
}

TEST_F(SoftRendererTest, TiledPixmapAtOneTenthUsesTheReducedCopyAndKeepsTileSize)
{
    // Tiles of 100 pixels: red then blue halves of 50.
    auto texture = MakeTexture(Bands({Qt::red, Qt::blue}, 50, 100));
    // Has to come before GetMipmap, which chooses among the reduced copies made here.
    texture->CreateMipmaps();
    const QTransform tenth = QTransform::fromScale(0.1, 0.1);

    double factor = 0;
    // The factor comes back through the last argument as the size of the chosen copy relative to
    // the texture: 10 / 100 = 0.1.
    const C_TTexture* chosen = m_renderer->GetMipmap(texture.get(), tenth, 1.0, factor);
    ASSERT_NE(chosen, texture.get());
    EXPECT_EQ(chosen->width(), 10);
    EXPECT_NEAR(factor, 0.1, 1e-9);

    m_renderer->Begin();
    // The target is given in unscaled units, so 400 by 100 becomes 40 by 10 on screen and holds
    // four tiles. If the copy's 10 pixels were scaled by the transform again, a tile would be 1
    // pixel wide.
    m_renderer->drawTiledPixmap(tenth, QRectF(0, 0, 400, 100), texture.get());
    m_renderer->End();
    // On screen, tiles of 10 pixels: red 0-4, blue 5-9, and again.
    for (int tile = 0; tile < 4; ++tile) {
        SCOPED_TRACE(tile);
        // Samples the middle of each half, away from the seams where smoothing mixes red and blue.
        EXPECT_TRUE(Near(m_renderer->Pixel(tile * 10 + 2, 5), Qt::red, 24));
        EXPECT_TRUE(Near(m_renderer->Pixel(tile * 10 + 7, 5), Qt::blue, 24));
    }
    // The tiles end at 40, so nothing may be drawn here.
    EXPECT_EQ(m_renderer->Pixel(45, 5), QColor(Qt::black));
}

TEST_F(SoftRendererTest, DrawLinesWithAnOddCountIgnoresTheLastPoint)
{
    QVector<QPointF> points = {{2, 2.5}, {20, 2.5}, {40, 40}};
    m_renderer->Begin();
    m_renderer->drawLines(QTransform(), Qt::white, points, 1);
    m_renderer->End();
    const QImage& image = m_renderer->Image();
    QRect lit;
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 64; ++y)
            if (image.pixelColor(x, y) != QColor(Qt::black))
                lit |= QRect(x, y, 1, 1);
    EXPECT_EQ(lit.top(), 2);
    EXPECT_EQ(lit.bottom(), 2);
    // The line runs from 2 to 20, about 18 pixels; the bound leaves room for how its ends are
    // drawn.
    EXPECT_GE(lit.width(), 17);
}

TEST_F(SoftRendererTest, DrawingOutsideAFrameDoesNothing)
{
    auto texture = MakeTexture(Bands({Qt::white}, 8, 8));
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QFont font(QStringLiteral("DejaVu Sans"), 12);
    QPainterPath path;
    path.addRect(0, 0, 30, 30);
    QVector<QPointF> points = {{0, 0}, {30, 30}};
    // An arbitrary value that drawText must leave as it is when no frame is open.
    QRect covered(1, 2, 3, 4);

    m_renderer->Begin();
    m_renderer->End();
    // A separate copy is needed, because Image() gives a reference to the renderer's own image and
    // would otherwise be compared with itself.
    const QImage before = m_renderer->Image().copy();
    m_renderer->drawPixmap(QTransform(), Qt::red, QRectF(0, 0, 8, 8), QRectF(0, 0, 8, 8), texture.get());
    m_renderer->drawTiledPixmap(QTransform(), QRectF(0, 0, 30, 30), texture.get());
    m_renderer->drawPixmap9(QTransform(), Qt::white, QRectF(0, 0, 30, 30), QRectF(0, 0, 8, 8), QRectF(2, 2, 4, 4),
                            texture.get());
    m_renderer->drawText(QTransform(), Qt::white, &font, QRectF(0, 0, 60, 20), QStringLiteral("Ab"), 0, true, covered);
    m_renderer->drawPath(QTransform(), Qt::white, path, 3, true);
    m_renderer->drawLines(QTransform(), Qt::white, points, 3);
    m_renderer->drawLine(QTransform(), Qt::white, 0, 0, 30, 30, 3);
    m_renderer->drawImage(QTransform(), QRectF(0, 0, 8, 8), &image);
    m_renderer->SetClipConstraint(QRect(0, 0, 4, 4));
    EXPECT_EQ(m_renderer->Image(), before);
    EXPECT_EQ(covered, QRect(1, 2, 3, 4));
}

TEST_F(SoftRendererTest, EmptySizesAndPathsDrawNothing)
{
    auto texture = MakeTexture(Bands({Qt::white}, 8, 8));
    QPainterPath empty;
    m_renderer->Begin();
    // First an empty source, then an empty target, then no texture. The first and third have a
    // target that covers (2, 2), which must stay black.
    m_renderer->drawPixmap(QTransform(), Qt::white, QRectF(0, 0, 8, 8), QRectF(0, 0, 0, 8), texture.get());
    m_renderer->drawPixmap(QTransform(), Qt::white, QRectF(0, 0, 0, 0), QRectF(0, 0, 8, 8), texture.get());
    m_renderer->drawPixmap(QTransform(), Qt::white, QRectF(0, 0, 8, 8), QRectF(0, 0, 8, 8), nullptr);
    m_renderer->drawPath(QTransform(), Qt::white, empty, 3, false);
    // A nine-patch without a centre draws its margins only: the middle stays.
    m_renderer->drawPixmap9(QTransform(), Qt::white, QRectF(20, 20, 40, 40), QRectF(0, 0, 8, 8), QRectF(4, 4, 0, 0),
                            texture.get());
    m_renderer->End();
    EXPECT_EQ(m_renderer->Pixel(2, 2), QColor(Qt::black));
    // The centre starts at (4, 4) in an 8 by 8 texture, so the margins are 4 wide. The top left
    // corner covers 20 to 23, which takes in (21, 21), while (40, 40) is in the undrawn middle.
    EXPECT_EQ(m_renderer->Pixel(21, 21), QColor(Qt::white));
    EXPECT_EQ(m_renderer->Pixel(40, 40), QColor(Qt::black));
}

// Text is drawn at alpha / 255 below 250 only; the opacity comes back to 1.
TEST_F(SoftRendererTest, TextOpacityFollowsAlphaBelow250)
{
    QFont font(QStringLiteral("DejaVu Sans"), 30);
    // The two values sit on either side of the limit: 249 is drawn at 249 / 255, whereas 250 is
    // drawn fully opaque and reaches 255.
    for (int alpha : {249, 250}) {
        SCOPED_TRACE(alpha);
        m_renderer->Clear();
        BeginFullFrame();
        QRect covered;
        m_renderer->drawText(QTransform(), QColor(255, 255, 255, alpha), &font, QRectF(0, 0, 64, 64),
                             QStringLiteral("\u2588"), Qt::AlignCenter, false, covered);
        EXPECT_DOUBLE_EQ(m_renderer->GetPainter()->opacity(), 1.0);
        m_renderer->End();
        // The character is a solid block, so some pixels are fully covered and the brightest one
        // measures the opacity rather than the smoothing of an edge.
        int brightest = 0;
        for (int x = 0; x < 64; ++x)
            for (int y = 0; y < 64; ++y)
                brightest = std::max(brightest, m_renderer->Pixel(x, y).red());
        EXPECT_NEAR(brightest, alpha < 250 ? 249 : 255, 1);
        EXPECT_FALSE(covered.isEmpty());
    }
}

TEST(RendererTextTest, ShadowOffsetGrowsWithThePointSize)
{
    // The values fit a tenth of the point size, rounded down and capped at 5: 35 gives 3, 59 gives
    // 5 and so does 100.
    const std::pair<int, int> cases[] = {{12, 1}, {19, 1}, {20, 2}, {35, 3}, {59, 5}, {60, 5}, {100, 5}};
    for (const auto& [pointSize, offset] : cases)
        EXPECT_EQ(C_TRendererText::ShadowOffset(pointSize), offset) << pointSize;
}

TEST(RendererTextTest, CoveredRectRoundsCornersAndWidensLeftAndTop)
{
    // The corners (10.5, 10.4) and (30.7, 15.9) round to (11, 10) and (31, 16); left and top then
    // move out by one to (10, 9). A QRect built from two points includes both.
    EXPECT_EQ(C_TRendererText::CoveredRect(QTransform(), QRectF(10.5, 10.4, 20.2, 5.5)),
              QRect(QPoint(10, 9), QPoint(31, 16)));
    // The scale applies before the translation, so (10, 5) maps to (25, 10) and (0, 0) to (5, 0),
    // which widens to (4, -1).
    EXPECT_EQ(C_TRendererText::CoveredRect(QTransform::fromTranslate(5, 0).scale(2, 2), QRectF(0, 0, 10, 5)),
              QRect(QPoint(4, -1), QPoint(25, 10)));
}

// The shadow is the text in black moved by the offset of its font size.
TEST_F(SoftRendererTest, ShadowIsTheTextInBlackMovedByItsOffset)
{
    for (const auto& [pointSize, offset] : {std::pair{12, 1}, std::pair{30, 3}}) {
        SCOPED_TRACE(pointSize);
        QFont font(QStringLiteral("DejaVu Sans"), pointSize);
        QRect covered;
        const QRectF box(8, 8, 48, 48);
        // The text itself in black, then white text on white with its shadow.
        QImage white(64, 64, QImage::Format_ARGB32);
        white.fill(Qt::white);
        BeginFullFrame();
        // A frame starts black, so without a white ground the whole board would count as dark.
        m_renderer->drawImage(QTransform(), QRectF(0, 0, 64, 64), &white);
        m_renderer->drawText(QTransform(), Qt::black, &font, box, QStringLiteral("Ab"), Qt::AlignLeft, false, covered);
        m_renderer->End();
        const QRect text = DarkBounds(m_renderer->Image());
        BeginFullFrame();
        m_renderer->drawImage(QTransform(), QRectF(0, 0, 64, 64), &white);
        // White text on white adds no dark pixel, so the dark bounds measured afterwards are those
        // of the shadow.
        m_renderer->drawText(QTransform(), Qt::white, &font, box, QStringLiteral("Ab"), Qt::AlignLeft, true, covered);
        m_renderer->End();
        // An empty rectangle here would mean that no text was drawn and the comparison below would
        // prove nothing.
        ASSERT_FALSE(text.isEmpty());
        EXPECT_EQ(DarkBounds(m_renderer->Image()), text.translated(offset, offset));
    }
}

// Events: close, dialog buttons, drags and drops, each through the hooks.
class SoftRendererEventsTest : public SoftRendererTest
{
protected:
    void SetUp() override
    {
        // The base creates the renderer first; its TearDown also removes the hooks set below.
        SoftRendererTest::SetUp();
        C_TBoardEvents::S_THooks hooks;
        hooks.coreCallToGUI = [this](int id, long long value, const QString& text) {
            m_messages.emplace_back(id, value, text);
        };
        hooks.addEvent = [this](int type, unsigned int id32, int value) { m_events.emplace_back(type, id32, value); };
        hooks.dragEnter = [this](QDragEnterEvent* event) {
            // Qt delivers a drop to the widget that accepted the drag, so without this the drop
            // hook would not run.
            event->acceptProposedAction();
            ++m_drops;
        };
        hooks.drop = [this](QDropEvent*) { ++m_drops; };
        C_TBoardEvents::SetHooks(hooks);
    }

    void DragAndDrop()
    {
        // The events keep a pointer to this object. sendEvent returns after the event is handled,
        // so a local is enough.
        QMimeData mime;
        QDragEnterEvent enter(QPoint(4, 4), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_renderer, &enter);
        QDropEvent drop(QPointF(4, 4), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_renderer, &drop);
    }

    // Both lists keep the order of arrival, with the hook's arguments in the order they were
    // passed.
    std::vector<std::tuple<int, long long, QString>> m_messages;
    std::vector<std::tuple<int, unsigned int, int>> m_events;
    int m_drops = 0;
};

TEST_F(SoftRendererEventsTest, CloseAsksTheCoreToEndTheTableAndTheWindowStays)
{
    m_renderer->show();
    // close() returns false when the close event was refused, so the window waits for the core to
    // act on the message.
    EXPECT_FALSE(m_renderer->close());
    EXPECT_TRUE(m_renderer->isVisible());
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], std::make_tuple(20, 0LL, QString()));
}

TEST_F(SoftRendererEventsTest, DialogButtonsReachScriptsWithTheirCodes)
{
    // Four buttons have codes of their own; any other value, here Save and 0, is passed on
    // unchanged.
    const std::pair<int, int> cases[] = {
        {QMessageBox::Ok, 1},
        {QMessageBox::Cancel, 2},
        {QMessageBox::Yes, 4},
        {QMessageBox::No, 8},
        {QMessageBox::Save, QMessageBox::Save},
        {0, 0},
    };
    for (const auto& [button, code] : cases)
        m_renderer->dialogBoxCloseMessageSlot(7, button);
    ASSERT_EQ(m_events.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(m_events[i], std::make_tuple(105, 7u, cases[i].second)) << i;
}

TEST_F(SoftRendererEventsTest, DragsAndDropsReachTheDropHandler)
{
    DragAndDrop();
    // One count comes from the drag entering and one from the drop.
    EXPECT_EQ(m_drops, 2);
}

TEST_F(SoftRendererEventsTest, EventsWithoutReceiversAreDropped)
{
    // Replaces the recording hooks from SetUp. The close is still refused, even though nobody is
    // told about it.
    C_TBoardEvents::SetHooks({});
    m_renderer->show();
    EXPECT_FALSE(m_renderer->close());
    m_renderer->dialogBoxCloseMessageSlot(1, QMessageBox::Ok);
    DragAndDrop();
    EXPECT_TRUE(m_messages.empty());
    EXPECT_TRUE(m_events.empty());
    EXPECT_EQ(m_drops, 0);
}

TEST_F(SoftRendererEventsTest, TabReachesTheInputStateAndFocusStays)
{
    C_TInput::Create();
    C_TInput* input = C_TInput::getInstance();
    input->Init();
    QWidget window;
    m_renderer->setParent(&window);
    // Declared after the window, so it is destroyed first and detaches itself; the window then
    // does not try to delete a local object.
    QLineEdit next(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    m_renderer->show();
    m_renderer->setFocus();
    // Focus depends on the window being active, so this is checked before the key is sent.
    ASSERT_EQ(QApplication::focusWidget(), m_renderer);

    QTest::keyPress(m_renderer, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(input->wasKeyPressed(Qt::Key_Tab));
    EXPECT_EQ(input->getModifiers(), static_cast<int>(Qt::ControlModifier));
    EXPECT_EQ(QApplication::focusWidget(), m_renderer);

    // The renderer is now a child of the local window, which would delete it on leaving the scope.
    // It must go first; TearDown then calls Destroy a second time.
    C_TRenderer2DQtSoft::Destroy();
    // The next test requires that no input state exists.
    C_TInput::Destroy();
}

TEST_F(SoftRendererEventsTest, InputEventsWithoutTheInputStateAreDropped)
{
    ASSERT_EQ(C_TInput::getInstance(), nullptr);
    m_renderer->show();
    QTest::keyClick(m_renderer, Qt::Key_A);
    QTest::keyClick(m_renderer, Qt::Key_Tab);
    QTest::mouseClick(m_renderer, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseMove(m_renderer, QPoint(8, 8));
    // There is no result to compare: the test passes if the events above are handled without a
    // crash.
    SUCCEED();
}

} // namespace
