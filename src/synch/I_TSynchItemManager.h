#pragma once

#include "synch/I_TSynchItem.h"
#include "utils/I_TSerialize.h"

// A table of synchronised items, one object per id: items it owns and items
// it can only find. Its bytes (the table bytes) carry a whole table between
// participants: version u8, u16 record count, then each record as a byte
// array holding item bytes.
class I_TSynchItemManager : public I_TSerialize
{
public:
    C_TByteArray Serialize() const override = 0;
    unsigned int SerializeSize() const override = 0;
    bool Deserialize(const C_TByteArray& bytes) override = 0;
    I_TSynchItemManager* Clone() const override = 0;
    ~I_TSynchItemManager() override = default;

    // Takes ownership; a refused item is destroyed, never handed back.
    virtual bool AddItem(I_TSynchItem* item) = 0;
    virtual I_TSynchItem* GetItem(unsigned int id) = 0;
    virtual bool RemoveItem(unsigned int id) = 0;
    virtual void RemoveItemOwnership(unsigned int id) = 0;
    virtual bool AddRefItem(I_TSynchItem* item) = 0;
    virtual void Update(bool send) = 0;
    // A fresh item of the table's item class with id 0, owned by the caller.
    virtual I_TSynchItem* FactoryItemNew() = 0;
};
