/*
 * Finds places for small images on shared pages and hands back the texture that stands for each. A
 * file is first looked up by its path, then measured, decoded and offered to the pages of the same
 * mipmap kind; a further page is added when none of them takes it. Pixmaps skip the lookup and the
 * best-fit search. The manager deletes its pages but not the textures it returns, which the pages
 * merely list.
 */
#include "resources/C_TResourceAtlasManager.h"

#include "resources/C_TResourceAtlasPage.h"
#include "resources/C_TResourceAtlasTexture.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QFile>
#include <QImage>
#include <QImageReader>

C_TResourceAtlasManager::C_TResourceAtlasManager(I_TResourceManager* resources)
    : m_resources(resources)
{
}

C_TResourceAtlasManager::~C_TResourceAtlasManager()
{
    Reset();
}

void C_TResourceAtlasManager::Reset()
{
    for (C_TResourceAtlasPage* page : m_pages)
        delete page;
    m_pages.clear();
    // Numbering restarts with the empty list, so a page's index stays equal to its position in
    // m_pages.
    m_count = 0;
}

C_TResourceAtlasPage* C_TResourceAtlasManager::AppendPage(bool mipmap)
{
    auto* page = new C_TResourceAtlasPage(m_resources, m_count++);
    page->m_mipmapMark = mipmap;
    // CreateMipmaps does nothing unless the mipmap flag is already set, so this order matters.
    page->SetMipmap(mipmap);
    page->CreateMipmaps();
    m_pages.push_back(page);
    return page;
}

C_TResourceAtlasTexture* C_TResourceAtlasManager::GetAtlasTextureByFile(const QString& path) const
{
    for (C_TResourceAtlasPage* page : m_pages) {
        if (C_TResourceAtlasTexture* texture = page->FindKey(path))
            return texture;
    }
    return nullptr;
}

bool C_TResourceAtlasManager::CheckFileAlreadyInAtlas(const QString& path) const
{
    return GetAtlasTextureByFile(path) != nullptr;
}

C_TResourceAtlasTexture* C_TResourceAtlasManager::AddFile(const QString& path, bool mipmap, bool hitMask, int radius,
                                                          bool& already)
{
    already = false;
    if (path.isEmpty() || !QFile::exists(path))
        return nullptr;
    // A path already placed is answered as it stands: mipmap, hitMask and radius of this call have
    // no effect on it.
    if (C_TResourceAtlasTexture* texture = GetAtlasTextureByFile(path)) {
        already = true;
        return texture;
    }
    QImageReader reader(path);
    const QSize size = reader.size();
    if (size.width() > C_TResourceAtlasPage::kPageSide || size.height() > C_TResourceAtlasPage::kPageSide) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > image larger than a page: ") + path);
        return nullptr;
    }
    const QImage image = reader.read();
    if (image.isNull())
        return nullptr;
    if (m_pages.empty())
        AppendPage(mipmap);

    size_t chosen = 0;
    long long best = -1;
    for (size_t i = 0; i < m_pages.size(); ++i) {
        if (m_pages[i]->m_mipmapMark != mipmap)
            continue;
        // The tightest free rectangle among the matching pages wins: wastes of 50 on page 0 and 20
        // on page 1 choose page 1. When no rectangle fits, chosen stays 0 and the loop below tries
        // each matching page for shelf room.
        const long long waste = m_pages[i]->ComputeWastedSpace(image.width(), image.height());
        if (waste >= 0 && (best < 0 || waste < best)) {
            best = waste;
            chosen = i;
        }
    }
    for (size_t i = chosen; i < m_pages.size(); ++i) {
        if (m_pages[i]->m_mipmapMark != mipmap)
            continue;
        if (C_TResourceAtlasTexture* texture = m_pages[i]->TryToAddImage(image, path, hitMask, radius))
            return texture;
    }
    // An empty page has room for an image of up to 4096 a side, because the border is dropped
    // above 4094.
    return AppendPage(mipmap)->TryToAddImage(image, path, hitMask, radius);
}

C_TResourceAtlasTexture* C_TResourceAtlasManager::AddPixmap(const QPixmap& pixmap, bool mipmap)
{
    if (pixmap.isNull() || pixmap.width() > C_TResourceAtlasPage::kPageSide
        || pixmap.height() > C_TResourceAtlasPage::kPageSide)
        return nullptr;
    const QImage image = pixmap.toImage();
    // Pixmaps share this key, so a lookup by it finds just the first one, and adding the same
    // pixmap twice takes two places.
    const QString key = QStringLiteral("Dynamic");
    for (C_TResourceAtlasPage* page : m_pages) {
        if (page->m_mipmapMark != mipmap)
            continue;
        if (C_TResourceAtlasTexture* texture = page->TryToAddImage(image, key, false, 0))
            return texture;
    }
    return AppendPage(mipmap)->TryToAddImage(image, key, false, 0);
}
