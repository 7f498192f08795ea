#pragma once

#include <map>
#include <memory>

#include <QList>
#include <QString>

#include "synch/C_TPropertyBytes.h"
#include "synch/I_TSynchItem.h"
#include "synch/S_TItemRecord.h"

// The plain synchronised item: its properties are opaque byte arrays and it has
// no scene or script side. It is what the item records carry when read, the
// member items that arrive inside another item's bytes, the item of the zone
// table and the base of the resource item.
//
// Item bytes (version 3; 2 lacks the zone byte; 1 and 0 are the two oldest
// layouts, still read): version u8, id u32, type u8, class text, name text,
// owner u64, lockers (u16 count + u64 each), flag words (u16 count + u64 each),
// zone u8, parent u32, properties (u16 count + (u16 id, byte array) each),
// members (u16 count + byte array each, nested item bytes).
//
// Limits: every length field has 16 bits, so texts are cut on a character
// boundary to 65,535 UTF-8 bytes when stored, a property value or list that
// cannot be counted is refused, and a member whose bytes outgrow 65,535 is left
// out of its container's bytes with an Error line. Nesting deeper than
// kMaxDepth members is refused when read.
//
// Deserialize() parses and validates the whole record (members included) before
// it changes anything: a refused record leaves the item as it was.
//
// A table snapshot writes every item's bytes at each room entry, so an item
// without members keeps its encoded bytes until it changes: a snapshot is then
// a series of copies. Every operation that changes the item calls Touched(); a
// derived class writing a field directly calls it too.
class C_TSynchItem : public virtual I_TSynchItem
{
public:
    static constexpr int kMaxDepth = S_TItemRecord::kMaxDepth;
    static constexpr unsigned int kMaxCount = 65535;

    C_TSynchItem(unsigned int id, unsigned char type, const QString& className);
    C_TSynchItem(const C_TSynchItem&) = delete;
    C_TSynchItem& operator=(const C_TSynchItem&) = delete;

    // I_TLockable
    bool CanAcquire(unsigned long long user, unsigned char zone) override;
    bool Acquire(unsigned long long user) override;
    bool AcquireNoCallBack(unsigned long long user) override;
    void Release() override;
    unsigned long long GetOwner() const override;
    bool CanLock(unsigned long long user) override;
    bool Lock(unsigned long long user) override;
    bool Unlock(unsigned long long user) override;
    void UnlockAll() override;
    QList<unsigned long long> GetLockers() const override;
    void ForceAcquire(unsigned long long user) override;

    // I_TSynchItem
    ~C_TSynchItem() override;
    C_TSynchItem* Clone() const override;
    unsigned char GetType() const override;
    unsigned int GetID() const override;
    QString GetClass() const override;
    QString GetName() const override;
    unsigned char GetZone() const override;
    unsigned int GetParentID() const override;
    I_TSynchItem* GetMemberOf() const override;
    unsigned short GetMembersCount() const override;
    QList<I_TSynchItem*> GetAllSubMembers() const override;
    bool GetFlag(unsigned short flag) const override;
    bool SetType(unsigned char type) override;
    bool SetID(unsigned int id) override;
    bool SetClass(const QString& className) override;
    bool SetName(const QString& name) override;
    bool SetZone(unsigned char zone) override;
    bool SetParentID(unsigned int id) override;
    bool SetMemberOf(I_TSynchItem* container) override;
    bool AddMember(I_TSynchItem* member) override;
    bool RemoveMember(I_TSynchItem* member) override;
    bool SetFlag(unsigned short flag, bool value) override;
    bool DeserializeMember(const C_TByteArray& bytes) override;
    unsigned short PropertyCount() const override;
    bool SetProperty(unsigned short id, const C_TByteArray& bytes) override;
    C_TByteArray GetProperty(unsigned short id) const override;
    bool CanChangeItem() const override;
    bool ItemChanged() const override;
    void SetItemChanged(bool changed) override;
    unsigned int SerializeChangesSize() override;
    C_TByteArray SerializeChanges() override;

    // Added by this class.
    virtual bool SetLockers(const QList<unsigned long long>& lockers);
    // The item bytes: SerializeInto() on a buffer of SerializeSize() bytes. A
    // derived class with other bytes overrides those two.
    C_TByteArray Serialize() const final;
    unsigned int SerializeSize() const override;
    bool Deserialize(const C_TByteArray& bytes) override;
    virtual QList<I_TSynchItem*> GetMembers() const;
    virtual bool SetFlags(const QList<unsigned long long>& flags);
    unsigned int SerializeInto(C_TByteArray& out, unsigned int pos) const override;
    bool DeserializeView(const char* data, unsigned int size) override;

    // Writes any item's bytes at pos as a byte array (u16 length first), in
    // place for plain items; size is the item's SerializeSize().
    static unsigned int WriteRecord(C_TByteArray& out, unsigned int pos, const I_TSynchItem& item, unsigned int size);

    // "Item <name> ID <id> type <type> class <class>", for error lines.
    QString LogItem() const;
    // Reads the two oldest layouts (versions 0 and 1).
    bool DesirializeMigrateBeforeV2(const C_TByteArray& bytes);

    // Whether id, owner, header and members of the bytes could be taken by this
    // item, without changing anything (a container checks its members first).
    bool CanTake(const C_TByteArray& bytes) const;

    // Whether the bytes are a complete, well-formed item record (what a fresh
    // item would accept).
    static bool IsWellFormed(const C_TByteArray& bytes);
    // Reads bytes that may be a view into a larger buffer (QByteArray::
    // fromRawData): see I_TSynchItem::DeserializeView.
    static bool DeserializeView(I_TSynchItem& item, const C_TByteArray& view);

protected:
    // Whether the parsed record could be taken whole (members included).
    bool Accepts(const S_TItemRecord& record, bool log) const;
    // data: the bytes the record was parsed from (its value slots point there).
    bool Apply(S_TItemRecord& record, const char* data);
    // The encoded bytes no longer match the item.
    void Touched() { Keep(nullptr, 0); }

    unsigned int m_id;
    unsigned char m_type;
    unsigned char m_zone = 1;
    QString m_class;
    QString m_name;
    unsigned long long m_owner = 0;
    unsigned int m_parentId = 0;
    I_TSynchItem* m_memberOf = nullptr;
    std::map<unsigned int, std::unique_ptr<I_TSynchItem>> m_members;
    QList<unsigned long long> m_flags;
    C_TPropertyBytes m_properties;
    QList<unsigned long long> m_lockers;

private:
    // Whether the encoded bytes may be kept: a member changes without telling
    // its container, so an item with members always encodes afresh.
    bool KeepsEncoding() const { return m_members.empty(); }
    const C_TByteArray& Encoded() const;
    unsigned int EncodedSize() const;
    // The item bytes written field by field at pos.
    unsigned int Encode(C_TByteArray& out, unsigned int pos) const;

    // Valid while KeptBytes() points into it.
    mutable C_TByteArray m_encoded;
};
