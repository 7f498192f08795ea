#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include "resources/I_TResource.h"
#include "synch/C_TSynchCommonManager.h"

class C_TBitMask;
class C_TResourceImage;
class C_TTexture;
class I_ResourceContentProvider;
class QImage;

// The resource table as its users see it: the board items and scripts
// (creation, lookup, removal), the resources themselves (their folders, the
// full-resolution requests of images, the deferred deletion of textures and
// masks) and the producer threads of streams (Lock, GetResource, Unlock).
// The table is also the synchronised item table of the resource items.
//
// Every answer here is that of an empty table (nothing found, nothing made,
// id 0), so a test subclass overrides only what it observes and a plain
// instance stands in where no table exists; C_TResourceManager is the table.
class I_TResourceManager : public C_TSynchCommonManager
{
public:
    // Image format of a converted document page.
    enum e_TFormat : int
    {
        FORMAT_JPG = 1,
        FORMAT_PNG = 2
    };

    ~I_TResourceManager() override = default;

    // The synchronised-table side; neutral here.
    I_TResourceManager* Clone() const override { return nullptr; }
    I_TSynchItem* FactoryItemNew() override { return nullptr; }
    bool Save(const QString& /*folder*/) override { return false; }
    bool Load(const QString& /*folder*/) override { return false; }
    void Start() override {}
    bool OnNewItem(I_TSynchItem* /*item*/) override { return false; }
    void OnDeleteItem(I_TSynchItem* /*item*/) override {}

    virtual bool Init() { return false; }

    // Creation: the id of the new resource, 0 when nothing was made. A name
    // makes a local resource under the name's id; without one the resource
    // is shared with the room under a user-global id.
    virtual unsigned int CreateResource(I_TResource::eResourceType /*type*/,
                                        I_TResource::eResourceLocation /*location*/, const QString& /*path*/,
                                        const QString& /*name*/, bool /*flag*/, bool /*tiling*/, int /*value1*/,
                                        int /*value2*/)
    {
        return 0;
    }
    virtual unsigned int CreateResourceFromDropedFile(const QString& /*path*/) { return 0; }
    virtual unsigned int CreateResourceFromDropedPage(const QString& /*basePath*/, e_TFormat /*format*/, bool /*flag*/)
    {
        return 0;
    }
    virtual unsigned int CreateLocalResourceFromImage(const QImage& /*image*/, const QString& /*name*/) { return 0; }
    virtual unsigned int CreateResourceFromDropedImage(const QImage& /*image*/, bool /*fullResolution*/) { return 0; }
    virtual unsigned int CreateSubResource(I_TResource* /*parent*/, int /*x*/, int /*y*/, int /*width*/, int /*height*/,
                                           const QString& /*name*/, int /*x9*/, int /*y9*/, int /*w9*/, int /*h9*/)
    {
        return 0;
    }
    virtual unsigned int CreateColoredResource(I_TResource* /*resource*/, const QString& /*name*/,
                                               const QColor& /*colour*/, bool /*overlay*/)
    {
        return 0;
    }
    virtual unsigned int CreateQrCodeResource(const QString& /*text*/, int /*size*/) { return 0; }
    virtual void DeleteResource(unsigned int /*id*/) {}

    // Lookup. GetResource also runs on producer threads between Lock and
    // Unlock.
    virtual I_TResource* GetResource(unsigned int /*id*/) { return nullptr; }
    virtual bool ResourceExists(unsigned int /*id*/) { return false; }
    // The resource registered under that name (fonts, named images), or null.
    virtual I_TResource* GetResourceByName(const QString& /*name*/) { return nullptr; }
    // Ascending.
    virtual QList<unsigned int> GetResourceIDList() { return {}; }
    virtual unsigned int GetNbResource() { return 0; }
    virtual bool HasAllGlobalResFull() { return true; }
    // 0 for an id the table does not hold.
    virtual I_TResource::eResourceType GetType(unsigned int /*id*/)
    {
        return static_cast<I_TResource::eResourceType>(0);
    }
    virtual I_TResource::eResourceLocation GetLocation(unsigned int /*id*/)
    {
        return static_cast<I_TResource::eResourceLocation>(0);
    }
    // A user-global id whose resource is an image of a local file.
    virtual bool IsAGlobalLocalImage(unsigned int /*id*/) { return false; }
    virtual void Dump(unsigned int /*id*/, QString& /*text*/) {}

    virtual I_ResourceContentProvider* GetResourceContentProvider(I_TResource::eResourceType /*type*/)
    {
        return nullptr;
    }
    // The table's lock: producer threads hold it around their lookup and use
    // of a stream resource. Not recursive.
    virtual void Lock() {}
    virtual void Unlock() {}

    // Base folders of the package, library and theme locations (ending with "/").
    virtual void SetPackagePath(const QString& /*path*/) {}
    virtual QString GetPackagePath() const { return QString(); }
    virtual QString GetLuaLibrariesPath() const { return QString(); }
    virtual QString GetThemePath() const { return QString(); }

    // Local ids of names (the same name gives the same id on every machine).
    using C_TSynchCommonManager::GetNewLocalID;
    virtual unsigned int GetNewLocalID(const QString& /*name*/, bool /*registerName*/) { return 0; }
    virtual unsigned int GetExistingLocalID(const QString& /*name*/) { return 0; }
    // Shares a resource already in the table with the room; its id or 0.
    virtual unsigned int CreateGlobalRes(I_TResource* /*resource*/, I_TResource* /*parent*/, bool /*fullResolution*/)
    {
        return 0;
    }

    // Whether the full-resolution (full true) or low-resolution bytes of the
    // image are at hand.
    virtual bool HasTexture(C_TResourceImage* /*image*/, bool /*full*/) { return false; }
    virtual void LoadFullResTexture(unsigned int /*id*/) {}
    virtual void AskFullResTexture(unsigned int /*id*/) {}
    // A holder gives back its use of a texture and a mask (either may be null).
    // Without a table's deferred deletion the last use deletes at once.
    virtual void TextureToDelete(C_TTexture* texture, C_TBitMask* mask);
};
