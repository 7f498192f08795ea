#pragma once

#include "utils/C_TByteArray.h"
#include <functional>

#include <QList>

#include "global/I_TMessageReceiver.h"
#include "network/I_TNetwork.h"

class C_TSynchChat;
class I_TItem;
class I_TSequencerClient;
class I_TSynchItem;
class I_TSynchItemManager;
class S_TAllChat;
class S_TAllTable;
class S_TAllZone;
class S_TMessage;
class S_TRetAcquire;
class S_TRetAddItem;
class S_TRetLock;
class S_TRetRelease;
class S_TRetRemoveItem;
class S_TRetUpdateItem;

// The item-protocol client: turns local item operations into requests to the
// logical server (server kind 0) and applies the server's answers and table
// snapshots to the item table and the resource table. One per process, on the
// GUI thread, registered on the message bus for the answers; nothing locked.
// Requests answer false when there is no logical sequencer client; offline
// (core unplugged) acquisitions and releases also apply locally.
//
// Answers are checked against the item they change: an update (113) counts
// only from the item's owner; a removal (115, 143) only from the owner or for
// a free item, never for system ids (up to 1024) nor for an item the local
// user owns. Anything else is dropped with a Warning line. Malformed item
// bytes leave the item as it was.
class C_TClientSynchItem : public I_TMessageReceiver
{
public:
    // Calls into components above or beside the client, installed at start-up;
    // an empty hook is skipped (the component does not exist).
    struct S_THooks
    {
        // C_TMain::TableStarted_TableCreated(): the snapshot held the table.
        std::function<void()> tableStarted;
        // C_TChatManager::LoadRoomChatFromServer(): the room chat snapshot.
        std::function<bool(const C_TSynchChat&)> loadRoomChat;
    };
    static void SetHooks(const S_THooks& hooks) { _hooks = hooks; }
    static const S_THooks& GetHooks() { return _hooks; }

    ~C_TClientSynchItem() override;

    static void Create();
    static C_TClientSynchItem* getInstance() { return _instance; }
    static void Destroy();

    // 103: asks for the ownership of the items (frame id and time of the
    // logical client).
    virtual bool Acquire(unsigned int id);
    virtual bool Acquire(const QList<unsigned int>& ids);
    // 102: the item whatever its owner; its next Acquire is unconditional.
    virtual bool ForceAcquire(unsigned int id);
    // 105: gives the item back (never one marked keep-ownership).
    virtual bool Release(I_TSynchItem* item);
    virtual bool Release(const QList<unsigned int>& ids);
    // 105 for the item and every child, depth first; user-global ids only.
    virtual bool ReleaseAll(I_TItem* item);
    // 107, 108.
    virtual bool Lock(unsigned int id);
    virtual bool Unlock(unsigned int id);
    // 110 (140 for a resource's item): the whole item.
    virtual bool AddItem(I_TSynchItem* item, bool resource);
    // 112: the item's change record since its last update.
    virtual bool UpdateItem(I_TSynchItem* item);
    // 114 (142 for a resource, sent to the logical and the file server).
    virtual bool RemoveItem(unsigned int id, bool resource);
    // Makes the proposal's state the state of the item of the same id for
    // every participant: acquire, change and release in one request (122),
    // or an update (112) when both keep their ownership. Offline it applies
    // at once. The proposal stays the caller's.
    virtual bool TryToChange(I_TSynchItem* proposal);
    // 119 to the server of that kind (0, 1, 2 or 4); true for any other kind.
    virtual bool EndCreateTable(e_serverType kind);

    // An answer or snapshot of the logical server; the caller keeps it.
    void ReceiveMessage(S_TMessage* message) override;

    bool Ret_Acquire(S_TRetAcquire* answer);
    bool Ret_Release(S_TRetRelease* answer);
    bool Ret_Lock(S_TRetLock* answer);
    bool Ret_AddItem(S_TRetAddItem* answer);
    bool Ret_AddRes(S_TRetAddItem* answer);
    bool Ret_UpdateItem(S_TRetUpdateItem* answer);
    bool Ret_RemoveItem(S_TRetRemoveItem* answer);
    bool Ret_RemoveRes(S_TRetRemoveItem* answer);
    bool Ret_TryChangeItem(S_TRetUpdateItem* answer);
    bool AllTable(S_TAllTable* snapshot);
    bool AllZone(S_TAllZone* snapshot);
    bool AllChat(S_TAllChat* snapshot);

    // The table whose items the answers change; null: the core's item table.
    void SetItemTable(I_TSynchItemManager* table) { m_table = table; }
    // The synchronised resource table (141, 143, the snapshot's second block);
    // null: none, those parts are skipped.
    void SetResourceTable(I_TSynchItemManager* table) { m_resources = table; }

protected:
    C_TClientSynchItem();
    // Installs a client (or a test stand-in), owned by the class from then on.
    static void SetInstance(C_TClientSynchItem* instance);
    // Hands the record to the logical link; the record stays the caller's.
    virtual bool Send(S_TMessage* message);
    // The sequencer client of the logical server, or null.
    virtual I_TSequencerClient* LogicalClient() const;
    I_TSynchItemManager* Table() const;

private:
    bool ApplyAndRelease(unsigned int itemID, const C_TByteArray& bytes, const QString& caller);
    bool SendAcquire(S_TMessage* request, const QList<unsigned int>& ids);
    bool ReleaseOne(I_TSynchItem* item, bool honourBeforeRelease, bool& stopped);
    bool ReleaseAllGuarded(I_TItem* item, QList<unsigned int>& visited);
    bool MayRemove(I_TSynchItem* item, unsigned long long sender, const char* where) const;

    I_TSynchItemManager* m_table = nullptr;
    I_TSynchItemManager* m_resources = nullptr;
    inline static C_TClientSynchItem* _instance = nullptr;
    inline static S_THooks _hooks;
};
