/*
 * Keeps the state of one synchronised item with its member tree, applies the owner and locker
 * rules to it, and converts it to and from item bytes. Reading runs in two passes: the bytes are
 * parsed into a record, Accepts() compares that record with the whole tree, and then Apply()
 * writes it in and hands nested records to DeserializeMember(), which starts the same path one
 * level down. Writing computes the exact size first and then fills a buffer of that size with
 * Encode(). Setters that alter encoded fields call Touched(), because an item without members
 * otherwise answers from its kept bytes.
 */
#include "synch/C_TSynchItem.h"

#include <cstring>
#include <vector>

#include <QtEndian>

#include "synch/C_TItemBytesWriter.h"
#include "synch/S_TLockRules.h"
#include "synch/SynchText.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

namespace {

// Class and name are set once (SetTextOnce); a refusal is an Error line.
bool SetOnce(const C_TSynchItem& item, QString& field, const QString& text, const QString& what)
{
    if (SetTextOnce(field, text))
        return true;
    LOG_ERROR(item.LogItem() + " " + what + " already set - cannot set it to " + FitUtf8(text));
    return false;
}

} // namespace

C_TSynchItem::C_TSynchItem(unsigned int id, unsigned char type, const QString& className)
    : m_id(id)
    , m_type(type)
    , m_class(FitUtf8(className))
{
}

C_TSynchItem::~C_TSynchItem()
{
    // The container is not told about the destruction. A member belongs to its container's map, so
    // it has to leave that map through RemoveMember() before anyone else deletes it.
    m_memberOf = nullptr;
    m_properties.Clear();
    // Members first leave the map, so that nothing reaches a half-destroyed map.
    std::map<unsigned int, std::unique_ptr<I_TSynchItem>> members;
    members.swap(m_members);
    members.clear();
}

// ---- ownership and locks ----
// The plain item applies the rules itself (S_TLockRules); the board item
// (C_TItem) leaves these decisions to the room's answers.

bool C_TSynchItem::CanAcquire(unsigned long long user, unsigned char zone)
{
    return S_TLockRules::MayAcquire(m_owner, m_lockers, m_zone, user, zone);
}

// Takes this item first and then asks every member, even after one has refused. False can
// therefore mean that this item and some members now belong to the user while another member does
// not. A user who already owns the item gets true at once, without the members being asked again.
bool C_TSynchItem::Acquire(unsigned long long user)
{
    if (m_owner == user)
        return true;
    if (!S_TLockRules::MayTake(m_owner, m_lockers, user))
        return false;
    m_owner = user;
    Touched();
    bool all = true;
    for (auto& member : m_members) {
        if (member.second && !member.second->Acquire(user))
            all = false;
    }
    return all;
}

bool C_TSynchItem::AcquireNoCallBack(unsigned long long user)
{
    return Acquire(user);
}

// Clears the owner here and throughout the member tree. The lockers stay: they are a separate list
// that Unlock(), UnlockAll(), SetLockers() or ForceAcquire() change.
void C_TSynchItem::Release()
{
    m_owner = 0;
    Touched();
    for (auto& member : m_members) {
        if (member.second)
            member.second->Release();
    }
}

unsigned long long C_TSynchItem::GetOwner() const
{
    return m_owner;
}

bool C_TSynchItem::CanLock(unsigned long long user)
{
    return S_TLockRules::MayLock(m_owner, user);
}

bool C_TSynchItem::Lock(unsigned long long user)
{
    if (!CanLock(user))
        return false;
    // Lockers are part of the item bytes, so the kept bytes are dropped before the list changes.
    Touched();
    return S_TLockRules::AddLocker(m_lockers, user);
}

bool C_TSynchItem::Unlock(unsigned long long user)
{
    Touched();
    return S_TLockRules::RemoveLocker(m_lockers, user);
}

void C_TSynchItem::UnlockAll()
{
    Touched();
    m_lockers.clear();
}

QList<unsigned long long> C_TSynchItem::GetLockers() const
{
    return m_lockers;
}

// Sets the owner without asking the lock rules. The lockers are emptied as well, so no earlier
// lock outlives the forced change, and the members follow in the same way.
void C_TSynchItem::ForceAcquire(unsigned long long user)
{
    m_lockers.clear();
    m_owner = user;
    Touched();
    for (auto& member : m_members) {
        if (member.second)
            member.second->ForceAcquire(user);
    }
}

// Replaces the whole list without asking for an owner or checking the lock rules. The limit comes
// from the 16-bit count in the item bytes; a longer list is refused and the old one stays.
bool C_TSynchItem::SetLockers(const QList<unsigned long long>& lockers)
{
    if (static_cast<unsigned int>(lockers.size()) > kMaxCount) {
        LOG_ERROR(CORVALE_FUNC + " > " + LogItem() + " too many lockers: " + QString::number(lockers.size()));
        return false;
    }
    m_lockers = lockers;
    Touched();
    return true;
}

// ---- header ----

C_TSynchItem* C_TSynchItem::Clone() const
{
    // The copy gets the same id and owner but no container: its m_memberOf stays null until
    // someone adds it to one. The caller owns the returned object.
    auto* copy = new C_TSynchItem(m_id, m_type, m_class);
    copy->m_zone = m_zone;
    copy->m_name = m_name;
    copy->m_owner = m_owner;
    copy->m_parentId = m_parentId;
    copy->m_properties = m_properties;
    copy->m_flags = m_flags;
    copy->m_lockers = m_lockers;
    if (KeptBytes()) {
        copy->m_encoded = m_encoded;
        // Keep() must be given the copy's own array. A pointer taken from the source would tie the
        // copy's kept bytes to the lifetime and changes of another item.
        copy->Keep(copy->m_encoded.constData(), static_cast<unsigned int>(copy->m_encoded.size()));
    }
    for (const auto& member : m_members) {
        if (!member.second)
            continue;
        std::unique_ptr<I_TSynchItem> clone(member.second->Clone());
        if (!clone)
            continue;
        // Plain members get their container written directly, because SetMemberOf() refuses an
        // item without an owner and an unowned tree must be cloneable too.
        if (auto* plain = dynamic_cast<C_TSynchItem*>(clone.get()))
            plain->m_memberOf = copy;
        else
            clone->SetMemberOf(copy);
        copy->m_members[member.first] = std::move(clone);
    }
    return copy;
}

unsigned char C_TSynchItem::GetType() const
{
    return m_type;
}
unsigned int C_TSynchItem::GetID() const
{
    return m_id;
}
QString C_TSynchItem::GetClass() const
{
    return m_class;
}
QString C_TSynchItem::GetName() const
{
    return m_name;
}
unsigned char C_TSynchItem::GetZone() const
{
    return m_zone;
}
unsigned int C_TSynchItem::GetParentID() const
{
    return m_parentId;
}
I_TSynchItem* C_TSynchItem::GetMemberOf() const
{
    return m_memberOf;
}
unsigned short C_TSynchItem::GetMembersCount() const
{
    // AddMember() and DeserializeMember() stop at kMaxCount, so the count fits the 16 bits of the
    // cast.
    return static_cast<unsigned short>(m_members.size());
}

QList<I_TSynchItem*> C_TSynchItem::GetMembers() const
{
    QList<I_TSynchItem*> members;
    members.reserve(static_cast<int>(m_members.size()));
    for (const auto& member : m_members)
        members.append(member.second.get());
    return members;
}

// Lists the direct members first and then each member's own subtree. With members 1 and 2, where 1
// contains 7, the order is 1, 2, 7. The pointers stay owned by their containers.
QList<I_TSynchItem*> C_TSynchItem::GetAllSubMembers() const
{
    QList<I_TSynchItem*> all = GetMembers();
    for (const auto& member : m_members) {
        if (member.second)
            all.append(member.second->GetAllSubMembers());
    }
    return all;
}

bool C_TSynchItem::GetFlag(unsigned short flag) const
{
    // Flags are packed 64 to a word: flag 70 is bit 6 of word 1. A word that was never stored
    // reads as false.
    const int word = flag / 64;
    if (word >= m_flags.size())
        return false;
    return (m_flags.at(word) >> (flag % 64)) & 1ULL;
}

QString C_TSynchItem::LogItem() const
{
    return "Item " + m_name + " ID " + QString::number(m_id) + " type " + QString::number(m_type) + " class " + m_class;
}

bool C_TSynchItem::SetType(unsigned char type)
{
    if (!TypeFits(m_type, type)) {
        LOG_ERROR(LogItem() + " type already set - cannot set it to " + QString::number(type));
        return false;
    }
    m_type = type;
    Touched();
    return true;
}

bool C_TSynchItem::SetID(unsigned int id)
{
    // Id 0 means not yet set. The id is fixed after that, and setting the same value again
    // succeeds.
    if (m_id != 0 && m_id != id) {
        LOG_ERROR(LogItem() + " id already set - cannot set it to " + QString::number(id));
        return false;
    }
    m_id = id;
    Touched();
    return true;
}

bool C_TSynchItem::SetClass(const QString& className)
{
    Touched();
    return SetOnce(*this, m_class, className, QStringLiteral("class"));
}

bool C_TSynchItem::SetName(const QString& name)
{
    Touched();
    return SetOnce(*this, m_name, name, QStringLiteral("name"));
}

// ---- owner-guarded structure ----

bool C_TSynchItem::SetZone(unsigned char zone)
{
    if (m_owner == 0)
        return false;
    m_zone = zone;
    Touched();
    // The zone is passed down the tree. A member that refuses it, such as a plain one without an
    // owner, does not change the result.
    for (auto& member : m_members) {
        if (member.second)
            member.second->SetZone(zone);
    }
    return true;
}

bool C_TSynchItem::SetParentID(unsigned int id)
{
    if (m_owner == 0)
        return false;
    m_parentId = id;
    Touched();
    return true;
}

// Item and container must have the same owner. Moving to another container, or passing null, first
// takes the item out of the old container's map, which gives up ownership without deleting it. The
// kept bytes remain valid because the item bytes do not name the container.
bool C_TSynchItem::SetMemberOf(I_TSynchItem* container)
{
    if (m_owner == 0)
        return false;
    if (container && container->GetOwner() != m_owner)
        return false;
    if (m_memberOf && m_memberOf != container)
        m_memberOf->RemoveMember(this);
    m_memberOf = container;
    return true;
}

// On success the map owns the member; on false the caller still does. Ids are unique within a
// container, so a second object with a known id is refused.
bool C_TSynchItem::AddMember(I_TSynchItem* member)
{
    if (m_owner == 0 || !member || member == this)
        return false;
    if (m_members.count(member->GetID()) != 0 || m_members.size() >= kMaxCount)
        return false;
    // A container inside its own member tree would own itself.
    for (const I_TSynchItem* outer = m_memberOf; outer; outer = outer->GetMemberOf()) {
        if (outer == member)
            return false;
    }
    // This has to come before the map takes the pointer: it removes the member from its previous
    // container, and without that two maps would own and delete the same object.
    if (!member->SetMemberOf(this))
        return false;
    m_members[member->GetID()].reset(member);
    Touched();
    return true;
}

bool C_TSynchItem::RemoveMember(I_TSynchItem* member)
{
    if (!member)
        return false;
    const auto found = m_members.find(member->GetID());
    // Only the very object leaves: another one under the same id stays owned.
    if (found == m_members.end() || found->second.get() != member)
        return false;
    // Releases the pointer before erasing the entry, since erasing alone would delete the item.
    // The caller becomes responsible for the object.
    found->second.release();
    m_members.erase(found);
    Touched();
    return true;
}

bool C_TSynchItem::SetFlag(unsigned short flag, bool value)
{
    if (m_owner == 0)
        return false;
    // Clearing a flag beyond the stored words ends here, so it neither lengthens the list nor
    // drops the kept bytes.
    if (GetFlag(flag) == value)
        return true;
    Touched();
    const int word = flag / 64;
    // Fills the gap with zero words: setting flag 130 on an empty list appends three words and
    // then sets bit 2 of the last.
    while (m_flags.size() <= word)
        m_flags.append(0);
    if (value)
        m_flags[word] |= (1ULL << (flag % 64));
    else
        m_flags[word] &= ~(1ULL << (flag % 64));
    return true;
}

bool C_TSynchItem::SetFlags(const QList<unsigned long long>& flags)
{
    if (m_owner == 0)
        return false;
    if (static_cast<unsigned int>(flags.size()) > kMaxCount) {
        LOG_ERROR(CORVALE_FUNC + " > " + LogItem() + " too many flag words: " + QString::number(flags.size()));
        return false;
    }
    m_flags = flags;
    Touched();
    return true;
}

unsigned short C_TSynchItem::PropertyCount() const
{
    return static_cast<unsigned short>(m_properties.Count());
}

bool C_TSynchItem::SetProperty(unsigned short id, const C_TByteArray& bytes)
{
    if (m_owner == 0)
        return false;
    if (static_cast<unsigned int>(bytes.size()) > kMaxCount) {
        LOG_ERROR(CORVALE_FUNC + " > " + LogItem() + " property " + QString::number(id) + " of "
                  + QString::number(bytes.size()) + " bytes cannot be written");
        return false;
    }
    // Only a new id can exceed the limit; replacing the value of a stored id still works when the
    // table is full.
    if (!m_properties.Contains(id) && m_properties.Count() >= kMaxCount) {
        LOG_ERROR(CORVALE_FUNC + " > " + LogItem() + " too many properties");
        return false;
    }
    m_properties.Set(id, bytes.constData(), static_cast<unsigned int>(bytes.size()));
    Touched();
    return true;
}

C_TByteArray C_TSynchItem::GetProperty(unsigned short id) const
{
    return m_properties.Value(id);
}

bool C_TSynchItem::CanChangeItem() const
{
    return m_owner == 0;
}
bool C_TSynchItem::ItemChanged() const
{
    return true;
}
void C_TSynchItem::SetItemChanged(bool)
{
}
// Single changes are not tracked: ItemChanged() is true at all times, and the changes are the
// complete item bytes.
unsigned int C_TSynchItem::SerializeChangesSize()
{
    return SerializeSize();
}
C_TByteArray C_TSynchItem::SerializeChanges()
{
    return Serialize();
}

// ---- item bytes ----

unsigned int C_TSynchItem::SerializeSize() const
{
    // Asking for the size already builds the kept bytes, so the SerializeInto() that usually
    // follows only has to copy them.
    if (KeepsEncoding())
        return static_cast<unsigned int>(Encoded().size());
    return EncodedSize();
}

// Must count exactly what Encode() writes, because the buffers are allocated from it. Each locker
// and flag word takes 8 bytes, so two lockers and one flag word add 24.
unsigned int C_TSynchItem::EncodedSize() const
{
    unsigned long long size = C_TItemBytesWriter::BaseSize(m_class, m_name);
    size += 8ULL * (static_cast<unsigned long long>(m_lockers.size()) + m_flags.size());
    size += m_properties.EncodedSize();
    size += C_TItemBytesWriter::MembersSize(m_members, C_TItemBytesWriter::E_Members::All);
    return static_cast<unsigned int>(size);
}

// Returns pos unchanged when the length field and the item do not fit; a size of 40 needs 42 free
// bytes. The length is cut to 16 bits, so the caller must leave out items larger than 65,535
// bytes.
unsigned int C_TSynchItem::WriteRecord(C_TByteArray& out, unsigned int pos, const I_TSynchItem& item, unsigned int size)
{
    if (!out.Fits(pos, 2ULL + size))
        return pos;
    pos = out.SetData(pos, static_cast<unsigned short>(size));
    return item.SerializeInto(out, pos);
}

const C_TByteArray& C_TSynchItem::Encoded() const
{
    if (KeptBytes())
        return m_encoded;
    const unsigned int size = EncodedSize();
    C_TByteArray out(QByteArray(static_cast<int>(size), Qt::Uninitialized));
    const unsigned int end = Encode(out, 0);
    if (end != size) {
        LOG_ERROR(CORVALE_FUNC + " > " + LogItem() + " wrote " + QString::number(end) + " of " + QString::number(size)
                  + " bytes");
        // The buffer starts uninitialised, so the part that was not written is cut off instead of
        // being sent as content.
        out.resize(static_cast<int>(end));
    }
    m_encoded = out;
    Keep(m_encoded.constData(), static_cast<unsigned int>(m_encoded.size()));
    return m_encoded;
}

C_TByteArray C_TSynchItem::Serialize() const
{
    if (KeepsEncoding())
        return Encoded();
    const unsigned int size = EncodedSize();
    C_TByteArray out(QByteArray(static_cast<int>(size), Qt::Uninitialized));
    const unsigned int end = Encode(out, 0);
    if (end != size) {
        LOG_ERROR(CORVALE_FUNC + " > " + LogItem() + " wrote " + QString::number(end) + " of " + QString::number(size)
                  + " bytes");
        out.resize(static_cast<int>(end));
    }
    return out;
}

unsigned int C_TSynchItem::SerializeInto(C_TByteArray& out, unsigned int pos) const
{
    if (!KeepsEncoding())
        return Encode(out, pos);
    const C_TByteArray& bytes = Encoded();
    const unsigned int size = static_cast<unsigned int>(bytes.size());
    // An unchanged position tells the caller that nothing was written.
    if (!out.Fits(pos, size))
        return pos;
    std::memcpy(out.data() + pos, bytes.constData(), size);
    return pos + size;
}

// The order of the calls is the byte layout and has to match what the record parser reads.
unsigned int C_TSynchItem::Encode(C_TByteArray& out, unsigned int pos) const
{
    C_TItemBytesWriter writer(out, pos);
    writer.Head(m_id, m_type, m_class, m_name, m_owner);
    writer.Words(m_lockers);
    writer.Words(m_flags);
    writer.Place(m_zone, m_parentId);
    writer.Count(m_properties.Count());
    if (char* properties = writer.Claim(m_properties.EncodedSize()))
        m_properties.Write(properties);
    // Oversized members are dropped here, so the count below must come from this filtered list.
    // Taking it from m_members would announce records that do not follow.
    const auto members = C_TItemBytesWriter::SizedMembers(m_members, C_TItemBytesWriter::E_Members::All, LogItem());
    writer.Count(static_cast<unsigned int>(members.size()));
    for (const auto& member : members)
        writer.Member(*member.item, member.size);
    return writer.Position();
}

bool C_TSynchItem::Accepts(const S_TItemRecord& record, bool log) const
{
    // An item with id 0 is fresh and takes any id and owner. An existing one accepts only its own
    // id from the owner it already has, so item bytes can neither change the owner nor update an
    // unowned item.
    if (m_id != 0) {
        if (record.id != m_id || m_owner == 0 || m_owner != record.owner)
            return false;
        if (!record.HeaderFits(m_type, m_class, m_name)) {
            if (log)
                record.LogHeaderRefusal(LogItem(), m_type, m_class);
            return false;
        }
    }
    // Only ids not yet stored count towards the limit. With 65,534 properties stored, a record of
    // three slots with two known ids gives 65,535 and is accepted.
    unsigned int newProperties = 0;
    for (const auto& slot : record.propertySlots) {
        if (!m_properties.Contains(slot.id))
            ++newProperties;
    }
    if (static_cast<unsigned long long>(m_properties.Count()) + newProperties > kMaxCount)
        return false;
    unsigned int newMembers = 0;
    for (const auto& member : record.members) {
        const auto found = m_members.find(member.id);
        if (found == m_members.end() || !found->second) {
            ++newMembers;
            continue;
        }
        // Plain members are checked through their whole subtree. For other kinds only the owner is
        // compared here; their own DeserializeView() decides the rest.
        if (const auto* plain = dynamic_cast<const C_TSynchItem*>(found->second.get())) {
            if (!plain->Accepts(*member.record, log))
                return false;
        } else if (found->second->GetOwner() == 0 || found->second->GetOwner() != member.record->owner) {
            return false;
        }
    }
    return m_members.size() + newMembers <= kMaxCount;
}

namespace {

// Plain items keep property values flat: the record names them by place.
S_TItemRecord::S_TRules PlainRules()
{
    S_TItemRecord::S_TRules rules;
    rules.valueSlots = true;
    return rules;
}

} // namespace

bool C_TSynchItem::CanTake(const C_TByteArray& bytes) const
{
    S_TItemRecord record;
    return S_TItemRecord::Parse(bytes, record, PlainRules()) && Accepts(record, false);
}

bool C_TSynchItem::DeserializeView(I_TSynchItem& item, const C_TByteArray& view)
{
    return item.DeserializeView(view.constData(), static_cast<unsigned int>(view.size()));
}

bool C_TSynchItem::IsWellFormed(const C_TByteArray& bytes)
{
    return S_TItemRecord::Check(bytes.constData(), static_cast<unsigned int>(bytes.size()), S_TItemRecord::S_TRules());
}

// Expects a record that Accepts() has passed. Fields are written as it goes and nothing is rolled
// back, so a refusal found only here would leave the item half changed.
bool C_TSynchItem::Apply(S_TItemRecord& record, const char* data)
{
    Touched();
    if (m_id == 0) {
        m_id = record.id;
        m_owner = record.owner;
        if (record.hasHeader) {
            m_type = record.type;
            m_class = record.className;
            m_name = record.name;
        }
    } else if (record.hasHeader) {
        if (!SetType(record.type) || !SetClass(record.className) || !SetName(record.name))
            return false;
    }
    // Lockers, flags and zone are replaced only if the record says it carries them; otherwise the
    // present values stay. The parent id is always taken over.
    if (record.replaceLockers)
        m_lockers = record.lockers;
    if (record.replaceFlags)
        m_flags = record.flags;
    if (record.setsZone)
        m_zone = record.zone;
    m_parentId = record.parentId;
    // If the store does not adopt the record's properties as a whole, each value is copied from
    // its offset in data. That buffer must therefore stay alive and unchanged until this call
    // ends.
    if (!m_properties.Adopt(data, record)) {
        for (const auto& slot : record.propertySlots)
            m_properties.Set(slot.id, data + slot.offset, slot.length);
    }
    for (const auto& member : record.members) {
        if (!DeserializeMember(member.bytes))
            return false;
    }
    return true;
}

bool C_TSynchItem::Deserialize(const C_TByteArray& bytes)
{
    return DeserializeView(bytes.constData(), static_cast<unsigned int>(bytes.size()));
}

bool C_TSynchItem::DeserializeView(const char* data, unsigned int size)
{
    S_TItemRecord record;
    if (!S_TItemRecord::Parse(data, size, record, PlainRules()) || !Accepts(record, true))
        return false;
    return Apply(record, data);
}

bool C_TSynchItem::DesirializeMigrateBeforeV2(const C_TByteArray& bytes)
{
    // The cast matters where char is signed: a version byte of 0xFF would otherwise compare as -1
    // and pass as an old layout.
    if (bytes.isEmpty() || static_cast<unsigned char>(bytes.at(0)) > 1)
        return false;
    return Deserialize(bytes);
}

bool C_TSynchItem::DeserializeMember(const C_TByteArray& bytes)
{
    // The version byte and the four id bytes are needed to find the target. Bytes 03 2A 00 00 00
    // give id 42, read from offset 1 in little-endian order.
    if (bytes.size() < 5)
        return false;
    const unsigned int id = qFromLittleEndian<quint32>(bytes.constData() + 1);
    if (id == 0)
        return false;
    const auto found = m_members.find(id);
    // A known member is updated in place, so pointers to it stay valid.
    if (found != m_members.end() && found->second)
        return DeserializeView(*found->second, bytes);
    if (m_members.size() >= kMaxCount)
        return false;
    // Id 0 makes the new item take id, owner and header from the bytes. If it is refused, the
    // unique_ptr deletes it and the container is unchanged.
    std::unique_ptr<C_TSynchItem> fresh(new C_TSynchItem(0, 0, QString()));
    if (!fresh->Deserialize(bytes) || fresh->m_id == 0 || m_members.count(fresh->m_id) != 0)
        return false;
    // Set directly because SetMemberOf() demands matching owners, while a member read from bytes
    // may have another owner or none.
    fresh->m_memberOf = this;
    const unsigned int freshId = fresh->m_id;
    m_members[freshId] = std::move(fresh);
    Touched();
    return true;
}
