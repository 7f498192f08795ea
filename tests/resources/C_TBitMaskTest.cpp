/*
 * Checks an opacity mask that keeps one bit for each 2 x 2 pixel cell of an image. The tests paint
 * a QImage, wrap it in a texture, derive the mask with FromTexture or merge a rectangle with
 * UpdateFromTexture, then query isOn with pixel coordinates. A cell takes the state of its
 * top-left pixel, so expected values follow from rounding both coordinates down to even numbers.
 * Masks returned by FromTexture belong to the caller and are held in a unique_ptr here.
 */
#include "resources/C_TBitMask.h"
#include "resources/C_TTexture.h"
#include "support/TempFolder.h"

#include <QImage>
#include <QPixmap>

#include <memory>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<C_TTexture> TextureOf(const QImage& image)
{
    return std::make_unique<C_TTexture>(QPixmap::fromImage(image), true);
}

QImage Filled(int w, int h, QImage::Format format, QColor colour)
{
    QImage image(w, h, format);
    image.fill(colour);
    return image;
}

} // namespace

TEST(BitMaskTest, WordCountKeepsOneSpareWord)
{
    struct S_TCase
    {
        int w, h, words;
    };
    // ((w + 1) / 2) * ((h + 1) / 2) / 32 + 1
    const S_TCase cases[] = {{3, 3, 1}, {16, 8, 2}, {64, 2, 2}, {0, 0, 1}, {4096, 4096, 131073}};
    // Sizes round up to whole cells, and the extra word stays even when the cells fill their words
    // exactly: 16 x 8 gives 8 * 4 = 32 cells, 32 / 32 + 1 = 2 words. An empty image still has one
    // word.
    for (const S_TCase& c : cases) {
        C_TBitMask mask(c.w, c.h);
        EXPECT_EQ(mask.wordCount(), c.words) << c.w << "x" << c.h;
        for (int i = 0; i < mask.wordCount(); ++i)
            ASSERT_EQ(mask.words()[i], 0u);
    }
}

TEST(BitMaskTest, CellIsDecidedByItsTopLeftPixel)
{
    // 3 x 3: 2 x 2 cells in one word; cell (1, 1) is pixel (2, 2) alone.
    QImage image = Filled(3, 3, QImage::Format_ARGB32, Qt::transparent);
    image.setPixelColor(2, 2, QColor(0, 0, 0, 255));
    image.setPixelColor(1, 1, QColor(0, 0, 0, 255)); // not a top-left pixel
    const auto texture = TextureOf(image);
    std::unique_ptr<C_TBitMask> mask(C_TBitMask::FromTexture(texture.get()));
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->useCount(), 1);
    EXPECT_EQ(mask->wordCount(), 1);
    // Bits are numbered row by row from the lowest bit: cell (1, 1) in a row of 2 cells is bit 1 *
    // 2 + 1 = 3. Pixel (1, 1) is opaque too but belongs to cell (0, 0), whose bit stays clear.
    EXPECT_EQ(mask->words()[0], 1u << 3);
    EXPECT_TRUE(mask->isOn(2, 2));
    EXPECT_FALSE(mask->isOn(0, 0));
    EXPECT_FALSE(mask->isOn(1, 1));
}

TEST(BitMaskTest, OutsideTheImageIsNeverOn)
{
    const auto texture = TextureOf(Filled(5, 4, QImage::Format_ARGB32, Qt::black));
    std::unique_ptr<C_TBitMask> mask(C_TBitMask::FromTexture(texture.get()));
    EXPECT_TRUE(mask->isOn(4, 3));
    // The limits must be tested in pixels, before halving: x = 5 halves to column 2 and x = -1
    // truncates to column 0, both of them set cells of this mask.
    for (auto [x, y] : {std::pair{5, 0}, {0, 4}, {-1, 0}, {0, -1}, {-2, -2}, {5, 4}})
        EXPECT_FALSE(mask->isOn(x, y)) << x << "," << y;
}

TEST(BitMaskTest, OpacityRules)
{
    struct S_TCase
    {
        const char* name;
        QImage image;
        bool full;
    };
    // With an alpha channel the threshold lies between 20 and 21. Without one, exact magenta
    // counts as transparent, and a red value one lower is already opaque.
    const S_TCase cases[] = {
        {"magenta without alpha", Filled(9, 7, QImage::Format_RGB32, QColor(255, 0, 255)), false},
        {"grey without alpha", Filled(9, 7, QImage::Format_RGB32, QColor(254, 0, 255)), true},
        {"alpha 21", Filled(9, 7, QImage::Format_ARGB32, QColor(10, 10, 10, 21)), true},
        {"alpha 20", Filled(9, 7, QImage::Format_ARGB32, QColor(10, 10, 10, 20)), false},
    };
    for (const S_TCase& c : cases) {
        const auto texture = TextureOf(c.image);
        std::unique_ptr<C_TBitMask> mask(C_TBitMask::FromTexture(texture.get()));
        ASSERT_NE(mask, nullptr) << c.name;
        int on = 0;
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x)
                on += mask->isOn(x, y) ? 1 : 0;
        // 63 is 9 * 7, so the last odd column and row must be covered by their partial cells as
        // well.
        EXPECT_EQ(on, c.full ? 63 : 0) << c.name;
    }
}

TEST(BitMaskTest, NullTextureGivesNothing)
{
    EXPECT_EQ(C_TBitMask::FromTexture(nullptr), nullptr);
    C_TBitMask mask(4, 4);
    mask.UpdateFromTexture(nullptr, 0, 0, 4, 4);
    EXPECT_FALSE(mask.isOn(0, 0));
}

TEST(BitMaskTest, UpdateSetsOnlyTheRectangleAndKeepsSetCells)
{
    const auto opaque = TextureOf(Filled(40, 40, QImage::Format_ARGB32, Qt::black));
    C_TBitMask mask(40, 40);
    // The rectangle starts and ends on even pixels, so its 3 x 2 cells match it exactly and no
    // neighbouring pixel is switched on.
    mask.UpdateFromTexture(opaque.get(), 10, 10, 6, 4);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 10 && x < 16 && y >= 10 && y < 14;
            ASSERT_EQ(mask.isOn(x, y), inside) << x << "," << y;
        }
    }
    // A transparent source leaves set cells as they were; a rectangle past
    // the right edge never spills into the next row.
    const auto clear = TextureOf(Filled(40, 40, QImage::Format_ARGB32, Qt::transparent));
    mask.UpdateFromTexture(clear.get(), 0, 0, 40, 40);
    EXPECT_TRUE(mask.isOn(10, 10));
    // The mask has 20 cells per row. Unclipped, columns 18 to 27 of cell row 10 would run into
    // cell row 11, which is where pixel (0, 22) lies.
    mask.UpdateFromTexture(opaque.get(), 36, 20, 20, 2);
    EXPECT_TRUE(mask.isOn(39, 20));
    EXPECT_FALSE(mask.isOn(0, 22));
}

TEST(BitMaskTest, WideImagesFillWholeWordsLikeTheCellRule)
{
    // Rows of 70 cells cross word boundaries at different offsets.
    QImage image = Filled(139, 9, QImage::Format_ARGB32, Qt::transparent);
    // Sets one cell in three, shifted by one cell from row to row. With 70 cells per row the rows
    // begin at bits 0, 6, 12, 18 and 24 of a word.
    for (int y = 0; y < 9; y += 2)
        for (int x = (y / 2) % 3 * 2; x < 139; x += 6)
            image.setPixelColor(x, y, Qt::black);
    const auto texture = TextureOf(image);
    std::unique_ptr<C_TBitMask> mask(C_TBitMask::FromTexture(texture.get()));
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 139; ++x)
            ASSERT_EQ(mask->isOn(x, y), image.pixelColor(x / 2 * 2, y / 2 * 2).alpha() > 20) << x << "," << y;
}

TEST(BitMaskTest, ExportDrawsSetCellsRed)
{
    TempFolder folder;
    QImage image = Filled(4, 2, QImage::Format_ARGB32, Qt::transparent);
    image.setPixelColor(2, 0, Qt::black);
    const auto texture = TextureOf(image);
    std::unique_ptr<C_TBitMask> mask(C_TBitMask::FromTexture(texture.get()));
    ASSERT_TRUE(mask->Export(folder.File(QStringLiteral("mask.png"))));
    const QImage exported(folder.File(QStringLiteral("mask.png")));
    ASSERT_EQ(exported.size(), QSize(4, 2));
    // Pixel (2, 0) set the cell, and the export paints all four of its pixels, (3, 1) included.
    EXPECT_EQ(exported.pixelColor(3, 1), QColor(Qt::red));
    EXPECT_EQ(exported.pixelColor(1, 1), QColor(Qt::white));
}
