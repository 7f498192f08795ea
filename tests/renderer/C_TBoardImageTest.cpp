/*
 * Checks the pictures C_TRendererDisplay paints of the table, of a zone and of a single object, by
 * their size and by the colour of chosen pixels. The fixture writes two tile files and points the
 * customResource hook at them, so a background pixel tells which tile was used, while red pixels
 * tell where an object landed. RedImage places the objects, which share one texture; TearDown
 * closes the renderer before giving that texture up.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "renderer/C_TItemSprite.h"
#include "renderer/C_TSceneObjectImage.h"
#include "renderer/DisplayFixture.h"
#include "resources/C_TTexture.h"
#include "support/TempFolder.h"

namespace {

using boardview::DisplayFixture;

// Compares each channel by itself, alpha included, so a transparent pixel does not pass for an
// opaque one. JPEG is lossy, which is why the tile colours need a tolerance.
bool Near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// The table scene with generated tiles ("tile.jpg" grey-blue, "hometile.jpg"
// orange) and a red texture for image objects.
class C_TBoardImageTest : public DisplayFixture
{
protected:
    void SetUp() override
    {
        DisplayFixture::SetUp();
        WriteTile(QStringLiteral("tile.jpg"), kTile);
        WriteTile(QStringLiteral("hometile.jpg"), kHomeTile);
        // The current hooks are copied and only customResource is replaced, so any other hook
        // already set stays in place.
        C_TRendererDisplay::S_THooks hooks = C_TRendererDisplay::GetHooks();
        hooks.customResource = [this](const QString& name) { return m_tiles.Path() + name; };
        C_TRendererDisplay::SetHooks(hooks);
        m_view->GetScene(2)->setActive(true);
        m_view->GetScene(2)->setVisible(true);
        m_red = new C_TTexture(QPixmap(8, 8), true);
        m_red->fill(Qt::red);
        m_red->takeUse();
    }
    void TearDown() override
    {
        m_view->CloseRenderer();
        if (m_red->dropUse() <= 1)
            delete m_red;
        DisplayFixture::TearDown();
    }

    void WriteTile(const QString& name, const QColor& colour)
    {
        QImage tile(16, 16, QImage::Format_RGB32);
        tile.fill(colour);
        ASSERT_TRUE(tile.save(m_tiles.Path() + name));
    }

    // A red image of the table scene that frames the table (a stream image
    // always counts), with an item.
    C_TSceneObjectImage* RedImage(double x, double y, int width, int height, double angle = 0)
    {
        auto* image = new C_TSceneObjectImage(m_view->GetScene(2), nullptr);
        EXPECT_TRUE(image->Init(m_red, nullptr, width, height));
        image->setForcePosition(x, y);
        image->setForceAngle(angle);
        image->setType(7);
        image->setItem(Settled());
        Tick();
        return image;
    }

    const QColor kTile{60, 80, 200};
    const QColor kHomeTile{240, 140, 20};
    TempFolder m_tiles;
    C_TTexture* m_red = nullptr;
};

TEST(C_TBoardImageSize, LargeRequestsAreReducedUntilBothSidesFit)
{
    struct Case
    {
        QSize request;
        QSize expected;
    };
    // Both sides share one divisor and lose their fractions: 40000 × 1000 is divided by 3, giving
    // 13333 and 333, and 200000 × 10 by 24, giving 8333 and 0, so a thin side can vanish. A side
    // of exactly 16384 is accepted, both when asked for and when reached as 98304 / 6.
    const Case cases[] = {
        {{40000, 1000}, {13333, 333}},
        {{20000, 20000}, {10000, 10000}},
        {{16384, 16384}, {16384, 16384}},
        {{200000, 10}, {8333, 0}},
        {{98304, 98304}, {16384, 16384}},
        {{300, 300}, {300, 300}},
        {{0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(C_TRendererDisplay::LimitImageSize(c.request.width(), c.request.height()), c.expected)
            << c.request.width() << " x " << c.request.height();
    }
}

TEST_F(C_TBoardImageTest, AnEmptyTableIsATenPixelSquareOfTheTile)
{
    const QImage home = m_display->PaintTableToPixmap(0, 0, 255, false).toImage();
    ASSERT_EQ(home.size(), QSize(10, 10));
    EXPECT_TRUE(Near(home.pixelColor(5, 5), kHomeTile, 12)) << home.pixelColor(5, 5).name().toStdString();
    const QImage zones = m_display->PaintTableToPixmap(0, 0, 255, true).toImage();
    EXPECT_TRUE(Near(zones.pixelColor(5, 5), kTile, 12)) << "several zones: the common tile";
}

TEST_F(C_TBoardImageTest, ABrokenTileLeavesTheBackgroundTransparent)
{
    QFile broken(m_tiles.Path() + QStringLiteral("hometile.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not an image");
    broken.close();
    const QImage image = m_display->PaintTableToPixmap(0, 0, 255, false).toImage();
    ASSERT_EQ(image.size(), QSize(10, 10));
    EXPECT_EQ(image.pixelColor(5, 5).alpha(), 0);
}

TEST_F(C_TBoardImageTest, AZoneIsDrawnAroundItsCentreOrNotAtAll)
{
    // The image covers -50 to 50 on both axes, so at scale 1 the pixel 45 right of the centre is
    // red and the one 60 right already shows the tile.
    RedImage(0, 0, 100, 100);
    const QImage zone = m_display->PaintZoneToPixmap(0, 0, 800, 600, 0, 0).toImage();
    ASSERT_EQ(zone.size(), QSize(800, 600));
    EXPECT_TRUE(Near(zone.pixelColor(400, 300), Qt::red, 8)) << "scene (0, 0) at the centre, scale 1";
    EXPECT_TRUE(Near(zone.pixelColor(400 + 45, 300), Qt::red, 8));
    EXPECT_TRUE(Near(zone.pixelColor(400 + 60, 300), kTile, 12));

    // A size that is not positive or a centre that is not finite gives a null pixmap; the 800 ×
    // 600 passed last does not stand in for the zero width.
    EXPECT_TRUE(m_display->PaintZoneToPixmap(0, 0, 0, 600, 800, 600).isNull()) << "width 0";
    EXPECT_TRUE(m_display->PaintZoneToPixmap(0, 0, 800, -1, 0, 0).isNull());
    EXPECT_TRUE(m_display->PaintZoneToPixmap(std::numeric_limits<float>::quiet_NaN(), 0, 800, 600, 0, 0).isNull());
}

TEST_F(C_TBoardImageTest, TheTableIsFramedAndScaledToFitTheImage)
{
    // The box is the image grown by 5 on each side: 3000 × 1500.
    RedImage(0, 0, 2990, 1490);
    // The width needs 3000 / 300 = 10 and the height only 1500 / 300 = 5; the larger scale is used
    // so that both fit. The picture then takes rows 75 to 225, which puts row 80 inside it and
    // rows 70 and 230 outside.
    const QImage image = m_display->PaintTableToPixmap(300, 300, 255, false).toImage();
    ASSERT_EQ(image.size(), QSize(300, 300));
    // Scale 10: the picture fills the width, 150 rows high, the tile above and below.
    EXPECT_TRUE(Near(image.pixelColor(150, 150), Qt::red, 8));
    EXPECT_TRUE(Near(image.pixelColor(2, 150), Qt::red, 8));
    EXPECT_TRUE(Near(image.pixelColor(150, 80), Qt::red, 8));
    EXPECT_TRUE(Near(image.pixelColor(150, 70), kHomeTile, 12));
    EXPECT_TRUE(Near(image.pixelColor(150, 230), kHomeTile, 12));
}

TEST_F(C_TBoardImageTest, AnObjectIsDrawnUprightThenTurnedAsItLies)
{
    C_TSceneObjectImage* image = RedImage(30, 20, 40, 20, 90);
    const QImage drawn = m_display->PaintObjectToPixmap(image).toImage();
    ASSERT_EQ(drawn.size(), QSize(20, 40)) << "turned a quarter";
    EXPECT_TRUE(Near(drawn.pixelColor(10, 20), Qt::red, 8));

    auto* bare = new C_TSceneObject(m_view->GetScene(2), nullptr);
    EXPECT_EQ(m_display->PaintObjectToPixmap(bare).size(), QSize(0, 0));
    EXPECT_EQ(m_display->PaintObjectToPixmap(nullptr).size(), QSize(0, 0));

    // The object's own size is reduced just as LimitImageSize does it, here by 3.
    C_TSceneObjectImage* wide = RedImage(0, 500, 40000, 1000);
    const QPixmap reduced = m_display->PaintObjectToPixmap(wide);
    EXPECT_EQ(reduced.size(), QSize(13333, 333));
}

// A page exported at its picture's resolution: the object fills the size
// asked for, each way by itself, from edge to edge, then turns as it lies.
TEST_F(C_TBoardImageTest, AnObjectFillsTheImageSizeAskedFor)
{
    // 40 × 20 becomes 400 × 300 by stretching 10 times across and 15 times down. Were the
    // proportions kept, the picture would be only 200 rows high and the corner points would miss
    // it.
    C_TSceneObjectImage* page = RedImage(30, 20, 40, 20);
    const QImage drawn = m_display->PaintObjectToPixmap(page, QSize(400, 300)).toImage();
    ASSERT_EQ(drawn.size(), QSize(400, 300));
    for (const QPoint& at : {QPoint(2, 2), QPoint(397, 2), QPoint(2, 297), QPoint(397, 297), QPoint(200, 150)})
        EXPECT_TRUE(Near(drawn.pixelColor(at), Qt::red, 8)) << at.x() << ", " << at.y();

    // The size asked for applies to the upright object; the quarter turn then swaps 400 × 200 into
    // 200 × 400.
    C_TSceneObjectImage* turned = RedImage(30, 20, 40, 20, 90);
    EXPECT_EQ(m_display->PaintObjectToPixmap(turned, QSize(400, 200)).size(), QSize(200, 400));
}

} // namespace
