#pragma once

#include <vector>

#include <QPixmap>
#include <QString>

class C_TResourceAtlasPage;
class C_TResourceAtlasTexture;
class I_TResourceManager;

// The texture atlas of the OpenGL renderer: small images of packages,
// libraries, themes and the cache share 4096 x 4096 page textures, each image
// an atlas texture (a sub-image of its page). Pages are kept in creation
// order and removed only all at once by Reset, which must follow the deletion
// of every atlas texture. GUI thread only.
class C_TResourceAtlasManager
{
public:
    // Pages belong to that table (not registered in it).
    explicit C_TResourceAtlasManager(I_TResourceManager* resources);
    ~C_TResourceAtlasManager();
    C_TResourceAtlasManager(const C_TResourceAtlasManager&) = delete;
    C_TResourceAtlasManager& operator=(const C_TResourceAtlasManager&) = delete;

    // The file's atlas texture: the one placed earlier under the same path
    // (already true), or a new one; null for a missing file or an image
    // larger than a page (refused before a page is added).
    C_TResourceAtlasTexture* AddFile(const QString& path, bool mipmap, bool hitMask, int radius, bool& already);
    // Places a pixmap under the key "Dynamic" (no hit mask, no rounding).
    C_TResourceAtlasTexture* AddPixmap(const QPixmap& pixmap, bool mipmap);
    bool CheckFileAlreadyInAtlas(const QString& path) const;
    C_TResourceAtlasTexture* GetAtlasTextureByFile(const QString& path) const;
    // Deletes every page (their textures go to the table's deferred deletion).
    void Reset();
    void ExportToFolder() {}

    const std::vector<C_TResourceAtlasPage*>& Pages() const { return m_pages; }
    int PageCount() const { return m_count; }

private:
    C_TResourceAtlasPage* AppendPage(bool mipmap);

    I_TResourceManager* m_resources;
    std::vector<C_TResourceAtlasPage*> m_pages;
    int m_count = 0;
};
