/*
 * Holds the table's items by id, hands out new ids and turns the user-global items into table
 * bytes and back. Serialize and the size queries walk the cached list from SnapshotOrder, which is
 * rebuilt when the membership version moves. Deserialize checks the whole buffer before it updates
 * items or adds new ones through AddItem. AddItem takes ownership and moves the id counters past
 * the new id. A removed item passes from m_removedItems to m_deletedItems in Update and is freed
 * in CleanDeletedItems, so pointers to it outlive RemoveItem.
 */
#include "synch/C_TSynchCommonManager.h"

#include <algorithm>
#include <cstring>

#include <QtEndian>

#include "network/I_TServersManager.h"
#include "synch/C_TSynchItem.h"
#include "synch/S_TItemRecord.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

namespace {

constexpr unsigned int kMaxRecords = C_TSynchCommonManager::kMaxTableRecords;
// A record's length travels in two bytes, so a larger item cannot be framed and is left out.
constexpr unsigned int kMaxRecordSize = 65535;

// The first id of the local user's block and the id behind it; without a
// server manager the block is the one below the user-global range.
void UserBlock(unsigned long long& base, unsigned long long& upper, bool& known)
{
    const I_TServersManager* manager = I_TServersManager::getInstance();
    known = manager != nullptr;
    const long long slot = known ? manager->GetSlotID() : -1;
    // Slot -1 gives block 0, and slot 2 gives the block that starts at 3 * kUserGlobalBlock.
    // GetNewUserGLobalID must use the same slot + 1 rule, or the counter would follow another
    // block than the one ids are drawn from.
    base = static_cast<unsigned long long>(slot + 1) * C_TSynchCommonManager::kUserGlobalBlock;
    upper = base + C_TSynchCommonManager::kUserGlobalBlock;
}

} // namespace

C_TSynchCommonManager::~C_TSynchCommonManager()
{
    if (!m_items.empty()) {
        LOG_ERROR("C_TSynchCommonManager() Destructor call with items !");
        // The derived table is gone: an item's destructor could call back into
        // it, so the items are left alone rather than destroyed here.
        for (auto& item : m_items)
            item.second.release();
    }
}

std::vector<std::pair<const I_TSynchItem*, unsigned int>> C_TSynchCommonManager::TableRecords(bool log) const
{
    const auto& order = SnapshotOrder();
    std::vector<std::pair<const I_TSynchItem*, unsigned int>> records;
    records.reserve(order.size());
    for (const auto& entry : order) {
        const unsigned int size = entry.second->SerializeSize();
        if (size > kMaxRecordSize) {
            if (log)
                LOG_ERROR(CORVALE_FUNC + " > item " + QString::number(entry.first) + " of " + QString::number(size)
                          + " bytes left out: too large");
            continue;
        }
        records.emplace_back(entry.second, size);
    }
    return records;
}

bool C_TSynchCommonManager::UserGlobalTableFull() const
{
    // The plain item count also includes items outside the user-global range, so it can rule out a
    // full table cheaply; the snapshot order is consulted once that count reaches the limit.
    return m_items.size() >= kMaxRecords && SnapshotOrder().size() >= kMaxRecords;
}

unsigned int C_TSynchCommonManager::SerializeSize() const
{
    const auto records = TableRecords(false);
    // As Serialize writes them: the first records the count can carry.
    const std::size_t written = std::min<std::size_t>(records.size(), kMaxRecords);
    // Three header bytes, then a two-byte length before each record: records of 10 and 20 bytes
    // give 3 + 12 + 22 = 37.
    unsigned long long size = 3;
    for (std::size_t i = 0; i < written; ++i)
        size += 2ULL + records[i].second;
    return static_cast<unsigned int>(size);
}

const std::vector<std::pair<unsigned int, const I_TSynchItem*>>& C_TSynchCommonManager::SnapshotOrder() const
{
    const unsigned long long version = MembershipVersion();
    // The cached list holds raw pointers into m_items, so it is valid just as long as the
    // membership version stands still. A change to m_items that left the version alone would leave
    // dangling or missing entries here.
    if (version == m_snapshotVersion)
        return m_snapshotOrder;
    m_snapshotOrder.clear();
    m_snapshotOrder.reserve(m_items.size());
    for (const auto& entry : m_items) {
        if (entry.second && IsUserGlobal(entry.first))
            m_snapshotOrder.emplace_back(entry.first, entry.second.get());
    }
    m_snapshotVersion = version;
    return m_snapshotOrder;
}

C_TByteArray C_TSynchCommonManager::Serialize() const
{
    // One walk over the items: each record goes behind the previous one in a
    // buffer sized like the last snapshot, grown when the table grew. An item
    // that keeps its bytes is copied from them without a call.
    C_TByteArray out(QByteArray(static_cast<int>(std::max(m_snapshotSize, 3U)), Qt::Uninitialized));
    char* bytes = out.data();
    unsigned long long capacity = static_cast<unsigned long long>(out.size());
    unsigned int pos = 3;
    unsigned int count = 0;
    const auto& order = SnapshotOrder();
    const std::size_t items = order.size();
    // The items and their bytes lie apart in memory: while one is copied, the
    // next items are fetched, and the bytes of those fetched earlier.
    constexpr std::size_t kItemsAhead = 8;
    constexpr std::size_t kBytesAhead = 4;
    std::size_t i = 0;
    for (; i < items && count < kMaxRecords; ++i) {
        if (i + kItemsAhead < items)
            __builtin_prefetch(order[i + kItemsAhead].second);
        if (i + kBytesAhead < items) {
            const I_TSynchItem& ahead = *order[i + kBytesAhead].second;
            // Touches the kept bytes in steps of 64 and then the last byte, which may lie on one
            // more cache line when the bytes do not start on a line boundary. For 130 bytes that
            // is offsets 0, 64, 128 and 129.
            if (const char* kept = ahead.KeptBytes()) {
                for (unsigned int at = 0; at < ahead.KeptSize(); at += 64)
                    __builtin_prefetch(kept + at);
                __builtin_prefetch(kept + ahead.KeptSize() - 1);
            }
        }
        const auto& entry = order[i];
        const I_TSynchItem& item = *entry.second;
        const char* kept = item.KeptBytes();
        const unsigned int size = kept ? item.KeptSize() : item.SerializeSize();
        if (size > kMaxRecordSize) {
            LOG_ERROR(CORVALE_FUNC + " > item " + QString::number(entry.first) + " of " + QString::number(size)
                      + " bytes left out: too large");
            continue;
        }
        // Computed in 64 bits so that the checks below see the true end rather than a wrapped one.
        const unsigned long long end = pos + 2ULL + size;
        if (end > capacity) {
            if (end > 0x7FFFFFFFULL)
                return C_TByteArray();
            // Grows to at least double, so that a growing table is not reallocated for each item:
            // with capacity 1000, an end of 1010 gives 2000 and an end of 5000 gives 5000. The cap
            // is the largest int, the type resize takes; a table past it yields an empty array
            // above.
            out.resize(static_cast<int>(std::min(std::max(end, 2ULL * capacity), 0x7FFFFFFFULL)));
            // The resize may have moved the buffer, so the raw pointer has to be fetched again.
            bytes = out.data();
            capacity = static_cast<unsigned long long>(out.size());
        }
        if (kept) {
            const quint16 length = qToLittleEndian(static_cast<quint16>(size));
            std::memcpy(bytes + pos, &length, 2);
            std::memcpy(bytes + pos + 2, kept, size);
            pos = static_cast<unsigned int>(end);
            ++count;
            continue;
        }
        const unsigned int written = C_TSynchItem::WriteRecord(out, pos, item, size);
        // On a mismatch pos and count stay as they were, so the next record overwrites the partial
        // bytes and the framing stays intact.
        if (written != end) {
            // Its bytes did not match its announced size: left out whole.
            LOG_ERROR(CORVALE_FUNC + " > item " + QString::number(entry.first) + " wrote "
                      + QString::number(written - pos) + " of " + QString::number(2 + size) + " bytes");
            continue;
        }
        pos = written;
        ++count;
    }
    // Items come into the table from peers and files too, past what its
    // count can carry: the first ones still reach a newcomer rather than an
    // empty table.
    if (i < items)
        LOG_ERROR(CORVALE_FUNC + " > " + QString::number(items - i) + " items beyond the first "
                  + QString::number(kMaxRecords) + " of the table left out: the table bytes count at most "
                  + QString::number(kMaxRecords) + " records");
    // The header comes last because the count is known only after the walk, which may have skipped
    // items.
    out.SetData(0U, static_cast<unsigned char>(3));
    out.SetData(1U, static_cast<unsigned short>(count));
    // Cuts off the spare capacity; the size reached becomes the starting size of the next
    // snapshot.
    out.resize(static_cast<int>(pos));
    m_snapshotSize = pos;
    return out;
}

bool C_TSynchCommonManager::Deserialize(const C_TByteArray& bytes)
{
    if (bytes.size() < 3)
        return false;
    const unsigned int count = qFromLittleEndian<quint16>(bytes.constData() + 1);
    // First every record is framed and checked (lengths only, nothing
    // decoded); only then is anything applied, each record read once.
    struct S_TRecord
    {
        unsigned int id;
        unsigned int offset;
        unsigned int length;
    };
    std::vector<S_TRecord> records;
    records.reserve(count);
    const S_TItemRecord::S_TRules rules;
    unsigned int pos = 3;
    for (unsigned int i = 0; i < count; ++i) {
        if (!bytes.Fits(pos, 2))
            return false;
        const unsigned int length = qFromLittleEndian<quint16>(bytes.constData() + pos);
        pos += 2;
        // The id is read from offsets 1 to 4 of the record below, so at least five bytes must be
        // there.
        if (!bytes.Fits(pos, length) || length < 5)
            return false;
        if (!S_TItemRecord::Check(bytes.constData() + pos, length, rules))
            return false;
        records.push_back({qFromLittleEndian<quint32>(bytes.constData() + pos + 1), pos, length});
        pos += length;
    }
    const I_TServersManager* manager = I_TServersManager::getInstance();
    // Without a server manager the local user counts as 0, so held items whose owner is 0 are the
    // ones left untouched below.
    const unsigned long long localUser = manager ? manager->GetUserID() : 0;
    for (const S_TRecord& record : records) {
        const char* data = bytes.constData() + record.offset;
        // Ids usually arrive in ascending order, past every id held.
        const bool beyond = m_items.empty() || m_items.rbegin()->first < record.id;
        const auto found = beyond ? m_items.end() : m_items.find(record.id);
        if (found != m_items.end() && found->second) {
            // The local user's own items keep their present state; the incoming copy is skipped.
            if (found->second->GetOwner() != localUser)
                found->second->DeserializeView(data, record.length);
            continue;
        }
        // A record that does not decode is dropped with its fresh item. Otherwise release() passes
        // ownership to AddItem, which also deletes the item if it refuses it.
        std::unique_ptr<I_TSynchItem> fresh(FactoryItemNew());
        if (fresh && fresh->DeserializeView(data, record.length))
            AddItem(fresh.release());
    }
    // True means that the framing and the checks held; single records may still have been skipped
    // or failed to decode.
    return true;
}

// Takes ownership in both outcomes: a duplicate is deleted here, so the caller must not touch the
// pointer after false.
bool C_TSynchCommonManager::AddItem(I_TSynchItem* item)
{
    if (!item)
        return false;
    const unsigned int id = item->GetID();
    // One walk: past the last id the end is the place, else the lower bound.
    auto place = m_items.end();
    // With ids 10, 20 and 30 held, 40 goes to the end, 25 gets the place before 30, and 20 lands
    // on its equal and is refused below.
    if (!m_items.empty() && m_items.rbegin()->first >= id)
        place = m_items.lower_bound(id);
    if ((place != m_items.end() && place->first == id) || (!m_refItems.empty() && m_refItems.count(id) != 0)) {
        LOG_ERROR(CORVALE_FUNC + " Item " + QString::number(id) + " already exists");
        delete item;
        return false;
    }
    m_items.emplace_hint(place, id, std::unique_ptr<I_TSynchItem>(item));
    UpdateCounterIfNeed(id);
    // Runs last, when the item can already be found by id and the counters are past it.
    OnNewItem(item);
    return true;
}

I_TSynchItem* C_TSynchCommonManager::GetItem(unsigned int id)
{
    return FindItem(id);
}

bool C_TSynchCommonManager::ItemExists(unsigned int id)
{
    return HoldsItem(id);
}

QList<unsigned int> C_TSynchCommonManager::GetItemIDList()
{
    QList<unsigned int> ids;
    ids.reserve(static_cast<int>(m_items.size()));
    for (const auto& entry : m_items)
        ids.append(entry.first);
    return ids;
}

bool C_TSynchCommonManager::RemoveItem(unsigned int id)
{
    m_refItems.erase(id);
    const auto found = m_items.find(id);
    if (found != m_items.end()) {
        // The item leaves the map before OnDeleteItem runs, so a lookup in m_items from there no
        // longer finds it, while the object itself stays alive in m_removedItems.
        std::unique_ptr<I_TSynchItem> item = std::move(found->second);
        m_items.erase(found);
        if (item)
            OnDeleteItem(item.get());
        m_removedItems.push_back(std::move(item));
    }
    // An unknown id is no error: the result is true whether or not something was removed.
    return true;
}

void C_TSynchCommonManager::RemoveItemOwnership(unsigned int id)
{
    if (GiveUpOwnership(id) == E_Ownership::Duplicate)
        LOG_WARNING(CORVALE_FUNC + " Duplicate item " + QString::number(id) + " delete one");
}

bool C_TSynchCommonManager::AddRefItem(I_TSynchItem* item)
{
    if (!ReferTo(item))
        return false;
    // A referenced id is taken as well, so the counters must pass it before a new id is drawn.
    UpdateCounterIfNeed(item->GetID());
    return true;
}

void C_TSynchCommonManager::RemoveRefItem(unsigned int id)
{
    m_refItems.erase(id);
}

void C_TSynchCommonManager::Update(bool)
{
    while (!m_removedItems.empty()) {
        // Taken out of the list before the hook runs: should OnDeleteItem remove further items,
        // they join the list and this same loop handles them.
        std::unique_ptr<I_TSynchItem> item = std::move(m_removedItems.back());
        m_removedItems.pop_back();
        if (item)
            OnDeleteItem(item.get());
        m_deletedItems.push_back(std::move(item));
    }
}

// Frees the items in both lists, including those Update has not yet moved. Raw pointers to removed
// items are invalid afterwards.
void C_TSynchCommonManager::CleanDeletedItems()
{
    while (!m_removedItems.empty())
        m_removedItems.pop_back();
    while (!m_deletedItems.empty())
        m_deletedItems.pop_back();
}

void C_TSynchCommonManager::DeleteAllItems()
{
    // Items removed earlier are freed first, then those still held. This has to happen while the
    // derived table exists, because the destructor does not free items it still finds.
    CleanDeletedItems();
    DestroyItems();
}

bool C_TSynchCommonManager::Shut()
{
    DeleteAllItems();
    return true;
}

unsigned int C_TSynchCommonManager::GetNewLocalID()
{
    return kLocalBase + m_localCounter++;
}

unsigned int C_TSynchCommonManager::GetNewUserGLobalID()
{
    // The counter is relative to the user's block: slot 2 and counter 7 give 3 * kUserGlobalBlock
    // + 7. Without a manager the bare value is an id in block 0.
    const unsigned int value = m_userGlobalCounter++;
    const I_TServersManager* manager = I_TServersManager::getInstance();
    if (!manager)
        return value;
    return value + kUserGlobalBlock * static_cast<unsigned int>(manager->GetSlotID() + 1);
}

void C_TSynchCommonManager::UpdateCounterIfNeed(unsigned int id)
{
    unsigned long long base = 0;
    unsigned long long upper = 0;
    bool known = false;
    UserBlock(base, upper, known);
    // Only an id inside the own block moves this counter, and only forward. If the block starts at
    // B and the counter is 10, id B + 41 sets it to 42, while B + 3 changes nothing.
    if ((!known || id >= base) && id < upper && id >= base + m_userGlobalCounter)
        m_userGlobalCounter = static_cast<unsigned int>(id - base + 1);
    // The same rule for local ids, with the sum widened to 64 bits so that it cannot wrap near the
    // top of the id range.
    if (id >= kLocalBase
        && static_cast<unsigned long long>(id) >= static_cast<unsigned long long>(kLocalBase) + m_localCounter)
        m_localCounter = id - kLocalBase + 1;
}
