#pragma once

#include <QList>
#include <QSize>
#include <QString>

#include "synch/I_TProperty.h"

class C_TEventManager;
class C_TScene;
class C_TSceneObject;
class C_ZEKSynchObject;
class I_TItem;
class I_TSynchItem;
class QWidget;

// What the packages and their script bridges use of the layers above them:
// the core's settings, paths, versions and messages, the item and resource
// tables, the room-server manager. The start-up unit installs the core's
// host; tests install a recording subclass. Without one, the neutral answers
// below stand: no settings, no paths, no items, nothing sent. GUI thread only.
class I_TPackageHost
{
public:
    virtual ~I_TPackageHost() = default;

    // The installed host, or a neutral one; never null. Inline: every script
    // function asks.
    static I_TPackageHost* Get() { return s_host != nullptr ? s_host : &s_neutral; }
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
    // How far Load has written the package's files, in thousandths; heard
    // while the files are written on a thread of their own, this thread's
    // events running meanwhile.
    virtual void PackageLoadProgress(int /*permille*/) {}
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
    // The same search, answering the item both as GetClientItem does (synch)
    // and as BoardItem would see it: a caller that needs both pays one search
    // and no cast back. Null board for a missing item or one that is no board
    // item.
    virtual I_TItem* GetClientBoardItem(unsigned int id, I_TSynchItem*& synch)
    {
        synch = GetClientItem(id);
        return synch != nullptr ? BoardItem(synch) : nullptr;
    }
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

    // --- Board items of scripted objects ----------------------------------------
    // The board item of that id, or null.
    virtual I_TItem* FindBoardItem(unsigned int /*id*/) { return nullptr; }
    // A new board item (id 0: the next local or user-global id), or null.
    virtual I_TItem* NewBoardItem(unsigned int /*parentId*/, bool /*local*/, unsigned int /*id*/) { return nullptr; }
    // The same item seen as a synchronised item, and back.
    virtual I_TSynchItem* SynchItem(I_TItem* /*item*/) { return nullptr; }
    virtual I_TItem* BoardItem(I_TSynchItem* /*item*/) { return nullptr; }
    virtual I_TProperty* ItemProperty(I_TItem* /*item*/, unsigned short /*id*/) { return nullptr; }
    // Null when the item refuses the property.
    virtual I_TProperty* CreateItemProperty(I_TItem* /*item*/, unsigned short /*id*/,
                                            I_TProperty::ePropertyType /*type*/, unsigned int /*count*/, bool /*local*/)
    {
        return nullptr;
    }
    // Deletes the item and its children for every participant.
    virtual void DeleteBoardItem(unsigned int /*id*/) {}
    virtual void SetItemScriptObject(I_TItem* /*item*/, C_ZEKSynchObject* /*object*/) {}
    virtual C_ZEKSynchObject* ItemScriptObject(I_TItem* /*item*/, bool /*create*/) { return nullptr; }
    virtual QString ItemCppClass(I_TItem* /*item*/) { return QString(); }
    virtual QList<unsigned int> ItemChildren(I_TItem* /*item*/) { return {}; }
    // The item's scene object; build asks the item to make one when it has none.
    virtual C_TSceneObject* ItemSceneObject(I_TItem* /*item*/, bool /*build*/) { return nullptr; }
    // Whether a release of the item was asked and not yet answered.
    virtual bool ItemReleasePending(I_TItem* /*item*/) { return false; }
    // The room's own participant; 0 while the room has none.
    virtual unsigned long long RoomUserId() { return 0; }
    // The core's script event queue, or null.
    virtual C_TEventManager* EventManager() { return nullptr; }
    // Scene index (0 to 15) of the render view, or null; the view's size.
    virtual C_TScene* ViewScene(int /*index*/) { return nullptr; }
    virtual QSize ViewportSize() { return QSize(); }

    // --- Item table for the script functions ----------------------------------
    // A new property of count default values on the item of that id; null
    // when the table or the item refuses it (the table logs a missing item).
    virtual I_TProperty* AddItemProperty(unsigned int /*id*/, unsigned short /*property*/,
                                         I_TProperty::ePropertyType /*type*/, unsigned int /*count*/, bool /*local*/)
    {
        return nullptr;
    }
    // Removes the property through the item's change rule; false when refused.
    virtual bool DeleteItemProperty(I_TItem* /*item*/, unsigned short /*property*/) { return false; }
    // A copy of the item under a new user-global id (and under parentId when
    // that is not 0), added to the table; null when the table refuses it, the
    // copy then being freed.
    virtual I_TSynchItem* AddItemCopy(I_TSynchItem* /*original*/, unsigned int /*parentId*/) { return nullptr; }

    // --- Board widget, for the scripts' shortcuts and hand cursor --------------
    // The widget the board is drawn in (owner of the scripts' key actions), or null.
    virtual QWidget* TableWidget() { return nullptr; }

    // Strokes drawn by scripts: properties made with their values, and the
    // item's creation as one undoable step of the table's history.
    virtual I_TProperty* AddItemValues(unsigned int /*id*/, unsigned short /*property*/, const QList<int>& /*values*/,
                                       bool /*local*/)
    {
        return nullptr;
    }
    virtual I_TProperty* AddItemValues(unsigned int /*id*/, unsigned short /*property*/, const QList<float>& /*values*/,
                                       bool /*local*/)
    {
        return nullptr;
    }
    virtual void RecordNewItem(unsigned int /*id*/) {}

private:
    static I_TPackageHost* s_host;
    static I_TPackageHost s_neutral;
};
