#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QString>

#include "resources/I_TResourceManager.h"

class C_TResourceAtlasManager;

// The resource table: resources by id, the folders of the package and
// library locations, the texture atlas (with OpenGL only), and the deferred
// deletion of textures and hit masks.
//
// Textures and masks may be shared by several images, clones and sprites, so
// their holders give their use back through TextureToDelete; the next full
// Update deletes, on the GUI thread and with the renderer's context current,
// those that nobody took back meanwhile. The lists have no lock: each table
// (the live one on the GUI thread, a clone on its save thread) is used by one
// thread.
class C_TResourceManager : public I_TResourceManager
{
public:
    C_TResourceManager();
    ~C_TResourceManager() override;
    C_TResourceManager(const C_TResourceManager&) = delete;
    C_TResourceManager& operator=(const C_TResourceManager&) = delete;

    I_TResource* GetResource(unsigned int id) override;
    QString GetPackagePath() const override { return m_packagePath; }
    void SetPackagePath(const QString& path) { m_packagePath = path; }
    QString GetLuaLibrariesPath() const override;
    bool HasTexture(C_TResourceImage* image, bool full) override;
    void LoadFullResTexture(unsigned int id) override;
    void AskFullResTexture(unsigned int id) override;
    I_ResourceContentProvider* GetResourceContentProvider(I_TResource::eResourceType type) override;

    void TextureToDelete(C_TTexture* texture, C_TBitMask* mask) override;
    // Deletes the listed textures and masks whose use count is still 0
    // (full ticks only).
    void Update(bool full);
    // The renderer's context: made current around the deletion of textures
    // that carry OpenGL objects. Installed by the OpenGL renderer.
    void SetRenderContextHooks(std::function<bool()> makeCurrent, std::function<void()> doneCurrent);

    C_TResourceAtlasManager* GetResourceAtlasManager() const { return m_atlas.get(); }
    const std::vector<C_TTexture*>& TexturesToDelete() const { return m_texturesToDelete; }
    const std::vector<C_TBitMask*>& MasksToDelete() const { return m_masksToDelete; }

private:
    // Deletes the listed objects whose count is 0 or less; keeps the others
    // listed unless dropKept.
    void DeleteUnused(bool dropKept);

    std::map<unsigned int, std::unique_ptr<I_TResource>> m_resources;
    QString m_packagePath;
    std::unique_ptr<C_TResourceAtlasManager> m_atlas;
    std::vector<C_TTexture*> m_texturesToDelete;
    std::vector<C_TBitMask*> m_masksToDelete;
    std::function<bool()> m_makeContextCurrent;
    std::function<void()> m_doneContextCurrent;
};
