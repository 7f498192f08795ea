#pragma once

class I_TItem;

// The script object bound to a board item; the item owns it. With no script
// state in the process, CreateSynchObject makes none.
class C_ZEKSynchObject
{
public:
    explicit C_ZEKSynchObject(I_TItem* item);
    C_ZEKSynchObject(const C_ZEKSynchObject&) = delete;
    C_ZEKSynchObject& operator=(const C_ZEKSynchObject&) = delete;
    virtual ~C_ZEKSynchObject();

    // The new script object bound to the item, or null (null item, no script
    // state, the classes "BitmapStream" and "VideoStream").
    static C_ZEKSynchObject* CreateSynchObject(I_TItem* item);

    I_TItem* GetItem() const { return m_item; }

    // Binds the scripted objects: "SynchObject" (C_ZEKSynchObjectHybrid).
    static void RegisterZEKClass();

private:
    I_TItem* m_item;
};
