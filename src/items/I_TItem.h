#pragma once

#include <QList>
#include <QString>

#include "synch/I_TProperty.h"
#include "synch/I_TSynchItem.h"

class C_TSceneObject;
class C_ZEKSynchObject;
class I_TItemManager;

// The board item: a synchronised item with typed properties, children (the
// items drawn inside it), a scene object that draws it and a script object.
// A property asks the item for permission (CanChangeItem), sets the item's
// type from the resource type, and reports every changed value, which the
// item applies or refuses (ChangeProperty). Received values arrive through
// SetProperty and are applied by OnPropertyChanged.
class I_TItem : public virtual I_TSynchItem
{
public:
    ~I_TItem() override = default;

    // Scene object (owned by its scene; the item only holds it).
    virtual bool CreateSceneObject(bool createParents, bool force) = 0;
    virtual C_TSceneObject* GetSceneObject() = 0;
    virtual void RemoveSceneObject() = 0;
    // Script object (owned by the item).
    virtual void SetZEKObject(C_ZEKSynchObject* object) = 0;
    virtual C_ZEKSynchObject* GetZEKObject(bool create) = 0;
    virtual void RemoveSynchObject() = 0;
    // Called by the scene object when it is destroyed.
    virtual void SceneObjectDeleted() = 0;
    virtual bool SceneObjectNeedUpdate() const = 0;
    virtual bool UpdateSceneObject() = 0;
    virtual bool ResNeedUpload() = 0;
    virtual void UpdateResUploading() = 0;
    virtual void SetForceAcquirePending() = 0;

    // Members (parts that travel inside the item's bytes) and children.
    virtual I_TSynchItem* GetMember(const QString& name) = 0;
    virtual I_TSynchItem* GetMember(unsigned int id) = 0;
    virtual QList<I_TSynchItem*> GetMembers() const = 0;
    virtual void AddChild(unsigned int id) = 0;
    virtual int GetNbChild() = 0;
    virtual void RemoveChild(unsigned int id) = 0;
    virtual QList<unsigned int> GetChildren() = 0;

    // Properties: synchronised ones travel with the item, local ones never.
    virtual I_TProperty* CreateProperty(unsigned short id, I_TProperty::ePropertyType type, unsigned int count,
                                        bool local) = 0;
    virtual bool DeleteProperty(unsigned short id) = 0;
    virtual int GetNbProperty() = 0;
    virtual I_TProperty* GetIProperty(unsigned short id) const = 0;
    virtual QList<unsigned short> GetPropertyIDList() const = 0;
    virtual void Dump(QString& out, unsigned short property) = 0;
    // Whether the item lies under the trash (deleted, restorable).
    virtual bool IsTrashed() = 0;
    virtual bool MustBeSaved() = 0;
    virtual QString GetCppClass() const = 0;

    virtual bool SetPropertyValue(unsigned short id, int index, int value, bool quiet) = 0;
    virtual bool SetPropertyValue(unsigned short id, int index, bool value, bool quiet) = 0;
    virtual bool SetPropertyValue(unsigned short id, int index, float value, bool quiet) = 0;
    virtual bool SetPropertyValue(unsigned short id, int index, const QString& value, bool quiet) = 0;
    virtual bool GetPropertyValue(unsigned short id, int index, int* out) const = 0;
    virtual bool GetPropertyValue(unsigned short id, int index, bool* out) const = 0;
    virtual bool GetPropertyValue(unsigned short id, int index, float* out) const = 0;
    virtual bool GetPropertyValue(unsigned short id, int index, QString* out) const = 0;

    // Applies a changed value; false makes the property put the old value back.
    virtual bool ChangeProperty(unsigned short id, int index, int value, bool local) = 0;
    virtual bool ChangeProperty(unsigned short id, int index, bool value, bool local) = 0;
    virtual bool ChangeProperty(unsigned short id, int index, float value, bool local) = 0;
    virtual bool ChangeProperty(unsigned short id, int index, const QString& value, bool local) = 0;
    // Records the property id among the item's changes for the next update.
    virtual void SetItemChange(unsigned short id) = 0;
    // A property received from the room changed.
    virtual void OnPropertyChanged(unsigned short id) = 0;
    // Called by a property of the item whenever its value, size or type
    // changed, by whatever road (a refused change put back included): an item
    // that keeps its encoded bytes drops them.
    virtual void OnPropertyRewritten(unsigned short /*id*/) {}
    virtual void OnFlagChanged() = 0;
    virtual void OnParentChanged(unsigned int previousParent, bool linkFlag) = 0;
    // A deep copy bound to another item table (the save threads' copies).
    virtual I_TItem* Clone(I_TItemManager* table) = 0;
    using I_TSynchItem::Clone;
    virtual void SetClickCallback(const QString& name) = 0;
    virtual bool OnClick() = 0;
    virtual void OnZoneChanged(unsigned char zone) = 0;

    // The per-tick update pass visits only the items on its list. An item
    // stays on it while this answers true (changes to send, a scene object to
    // make or refresh, a resource to upload); an item that cannot tell its
    // table when it changes keeps the default and is visited every tick.
    virtual bool NeedsUpdatePass() const { return true; }
    // Kept by the table: whether the item is on its update list.
    virtual bool QueuedForUpdate() const { return false; }
    virtual void SetQueuedForUpdate(bool /*queued*/) {}
};
