#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QList>
#include <QString>

#include "synch/C_TSynchItemStore.h"
#include "synch/I_TSynchItemManager.h"

// The common item table of the live tables (board items, resources): the id
// ranges that let every participant create ids without clashing, the owned
// and referenced maps, deferred destruction and the table bytes.
//
// Id ranges: system 0..1024, user-global 1024 and 0x333333..0x1833331A (one
// block of 0x333333 ids per slot), local 0x1833331B and above; 1025..0x333332
// belong to none. Only user-global owned items travel in the table bytes, so a
// table holds at most 65,535 of them (more is refused with an Error line).
//
// Removed items are destroyed late: RemoveItem() parks them, Update() moves
// them on (OnDeleteItem() runs at both steps), CleanDeletedItems() destroys
// them. The table must be emptied (Shut) before its destructor runs.
class C_TSynchCommonManager : public I_TSynchItemManager, protected C_TSynchItemStore
{
public:
    static constexpr unsigned int kUserGlobalBlock = 0x333333;
    static constexpr unsigned int kLocalBase = 0x1833331B;
    // The table bytes count their records in 16 bits: no more user-global
    // items can reach a newcomer.
    static constexpr unsigned int kMaxTableRecords = 65535;

    C_TSynchCommonManager() = default;
    C_TSynchCommonManager(const C_TSynchCommonManager&) = delete;
    C_TSynchCommonManager& operator=(const C_TSynchCommonManager&) = delete;

    C_TByteArray Serialize() const override;
    unsigned int SerializeSize() const override;
    // Validates every record before applying any: malformed bytes leave the
    // table as it was. Items the local user owns are never overwritten.
    bool Deserialize(const C_TByteArray& bytes) override;
    ~C_TSynchCommonManager() override;

    bool AddItem(I_TSynchItem* item) override;
    I_TSynchItem* GetItem(unsigned int id) override;
    bool RemoveItem(unsigned int id) override;
    void RemoveItemOwnership(unsigned int id) override;
    bool AddRefItem(I_TSynchItem* item) override;
    void Update(bool send) override;

    virtual void CleanDeletedItems();
    virtual void DeleteAllItems();
    virtual unsigned int GetNewLocalID();
    virtual unsigned int GetNewUserGLobalID();
    virtual bool Save(const QString& path) = 0;
    virtual bool Load(const QString& path) = 0;
    virtual void Start() = 0;
    virtual bool OnNewItem(I_TSynchItem* item) = 0;
    virtual bool ItemExists(unsigned int id);
    virtual void RemoveRefItem(unsigned int id);
    virtual QList<unsigned int> GetItemIDList();
    virtual bool Shut();
    // Called when an item is removed and again at the next Update().
    virtual void OnDeleteItem(I_TSynchItem* item) = 0;
    virtual void UpdateCounterIfNeed(unsigned int id);

    static bool IsSystem(unsigned int id) { return id <= 1024; }
    static bool IsUserGlobal(unsigned int id) { return id == 1024 || (id >= kUserGlobalBlock && id < kLocalBase); }
    static bool IsLocal(unsigned int id) { return id >= kLocalBase; }

protected:
    // Whether the table holds as many user-global items as its bytes can
    // carry (counted only once the table is that large at all).
    bool UserGlobalTableFull() const;
    // The owned items of the table bytes with their sizes; oversized items are
    // left out, with an Error line when log is set.
    std::vector<std::pair<const I_TSynchItem*, unsigned int>> TableRecords(bool log) const;

    // m_items, m_refItems and m_removedItems: see C_TSynchItemStore.
    std::vector<std::unique_ptr<I_TSynchItem>> m_deletedItems;
    unsigned int m_userGlobalCounter = 0;
    unsigned int m_localCounter = 0;

private:
    // The size of the last table bytes written: the next snapshot's buffer.
    mutable unsigned int m_snapshotSize = 0;
    // The owned user-global items in ascending id, as the last snapshot found
    // them, and the membership count they were taken at: a snapshot of an
    // unchanged table walks this list instead of the map.
    const std::vector<std::pair<unsigned int, const I_TSynchItem*>>& SnapshotOrder() const;
    mutable std::vector<std::pair<unsigned int, const I_TSynchItem*>> m_snapshotOrder;
    mutable unsigned long long m_snapshotVersion = ~0ULL;
};
