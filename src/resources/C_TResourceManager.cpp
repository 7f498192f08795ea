#include "resources/C_TResourceManager.h"

#include "manager/C_TMain.h"
#include "manager/C_TPathManager.h"
#include "resources/C_TBitMask.h"
#include "resources/C_TResourceAtlasManager.h"
#include "resources/C_TTexture.h"

#include <algorithm>

C_TResourceManager::C_TResourceManager()
{
    if (C_TMain::openGLOK)
        m_atlas = std::make_unique<C_TResourceAtlasManager>(this);
}

C_TResourceManager::~C_TResourceManager()
{
    // Resources first: atlas textures and images give their uses back.
    m_resources.clear();
    if (m_atlas)
        m_atlas->Reset();
    DeleteUnused(false);
    m_atlas.reset();
}

I_TResource* C_TResourceManager::GetResource(unsigned int id)
{
    const auto it = m_resources.find(id);
    return it == m_resources.end() ? nullptr : it->second.get();
}

QString C_TResourceManager::GetLuaLibrariesPath() const
{
    const C_TPathManager* paths = C_TPathManager::getInstance();
    return paths ? paths->GetLuaLibrariesPath() : QString();
}

bool C_TResourceManager::HasTexture(C_TResourceImage* /*image*/, bool /*full*/)
{
    return false;
}

void C_TResourceManager::LoadFullResTexture(unsigned int /*id*/) {}

void C_TResourceManager::AskFullResTexture(unsigned int /*id*/) {}

I_ResourceContentProvider* C_TResourceManager::GetResourceContentProvider(I_TResource::eResourceType /*type*/)
{
    return nullptr;
}

void C_TResourceManager::SetRenderContextHooks(std::function<bool()> makeCurrent, std::function<void()> doneCurrent)
{
    m_makeContextCurrent = std::move(makeCurrent);
    m_doneContextCurrent = std::move(doneCurrent);
}

void C_TResourceManager::TextureToDelete(C_TTexture* texture, C_TBitMask* mask)
{
    if (texture && texture->dropUse() <= 1
        && std::find(m_texturesToDelete.begin(), m_texturesToDelete.end(), texture) == m_texturesToDelete.end())
        m_texturesToDelete.push_back(texture);
    if (mask && mask->dropUse() <= 1
        && std::find(m_masksToDelete.begin(), m_masksToDelete.end(), mask) == m_masksToDelete.end())
        m_masksToDelete.push_back(mask);
}

void C_TResourceManager::Update(bool full)
{
    if (!full)
        return;
    DeleteUnused(true);
}

void C_TResourceManager::DeleteUnused(bool dropKept)
{
    const bool needsContext = std::any_of(m_texturesToDelete.begin(), m_texturesToDelete.end(),
                                          [](const C_TTexture* texture) {
                                              return texture->useCount() <= 0 && texture->HasOpenGlObjects();
                                          });
    const bool madeCurrent = needsContext && m_makeContextCurrent && m_makeContextCurrent();
    std::vector<C_TTexture*> keptTextures;
    for (C_TTexture* texture : m_texturesToDelete) {
        if (texture->useCount() > 0)
            keptTextures.push_back(texture);
        else
            delete texture;
    }
    if (madeCurrent && m_doneContextCurrent)
        m_doneContextCurrent();
    std::vector<C_TBitMask*> keptMasks;
    for (C_TBitMask* mask : m_masksToDelete) {
        if (mask->useCount() > 0)
            keptMasks.push_back(mask);
        else
            delete mask;
    }
    // A texture taken back leaves the list; its holder gives it back again.
    m_texturesToDelete = dropKept ? std::vector<C_TTexture*>() : keptTextures;
    m_masksToDelete = dropKept ? std::vector<C_TBitMask*>() : keptMasks;
}
