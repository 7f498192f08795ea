#pragma once

#include <QString>

class I_TResource;

// The resource table as the board items see it: resources by id or by name
// (fonts), and the removal of a resource whose item goes away. The answers
// of this base are neutral (nothing found, nothing removed).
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
};
