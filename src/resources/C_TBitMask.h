#pragma once

#include <atomic>
#include <memory>

#include <QString>

class C_TTexture;

// The hit mask of an image: one bit per cell of 2 x 2 pixels, decided by the
// cell's top-left pixel, so a hit test reads one word. Cell (cx, cy) is bit
// cx + cy * ((width + 1) / 2), counted from the least significant bit of its
// 32-bit word; one spare word always follows the cells.
//
// Shared like a texture: holders take a use, the resource table's deferred
// deletion drops it (the count is atomic because save-thread clones share
// masks). Built and deleted on the GUI thread.
class C_TBitMask
{
public:
    C_TBitMask(int width, int height);
    ~C_TBitMask();
    C_TBitMask(const C_TBitMask&) = delete;
    C_TBitMask& operator=(const C_TBitMask&) = delete;

    // A new mask of the texture's pixmap holding one use; null for a null
    // texture. Opaque: alpha above 20, or any colour but pure magenta when the
    // pixmap has no alpha channel.
    static C_TBitMask* FromTexture(C_TTexture* texture);
    // Sets the cells of the rectangle found opaque in the texture; cells found
    // transparent keep their bit (the atlas fills freshly placed rectangles).
    void UpdateFromTexture(C_TTexture* texture, int x, int y, int w, int h);

    // False outside the image (negative, or at or beyond width or height).
    bool isOn(int x, int y) const;
    // A red-on-white picture of the mask, in the format the file name implies.
    bool Export(const QString& path) const;

    int width() const { return m_width; }
    int height() const { return m_height; }
    int wordCount() const { return m_wordCount; }
    const quint32* words() const { return m_bits.get(); }

    int useCount() const { return m_useCount.load(); }
    void takeUse() { ++m_useCount; }
    // Drops one use; answers the count before the drop.
    int dropUse() { return m_useCount--; }

private:
    void FillCells(const uchar* bytes, qsizetype byteCount, int bytesPerLine, int depth, bool alpha, int cellX0,
                   int cellY0, int cellX1, int cellY1);

    int m_width;
    int m_height;
    int m_wordCount;
    std::atomic<int> m_useCount{0};
    std::unique_ptr<quint32[]> m_bits;
};
