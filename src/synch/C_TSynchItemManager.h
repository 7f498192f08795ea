#pragma once

#include <map>
#include <memory>
#include <vector>

#include "synch/C_TSynchItemStore.h"
#include "synch/I_TSynchItemManager.h"

// A light table of plain items that writes the items of one zone (255: all)
// so that every item comes after the items it hangs under (parents, and the
// outermost container of a parent that is a member); link lines (type 13)
// come last. Each item is written once. Members are owned by their
// containers: the table only refers to them. A parent chain longer than
// kMaxAncestors (a cycle) is logged and cut.
//
// Nothing in the client creates one. The whole-table record (id 117,
// S_TAllTable) carries the item table and the resource table as two plain
// byte arrays, which the item-protocol client reads straight into the live
// tables (C_TClientSynchItem::AllTable); the zone record (120) does the same
// with one array. No record holds its payload in this table, so the peers'
// bytes stay the arrays they are. The table is kept with its unit tests
// (tests/synch) and its fuzz target (fuzz_synch), which hold its writing
// order and its reading of malformed bytes.
class C_TSynchItemManager : public I_TSynchItemManager, private C_TSynchItemStore
{
public:
    static constexpr int kMaxAncestors = 100;

    C_TSynchItemManager() = default;
    C_TSynchItemManager(const C_TSynchItemManager&) = delete;
    C_TSynchItemManager& operator=(const C_TSynchItemManager&) = delete;

    C_TByteArray Serialize() const override;
    unsigned int SerializeSize() const override;
    // All records are read before the table changes: malformed bytes leave it
    // as it was. A record replacing an item of the same id destroys that item.
    bool Deserialize(const C_TByteArray& bytes) override;
    // A deep copy: the copy owns clones of the items.
    C_TSynchItemManager* Clone() const override;
    ~C_TSynchItemManager() override;
    bool AddItem(I_TSynchItem* item) override;
    I_TSynchItem* GetItem(unsigned int id) override;
    bool RemoveItem(unsigned int id) override;
    void RemoveItemOwnership(unsigned int id) override;
    bool AddRefItem(I_TSynchItem* item) override;
    void Update(bool send) override;
    I_TSynchItem* FactoryItemNew() override;

    virtual C_TByteArray Serialize(unsigned char zone) const;
    virtual unsigned int SerializeSize(unsigned char zone) const;

    void UpdateItemRefs(I_TSynchItem* item);

private:
    // The items of a zone in writing order (each once), oversized ones left out.
    std::vector<I_TSynchItem*> WritingOrder(unsigned char zone, bool log) const;
    I_TSynchItem* ResolveParent(const I_TSynchItem* item, bool log) const;
};
