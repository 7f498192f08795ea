/*
 * Packs images into one large texture and its hit mask. TryToAddImage looks for room in three
 * steps: the tightest free rectangle, the current shelf at m_cursorX, then a new shelf under
 * m_shelfBottom. It then draws the image with its border, refreshes the mask and lists the new
 * texture. The current shelf spans m_shelfTop to m_shelfBottom and may still grow downwards; what
 * a placement leaves beside or below it goes to m_freeSpaces. The list of textures does not own
 * them: a texture removes itself through Forget.
 */
#include "resources/C_TResourceAtlasPage.h"

#include "resources/C_TBitMask.h"
#include "resources/C_TResourceAtlasTexture.h"
#include "resources/C_TTexture.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

namespace {

// Leftovers narrower or lower than this are not worth listing.
constexpr int kMinFreeSide = 8;

} // namespace

C_TResourceAtlasPage::C_TResourceAtlasPage(I_TResourceManager* resources, int index)
    : C_TResourceImage(resources, TLocal)
    , m_index(index)
{
    m_texture = new C_TTexture(kPageSide, kPageSide);
    // A new pixmap has undefined pixels, and images are later blended over it with SourceOver, so
    // translucent pixels need this clear ground.
    m_texture->fill(Qt::transparent);
    m_texture->takeUse();
    m_mask = new C_TBitMask(kPageSide, kPageSide);
    m_mask->takeUse();
    SetPortion(0, 0, kPageSide, kPageSide);
}

C_TResourceAtlasPage::~C_TResourceAtlasPage()
{
    // Textures still placed keep their root pointer; they must be gone
    // already (the table deletes its resources before the atlas reset).
    for (C_TResourceAtlasTexture* texture : m_textures)
        texture->m_page = nullptr;
}

C_TResourceAtlasTexture* C_TResourceAtlasPage::FindKey(const QString& key) const
{
    for (C_TResourceAtlasTexture* texture : m_textures) {
        if (texture->m_key == key)
            return texture;
    }
    return nullptr;
}

void C_TResourceAtlasPage::Forget(C_TResourceAtlasTexture* texture)
{
    // The rectangle of the texture is not given back to m_freeSpaces. A texture that is not in the
    // list changes nothing.
    m_textures.erase(std::remove(m_textures.begin(), m_textures.end(), texture), m_textures.end());
}

void C_TResourceAtlasPage::AddFreeSpace(int x, int y, int width, int height)
{
    C_TResourceAtlasPageFreeSpace space;
    space.x = x;
    space.y = y;
    space.width = width;
    space.height = height;
    m_freeSpaces.push_back(space);
}

long long C_TResourceAtlasPage::ComputeWastedSpace(int width, int height) const
{
    // The waste is measured with the border included: a 30 x 20 image needs 32 x 22, so a free 40
    // x 22 rectangle gives (22 - 22 + 1) x (40 - 32 + 1) = 9. An answer of -1 speaks only of free
    // rectangles; a shelf may still have room.
    const bool border = HasBorder(width, height);
    const int neededWidth = border ? width + 2 : width;
    const int neededHeight = border ? height + 2 : height;
    long long best = -1;
    for (const C_TResourceAtlasPageFreeSpace& space : m_freeSpaces) {
        const long long waste = space.Waste(neededWidth, neededHeight);
        if (waste >= 0 && (best < 0 || waste < best))
            best = waste;
    }
    return best;
}

long long C_TResourceAtlasPage::ComputeWastedSpace(const QString& path) const
{
    QImageReader reader(path);
    const QSize size = reader.size();
    // Only the announced size is read, not the pixels; a file that announces none counts as not
    // fitting.
    if (!size.isValid())
        return -1;
    return ComputeWastedSpace(size.width(), size.height());
}

bool C_TResourceAtlasPage::TryToAddImageInFreeSpace(int width, int height, int& x, int& y)
{
    auto best = m_freeSpaces.end();
    long long bestWaste = -1;
    for (auto it = m_freeSpaces.begin(); it != m_freeSpaces.end(); ++it) {
        const long long waste = it->Waste(width, height);
        // On equal waste the rectangle added earlier is kept. The size passed in must already
        // include the border.
        if (waste >= 0 && (bestWaste < 0 || waste < bestWaste)) {
            bestWaste = waste;
            best = it;
        }
    }
    if (best == m_freeSpaces.end())
        return false;
    // Copied before the erase, which invalidates the iterator.
    const C_TResourceAtlasPageFreeSpace space = *best;
    m_freeSpaces.erase(best);
    x = space.x;
    y = space.y;
    // The image takes the top left corner and the rest is cut in two without overlap. Taking 32 x
    // 22 from a 100 x 50 rectangle at (0, 0) leaves 68 x 22 at (32, 0) and the full-width 100 x 28
    // at (0, 22).
    if (space.width - width >= kMinFreeSide)
        AddFreeSpace(space.x + width, space.y, space.width - width, height);
    if (space.height - height >= kMinFreeSide)
        AddFreeSpace(space.x, space.y + height, space.width, space.height - height);
    return true;
}

C_TResourceAtlasTexture* C_TResourceAtlasPage::TryToAddFile(const QString& path, bool hitMask, int radius)
{
    return TryToAddImage(QImage(path), path, hitMask, radius);
}

C_TResourceAtlasTexture* C_TResourceAtlasPage::TryToAddImage(const QImage& source, const QString& key, bool hitMask,
                                                             int radius)
{
    if (source.isNull())
        return nullptr;
    const int w = source.width();
    const int h = source.height();
    QImage image = source;
    // Rounding works on a copy, so the caller's image keeps its corners.
    if (radius != 0) {
        QPixmap rounded = QPixmap::fromImage(source);
        RoundCorners(rounded, radius);
        image = rounded.toImage();
    }
    const bool border = HasBorder(w, h);
    const int b = border ? 1 : 0;
    const int neededWidth = w + 2 * b;
    const int neededHeight = h + 2 * b;

    int x = 0;
    int y = 0;
    bool inFreeSpace = false;
    if (TryToAddImageInFreeSpace(neededWidth, neededHeight, x, y)) {
        inFreeSpace = true;
    } else if (m_pageWidth - m_cursorX >= neededWidth && m_shelfTop + neededHeight <= m_pageHeight) {
        x = m_cursorX;
        y = m_shelfTop;
        // An image lower than its shelf leaves a gap below it: on a shelf 100 high, one needing 60
        // lists a rectangle 40 high and as wide as the image.
        if (m_shelfBottom - (m_shelfTop + neededHeight) >= kMinFreeSide)
            AddFreeSpace(m_cursorX, m_shelfTop + neededHeight, neededWidth, m_shelfBottom - m_shelfTop - neededHeight);
        const int oldCursor = m_cursorX;
        m_cursorX += neededWidth;
        if (m_shelfTop + neededHeight > m_shelfBottom) {
            const int oldBottom = m_shelfBottom;
            m_shelfBottom = m_shelfTop + neededHeight;
            const int moved = m_shelfBottom - oldBottom;
            // A shelf that grows leaves a strip under the images placed before. Growing from 100
            // to 120 lists a strip 19 high, one pixel short in height and width. At least 9 rows
            // are needed, so that the strip keeps 8.
            if (moved >= kMinFreeSide + 1)
                AddFreeSpace(0, oldBottom, oldCursor - 1, moved - 1);
        }
    } else if (neededWidth <= m_pageWidth && m_shelfBottom + neededHeight < m_pageHeight) {
        // The unused right end of the old shelf is listed before the shelf is closed. It may be
        // empty, for instance with the cursor at 4096; its width of 0 then fits no image.
        AddFreeSpace(m_cursorX, m_shelfTop, m_pageWidth - m_cursorX, m_shelfBottom - m_shelfTop);
        x = 0;
        y = m_shelfBottom;
        m_cursorX = neededWidth;
        m_shelfTop = m_shelfBottom;
        m_shelfBottom += neededHeight;
    } else {
        return nullptr;
    }

    auto* texture = new C_TResourceAtlasTexture(m_resources, this);
    // The place is that of the image itself, inside the border: an image put at x = 0 with a
    // border starts at 1.
    texture->m_placeX = x + b;
    texture->m_placeY = y + b;
    texture->m_placeWidth = w;
    texture->m_placeHeight = h;
    texture->m_pageIndex = m_index;
    texture->m_key = key;
    texture->m_border = border;
    // Reads the place and border fields set above. UpdateAlpha must follow it, since the mask is
    // taken from the pixels drawn here.
    UpdateImageAndSetPortion(image, texture);
    if (!inFreeSpace || hitMask)
        UpdateAlpha(texture->m_placeX, texture->m_placeY, w, h);
    // The page only lists the texture; the caller receives it and the page's destructor does not
    // delete it.
    m_textures.push_back(texture);
    m_texture->SetDirty();
    return texture;
}

void C_TResourceAtlasPage::UpdateImageAndSetPortion(const QImage& image, C_TResourceAtlasTexture* texture)
{
    const int x = texture->m_placeX;
    const int y = texture->m_placeY;
    const int w = texture->m_placeWidth;
    const int h = texture->m_placeHeight;
    texture->SetPortion(x, y, w, h);
    QPainter painter(m_texture);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QRect(x, y, w, h), image, QRect(0, 0, w, h));
    if (!texture->m_border)
        return;
    // Four one-pixel strips repeat the edges, then four single pixels repeat the corners. A 30 x
    // 20 image at (1, 1) thus covers columns 0 to 31 and rows 0 to 21, exactly the space reserved
    // for it.
    painter.drawImage(QRect(x, y - 1, w, 1), image, QRect(0, 0, w, 1));
    painter.drawImage(QRect(x, y + h, w, 1), image, QRect(0, h - 1, w, 1));
    painter.drawImage(QRect(x - 1, y, 1, h), image, QRect(0, 0, 1, h));
    painter.drawImage(QRect(x + w, y, 1, h), image, QRect(w - 1, 0, 1, h));
    painter.drawImage(QRect(x - 1, y - 1, 1, 1), image, QRect(0, 0, 1, 1));
    painter.drawImage(QRect(x + w, y - 1, 1, 1), image, QRect(w - 1, 0, 1, 1));
    painter.drawImage(QRect(x - 1, y + h, 1, 1), image, QRect(0, h - 1, 1, 1));
    painter.drawImage(QRect(x + w, y + h, 1, 1), image, QRect(w - 1, h - 1, 1, 1));
}
