/*
 * Declares the adapter that lets the package layer act on the live core through the I_TPackageHost
 * interface alone. The class has no data members, so one instance serves all packages and no call
 * depends on state left in it by another. Calls come in two styles: by item id, where the table is
 * searched each time, and by item pointer, where the caller already holds the object.
 * InstallPackageHost must have run before packages can reach it through the interface.
 */
#pragma once

#include "zek/I_TPackageHost.h"

// The packages' host in the running program: settings, versions and
// messages of the core, the path manager, the item and resource tables and
// the room-server manager, each found when it is called (a missing one
// gives the neutral answer). Installed by the start-up unit.
class C_TCorePackageHost : public I_TPackageHost
{
public:
    int GetConf(int key) override;
    bool IsInDevModeForPackage(const QString& name) override;
    void CoreCallToGUI(int id, long long value, const QString& text) override;
    void ForceNewrender() override;
    QString GetChosenPackageParameter() override;
    // version is an output, filled by the core's own reader; the bool tells whether to rely on it.
    bool GetRccVersion(const QString& file, const QString& versionPath, bool keepMounted, QString& version) override;
    void SetMainVersion(const QString& version) override;
    void SetPackageVersion(const QString& name, const QString& version) override;
    void ShowDevModeNotice(const QString& name) override;
    void PackageLoadProgress(int permille) override;
    bool InputTouchSeen() override;
    bool IsUnplugged() override;

    QString GetUserPath() override;
    QString GetExtractLuaPath() override;
    QString GetLuaMainPath() override;
    QString GetLuaLibrariesPath() override;
    QString GetLuaPackagePath(const QString& name) override;
    QString GetResPackagePath(const QString& name) override;

    void SetResourcePackagePath(const QString& path) override;
    void ResourcesUpdate(bool send) override;
    // Deliberately empty: resources have no start step in this host, unlike the items, whose
    // ItemsStart is forwarded.
    void ResourcesStart() override {}
    void ResourcesShut() override;
    // This host runs no such provider, so there is nothing to stop.
    void StopImageContentProvider() override {}

    bool ItemsInit() override;
    void ItemsUpdate(bool send) override;
    void ItemsStart() override;
    void ItemsShut() override;
    I_TSynchItem* GetClientItem(unsigned int id) override;
    // Returns the item and sets synch to the same object, or sets both to null.
    I_TItem* GetClientBoardItem(unsigned int id, I_TSynchItem*& synch) override;
    // Returns the id of the new item, 0 if none was made.
    unsigned int CreateItem(unsigned int parentId, bool local, unsigned int id) override;
    bool SetItemFlag(unsigned int id, unsigned short flag, bool value) override;
    bool CreateIntProperty(unsigned int id, unsigned short property, unsigned int count, bool local) override;
    // Returns -1 when the item or the property is missing.
    int GetPropertySize(unsigned int id, unsigned short property) override;
    bool GetIntPropertyValue(unsigned int id, unsigned short property, int index, int& value) override;
    unsigned int PropertyItemId(I_TProperty* property) override;
    // owner is written only when the result is true.
    bool GetItemOwner(unsigned int id, unsigned long long& owner) override;

    int LocalSlot() override;
    unsigned long long LocalUserId() override;
    void Acquire(unsigned int itemId) override;

    I_TItem* FindBoardItem(unsigned int id) override;
    I_TItem* NewBoardItem(unsigned int parentId, bool local, unsigned int id) override;
    I_TSynchItem* SynchItem(I_TItem* item) override;
    // Null for a synch item that is not a board item.
    I_TItem* BoardItem(I_TSynchItem* item) override;
    I_TProperty* ItemProperty(I_TItem* item, unsigned short id) override;
    I_TProperty* CreateItemProperty(I_TItem* item, unsigned short id, I_TProperty::ePropertyType type,
                                    unsigned int count, bool local) override;
    void DeleteBoardItem(unsigned int id) override;
    void SetItemScriptObject(I_TItem* item, C_ZEKSynchObject* object) override;
    C_ZEKSynchObject* ItemScriptObject(I_TItem* item, bool create) override;
    QString ItemCppClass(I_TItem* item) override;
    QList<unsigned int> ItemChildren(I_TItem* item) override;
    // build asks for a scene object to be made when the item has none; the result can be null
    // either way.
    C_TSceneObject* ItemSceneObject(I_TItem* item, bool build) override;
    bool ItemReleasePending(I_TItem* item) override;
    unsigned long long RoomUserId() override;
    C_TEventManager* EventManager() override;
    C_TScene* ViewScene(int index) override;
    QSize ViewportSize() override;

    I_TProperty* AddItemProperty(unsigned int id, unsigned short property, I_TProperty::ePropertyType type,
                                 unsigned int count, bool local) override;
    bool DeleteItemProperty(I_TItem* item, unsigned short property) override;
    // The copy gets a new id; parentId 0 leaves its parent as cloned. The table owns the copy, so
    // the caller must not delete the returned pointer.
    I_TSynchItem* AddItemCopy(I_TSynchItem* original, unsigned int parentId) override;

    // Board widget, for the scripts' shortcuts and hand cursor.
    QWidget* TableWidget() override;
    // Strokes drawn by scripts.
    I_TProperty* AddItemValues(unsigned int id, unsigned short property, const QList<int>& values, bool local) override;
    // The overload for fractional values; the list's element type decides which of the two is
    // called.
    I_TProperty* AddItemValues(unsigned int id, unsigned short property, const QList<float>& values,
                               bool local) override;
    // Call it once the item is in the table, since it is found there by id.
    void RecordNewItem(unsigned int id) override;
};

// Installs the core's package host (part of InstallCoreWiring).
void InstallPackageHost();
// Undoes InstallPackageHost by registering null; the host itself is not destroyed.
void RemovePackageHost();
