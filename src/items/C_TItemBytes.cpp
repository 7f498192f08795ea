// C_TItem: the item bytes and the change records.
#include "items/C_TItem.h"

#include <algorithm>
#include <set>
#include <vector>

#include <QtEndian>

#include "items/I_TItemManager.h"
#include "synch/C_TSynchItem.h"
#include "synch/SynchText.h"
#include "utils/LogMacros.h"

namespace {

constexpr unsigned int kFixedSize = S_TItemRecord::kFixedSize;
// The board item reads flag words from property 0 of the old layouts. Member
// ids are checked while parsing, so a bad nested member refuses the whole
// record before anything of it is applied.
const S_TItemRecord::S_TRules kReadRules{true, true, true};
constexpr unsigned int kMaxRecord = 65535;

} // namespace

// ---------------------------------------------------------------------------
// Item bytes and change records

unsigned int C_TItem::MemberRecordSize(const I_TSynchItem& member) const
{
    return member.SerializeSize();
}

unsigned int C_TItem::SerializeSize() const
{
    unsigned int size = kFixedSize + static_cast<unsigned int>(Utf8Size(m_class) + Utf8Size(m_name));
    size += 8U * static_cast<unsigned int>(m_lockers.size() + m_flags.size());
    for (const auto& entry : m_properties)
        size += 4 + GetPropertySize(entry.first);
    for (const auto& entry : m_members) {
        if (!C_TSynchCommonManager::IsUserGlobal(entry.first))
            continue;
        const unsigned int memberSize = MemberRecordSize(*entry.second);
        if (memberSize <= kMaxRecord)
            size += 2 + memberSize;
    }
    return size;
}

unsigned int C_TItem::WriteHead(C_TByteArray& out) const
{
    unsigned int pos = out.SetData(0, static_cast<unsigned char>(3));
    pos = out.SetData(pos, m_id);
    pos = out.SetData(pos, m_type);
    pos = out.SetData(pos, m_class);
    pos = out.SetData(pos, m_name);
    pos = out.SetData(pos, m_owner);
    return pos;
}

C_TByteArray C_TItem::Serialize() const
{
    C_TByteArray out(static_cast<int>(SerializeSize()), '\0');
    unsigned int pos = WriteHead(out);
    pos = out.SetData(pos, static_cast<unsigned short>(m_lockers.size()));
    for (unsigned long long locker : m_lockers)
        pos = out.SetData(pos, locker);
    pos = out.SetData(pos, static_cast<unsigned short>(m_flags.size()));
    for (unsigned long long word : m_flags)
        pos = out.SetData(pos, word);
    pos = out.SetData(pos, GetZone());
    pos = out.SetData(pos, GetParentID());
    pos = out.SetData(pos, PropertyCount());
    for (const auto& entry : m_properties) {
        pos = out.SetData(pos, entry.first);
        pos = out.SetData(pos, GetProperty(entry.first));
    }
    std::vector<const I_TSynchItem*> members;
    for (const auto& entry : m_members) {
        if (!C_TSynchCommonManager::IsUserGlobal(entry.first))
            continue;
        if (MemberRecordSize(*entry.second) > kMaxRecord) {
            LOG_ERROR("C_TItem::Serialize > " + LogItem() + " member " + QString::number(entry.first)
                      + " left out: too large");
            continue;
        }
        members.push_back(entry.second.get());
    }
    pos = out.SetData(pos, static_cast<unsigned short>(members.size()));
    for (const I_TSynchItem* member : members)
        pos = out.SetData(pos, member->Serialize());
    return out;
}

unsigned int C_TItem::SerializeChangesSize()
{
    unsigned int size = kFixedSize + static_cast<unsigned int>(Utf8Size(m_class) + Utf8Size(m_name));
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

C_TByteArray C_TItem::SerializeChanges()
{
    C_TByteArray out(static_cast<int>(SerializeChangesSize()), '\0');
    unsigned int pos = WriteHead(out);
    pos = out.SetData(pos, static_cast<unsigned short>(0));
    if (m_flagsChanged) {
        pos = out.SetData(pos, static_cast<unsigned short>(m_flags.size()));
        for (unsigned long long word : m_flags)
            pos = out.SetData(pos, word);
    } else {
        pos = out.SetData(pos, static_cast<unsigned short>(0));
    }
    pos = out.SetData(pos, GetZone());
    pos = out.SetData(pos, GetParentID());
    pos = out.SetData(pos, static_cast<unsigned short>(m_changedProperties.size()));
    while (!m_changedProperties.isEmpty()) {
        const unsigned short id = m_changedProperties.takeLast();
        pos = out.SetData(pos, id);
        pos = out.SetData(pos, GetProperty(id));
    }
    std::vector<I_TSynchItem*> included;
    for (auto& entry : m_members) {
        if (m_membersChanged || entry.second->ItemChanged())
            included.push_back(entry.second.get());
    }
    pos = out.SetData(pos, static_cast<unsigned short>(included.size()));
    for (auto& entry : m_members) {
        I_TSynchItem* member = entry.second.get();
        if (std::find(included.begin(), included.end(), member) != included.end())
            pos = out.SetData(pos, member->SerializeChanges());
        member->SetItemChanged(false);
    }
    return out;
}

bool C_TItem::AcceptsHeader(const S_TItemRecord& record, bool log) const
{
    if (m_id == 0)
        return true;
    if (record.id != m_id)
        return false;
    if (!record.hasHeader)
        return true;
    if (m_type != 0 && m_type != record.type) {
        if (log)
            LOG_ERROR(LogItem() + " type already set - cannot set it to " + QString::number(record.type));
        return false;
    }
    const QString className = FitUtf8(record.className);
    if (!className.isEmpty() && !m_class.isEmpty() && m_class != className) {
        if (log)
            LOG_ERROR(LogItem() + " class already set - cannot set it to " + record.className);
        return false;
    }
    const QString name = FitUtf8(record.name);
    if (!name.isEmpty() && !m_name.isEmpty() && m_name != name) {
        if (log)
            LOG_ERROR(LogItem() + " name already set - cannot set it to " + record.name);
        return false;
    }
    return true;
}

// Whether the record, members included, can be applied in full.
bool C_TItem::AcceptsRecord(const S_TItemRecord& record, int depth) const
{
    if (!AcceptsHeader(record, depth == 0))
        return false;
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

bool C_TItem::ApplyRecord(const S_TItemRecord& record)
{
    if (m_id == 0) {
        m_id = record.id;
        m_type = record.type;
        m_class = FitUtf8(record.className);
        m_name = FitUtf8(record.name);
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
    for (const auto& property : record.properties)
        SetProperty(property.first, property.second);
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
    if (bytes.size() < S_TItemRecord::kMinSize)
        return false;
    const unsigned char version = static_cast<unsigned char>(bytes.at(0));
    if (version <= 1)
        return DesirializeMigrateBeforeV2(bytes);
    S_TItemRecord record;
    if (!S_TItemRecord::Parse(bytes, record, kReadRules) || !AcceptsRecord(record, 0))
        return false;
    return ApplyRecord(record);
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
    if (!name.isEmpty())
        m_memberNames.insert(name, id);
    return true;
}
