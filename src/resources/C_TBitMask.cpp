/*
 * Turns a texture's pixels into one opacity bit per cell and answers hit tests from those bits.
 * Building a mask and refreshing a rectangle both bring the picture to a 32-bit layout, convert
 * pixel bounds to cell bounds and pass the raw bytes to one filler. The filler only ORs bits in,
 * so no code here clears a cell once it is set. Reading uses the same index formula as filling, so
 * the two must change together.
 */
#include "resources/C_TBitMask.h"

#include "resources/C_TTexture.h"
#include "utils/InstanceCounters.h"
#include "utils/LogMacros.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cstring>

namespace {

// The 32-bit layouts keep a pixel's bytes as blue, green, red, alpha.
QImage CellImage(const QPixmap& pixmap)
{
    // The filler reads colour and alpha at fixed byte offsets, so other formats are converted
    // first. Whether the result has an alpha channel later decides between the alpha test and the
    // magenta test.
    QImage image = pixmap.toImage();
    switch (image.format()) {
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGB32: return image;
    default: return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    }
}

} // namespace

// Members are initialised in declaration order, so the sizes must stay declared before
// m_wordCount, and that before m_bits. A 100 x 50 image has 50 * 25 = 1250 cells, and 1250 / 32 +
// 1 gives 40 words, zeroed by the trailing parentheses. Negative sizes become 0 and still get one
// word.
C_TBitMask::C_TBitMask(int width, int height)
    : m_width(std::max(width, 0))
    , m_height(std::max(height, 0))
    , m_wordCount(static_cast<int>(static_cast<long long>((m_width + 1) / 2) * ((m_height + 1) / 2) / 32 + 1))
    , m_bits(new quint32[static_cast<size_t>(m_wordCount)]())
{
    CountNew(QStringLiteral("C_TBitMask"));
}

C_TBitMask::~C_TBitMask()
{
    CountDelete(QStringLiteral("C_TBitMask"));
}

C_TBitMask* C_TBitMask::FromTexture(C_TTexture* texture)
{
    if (!texture)
        return nullptr;
    const QImage image = CellImage(*texture);
    auto* mask = new C_TBitMask(texture->width(), texture->height());
    // The count starts at 0, so this use belongs to the caller.
    mask->takeUse();
    mask->FillCells(image.constBits(), image.sizeInBytes(), image.bytesPerLine(), image.depth(),
                    image.hasAlphaChannel(), 0, 0, (mask->m_width + 1) / 2, (mask->m_height + 1) / 2);
    return mask;
}

void C_TBitMask::UpdateFromTexture(C_TTexture* texture, int x, int y, int w, int h)
{
    if (!texture)
        return;
    const QImage image = CellImage(*texture);
    // The start rounds down and the end rounds up, so a partly covered cell is included: x = 3, w
    // = 4 gives cells 1 to 3, which are pixels 2 to 7.
    FillCells(image.constBits(), image.sizeInBytes(), image.bytesPerLine(), image.depth(), image.hasAlphaChannel(),
              std::max(x, 0) / 2, std::max(y, 0) / 2, (x + w + 1) / 2, (y + h + 1) / 2);
}

// Sets the bits of the cells [cellX0, cellX1) x [cellY0, cellY1) found opaque.
// A cell whose bytes or word lie outside logs and ends its row; cells beyond
// the mask's own columns or rows are never addressed (they would land in the
// next row's bits).
void C_TBitMask::FillCells(const uchar* bytes, qsizetype byteCount, int bytesPerLine, int depth, bool alpha, int cellX0,
                           int cellY0, int cellX1, int cellY1)
{
    const int cellsPerRow = (m_width + 1) / 2;
    const int cellRows = (m_height + 1) / 2;
    cellX1 = std::min(cellX1, cellsPerRow);
    cellY1 = std::min(cellY1, cellRows);
    if (!bytes || cellX0 >= cellX1 || cellY0 >= cellY1)
        return;
    // Neighbouring cells lie two pixels apart, which is 8 bytes at depth 32.
    const qsizetype step = 2 * (depth / 8);
    quint32* const bits = m_bits.get();
    for (int cy = cellY0; cy < cellY1; ++cy) {
        // p is the green byte of the cell's top-left pixel.
        qsizetype p = 1 + static_cast<qsizetype>(cy) * 2 * bytesPerLine + cellX0 * step;
        const long long firstIndex = static_cast<long long>(cy) * cellsPerRow + cellX0;
        const long long lastIndex = firstIndex + (cellX1 - cellX0) - 1;
        const qsizetype lastP = p + (cellX1 - cellX0 - 1) * step;
        int cx = cellX0;
        // Index and offset both grow along the row, so testing the last cell vouches for the whole
        // row. lastP + 2 is its alpha byte, the furthest one read.
        if (lastIndex / 32 >= m_wordCount || lastP + 2 >= byteCount) {
            // Slow row: checks every cell.
            for (; cx < cellX1; ++cx, p += step) {
                const long long index = static_cast<long long>(cy) * cellsPerRow + cx;
                if (index / 32 >= m_wordCount || p + 2 >= byteCount) {
                    LOG_ERROR(QStringLiteral("C_TBitMask::FromAlphaMask() out of bound"));
                    break;
                }
                const bool on =
                    alpha ? bytes[p + 2] > 20 : !(bytes[p - 1] == 255 && bytes[p] == 0 && bytes[p + 1] == 255);
                if (on)
                    bits[index / 32] |= 1u << (index % 32);
            }
            continue;
        }
        // Fast row: whole words are gathered, then merged once.
        long long index = firstIndex;
        quint32 word = 0;
        const uchar* pixel = bytes + p;
        if (alpha) {
            for (; cx < cellX1; ++cx, pixel += step, ++index) {
                // A row may start in the middle of a word. The bits of other cells stay 0 in the
                // gathered word, so the OR leaves them untouched in the mask.
                word |= static_cast<quint32>(pixel[2] > 20) << (index % 32);
                if (index % 32 == 31) {
                    bits[index / 32] |= word;
                    word = 0;
                }
            }
        } else {
            for (; cx < cellX1; ++cx, pixel += step, ++index) {
                const bool magenta = pixel[-1] == 255 && pixel[0] == 0 && pixel[1] == 255;
                word |= static_cast<quint32>(!magenta) << (index % 32);
                if (index % 32 == 31) {
                    bits[index / 32] |= word;
                    word = 0;
                }
            }
        }
        // Here index is one past the last cell. A multiple of 32 means the last word was already
        // merged; after cell 52 index is 53, and the rest goes into word 1.
        if (index % 32 != 0)
            bits[(index - 1) / 32] |= word;
    }
}

bool C_TBitMask::isOn(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return false;
    // With a width of 100, pixel (5, 3) is cell 2 + 1 * 50 = 52, held in word 1 at bit 20.
    const long long index = x / 2 + static_cast<long long>(y / 2) * ((m_width + 1) / 2);
    return (m_bits[static_cast<size_t>(index / 32)] >> (index % 32)) & 1u;
}

bool C_TBitMask::Export(const QString& path) const
{
    QImage image(m_width, m_height, QImage::Format_ARGB32);
    // A mask without width or height gives a null image, so nothing is saved.
    if (image.isNull())
        return false;
    const QRgb red = qRgba(255, 0, 0, 255);
    const QRgb white = qRgba(255, 255, 255, 255);
    for (int y = 0; y < m_height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < m_width; ++x)
            line[x] = isOn(x, y) ? red : white;
    }
    return image.save(path);
}
