#pragma once

#include <QString>

#include "resources/I_TResource.h"

class C_TBitMask;
class C_TResourceImage;
class C_TTexture;
class I_ResourceContentProvider;

// The resource table as its users see it: the board items (resources by id or
// by name, removal) and the resources themselves (their folders, the
// full-resolution requests of images, the deferred deletion of textures and
// masks). The answers here are neutral (nothing found, nothing removed, no
// folder); C_TResourceManager is the table.
class I_TResourceManager
{
public:
    virtual ~I_TResourceManager() = default;

    // The resource of that id, or null.
    virtual I_TResource* GetResource(unsigned int /*id*/) { return nullptr; }
    // The resource registered under that name (fonts), or null.
    virtual I_TResource* GetResourceByName(const QString& /*name*/) { return nullptr; }
    // A user-global id whose resource is an image of a local file.
    virtual bool IsAGlobalLocalImage(unsigned int /*id*/) { return false; }
    virtual void DeleteResource(unsigned int /*id*/) {}

    // Base folders of the package and library locations (ending with "/").
    virtual QString GetPackagePath() const { return QString(); }
    virtual QString GetLuaLibrariesPath() const { return QString(); }
    // Whether the full-resolution (full true) or low-resolution bytes of the
    // image are at hand.
    virtual bool HasTexture(C_TResourceImage* /*image*/, bool /*full*/) { return false; }
    virtual void LoadFullResTexture(unsigned int /*id*/) {}
    virtual void AskFullResTexture(unsigned int /*id*/) {}
    virtual I_ResourceContentProvider* GetResourceContentProvider(I_TResource::eResourceType /*type*/)
    {
        return nullptr;
    }
    // A holder gives back its use of a texture and a mask (either may be null).
    // Without a table's deferred deletion the last use deletes at once.
    virtual void TextureToDelete(C_TTexture* texture, C_TBitMask* mask);
};
