/*
 * Keeps one map of items it owns and one of items it only refers to, and converts the owned items
 * to and from a single byte array. Adding an item moves its members from the owned map to the
 * referred one; removing it takes them out of there. Writing asks WritingOrder for the sequence,
 * which follows ResolveParent upwards so that ancestors come first, then packs length-prefixed
 * records. Reading parses every record into temporary items before it touches the table. Removed
 * items stay alive until Update or the destructor runs.
 */
#include "synch/C_TSynchItemManager.h"

#include <deque>
#include <unordered_set>

#include <QtEndian>

#include "synch/C_TSynchItem.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

namespace {

// The item count and each record length are written as 16-bit values, so 65535 is the most either
// field can hold.
constexpr unsigned int kMaxItemRecords = 65535;
constexpr unsigned int kMaxItemRecordSize = 65535;

bool InZone(const I_TSynchItem* item, unsigned char zone)
{
    return zone == 255 || item->GetZone() == zone;
}

} // namespace

C_TSynchItemManager::~C_TSynchItemManager()
{
    LOG3(CORVALE_FUNC);
    // Inside a destructor this runs this class's Update, not an override. The references go before
    // the owned items, because members die with their containers and the pointers would dangle.
    Update(false);
    m_refItems.clear();
    DestroyItems();
}

// Deserialize fills the empty item made here from a record, so an override decides which class the
// table reads into.
I_TSynchItem* C_TSynchItemManager::FactoryItemNew()
{
    return new C_TSynchItem(0, 0, QString());
}

// Takes over any non-null item even on failure: when its id is already owned or referred to, the
// item is deleted, so the caller must not use the pointer after false.
bool C_TSynchItemManager::AddItem(I_TSynchItem* item)
{
    if (!item)
        return false;
    const unsigned int id = item->GetID();
    if (m_items.count(id) != 0 || m_refItems.count(id) != 0) {
        delete item;
        return false;
    }
    UpdateItemRefs(item);
    m_items[id].reset(item);
    return true;
}

void C_TSynchItemManager::UpdateItemRefs(I_TSynchItem* item)
{
    if (!item)
        return;
    for (I_TSynchItem* member : item->GetAllSubMembers()) {
        if (!member)
            continue;
        // If the table owned this id, the call has already left a reference behind, so the check
        // below adds one just for an id still unknown. The object first referred to under an id
        // stays.
        RemoveItemOwnership(member->GetID());
        if (m_refItems.count(member->GetID()) == 0)
            m_refItems[member->GetID()] = member;
    }
}

I_TSynchItem* C_TSynchItemManager::GetItem(unsigned int id)
{
    return FindItem(id);
}

bool C_TSynchItemManager::RemoveItem(unsigned int id)
{
    const auto found = m_items.find(id);
    if (found == m_items.end())
        return false;
    if (found->second) {
        for (I_TSynchItem* member : found->second->GetAllSubMembers()) {
            if (member)
                m_refItems.erase(member->GetID());
        }
    }
    // Parked rather than destroyed, so pointers to the item and its members stay valid until the
    // next Update.
    m_removedItems.push_back(std::move(found->second));
    m_items.erase(found);
    return true;
}

void C_TSynchItemManager::RemoveItemOwnership(unsigned int id)
{
    if (GiveUpOwnership(id) == E_Ownership::Duplicate)
        LOG_WARNING("C_TSynchItemManager::RemoveItemOwnership Duplicate item " + QString::number(id) + " delete one");
}

bool C_TSynchItemManager::AddRefItem(I_TSynchItem* item)
{
    return ReferTo(item);
}

void C_TSynchItemManager::Update(bool)
{
    while (!m_removedItems.empty())
        m_removedItems.pop_back();
}

C_TSynchItemManager* C_TSynchItemManager::Clone() const
{
    auto* copy = new C_TSynchItemManager();
    for (const auto& entry : m_items) {
        if (!entry.second)
            continue;
        I_TSynchItem* clone = entry.second->Clone();
        if (!clone)
            continue;
        // References are rebuilt from the clone's own members, as those of this table point into
        // this table's items. References made through AddRefItem and items waiting for destruction
        // are therefore not carried over.
        copy->UpdateItemRefs(clone);
        copy->m_items[entry.first].reset(clone);
    }
    return copy;
}

// Finds the owned item that must be written before this one. An owned parent is the answer itself;
// a parent that is a member has no record of its own, so its outermost container takes its place.
// With parent 7 a member of 4, and 4 a member of 2, the result is item 2. Null means there is
// nothing to wait for.
I_TSynchItem* C_TSynchItemManager::ResolveParent(const I_TSynchItem* item, bool log) const
{
    const unsigned int parentId = item->GetParentID();
    const auto owned = m_items.find(parentId);
    if (owned != m_items.end() && owned->second)
        return owned->second.get();
    const auto referenced = m_refItems.find(parentId);
    if (referenced == m_refItems.end() || !referenced->second)
        return nullptr;
    const I_TSynchItem* outer = referenced->second;
    // Containers never nest into a loop, but a foreign item could: bounded.
    for (int steps = 0; outer->GetMemberOf() && steps < kMaxAncestors; ++steps)
        outer = outer->GetMemberOf();
    const auto container = m_items.find(outer->GetID());
    if (container != m_items.end() && container->second)
        return container->second.get();
    if (log)
        LOG_ERROR("C_TSynchItemManager::Serialize() found a parent not in m_items : id "
                  + QString::number(outer->GetID()));
    return nullptr;
}

// Takes items in map order and puts each one's ancestors in front of it. If 5 hangs under 8 and 8
// under 9, visiting 5 gives the chain 9, 8 and the order 9, 8, 5; 8 and 9 are then skipped when
// their turn comes, because placed already holds them.
std::vector<I_TSynchItem*> C_TSynchItemManager::WritingOrder(unsigned char zone, bool log) const
{
    std::vector<I_TSynchItem*> ordered;
    std::vector<I_TSynchItem*> linkLines;
    std::unordered_set<const I_TSynchItem*> placed;
    auto fits = [](const I_TSynchItem* item) { return item->SerializeSize() <= kMaxItemRecordSize; };
    for (const auto& entry : m_items) {
        I_TSynchItem* item = entry.second.get();
        if (!item || !InZone(item, zone))
            continue;
        std::deque<I_TSynchItem*> chain;
        for (I_TSynchItem* parent = ResolveParent(item, log); parent; parent = ResolveParent(parent, log)) {
            // An ancestor outside the zone ends the climb, so nothing above it is pulled in
            // through this item. In a cycle the chain fills with repeats up to the limit, and
            // placed reduces them to one entry each.
            if (static_cast<int>(chain.size()) >= kMaxAncestors || !InZone(parent, zone))
                break;
            chain.push_front(parent);
        }
        if (static_cast<int>(chain.size()) >= kMaxAncestors && log)
            LOG_ERROR("C_TSynchItemManager::Serialize() > Too Much recursion in parents / member of for item id "
                      + QString::number(item->GetID()));
        for (I_TSynchItem* ancestor : chain) {
            if (placed.insert(ancestor).second)
                ordered.push_back(ancestor);
        }
        if (item->GetType() == 13)
            linkLines.push_back(item);
        else if (placed.insert(item).second)
            ordered.push_back(item);
    }
    // A link line that another item hangs under is already in place.
    for (I_TSynchItem* line : linkLines) {
        if (placed.insert(line).second)
            ordered.push_back(line);
    }
    // Size is checked after ordering, so leaving out an oversized ancestor does not drop the items
    // that hang under it.
    std::vector<I_TSynchItem*> result;
    result.reserve(ordered.size());
    for (I_TSynchItem* item : ordered) {
        if (fits(item))
            result.push_back(item);
        else if (log)
            LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > item ") + QString::number(item->GetID()) + " of "
                      + QString::number(item->SerializeSize()) + " bytes left out: too large");
    }
    return result;
}

// Counts the same items that WritingOrder keeps, without sorting them. The 3 bytes are the table
// header, and each record adds 2 for its length: items of 10 and 20 bytes give 3 + 12 + 22 = 37.
// Zero means too many items for the count field, where Serialize returns an empty array.
unsigned int C_TSynchItemManager::SerializeSize(unsigned char zone) const
{
    unsigned long long size = 3;
    unsigned int count = 0;
    for (const auto& entry : m_items) {
        if (!entry.second || !InZone(entry.second.get(), zone))
            continue;
        const unsigned int itemSize = entry.second->SerializeSize();
        if (itemSize > kMaxItemRecordSize)
            continue;
        size += 2ULL + itemSize;
        ++count;
    }
    return count > kMaxItemRecords ? 0 : static_cast<unsigned int>(size);
}

unsigned int C_TSynchItemManager::SerializeSize() const
{
    return SerializeSize(255);
}

C_TByteArray C_TSynchItemManager::Serialize(unsigned char zone) const
{
    LOG1("C_TSynchItemManager::Serializing zone " + QString::number(zone));
    const std::vector<I_TSynchItem*> order = WritingOrder(zone, true);
    if (order.size() > kMaxItemRecords) {
        LOG_ERROR(CORVALE_FUNC + " > " + QString::number(order.size())
                  + " items cannot be counted in a table: nothing written");
        return C_TByteArray();
    }
    // Sizes are asked for once, so the buffer total and the record lengths rest on the same
    // numbers.
    std::vector<unsigned int> sizes;
    sizes.reserve(order.size());
    unsigned long long size = 3;
    for (const I_TSynchItem* item : order) {
        sizes.push_back(item->SerializeSize());
        size += 2ULL + sizes.back();
    }
    C_TByteArray out(QByteArray(static_cast<int>(size), Qt::Uninitialized));
    unsigned int pos = out.SetData(0U, static_cast<unsigned char>(3));
    pos = out.SetData(pos, static_cast<unsigned short>(order.size()));
    for (std::size_t i = 0; i < order.size(); ++i)
        pos = C_TSynchItem::WriteRecord(out, pos, *order[i], sizes[i]);
    // The buffer starts uninitialised; if the records end early, cutting it at pos keeps unwritten
    // bytes out of the result.
    if (pos != size) {
        LOG_ERROR(CORVALE_FUNC + " > wrote " + QString::number(pos) + " of " + QString::number(size) + " bytes");
        out.resize(static_cast<int>(pos));
    }
    return out;
}

C_TByteArray C_TSynchItemManager::Serialize() const
{
    return Serialize(255);
}

bool C_TSynchItemManager::Deserialize(const C_TByteArray& bytes)
{
    if (bytes.size() < 3)
        return false;
    // The count follows one leading byte and decides how many records are read; bytes after the
    // last of them are not looked at.
    const unsigned int count = qFromLittleEndian<quint16>(bytes.constData() + 1);
    std::vector<std::unique_ptr<I_TSynchItem>> items;
    items.reserve(count);
    unsigned int pos = 3;
    for (unsigned int i = 0; i < count; ++i) {
        if (!bytes.Fits(pos, 2))
            return false;
        const unsigned int length = qFromLittleEndian<quint16>(bytes.constData() + pos);
        pos += 2;
        if (!bytes.Fits(pos, length))
            return false;
        // A view into bytes, not a copy, so the item has to copy whatever it keeps.
        const C_TByteArray record(QByteArray::fromRawData(bytes.constData() + pos, static_cast<int>(length)));
        pos += length;
        std::unique_ptr<I_TSynchItem> item(FactoryItemNew());
        if (!item || !C_TSynchItem::DeserializeView(*item, record))
            return false;
        items.push_back(std::move(item));
    }
    // From here on nothing fails. If two records share an id, the later one replaces the earlier.
    for (auto& item : items) {
        const unsigned int id = item->GetID();
        const auto found = m_items.find(id);
        if (found != m_items.end()) {
            if (found->second) {
                for (I_TSynchItem* member : found->second->GetAllSubMembers()) {
                    const auto ref = member ? m_refItems.find(member->GetID()) : m_refItems.end();
                    // An entry goes only if it points at this very member; the same id may refer
                    // to another object. This has to happen before the old item is replaced, which
                    // destroys its members.
                    if (ref != m_refItems.end() && ref->second == member)
                        m_refItems.erase(ref);
                }
            }
            found->second = std::move(item);
            m_items.Touch(); // replaced through the iterator: what was found by its id is gone
        } else {
            m_items[id] = std::move(item);
        }
    }
    return true;
}
