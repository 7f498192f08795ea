#pragma once

#include <memory>
#include <vector>

class I_TSynchItem;

// The undo and redo memory of board items: a ring of steps, each a pair of
// detached snapshots (before, after) of one item. Undo hands the "before"
// snapshot to the item-protocol client, which makes it the item's state for
// every participant; redo hands the "after" one. Creation and deletion are
// moves out of and into the trash (item 99), so undoing them is an ordinary
// state change. GUI thread only; the core's item table owns one history.
//
// With depth d the ring has d + 1 slots and d steps can be undone in a row.
// A step whose item lies in the trash deletes that item for good when the
// step leaves the history (trash cleaning).
class C_TItemHistory
{
public:
    explicit C_TItemHistory(int depth);
    ~C_TItemHistory();
    C_TItemHistory(const C_TItemHistory&) = delete;
    C_TItemHistory& operator=(const C_TItemHistory&) = delete;

    // Opens a change of the item (its current state is the "before"). A
    // change still open becomes a step first, as it does before any other
    // step is recorded: steps enter in the order they were made.
    void StartChangeItem(I_TSynchItem* item);
    // Closes the open change with the item's current state as the "after".
    void EndChangeItem(I_TSynchItem* item);
    // Records the creation of the item: undo puts it in the trash.
    void NewItem(I_TSynchItem* item);
    // Moves the item into the trash, tells the room, and records the step.
    void DeleteItem(I_TSynchItem* item);
    // Records a step; takes both snapshots over (a lone one is destroyed).
    void AddAction(I_TSynchItem* before, I_TSynchItem* after);

    bool Undo();
    bool Redo();
    // Hands the current step's snapshot to the item-protocol client; answers
    // its id, 0 when there is nothing to restore.
    unsigned int RestoreItem(bool undo);
    bool CanUndo() const;
    bool CanRedo() const;

    // Drops the steps after the current one (what could be redone).
    void NoFuture();
    void CleanHistory();
    // Forgets the steps of an item that leaves the table, and the older ones.
    void CleanItemFormHistory(unsigned int id);
    void DeleteAction(int slot);
    void DeleteActionNoCheck(int slot, bool cleanTrash);

    // Tells the scripts (event 102) and the GUI (core message 81) what is
    // possible now.
    void NotifyChange();

    int Size() const { return m_size; }
    int CurrentIndex() const { return m_current; }
    int End() const { return m_end; }
    bool HasPendingChange() const { return m_pending != nullptr; }

private:
    struct S_TSlot
    {
        bool used = false;
        std::unique_ptr<I_TSynchItem> before;
        std::unique_ptr<I_TSynchItem> after;
    };

    // Records the open change with its item's state now; a change whose
    // item left the table records nothing.
    void ClosePendingChange();
    // Frees the slot; with trash cleaning its item is noted for deletion,
    // which DeleteTrashed does once the ring is consistent again.
    void DropSlot(int slot, bool cleanTrash);
    void DeleteTrashed();
    int DecIndex() const;
    int IncIndex() const;
    bool SlotUsed(int slot) const;
    void DropFuture();
    void PostEvent(int type, unsigned int id) const;

    int m_size;
    std::vector<S_TSlot> m_slots;
    int m_current = -1;
    int m_end = -1;
    std::unique_ptr<I_TSynchItem> m_pending;
    // Trashed items whose last step left the ring, to delete for good.
    std::vector<unsigned int> m_trashed;
};
