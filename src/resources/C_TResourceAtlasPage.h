#pragma once

#include <vector>

#include <QString>

#include "resources/C_TResourceAtlasPageFreeSpace.h"
#include "resources/C_TResourceImage.h"

class C_TResourceAtlasTexture;
class QImage;

// One 4096 x 4096 page of the texture atlas: images are packed on shelves
// (rows as high as their highest image), and the leftovers of at least 8
// pixels become free rectangles that later images may take. Pages only grow;
// a page holds either only images with mipmaps or only images without.
// GUI thread only.
class C_TResourceAtlasPage : public C_TResourceImage
{
public:
    static constexpr int kPageSide = 4096;

    C_TResourceAtlasPage(I_TResourceManager* resources, int index);
    ~C_TResourceAtlasPage() override;

    C_TResourceAtlasTexture* TryToAddFile(const QString& path, bool hitMask, int radius);
    // Places the image (its key: the file path or "Dynamic"); null when the
    // page has no room for it, and then nothing changed.
    C_TResourceAtlasTexture* TryToAddImage(const QImage& image, const QString& key, bool hitMask, int radius);
    // The smallest waste of a free rectangle large enough for the file's
    // image, or -1.
    long long ComputeWastedSpace(const QString& path) const;
    long long ComputeWastedSpace(int width, int height) const;
    bool TryToAddImageInFreeSpace(int width, int height, int& x, int& y);
    void UpdateImageAndSetPortion(const QImage& image, C_TResourceAtlasTexture* texture);
    void AddFreeSpace(int x, int y, int width, int height);

    // The size an image takes with its border: 2 more a side when both sides
    // are at most 4094, else exactly its own.
    static bool HasBorder(int width, int height) { return width <= kPageSide - 2 && height <= kPageSide - 2; }

    C_TResourceAtlasTexture* FindKey(const QString& key) const;
    void Forget(C_TResourceAtlasTexture* texture);

    int m_pageWidth = kPageSide;
    int m_pageHeight = kPageSide;
    int m_index;
    int m_cursorX = 0;
    int m_shelfTop = 0;
    int m_shelfBottom = 0;
    std::vector<C_TResourceAtlasTexture*> m_textures;
    std::vector<C_TResourceAtlasPageFreeSpace> m_freeSpaces;
    bool m_mipmapMark = false;
};
