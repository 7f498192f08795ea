// The secrecy label drawn across pictures taken off a room with a secrecy
// level.

#include "file/C_TTableExporter.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPixmap>

#include <cmath>

namespace {

// A new pixmap has undefined content, so it must be filled before two of them can be compared.
QPixmap White(int width, int height)
{
    QPixmap picture(width, height);
    picture.fill(Qt::white);
    return picture;
}

TEST(TableExporter, LabelStyleFollowsThePicturesLargerSide)
{
    struct S_TCase
    {
        int side;
        int pointSize;
        int alpha;
    };
    // Pairs on both sides of each step. A step starts at its limit, so 120 already takes size 16,
    // except for the last: 4096 still has 64 and only 4097 gets 128. Alpha falls from 130 to 80
    // and then rises again to 115 from 1024 on.
    const S_TCase cases[] = {
        {119, 12, 130}, {120, 16, 120},  {239, 16, 120},  {240, 18, 110},   {359, 18, 110},
        {360, 24, 100}, {479, 24, 100},  {480, 32, 90},   {599, 32, 90},    {600, 48, 80},
        {1023, 48, 80}, {1024, 64, 115}, {4096, 64, 115}, {4097, 128, 115},
    };
    for (const S_TCase& c : cases) {
        const C_TTableExporter::S_TWaterMarkStyle style = C_TTableExporter::WaterMarkStyle(c.side);
        EXPECT_EQ(style.pointSize, c.pointSize) << c.side;
        EXPECT_EQ(style.alpha, c.alpha) << c.side;
    }
}

TEST(TableExporter, TheLabelRunsAlongTheDiagonalInTranslucentGrey)
{
    const QString label = QStringLiteral("REUNION CONFIDENTIELLE");
    // A side of 800 falls in the step with point size 48 and alpha 80, the values the checks below
    // count on.
    const QPixmap original = White(800, 800);
    const QImage marked = C_TTableExporter::WaterMark(label, original).toImage();
    ASSERT_EQ(marked.size(), original.size());
    EXPECT_EQ(original.toImage(), White(800, 800).toImage()); // the given picture is untouched

    QFont font(QStringLiteral("Arial"));
    font.setPointSize(48);
    const QFontMetrics metrics(font);
    const double th = metrics.height();
    const double side = 800 - th;
    // The baseline ends in the bottom-right corner, and the label is stretched to its full length.
    // The same factor enlarges the glyphs, so the height limits below use it too.
    const double scale = std::hypot(side, side) / metrics.horizontalAdvance(label);
    // The baseline runs from (0, th) at 45 degrees; the glyphs stand on it.
    int marks = 0;
    int darkest = 255;
    for (int y = 0; y < 800; ++y) {
        for (int x = 0; x < 800; ++x) {
            const QColor pixel = marked.pixelColor(x, y);
            if (pixel == Qt::white)
                continue;
            ++marks;
            EXPECT_LE(std::abs(pixel.red() - pixel.green()) + std::abs(pixel.green() - pixel.blue()), 2)
                << x << "," << y;
            darkest = std::min(darkest, pixel.red());
            // Distance from the baseline, positive above it.
            const double above = (x - (y - th)) / std::sqrt(2.0);
            // A point on the baseline has x = y - th and gives 0. The limits leave room below it
            // for descenders and above it for capitals.
            EXPECT_GE(above, -th * scale * 0.3) << x << "," << y;
            EXPECT_LE(above, th * scale * 1.1) << x << "," << y;
            // ASSERT rather than EXPECT, so one stray pixel ends the test instead of reporting
            // thousands.
            ASSERT_FALSE(x >= 600 && y < 200) << "top-right corner marked at " << x << "," << y;
            ASSERT_FALSE(x < 200 && y >= 600) << "bottom-left corner marked at " << x << "," << y;
        }
    }
    // Without this a picture with no label at all would pass every check in the loop.
    EXPECT_GT(marks, 5000);
    // Grey 100 at alpha 80 over white: 255 - 155 * 80 / 255.
    EXPECT_NEAR(darkest, 206, 4);
}

TEST(TableExporter, NothingToDrawGivesAnUnchangedCopy)
{
    // At 30 pixels the label is left out altogether, though the text is not empty.
    EXPECT_EQ(C_TTableExporter::WaterMark(QStringLiteral("REUNION SECRÈTE"), White(30, 30)).toImage(),
              White(30, 30).toImage());
    EXPECT_EQ(C_TTableExporter::WaterMark(QString(), White(500, 500)).toImage(), White(500, 500).toImage());
    EXPECT_TRUE(C_TTableExporter::WaterMark(QStringLiteral("X"), QPixmap()).isNull());
}

} // namespace
