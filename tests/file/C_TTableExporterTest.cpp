// The confidentiality label of pictures taken off a confidential room.

#include "file/C_TTableExporter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

namespace {

QPixmap White(int width, int height)
{
    QPixmap picture(width, height);
    picture.fill(Qt::white);
    return picture;
}

TEST(TableExporter, LabelPointSizeGrowsWithThePicture)
{
    const std::pair<int, int> cases[] = {
        {1, 12}, {119, 12}, {120, 16}, {600, 32}, {1023, 48}, {1024, 64}, {4096, 64}, {4097, 128}, {20000, 128},
    };
    int previous = 0;
    for (const auto& c : cases) {
        const int size = C_TTableExporter::WaterMarkPointSize(c.first);
        EXPECT_EQ(size, c.second) << c.first;
        EXPECT_GE(size, previous) << c.first;
        previous = size;
    }
}

TEST(TableExporter, TheLabelIsDrawnOnACopy)
{
    for (const QSize& size : {QSize(100, 60), QSize(300, 1200), QSize(1500, 400)}) {
        const QPixmap original = White(size.width(), size.height());
        const QPixmap marked = C_TTableExporter::WaterMark(QStringLiteral("REUNION CONFIDENTIELLE"), original);
        ASSERT_EQ(marked.size(), original.size());
        EXPECT_NE(marked.toImage(), original.toImage()) << size.width() << "x" << size.height();
        EXPECT_EQ(original.toImage(), White(size.width(), size.height()).toImage()); // the original is untouched
        // Red text across the middle row band.
        const QImage image = marked.toImage();
        bool red = false;
        for (int x = 0; x < image.width() && !red; ++x) {
            for (int y = image.height() / 2 - 4; y <= image.height() / 2 + 4 && !red; ++y) {
                const QColor pixel = image.pixelColor(x, y);
                red = pixel.red() > 150 && pixel.green() < 100 && pixel.blue() < 100;
            }
        }
        EXPECT_TRUE(red) << size.width() << "x" << size.height();
    }
    // No label, or no picture: nothing drawn.
    EXPECT_EQ(C_TTableExporter::WaterMark(QString(), White(50, 50)).toImage(), White(50, 50).toImage());
    EXPECT_TRUE(C_TTableExporter::WaterMark(QStringLiteral("X"), QPixmap()).isNull());
}

} // namespace
