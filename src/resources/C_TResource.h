#pragma once

#include <atomic>
#include <functional>

#include <QString>

#include "resources/I_TResource.h"

class C_TBitMask;
class C_TByteArray;
class C_TTexture;

// The fields and flags common to every resource, the conversion to and from
// the resource item, cloning, the dump and the factory. Abstract: the kind of
// resource (IsLocalFile) belongs to the subclasses.
//
// Created and deleted on the GUI thread (save threads own their clones). The
// script object is owned: the script layer installs how it is deleted.
class C_TResource : public I_TResource
{
public:
    explicit C_TResource(I_TResourceManager* resources);
    ~C_TResource() override;
    C_TResource(const C_TResource&) = delete;
    C_TResource& operator=(const C_TResource&) = delete;

    unsigned int GetID() const override { return m_id; }
    void SetID(unsigned int id) override { m_id = id; }
    eResourceType GetType() const override { return m_type; }
    eResourceLocation GetLocation() const override { return m_location; }
    void SetLocation(eResourceLocation location) override { m_location = location; }
    bool NeedUpdate() const override { return m_needUpdate; }
    void SetNeedUpdate(bool need) override { m_needUpdate = need; }
    bool IsUpdated() override { return true; }
    bool NeedUpload() const override { return m_needUpload; }
    bool IsUploaded() override { return true; }
    bool toUpload(bool upload) override;
    C_TSynchResource* ToSynchItem(unsigned long long owner) override;
    bool FromSynchItem(C_TSynchResource* item) override;
    void Dump(QString& text) override;
    void SetScriptObject(C_ZEKResource* object) override;
    C_ZEKResource* GetScriptObject() override { return m_scriptObject; }
    I_TResource* Clone(I_TResourceManager* resources) override;
    void SetUpdatedOnce() override { m_updatedOnce = true; }
    void CheckUpdate() override {}
    void CopyChildrenInfo(I_TResource* /*copy*/) override {}

    I_TResourceManager* GetResourceManager() const { return m_resources; }

    // Builds the resource an item describes, or null (logged) for an unknown
    // type, type 8, or a sub-image whose parent is missing or not an image.
    static C_TResource* CreateFromSynchItem(I_TResourceManager* resources, C_TSynchResource* item);
    // The texts of the dumps: "UNKNOW" for values outside the tables (and for
    // the locations a dump does not name: libraries, themes, cache).
    static QString TypeName(int type);
    static QString DumpLocationName(int location);

    // The script layer deletes the wrappers it attached (C_ZEKResource and its
    // subclasses); without a deleter the wrapper is left to the script layer.
    static void SetScriptObjectDeleter(std::function<void(C_ZEKResource*)> deleter);

protected:
    // Adds the class's properties (1 and 2) to a new item, and reads them.
    virtual void WriteProperties(C_TSynchResource* /*item*/) {}

    // Gives a use of a texture and a mask back to the table's deferred
    // deletion (or, without a table, deletes them with their last use).
    void ReleaseTexture(C_TTexture* texture, C_TBitMask* mask);

    // A string property: u16 byte count then the UTF-8 bytes.
    static C_TByteArray StringProperty(const QString& text, int extra);

    eResourceType m_type = TFile;
    eResourceLocation m_location = TLocal;
    unsigned int m_id = 0;
    C_ZEKResource* m_scriptObject = nullptr;
    bool m_needUpload = false;
    bool m_uploaded = true;
    bool m_needUpdate = false;
    bool m_updatedOnce = false;
    // Set by producer threads for streams, read on the GUI thread.
    std::atomic<bool> m_updated{true};
    I_TResourceManager* m_resources;
};
