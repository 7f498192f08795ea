/*
 * Keeps the undo and redo steps of the table's items in a ring of slots, each holding a copy of an
 * item before and after one change. A change is opened with StartChangeItem and closed with
 * EndChangeItem; creations and deletions enter as whole steps, and all of them pass through
 * AddAction. m_current is the slot of the last step in force, and m_end is one past the newest
 * slot, so it runs from 1 to the ring's size, with -1 for an empty history. Dropped steps queue
 * their item ids, and DeleteTrashed later deletes those items still in the trash.
 */
#include "items/C_TItemHistory.h"

#include "global/CoreMessageIds.h"
#include "global/I_TCore.h"
#include "items/C_TItemManager.h"
#include "items/I_TItem.h"
#include "network/I_TServersManager.h"
#include "synch/C_TClientSynchItem.h"
#include "synch/I_TSynchItem.h"
#include "utils/LogMacros.h"
#include "zek/C_TEventManager.h"
#include "zek/S_TEvent.h"

namespace {

C_TItemManager* CoreTable()
{
    I_TCore* core = I_TCore::getInstance();
    return core ? core->ItemManager() : nullptr;
}

unsigned long long HistoryLocalUser()
{
    const I_TServersManager* servers = I_TServersManager::getInstance();
    return servers ? servers->GetUserID() : 0;
}

bool TryToChange(I_TSynchItem* snapshot)
{
    C_TClientSynchItem* client = C_TClientSynchItem::getInstance();
    return client && client->TryToChange(snapshot);
}

} // namespace

C_TItemHistory::C_TItemHistory(int depth)
    : m_size(depth < 0 ? 1 : depth + 1)
    , m_slots(static_cast<size_t>(m_size))
{
}

C_TItemHistory::~C_TItemHistory() = default;

bool C_TItemHistory::SlotUsed(int slot) const
{
    // The range test lets callers pass m_current while it is still -1.
    return slot >= 0 && slot < m_size && m_slots[static_cast<size_t>(slot)].used;
}

int C_TItemHistory::DecIndex() const
{
    return m_current <= 0 ? m_size - 1 : m_current - 1;
}

int C_TItemHistory::IncIndex() const
{
    return (m_current + 1) % m_size;
}

void C_TItemHistory::StartChangeItem(I_TSynchItem* item)
{
    // A change still open is a step of its own: a drag the script never
    // closed is kept before the one that starts now. A start without an
    // item only drops the open change.
    if (item)
        ClosePendingChange();
    m_pending.reset(item ? item->Clone() : nullptr);
}

void C_TItemHistory::ClosePendingChange()
{
    if (!m_pending)
        return;
    C_TItemManager* table = CoreTable();
    const unsigned int id = m_pending->GetID();
    // Looked up by id because the item may have gone since the change began. A null then makes
    // AddAction discard the open change.
    I_TSynchItem* item = table && table->ItemExists(id) ? table->GetItem(id) : nullptr;
    EndChangeItem(item);
}

// Hands both copies to AddAction, which owns them from then on. Without an open change nothing is
// recorded; differing ids are only logged.
void C_TItemHistory::EndChangeItem(I_TSynchItem* item)
{
    if (m_pending && item && m_pending->GetID() != item->GetID())
        LOG_WARNING("C_TItemHistory::EndChangeItem() Items ID change between start and end");
    I_TSynchItem* before = m_pending.release();
    AddAction(before, item ? item->Clone() : nullptr);
}

void C_TItemHistory::NewItem(I_TSynchItem* item)
{
    if (!item)
        return;
    ClosePendingChange();
    // The item as it would lie in the trash.
    I_TSynchItem* before = item->Clone();
    // The copy is acquired before its parent is changed and released afterwards. Undoing the step
    // sends this copy, which moves the item to the trash; redoing sends the other one.
    before->Acquire(HistoryLocalUser());
    before->SetParentID(C_TItemManager::kTrash);
    before->Release();
    AddAction(before, item->Clone());
}

void C_TItemHistory::DeleteItem(I_TSynchItem* item)
{
    if (!item)
        return;
    ClosePendingChange();
    // Copied before the parent changes, so that undo knows where the item lay. The item itself is
    // only moved to the trash and stays in the table while its step can be undone.
    I_TSynchItem* before = item->Clone();
    const int next = IncIndex();
    if (SlotUsed(next))
        DropSlot(next, true);
    if (!item->CanChangeItem())
        item->AcquireNoCallBack(HistoryLocalUser());
    item->SetParentID(C_TItemManager::kTrash);
    item->Release();
    LOG1("C_TItemHistory::DeleteItem id " + QString::number(item->GetID()));
    TryToChange(item);
    AddAction(before, item->Clone());
}

void C_TItemHistory::DropFuture()
{
    // Example with size 3, m_end 3 and m_current 0, after two undos: i takes 1 and 2, slots 1 and
    // 2 are dropped, and i meets m_end at 3.
    if (m_end >= 0 && m_current + 1 != m_end) {
        // i runs over 1..size, so the walk meets end within size steps.
        int i = m_current + 1;
        for (int steps = 0; i != m_end && steps < m_size; ++steps) {
            DropSlot(i % m_size, true);
            i = (i % m_size) + 1;
        }
    }
    m_end = m_current + 1;
    NotifyChange();
}

void C_TItemHistory::AddAction(I_TSynchItem* before, I_TSynchItem* after)
{
    // Owned from the first line, so the early return frees whichever copy did come.
    std::unique_ptr<I_TSynchItem> ownedBefore(before);
    std::unique_ptr<I_TSynchItem> ownedAfter(after);
    if (!ownedBefore || !ownedAfter)
        return;
    DropFuture();
    m_current = IncIndex();
    if (SlotUsed(m_current))
        DropSlot(m_current, true);
    S_TSlot& slot = m_slots[static_cast<size_t>(m_current)];
    slot.used = true;
    slot.before = std::move(ownedBefore);
    slot.after = std::move(ownedAfter);
    LOG3(" C_TItemHistory::AddAction () parent before : " + QString::number(slot.before->GetParentID())
         + " parent after " + QString::number(slot.after->GetParentID()));
    m_end = m_current + 1;
    NotifyChange();
    // Last, when slot and indices are set: deleting an item can lead back into this history.
    DeleteTrashed();
}

void C_TItemHistory::NoFuture()
{
    DropFuture();
    DeleteTrashed();
}

bool C_TItemHistory::CanUndo() const
{
    if (m_pending)
        return true;
    if (m_current < 0)
        return false;
    // Puts the slot on the scale of m_end, where slot 0 counts as m_size.
    const int position = m_current == 0 ? m_size : m_current;
    return position != m_end && SlotUsed(m_current);
}

bool C_TItemHistory::CanRedo() const
{
    return m_end >= 0 && m_current + 1 != m_end;
}

bool C_TItemHistory::Undo()
{
    if (m_pending) {
        ClosePendingChange();
    } else {
        if (m_current < 0)
            return false;
        const int position = m_current == 0 ? m_size : m_current;
        if (position == m_end)
            return false;
    }
    if (!SlotUsed(m_current))
        return false;
    // The slot is restored before m_current steps back. Redo steps forward first, because its step
    // lies after m_current.
    const unsigned int id = RestoreItem(true);
    m_current = DecIndex();
    NotifyChange();
    PostEvent(S_TEvent::OnUndo, id);
    return true;
}

bool C_TItemHistory::Redo()
{
    if (m_end < 0 || m_current + 1 == m_end)
        return false;
    m_current = IncIndex();
    const unsigned int id = RestoreItem(false);
    NotifyChange();
    PostEvent(S_TEvent::OnRedo, id);
    return true;
}

unsigned int C_TItemHistory::RestoreItem(bool undo)
{
    if (!SlotUsed(m_current))
        return 0;
    S_TSlot& slot = m_slots[static_cast<size_t>(m_current)];
    I_TSynchItem* snapshot = undo ? slot.before.get() : slot.after.get();
    if (!snapshot)
        return 0;
    if (undo)
        LOG1("C_TItemHistory::RestoreItem > UNDO item id " + QString::number(snapshot->GetID()));
    // Sends the stored copy; the slot keeps it, so the step can be undone and redone repeatedly.
    TryToChange(snapshot);
    return snapshot->GetID();
}

void C_TItemHistory::CleanHistory()
{
    for (int slot = 0; slot < m_size; ++slot)
        DropSlot(slot, true);
    // Reset before DeleteTrashed, so that a call back into CleanItemFormHistory finds m_end at -1
    // and returns at once.
    m_current = -1;
    m_end = -1;
    NotifyChange();
    DeleteTrashed();
}

void C_TItemHistory::CleanItemFormHistory(unsigned int id)
{
    if (m_end == -1)
        return;
    const int previous = m_current;
    int newestDropped = -1;
    bool found = false;
    bool currentDropped = false;
    // From the newest slot towards the oldest, each slot once.
    int i = m_end < 1 ? m_size : m_end;
    for (int steps = 0; steps < m_size; ++steps) {
        const int slotIndex = i - 1;
        S_TSlot& slot = m_slots[static_cast<size_t>(slotIndex)];
        if (!found && slot.used
            && ((slot.before && slot.before->GetID() == id) || (slot.after && slot.after->GetID() == id)))
            found = true;
        // found stays true once set, so the newest step of this item goes together with every
        // older one, whatever item those belong to. Newer steps stay.
        if (found && slot.used) {
            if (newestDropped < 0)
                newestDropped = slotIndex;
            if (slotIndex == m_current)
                currentDropped = true;
            DeleteActionNoCheck(slotIndex, false);
        }
        i = i <= 1 ? m_size : i - 1;
        if (i == m_end)
            break;
    }
    if (currentDropped)
        m_current = (newestDropped + 1) % m_size;
    if (m_current != previous)
        m_end = m_current + 1;
    NotifyChange();
}

void C_TItemHistory::DeleteAction(int slot)
{
    if (SlotUsed(slot))
        DeleteActionNoCheck(slot, true);
}

void C_TItemHistory::DeleteActionNoCheck(int slot, bool cleanTrash)
{
    DropSlot(slot, cleanTrash);
    DeleteTrashed();
}

void C_TItemHistory::DropSlot(int slot, bool cleanTrash)
{
    if (!SlotUsed(slot))
        return;
    S_TSlot& entry = m_slots[static_cast<size_t>(slot)];
    // Read before the copies are freed. The id is only queued here; DeleteTrashed acts on it.
    const unsigned int id = entry.before ? entry.before->GetID() : (entry.after ? entry.after->GetID() : 0);
    entry.before.reset();
    entry.after.reset();
    entry.used = false;
    if (cleanTrash && id != 0)
        m_trashed.push_back(id);
}

void C_TItemHistory::DeleteTrashed()
{
    // Deleting an item makes the table forget its steps here: that waits
    // until the ring is whole again.
    std::vector<unsigned int> ids;
    // Swapped out first, so a nested call during DeleteItem works on an empty list rather than the
    // one being walked.
    ids.swap(m_trashed);
    C_TItemManager* table = CoreTable();
    if (!table)
        return;
    for (const unsigned int id : ids) {
        if (!table->ItemExists(id))
            continue;
        I_TItem* item = table->GetClientItem(id);
        // An item that has been taken out of the trash since its step was made is kept.
        if (item && item->IsTrashed())
            table->DeleteItem(id);
    }
}

void C_TItemHistory::NotifyChange()
{
    const bool undo = CanUndo();
    const bool redo = CanRedo();
    I_TCore* core = I_TCore::getInstance();
    if (!core)
        return;
    if (core->EventManager()) {
        S_TEvent event(S_TEvent::OnHistoryChanged);
        event.m_bValue = undo;
        event.m_bValue2 = redo;
        core->EventManager()->AddEvent(event);
    }
    // Undo counts 1 and redo 2, so the GUI gets 3 when both are possible and 0 when neither is.
    core->CoreCallToGUI(CORE_MSG_HISTORY_STATE, (undo ? 1 : 0) + (redo ? 2 : 0), QString());
}

void C_TItemHistory::PostEvent(int type, unsigned int id) const
{
    I_TCore* core = I_TCore::getInstance();
    if (!core || !core->EventManager())
        return;
    S_TEvent event(static_cast<S_TEvent::eventsType>(type));
    event.m_ID32 = id;
    core->EventManager()->AddEvent(event);
}
