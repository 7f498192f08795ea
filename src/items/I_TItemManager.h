#pragma once

#include "synch/C_TSynchCommonManager.h"

class C_TDropfile;
class C_TItem;
class I_TItem;
class I_TResourceManager;

// The item table as the board items see it: the synchronised-item table
// (lookups, references, ownership) plus the board-item lookups and the
// neighbours an item reaches through its table.
class I_TItemManager : public C_TSynchCommonManager
{
public:
    ~I_TItemManager() override = default;

    virtual I_TResourceManager* GetResourceManager() = 0;
    // GetItem typed as a board item; null when absent or not a board item.
    virtual I_TItem* GetClientItem(unsigned int id) = 0;
    // The same for an id the table may not hold: null then, without a word
    // in the log.
    virtual I_TItem* HeldClientItem(unsigned int id) { return ItemExists(id) ? GetClientItem(id) : nullptr; }
    // True while an export runs.
    virtual bool IsExporting() = 0;
    // The drop handler the table was built with; may be null.
    virtual C_TDropfile* GetDropfile() = 0;
    // Whether the table is a copy of the live one (an export's or a save's):
    // its items share their ids' resources and documents with the live items.
    virtual bool IsCopy() const { return false; }
    // An item with work for the next update pass (a change to send, a scene
    // object to make or refresh, a resource to upload); each item is listed once.
    virtual void QueueForUpdate(I_TItem* /*item*/) {}
    // The same for a board item (board and item are one object), which keeps
    // where its own table last found it.
    virtual void QueueBoardItem(C_TItem* /*board*/, I_TItem* item) { QueueForUpdate(item); }
    // An item being destroyed leaves the update lists.
    virtual void ForgetQueued(I_TItem* /*item*/) {}
};
