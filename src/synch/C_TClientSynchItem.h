#pragma once

#include <QList>

class I_TSynchItem;
class I_TSynchItemManager;
class S_TMessage;

// The item-protocol client: turns local item operations into requests to the
// logical server (server kind 0) and applies the server's answers to the
// core's item table. One per process, on the GUI thread; null until created.
// Sends answer false when there is no logical sequencer client.
//
// For now it carries the requests of the item table and the history and the
// update answer (113); the other answers come with the rest of the client.
// The sends are virtual so that tests install a recording client.
class C_TClientSynchItem
{
public:
    virtual ~C_TClientSynchItem() = default;

    static void Create();
    static C_TClientSynchItem* getInstance() { return _instance; }
    static void Destroy();

    // 103: asks for the ownership of the items.
    virtual bool Acquire(const QList<unsigned int>& ids);
    // 110 (140 for a resource's item): the whole item.
    virtual bool AddItem(I_TSynchItem* item, bool resource);
    // 112: the item's change record since its last update.
    virtual bool UpdateItem(I_TSynchItem* item);
    // 114 (142 for a resource).
    virtual bool RemoveItem(unsigned int id, bool resource);
    // Makes the snapshot's state the state of the item of the same id for
    // every participant: acquired for the local user and sent as an update
    // carrying the whole item bytes. False for null or an unknown item.
    virtual bool TryToChange(I_TSynchItem* snapshot);

    // An answer of the logical server; the caller keeps the record. An update
    // answer changes the item only when it comes from the item's current
    // owner; the local user's own answers are skipped (already applied).
    virtual void ReceiveMessage(S_TMessage* message);

    // The table whose items the answers change; null: the core's item table.
    void SetItemTable(I_TSynchItemManager* table) { m_table = table; }

protected:
    C_TClientSynchItem() = default;
    // Installs a client (or a test stand-in), owned by the class from then on.
    static void SetInstance(C_TClientSynchItem* instance);
    // Hands the record to the logical link; the record stays the caller's.
    virtual bool Send(S_TMessage* message);
    I_TSynchItemManager* Table() const;

private:
    void ReceiveUpdate(S_TMessage* message);

    I_TSynchItemManager* m_table = nullptr;
    inline static C_TClientSynchItem* _instance = nullptr;
};
