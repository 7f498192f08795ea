#pragma once

#include <QString>

#include <functional>

#include "zek/I_ZEK.h"

class C_TScriptLimits;
class I_TResource;
class I_TResourceManager;

// The script side of one resource of the resource table: the base of
// "Bitmap", "Font" and "Sharedfile". The table owns the resource; the resource
// keeps a link to the wrapper made last for it and deletes that wrapper when
// it dies or links another one (the deleter installed by the composition
// root). Each script class is tracked (ZEK::Tracked directly or through its
// hybrid part), so script values that outlive their wrapper hold no object
// and their methods raise "Invalid object for this method". A live wrapper
// with a resource is always that resource's linked wrapper.
class C_ZEKResource : public I_ZEK
{
public:
    // The services the wrappers use, installed at start-up.
    struct S_TServices
    {
        std::function<I_TResourceManager*()> resourceManager;
        // The folder where exported and downloaded documents go.
        std::function<QString()> exportFolder;
    };
    static void SetServices(const S_TServices& services);
    static const S_TServices& GetServices();
    static I_TResourceManager* ResourceManager();
    static QString ExportFolder();

    explicit C_ZEKResource(I_TResource* resource = nullptr);
    C_ZEKResource(const C_ZEKResource&) = delete;
    C_ZEKResource& operator=(const C_ZEKResource&) = delete;
    ~C_ZEKResource() override;

    // The resource's id, type (1 to 9) and location (1 to 6); 0 without one.
    virtual unsigned int GetID();
    // Ids belong to the resource table: scripts cannot change them.
    virtual void SetID(unsigned int id);
    virtual int GetType();
    virtual int GetLocation();

    I_TResource* GetResource() const { return m_resource; }

    // The resource's deleter: the resource no longer links this wrapper.
    static void ResourceUnlinked(C_ZEKResource* wrapper);

protected:
    // Wraps resource (may be null) and links it to this wrapper, leaving the
    // resource wrapped before without a link.
    void Wrap(I_TResource* resource);
    // The resource of that id in the table, or null.
    static I_TResource* FindResource(unsigned int id);
    // The bounds of the package whose script runs, that what it makes counts
    // against; null outside a package's script. The wrapper's methods make
    // nothing past them (they cannot raise a Lua error through the
    // binding's frames): the script finds its wrapper without resource.
    static C_TScriptLimits* RunningLimits();

    I_TResource* m_resource = nullptr;

private:
    bool m_unlinking = false;
};
