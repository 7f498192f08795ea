// C_TItem: the item bytes and the change records.
#include "items/C_TItem.h"

#include <algorithm>
#include <set>
#include <vector>

#include <QtEndian>

#include "items/I_TItemManager.h"
#include "synch/C_TItemBytesWriter.h"
#include "synch/C_TProperty.h"
#include "synch/C_TSynchItem.h"
#include "synch/SynchText.h"
#include "utils/LogMacros.h"

namespace {

// The board item reads flag words from property 0 of the old layouts. Member
// ids are checked while parsing, so a bad nested member refuses the whole
// record before anything of it is applied.
const S_TItemRecord::S_TRules kReadRules{true, true, true};
// Records of version 2 on name their property values where they lie.
const S_TItemRecord::S_TRules kViewRules{true, true, true, true};

using E_Members = C_TItemBytesWriter::E_Members;

} // namespace

// ---------------------------------------------------------------------------
// Item bytes and change records

unsigned int C_TItem::SerializeSize() const
{
    if (KeepsEncoding())
        return static_cast<unsigned int>(Encoded().size());
    return EncodedSize();
}

unsigned int C_TItem::EncodedSize() const
{
    unsigned long long size = C_TItemBytesWriter::BaseSize(m_class, m_name);
    size += 8ULL * static_cast<unsigned long long>(m_lockers.size() + m_flags.size());
    for (const auto& entry : m_properties)
        size += 4 + GetPropertySize(entry.first);
    size += C_TItemBytesWriter::MembersSize(m_members, E_Members::UserGlobal);
    return static_cast<unsigned int>(size);
}

// The bytes as written: cut, with an Error line, where the writer stopped
// short of the size worked out before.
C_TByteArray C_TItem::Finish(C_TByteArray& out, const C_TItemBytesWriter& writer) const
{
    if (!writer.Ok() || writer.Position() != static_cast<unsigned int>(out.size())) {
        LOG_ERROR("C_TItem::Serialize > " + LogItem() + " wrote " + QString::number(writer.Position()) + " of "
                  + QString::number(out.size()) + " bytes");
        out.resize(static_cast<int>(writer.Position()));
    }
    return out;
}

// A table snapshot copies every item's bytes: an item without members keeps
// them from one snapshot to the next, and every change of what they hold
// (Touched, OnPropertyRewritten) drops them.
C_TByteArray C_TItem::Serialize() const
{
    return KeepsEncoding() ? Encoded() : Encode();
}

unsigned int C_TItem::SerializeInto(C_TByteArray& out, unsigned int pos) const
{
    const C_TByteArray bytes = Serialize();
    return out.SetData(pos, bytes.constData(), static_cast<unsigned int>(bytes.size()));
}

const C_TByteArray& C_TItem::Encoded() const
{
    if (!KeptBytes()) {
        m_encoded = Encode();
        Keep(m_encoded.constData(), static_cast<unsigned int>(m_encoded.size()));
    }
    return m_encoded;
}

// The board item writes its zone, parent and property count through its
// getters and its property values in their typed form; it carries only its
// user-global members.
C_TByteArray C_TItem::Encode() const
{
    C_TByteArray out(QByteArray(static_cast<int>(EncodedSize()), Qt::Uninitialized));
    C_TItemBytesWriter writer(out, 0);
    writer.Head(m_id, m_type, m_class, m_name, m_owner);
    writer.Words(m_lockers);
    writer.Words(m_flags);
    writer.Place(GetZone(), GetParentID());
    writer.Count(PropertyCount());
    for (const auto& entry : m_properties)
        writer.Property(entry.first, GetProperty(entry.first));
    // Most items have no member: no text naming the item for a log line then.
    if (m_members.empty()) {
        writer.Count(0);
        return Finish(out, writer);
    }
    const auto members = C_TItemBytesWriter::SizedMembers(m_members, E_Members::UserGlobal, LogItem());
    writer.Count(static_cast<unsigned int>(members.size()));
    for (const auto& member : members)
        writer.Member(*member.item, member.size);
    return Finish(out, writer);
}

unsigned int C_TItem::SerializeChangesSize()
{
    unsigned int size = C_TItemBytesWriter::BaseSize(m_class, m_name);
    if (m_flagsChanged)
        size += 8U * static_cast<unsigned int>(m_flags.size());
    for (auto& entry : m_members) {
        if (m_membersChanged || entry.second->ItemChanged())
            size += 2 + entry.second->SerializeChangesSize();
    }
    for (unsigned short id : m_changedProperties)
        size += 4 + GetPropertySize(id);
    return size;
}

// A change record: no lockers, the flag words only when they changed, the
// changed properties newest first, and the members that changed (all of them
// once the member set changed), each as its own change record.
C_TByteArray C_TItem::SerializeChanges()
{
    C_TByteArray out(QByteArray(static_cast<int>(SerializeChangesSize()), Qt::Uninitialized));
    C_TItemBytesWriter writer(out, 0);
    writer.Head(m_id, m_type, m_class, m_name, m_owner);
    writer.NoWords();
    if (m_flagsChanged)
        writer.Words(m_flags);
    else
        writer.NoWords();
    writer.Place(GetZone(), GetParentID());
    writer.Count(static_cast<unsigned int>(m_changedProperties.size()));
    while (!m_changedProperties.isEmpty()) {
        const unsigned short id = m_changedProperties.last();
        m_changedProperties.removeLast();
        writer.Property(id, GetProperty(id));
    }
    std::vector<I_TSynchItem*> included;
    for (auto& entry : m_members) {
        if (m_membersChanged || entry.second->ItemChanged())
            included.push_back(entry.second.get());
    }
    writer.Count(static_cast<unsigned int>(included.size()));
    auto next = included.begin();
    for (auto& entry : m_members) {
        I_TSynchItem* member = entry.second.get();
        if (next != included.end() && *next == member) {
            writer.Member(member->SerializeChanges());
            ++next;
        }
        member->SetItemChanged(false);
    }
    return Finish(out, writer);
}

bool C_TItem::AcceptsHeader(const S_TItemRecord& record, bool log) const
{
    if (m_id == 0)
        return true;
    if (record.id != m_id)
        return false;
    if (record.HeaderFits(m_type, m_class, m_name))
        return true;
    if (log)
        record.LogHeaderRefusal(LogItem(), m_type, m_class);
    return false;
}

// Whether the record, members included, can be applied in full.
bool C_TItem::AcceptsRecord(const S_TItemRecord& record, int depth) const
{
    if (!AcceptsHeader(record, depth == 0))
        return false;
    if (record.members.empty())
        return true;
    std::vector<unsigned int> containers;
    return AcceptsMembers(m_itemManager, record, this, containers);
}

// The members of record, applied to owner (null: to a new member, which has no
// members yet). containers holds the ids of the records they are nested in.
bool C_TItem::AcceptsMembers(I_TItemManager* table, const S_TItemRecord& record, const C_TItem* owner,
                             std::vector<unsigned int>& containers)
{
    containers.push_back(record.id);
    std::set<unsigned int> seen;
    for (const auto& member : record.members) {
        const unsigned int memberId = member.record->id;
        if (!seen.insert(memberId).second)
            return false;
        // An item cannot contain itself or one of its containers.
        if (std::find(containers.begin(), containers.end(), memberId) != containers.end())
            return false;
        const I_TSynchItem* target = nullptr;
        if (owner) {
            const auto found = owner->m_members.find(memberId);
            if (found != owner->m_members.end())
                target = found->second.get();
        }
        if (!target && table && table->ItemExists(memberId))
            target = table->GetItem(memberId);
        if (!target) {
            // A new member: what it will contain must be acceptable too.
            if (!AcceptsMembers(table, *member.record, nullptr, containers))
                return false;
            continue;
        }
        if (const auto* item = dynamic_cast<const C_TItem*>(target)) {
            if (!item->AcceptsHeader(*member.record, false)
                || !AcceptsMembers(item->m_itemManager, *member.record, item, containers))
                return false;
        } else if (const auto* plain = dynamic_cast<const C_TSynchItem*>(target)) {
            if (!plain->CanTake(member.bytes))
                return false;
        }
    }
    containers.pop_back();
    return true;
}

bool C_TItem::ApplyRecord(S_TItemRecord& record, const char* data)
{
    Touched();
    if (m_id == 0) {
        m_id = record.id;
        m_type = record.type;
        // Texts read from a record already fit their length fields.
        m_class = std::move(record.className);
        m_name = std::move(record.name);
        QueueForUpdate();
    } else if (!SetType(record.type) || !SetClass(record.className) || !SetName(record.name)) {
        return false;
    }
    m_owner = record.owner;
    if (record.replaceLockers)
        m_lockers = record.lockers;
    if (record.replaceFlags)
        m_flags = record.flags;
    const unsigned int previousParent = m_parentId;
    m_zone = record.zone;
    m_parentId = record.parentId;
    const std::size_t values = record.propertySlots.size();
    char* block = MakePropertyBlock(m_properties, values, values);
    m_properties.reserve(std::max(m_properties.size(), values));
    for (const auto& slot : record.propertySlots) {
        ReadProperty(slot.id, data + slot.offset, slot.length, block);
        if (block)
            block += sizeof(C_TProperty);
    }
    // Member bytes are views into the bytes being read: the member gets its own copy.
    for (const auto& member : record.members) {
        if (!DeserializeMember(C_TByteArray(member.bytes.constData(), member.bytes.size())))
            return false;
    }
    if (m_parentId != previousParent)
        OnParentChanged(previousParent, true);
    if (record.replaceFlags)
        OnFlagChanged();
    SetItemChanged(false);
    return true;
}

bool C_TItem::Deserialize(const C_TByteArray& bytes)
{
    return DeserializeView(bytes.constData(), static_cast<unsigned int>(bytes.size()));
}

// Reads in place: a table's bytes give every record its values without a
// copy of the record or of any value.
bool C_TItem::DeserializeView(const char* data, unsigned int size)
{
    if (size < static_cast<unsigned int>(S_TItemRecord::kMinSize))
        return false;
    const unsigned char version = static_cast<unsigned char>(data[0]);
    if (version <= 1)
        return DesirializeMigrateBeforeV2(C_TByteArray(data, static_cast<int>(size)));
    // The slot list is lent by the thread and given back: a table read from
    // bytes parses one record per item, and each would allocate its own.
    static thread_local std::vector<S_TItemRecord::S_TPropertySlot> t_slots;
    S_TItemRecord record;
    record.propertySlots.swap(t_slots);
    record.propertySlots.clear();
    struct S_TGiveBack
    {
        S_TItemRecord& record;
        ~S_TGiveBack() { record.propertySlots.swap(t_slots); }
    } giveBack{record};
    if (!S_TItemRecord::Parse(data, size, record, kViewRules) || !AcceptsRecord(record, 0))
        return false;
    return ApplyRecord(record, data);
}

bool C_TItem::DesirializeMigrateBeforeV2(const C_TByteArray& bytes)
{
    S_TItemRecord record;
    if (!S_TItemRecord::Parse(bytes, record, kReadRules) || record.version > 1)
        return false;
    if (m_id == 0) {
        m_id = record.id;
        m_owner = record.owner;
    } else if (record.id != m_id) {
        return false;
    }
    Touched();
    if (record.replaceLockers)
        m_lockers = record.lockers;
    const unsigned int previousParent = m_parentId;
    m_parentId = record.parentId;
    for (const auto& property : record.properties)
        SetProperty(property.first, property.second);
    if (!record.oldFlags.empty()) {
        for (const auto& word : record.oldFlags) {
            if (word.first < 0)
                continue;
            while (m_flags.size() <= word.first)
                m_flags.append(0);
            m_flags[word.first] = word.second;
        }
        OnFlagChanged();
    }
    if (m_parentId != previousParent)
        OnParentChanged(previousParent, true);
    return true;
}

bool C_TItem::DeserializeMember(const C_TByteArray& bytes)
{
    if (bytes.size() < 5)
        return false;
    const unsigned int id = qFromLittleEndian<quint32>(bytes.constData() + 1);
    if (id == 0 || id == m_id)
        return false;
    const auto found = m_members.find(id);
    if (found != m_members.end())
        return found->second->Deserialize(bytes);
    if (!m_itemManager)
        return false;
    // An item the table holds already takes the bytes where it is. A parsed
    // copy must not be offered for it: the table would destroy the item it
    // holds, and destroying a refused copy deletes the resource and documents
    // of the item's id.
    if (m_itemManager->ItemExists(id)) {
        I_TSynchItem* existing = m_itemManager->GetItem(id);
        return existing ? existing->Deserialize(bytes) : false;
    }
    std::unique_ptr<I_TSynchItem> fresh(m_itemManager->FactoryItemNew());
    if (!fresh || !fresh->Deserialize(bytes) || fresh->GetID() != id)
        return false;
    if (!m_itemManager->AddRefItem(fresh.get())) {
        fresh.reset();
        I_TItem* existing = m_itemManager->GetClientItem(id);
        return existing ? existing->Deserialize(bytes) : false;
    }
    if (auto* item = dynamic_cast<C_TItem*>(fresh.get()))
        item->m_memberOf = this;
    m_itemManager->RemoveItemOwnership(id);
    const QString name = fresh->GetName();
    m_members[id] = std::move(fresh);
    Touched();
    if (!name.isEmpty())
        m_memberNames.insert(name, id);
    return true;
}
