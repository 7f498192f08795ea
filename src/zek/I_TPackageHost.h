#pragma once

#include <QString>

class I_TProperty;
class I_TSynchItem;

// What the packages and their script bridges use of the layers above them:
// the core's settings, paths, versions and messages, the item and resource
// tables, the room-server manager. The start-up unit installs the core's
// host; tests install a recording subclass. Without one, the neutral answers
// below stand: no settings, no paths, no items, nothing sent. GUI thread only.
class I_TPackageHost
{
public:
    virtual ~I_TPackageHost() = default;

    // The installed host, or a neutral one; never null.
    static I_TPackageHost* Get();
    // Not owned: the installer keeps the host alive while it is installed.
    static void Install(I_TPackageHost* host);

    // --- Core ---------------------------------------------------------------
    // Integer setting by number; 0 when absent.
    virtual int GetConf(int /*key*/) { return 0; }
    virtual bool IsInDevModeForPackage(const QString& /*name*/) { return false; }
    virtual void CoreCallToGUI(int /*id*/, long long /*value*/, const QString& /*text*/) {}
    virtual void ForceNewrender() {}
    // The parameter text of the last package choice, handed to TInitLocal.
    virtual QString GetChosenPackageParameter() { return QString(); }
    virtual bool GetRccVersion(const QString& /*file*/, const QString& /*versionPath*/, bool /*keepMounted*/,
                               QString& /*version*/)
    {
        return false;
    }
    virtual void SetMainVersion(const QString& /*version*/) {}
    virtual void SetPackageVersion(const QString& /*name*/, const QString& /*version*/) {}
    // The non-modal "Mode édition" notice over the board for a package read
    // from the developer's folder.
    virtual void ShowDevModeNotice(const QString& /*name*/) {}
    // Whether the input has seen a touch event since it was initialised.
    virtual bool InputTouchSeen() { return false; }
    // The backend-offline mode.
    virtual bool IsUnplugged() { return false; }

    // --- Paths (all "/"-terminated) --------------------------------------------
    virtual QString GetUserPath() { return QString(); }
    virtual QString GetExtractLuaPath() { return QString(); }
    virtual QString GetLuaMainPath() { return QString(); }
    virtual QString GetLuaLibrariesPath() { return QString(); }
    virtual QString GetLuaPackagePath(const QString& /*name*/) { return QString(); }
    virtual QString GetResPackagePath(const QString& /*name*/) { return QString(); }

    // --- Resource table -----------------------------------------------------------
    virtual void SetResourcePackagePath(const QString& /*path*/) {}
    virtual void ResourcesUpdate(bool /*send*/) {}
    virtual void ResourcesStart() {}
    virtual void ResourcesShut() {}
    virtual void StopImageContentProvider() {}

    // --- Item table -----------------------------------------------------------------
    virtual bool ItemsInit() { return false; }
    virtual void ItemsUpdate(bool /*send*/) {}
    virtual void ItemsStart() {}
    virtual void ItemsShut() {}
    // The board item of that id (without a message), or null.
    virtual I_TSynchItem* GetClientItem(unsigned int /*id*/) { return nullptr; }
    // The id of the item made (0: none).
    virtual unsigned int CreateItem(unsigned int /*parentId*/, bool /*local*/, unsigned int /*id*/) { return 0; }
    virtual bool SetItemFlag(unsigned int /*id*/, unsigned short /*flag*/, bool /*value*/) { return false; }
    // An integer property of count elements; false when refused.
    virtual bool CreateIntProperty(unsigned int /*id*/, unsigned short /*property*/, unsigned int /*count*/,
                                   bool /*local*/)
    {
        return false;
    }
    // Number of elements of the item's property; -1 when item or property is missing.
    virtual int GetPropertySize(unsigned int /*id*/, unsigned short /*property*/) { return -1; }
    virtual bool GetIntPropertyValue(unsigned int /*id*/, unsigned short /*property*/, int /*index*/, int& /*value*/)
    {
        return false;
    }
    // The id of the item a property belongs to; 0 without one.
    virtual unsigned int PropertyItemId(I_TProperty* /*property*/) { return 0; }
    // The owner of the item (0: none); false when the table lacks the item.
    virtual bool GetItemOwner(unsigned int /*id*/, unsigned long long& /*owner*/) { return false; }

    // --- Room-server manager ---------------------------------------------------
    // The local participant's slot; -1 without a server manager.
    virtual int LocalSlot() { return -1; }
    // The local user's id; 0 without a server manager.
    virtual unsigned long long LocalUserId() { return 0; }
    virtual void Acquire(unsigned int /*itemId*/) {}
};
