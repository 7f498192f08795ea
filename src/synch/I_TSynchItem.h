#pragma once

#include <QList>
#include <QString>

#include "synch/I_TLockable.h"
#include "utils/I_TSerialize.h"

// An object shared by every participant of a room: an id, a small header
// (type, class, name, zone, parent), ownership and locks, flag bits, raw
// property bytes and member items that the container owns. The item tables,
// the item-protocol client and the item records work through this interface.
//
// Classes that implement it inherit it virtually, so that the board item can
// take the plain implementation (C_TSynchItem) together with its own interface
// (I_TItem), which also derives from this one.
class I_TSynchItem : public I_TLockable, public I_TSerialize
{
public:
    ~I_TSynchItem() override = default;
    I_TSynchItem* Clone() const override = 0;

    virtual unsigned char GetType() const = 0;
    virtual unsigned int GetID() const = 0;
    virtual QString GetClass() const = 0;
    virtual QString GetName() const = 0;
    virtual unsigned char GetZone() const = 0;
    virtual unsigned int GetParentID() const = 0;
    virtual I_TSynchItem* GetMemberOf() const = 0;
    virtual unsigned short GetMembersCount() const = 0;
    // Direct members in ascending id, then each member's own sub-members.
    virtual QList<I_TSynchItem*> GetAllSubMembers() const = 0;
    virtual bool GetFlag(unsigned short flag) const = 0;

    // Identity setters: a value once set is never changed (Error line, false).
    virtual bool SetType(unsigned char type) = 0;
    virtual bool SetID(unsigned int id) = 0;
    virtual bool SetClass(const QString& className) = 0;
    virtual bool SetName(const QString& name) = 0;
    // The structural setters below refuse (false) while nobody owns the item.
    virtual bool SetZone(unsigned char zone) = 0;
    virtual bool SetParentID(unsigned int id) = 0;
    virtual bool SetMemberOf(I_TSynchItem* container) = 0;
    // The container owns the member from then on.
    virtual bool AddMember(I_TSynchItem* member) = 0;
    // Takes the member out without destroying it.
    virtual bool RemoveMember(I_TSynchItem* member) = 0;
    virtual bool SetFlag(unsigned short flag, bool value) = 0;
    virtual bool DeserializeMember(const C_TByteArray& bytes) = 0;
    virtual unsigned short PropertyCount() const = 0;
    virtual bool SetProperty(unsigned short id, const C_TByteArray& bytes) = 0;
    virtual C_TByteArray GetProperty(unsigned short id) const = 0;
    virtual bool CanChangeItem() const = 0;
    virtual bool ItemChanged() const = 0;
    virtual void SetItemChanged(bool changed) = 0;
    virtual unsigned int SerializeChangesSize() = 0;
    virtual C_TByteArray SerializeChanges() = 0;

    // Writes the item bytes at pos in a buffer already sized for them (tables
    // write every record in place this way); returns the position behind them.
    virtual unsigned int SerializeInto(C_TByteArray& out, unsigned int pos) const
    {
        const C_TByteArray bytes = Serialize();
        return out.SetData(pos, bytes.constData(), static_cast<unsigned int>(bytes.size()));
    }
    // Reads item bytes that lie inside a larger buffer (a table's bytes):
    // this default takes its own copy; an item that copies what it keeps
    // reads them in place.
    virtual bool DeserializeView(const char* data, unsigned int size)
    {
        return Deserialize(C_TByteArray(data, static_cast<int>(size)));
    }

    // The item bytes as last encoded, while they still match the item: exactly
    // what SerializeSize() and SerializeInto() answer. Null while the item
    // keeps none. A table snapshot copies them from here without a call: they
    // lie next to this interface's vtable pointer, the one line of the item
    // the snapshot reads besides the bytes themselves.
    const char* KeptBytes() const { return m_keptBytes; }
    unsigned int KeptSize() const { return m_keptSize; }

protected:
    I_TSynchItem() = default;
    // A copy keeps no bytes: they belong to the original's storage.
    I_TSynchItem(const I_TSynchItem& other)
        : I_TLockable(other)
        , I_TSerialize(other)
    {
    }
    I_TSynchItem& operator=(const I_TSynchItem&) { return *this; }

    // Set by an item that keeps its encoding (a cache, so const items set
    // it too); the bytes stay alive and unchanged until the next call (null:
    // no longer kept).
    void Keep(const char* bytes, unsigned int size) const
    {
        m_keptBytes = bytes;
        m_keptSize = bytes ? size : 0;
    }

private:
    mutable const char* m_keptBytes = nullptr;
    mutable unsigned int m_keptSize = 0;
};
