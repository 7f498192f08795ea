/*
 * Turns requests on shared items (take, release, lock, add, change, remove) into messages for the
 * sequencer servers, and applies the answers and snapshots that come back. The constructor
 * registers the singleton on the message bus, and ReceiveMessage routes an answer to the handler
 * that edits the item or resource table. While the core reports offline, acquire, release and
 * try-change act on the local item at once instead of waiting for an answer. Add, update and
 * remove answers carrying the own user id are dropped, so the requester's tables have to reflect
 * such a change by another route.
 */
#include "synch/C_TClientSynchItem.h"

#include <algorithm>
#include <vector>

#include "global/I_TCore.h"
#include "global/I_TMessageEmitter.h"
#include "global/S_TAllChat.h"
#include "global/S_TAllTable.h"
#include "global/S_TAllZone.h"
#include "global/S_TAskAcquire.h"
#include "global/S_TAskAddItem.h"
#include "global/S_TAskLock.h"
#include "global/S_TAskRelease.h"
#include "global/S_TAskRemoveItem.h"
#include "global/S_TAskTryChangeItem.h"
#include "global/S_TAskUnlock.h"
#include "global/S_TAskUpdateItem.h"
#include "global/S_TEndInitTable.h"
#include "global/S_TForceAcquire.h"
#include "global/S_TRetAcquire.h"
#include "global/S_TRetAddItem.h"
#include "global/S_TRetLock.h"
#include "global/S_TRetRelease.h"
#include "global/S_TRetRemoveItem.h"
#include "global/S_TRetUpdateItem.h"
#include "items/C_TItem.h"
#include "items/C_TItemManager.h"
#include "network/I_TServersManager.h"
#include "synch/C_TSequencerClientConnect.h"
#include "synch/C_TSynchChat.h"
#include "synch/C_TSynchCommonManager.h"
#include "synch/C_TSynchResource.h"
#include "synch/I_TProperty.h"
#include "synch/I_TSequencerClient.h"
#include "synch/I_TSynchItem.h"
#include "synch/I_TSynchItemManager.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "zek/C_TEventManager.h"
#include "zek/S_TEvent.h"

namespace {

// An item with this flag is refused by both release paths, and its changes travel as plain updates
// instead of try-changes.
constexpr unsigned short kKeepOwnership = C_TItemManager::FLAG_KEEP_OWNERSHIP;
// AllTable takes the presence of this item as the proof that a whole table arrived.
constexpr unsigned int kReferencer = C_TItemManager::kReferencer;
// A release sends a depth this high divided by five (a dragged item lifted
// above every layer comes back among them).
constexpr float kLiftedDepth = 268431344.0F;
// Member chains are bounded: received bytes may build long ones.
constexpr int kMaxDepth = C_TItem::kMaxChain;

// The answer ids, in the order of registration.
constexpr int kAnswerIds[] = {MSG_ALL_TABLE,           MSG_ALL_ZONE,        MSG_ALL_CHAT,       MSG_RET_ADD_ITEM,
                              MSG_RET_ADD_RES,         MSG_RET_REMOVE_ITEM, MSG_RET_REMOVE_RES, MSG_RET_UPDATE_ITEM,
                              MSG_RET_TRY_CHANGE_ITEM, MSG_RET_ACQUIRE,     MSG_RET_RELEASE,    MSG_RET_LOCK};

// 0 without a servers manager; owner 0 also stands for nobody, which is why MayRemove tests for 0
// before comparing owners.
unsigned long long OwnUser()
{
    const I_TServersManager* servers = I_TServersManager::getInstance();
    return servers ? servers->GetUserID() : 0;
}

// Without a core this answers false, so requests then take the online path.
bool Offline()
{
    const I_TCore* core = I_TCore::getInstance();
    return core && core->IsBOUnplugged();
}

C_TEventManager* Events()
{
    I_TCore* core = I_TCore::getInstance();
    return core ? core->EventManager() : nullptr;
}

S_TEvent Event(S_TEvent::eventsType type, unsigned int id)
{
    S_TEvent event(type);
    event.m_itemID = id;
    return event;
}

// Queues the event through AddEvent and gives no answer; SendEvent below is the one to use when a
// script's reply matters or the item must still exist.
void PostEvent(S_TEvent::eventsType type, unsigned int id)
{
    if (C_TEventManager* events = Events())
        events->AddEvent(Event(type, id));
}

// Whether a script handled the event delivered at once.
bool SendEvent(S_TEvent::eventsType type, unsigned int id)
{
    C_TEventManager* events = Events();
    return events != nullptr && events->SendEvent(Event(type, id));
}

// A u32-length block at pos; false when it does not fit.
bool ReadBigBlock(const C_TByteArray& bytes, unsigned int& pos, C_TByteArray& block)
{
    // On success pos ends just past the block: a length of 10 read at pos 0 takes bytes 4 to 13
    // and leaves pos at 14. On failure pos does not move, so a caller has to stop reading there.
    unsigned int length = 0;
    if (!bytes.Fits(pos, 4))
        return false;
    bytes.GetData(pos, length);
    if (!bytes.Fits(pos + 4, length))
        return false;
    block = C_TByteArray(bytes.mid(static_cast<int>(pos + 4), static_cast<int>(length)));
    pos += 4 + length;
    return true;
}

// A u16-length block at pos; false when it does not fit.
bool ReadBlock(const C_TByteArray& bytes, unsigned int& pos, C_TByteArray& block)
{
    // The two-byte length limits one item's block to 65535 bytes. As above, pos moves only when
    // the whole block fits.
    unsigned short length = 0;
    if (!bytes.Fits(pos, 2))
        return false;
    bytes.GetData(pos, length);
    if (!bytes.Fits(pos + 2, length))
        return false;
    block = C_TByteArray(bytes.mid(static_cast<int>(pos + 2), static_cast<int>(length)));
    pos += 2U + length;
    return true;
}

// Counts the containers above an item: 0 for a top-level one, 2 for a member of a member. A chain
// that loops back on itself ends at kMaxDepth instead of running forever.
int Depth(const I_TSynchItem* item)
{
    int depth = 0;
    for (const I_TSynchItem* at = item->GetMemberOf(); at && depth < kMaxDepth; at = at->GetMemberOf())
        ++depth;
    return depth;
}

QString Hex(unsigned long long value)
{
    return QString::number(value, 16);
}

} // namespace

C_TClientSynchItem::C_TClientSynchItem()
{
    // The bus has to exist before the instance is made: without it nothing is registered here, and
    // no answer would reach ReceiveMessage.
    if (I_TMessageEmitter* bus = I_TMessageEmitter::getInstance()) {
        for (int id : kAnswerIds)
            bus->RegisterReceiver(this, id);
    }
}

C_TClientSynchItem::~C_TClientSynchItem()
{
    // Unregistering keeps the bus from delivering to a destroyed receiver.
    if (I_TMessageEmitter* bus = I_TMessageEmitter::getInstance())
        bus->RemoveReceiver(this);
}

void C_TClientSynchItem::Create()
{
    if (!_instance)
        _instance = new C_TClientSynchItem();
}

void C_TClientSynchItem::Destroy()
{
    delete _instance;
    _instance = nullptr;
}

// Takes ownership of the given instance and deletes the former one. Setting the same pointer again
// deletes nothing, and null leaves no instance.
void C_TClientSynchItem::SetInstance(C_TClientSynchItem* instance)
{
    if (_instance != instance)
        delete _instance;
    _instance = instance;
}

I_TSequencerClient* C_TClientSynchItem::LogicalClient() const
{
    I_TServersManager* servers = I_TServersManager::getInstance();
    return servers ? servers->GetSequencerClient(SERVER_LOGICAL) : nullptr;
}

// Stamps the own user id on the message, which the handlers later compare to recognise the answers
// to their own requests. Callers pass requests living on their stack, so the pointer must not be
// kept after the call returns.
bool C_TClientSynchItem::Send(S_TMessage* message)
{
    I_TServersManager* servers = I_TServersManager::getInstance();
    if (!servers || !message)
        return false;
    message->m_sender = servers->GetUserID();
    return servers->SendThroughSequencer(SERVER_LOGICAL, message);
}

// A table set in m_table wins over the core's board table. Callers that need board items cast the
// result to C_TItemManager, and that cast gives null for another kind of table.
I_TSynchItemManager* C_TClientSynchItem::Table() const
{
    if (m_table)
        return m_table;
    I_TCore* core = I_TCore::getInstance();
    return core ? core->ItemManager() : nullptr;
}

// ---------------------------------------------------------------------------
// Requests

bool C_TClientSynchItem::Acquire(unsigned int id)
{
    return Acquire(QList<unsigned int>{id});
}

bool C_TClientSynchItem::SendAcquire(S_TMessage* request, const QList<unsigned int>& ids)
{
    // Offline the user becomes owner here at once; ids the table does not hold are skipped. Online
    // nothing changes until Ret_Acquire, and the request is handed to the sequencer in both cases.
    if (Offline()) {
        const unsigned long long user = OwnUser();
        I_TSynchItemManager* table = Table();
        for (unsigned int id : ids) {
            if (I_TSynchItem* item = table ? table->GetItem(id) : nullptr)
                item->Acquire(user);
        }
    }
    return Send(request);
}

bool C_TClientSynchItem::Acquire(const QList<unsigned int>& ids)
{
    I_TSequencerClient* logical = LogicalClient();
    if (!logical)
        return false;
    S_TAskAcquire request;
    request.m_itemsID = ids;
    // GetFrameID fills ms while returning the frame, so it has to run before m_time is set.
    unsigned int ms = 0;
    request.m_frameID = logical->GetFrameID(ms);
    request.m_time = ms;
    return SendAcquire(&request, ids);
}

bool C_TClientSynchItem::ForceAcquire(unsigned int id)
{
    I_TSequencerClient* logical = LogicalClient();
    if (!logical)
        return false;
    // The mark goes on before SendAcquire, because offline that call already acquires the item and
    // must find the mark in place.
    if (auto* board = dynamic_cast<C_TItemManager*>(Table())) {
        if (I_TItem* item = board->GetClientItem(id))
            item->SetForceAcquirePending();
    }
    S_TForceAcquire request;
    request.m_itemsID = {id};
    unsigned int ms = 0;
    request.m_frameID = logical->GetFrameID(ms);
    request.m_time = ms;
    return SendAcquire(&request, request.m_itemsID);
}

// Lets a script react before a release. The return value equals stopped: true only when a handler
// took the event and the caller honours that answer. With honourBeforeRelease false the event is
// still delivered, but its answer is ignored.
bool C_TClientSynchItem::ReleaseOne(I_TSynchItem* item, bool honourBeforeRelease, bool& stopped)
{
    stopped = false;
    auto* board = dynamic_cast<C_TItem*>(item);
    if (board && !board->IsReleasePending() && board->GetZEKObject(true)) {
        // The pending mark goes on before the event, so a handler that releases the same owned
        // item again does not trigger a second BeforeRelease. It is taken off here only when the
        // release is stopped.
        if (board->GetOwner() != 0)
            board->SetReleasePending(true);
        if (SendEvent(S_TEvent::BeforeRelease, item->GetID()) && honourBeforeRelease) {
            board->SetReleasePending(false);
            stopped = true;
            return true;
        }
    }
    return false;
}

bool C_TClientSynchItem::Release(I_TSynchItem* item)
{
    if (!item || !LogicalClient() || item->GetFlag(kKeepOwnership))
        return false;
    bool stopped = false;
    ReleaseOne(item, true, stopped);
    // A release held back by a script counts as handled, not as a failure.
    if (stopped)
        return true;
    const unsigned int id = item->GetID();
    // Only an item shared through the server needs the round trip. It stays owned here until the
    // answer reaches ApplyAndRelease, which also posts OnReleased.
    if (!Offline() && !C_TSynchCommonManager::IsLocal(id)) {
        if (auto* board = dynamic_cast<I_TItem*>(item)) {
            float depth = 0.0F;
            // Lowers the depth (component 2 of the position) before the request is sent, so the
            // bytes taken from the item carry the new value. A depth of 300000000 becomes
            // 60000000, while anything below kLiftedDepth is left alone.
            if (board->GetIProperty(PROPERTY_POSITION_VALUE)
                && board->GetPropertyValue(PROPERTY_POSITION_VALUE, 2, &depth) && depth >= kLiftedDepth)
                board->SetPropertyValue(PROPERTY_POSITION_VALUE, 2, depth / 5, true);
        }
        S_TAskRelease request;
        request.m_item = item; // pointed to, not owned: its bytes are taken when framed
        LOG1(CORVALE_FUNC + " sending release for item " + QString::number(id) + " own by user "
             + Hex(item->GetOwner()));
        return Send(&request);
    }
    // No answer will come for a local item or while offline, so the release and its event happen
    // here.
    item->Release();
    PostEvent(S_TEvent::OnReleased, id);
    return true;
}

bool C_TClientSynchItem::Release(const QList<unsigned int>& ids)
{
    I_TSynchItemManager* table = Table();
    bool result = true;
    for (unsigned int id : ids) {
        // Release stands left of the && so that it runs for every item found, even after an
        // earlier one failed. Unknown ids are skipped without spoiling the result, and an empty
        // list gives true.
        if (I_TSynchItem* item = table ? table->GetItem(id) : nullptr)
            result = Release(item) && result;
    }
    return result;
}

bool C_TClientSynchItem::ReleaseAll(I_TItem* item)
{
    QList<unsigned int> visited;
    return ReleaseAllGuarded(item, visited);
}

// Releases an item, then its descendants depth first, each one once. visited is shared by the
// whole recursion: if A contains B and B contains A again, the second A returns true and the walk
// ends.
bool C_TClientSynchItem::ReleaseAllGuarded(I_TItem* item, QList<unsigned int>& visited)
{
    // Such an item also ends the walk below it and turns the overall result false, although its
    // siblings are still handled.
    if (!item || !LogicalClient() || item->GetFlag(kKeepOwnership)
        || item->GetID() < C_TSynchCommonManager::kUserGlobalBlock)
        return false;
    // Received bytes can make an item its own descendant.
    if (visited.contains(item->GetID()))
        return true;
    visited.append(item->GetID());
    bool stopped = false;
    // Unlike in Release, a script cannot hold back an item here: the event is sent and stopped is
    // not looked at.
    ReleaseOne(item, false, stopped);
    bool result = true;
    if (Offline()) {
        item->Release();
    } else {
        S_TAskRelease request;
        request.m_item = static_cast<I_TSynchItem*>(item);
        result = Send(&request);
    }
    auto* board = dynamic_cast<C_TItemManager*>(Table());
    for (unsigned int child : item->GetChildren()) {
        I_TItem* childItem = board ? board->GetClientItem(child) : nullptr;
        // The recursive call comes first in the &&, so one failing child does not keep the next
        // ones from being released.
        result = ReleaseAllGuarded(childItem, visited) && result;
    }
    return result;
}

// Changes no lock locally. The lockers of the item are replaced when the server's list arrives in
// Ret_Lock.
bool C_TClientSynchItem::Lock(unsigned int id)
{
    if (!LogicalClient())
        return false;
    S_TAskLock request;
    request.m_itemID = id;
    return Send(&request);
}

bool C_TClientSynchItem::Unlock(unsigned int id)
{
    if (!LogicalClient())
        return false;
    S_TAskUnlock request;
    request.m_itemID = id;
    return Send(&request);
}

// Only announces the item. Ret_AddItem and Ret_AddRes drop the answer to an own request, so the
// local table does not gain the item through it.
bool C_TClientSynchItem::AddItem(I_TSynchItem* item, bool resource)
{
    if (!item)
        return false;
    S_TAskAddItem request(resource ? MSG_ASK_ADD_RES : MSG_ASK_ADD_ITEM);
    request.m_item = item; // pointed to, not owned
    return Send(&request);
}

bool C_TClientSynchItem::UpdateItem(I_TSynchItem* item)
{
    if (!item)
        return false;
    S_TAskUpdateItem request;
    request.m_itemID = item->GetID();
    // Sends what SerializeChanges gives, where the try-change path sends the full Serialize bytes.
    request.m_buff = item->SerializeChanges();
    return Send(&request);
}

bool C_TClientSynchItem::RemoveItem(unsigned int id, bool resource)
{
    S_TAskRemoveItem request(resource ? MSG_ASK_REMOVE_RES : MSG_ASK_REMOVE_ITEM);
    request.m_itemID = id;
    // Send also stamps m_sender, so the same request can go to the file server afterwards without
    // further preparation.
    const bool logical = Send(&request);
    if (!resource)
        return logical;
    // A removed resource must leave both servers. The second send is tried even when the first
    // failed, and true needs both.
    I_TServersManager* servers = I_TServersManager::getInstance();
    const bool file = servers && servers->SendThroughSequencer(SERVER_FILE, &request);
    return logical && file;
}

// Proposes a changed copy of an item without first acquiring the original. Offline the change is
// applied at once. Online it goes as a plain update when both proposal and table item keep their
// ownership, and otherwise as a try-change whose answer applies the bytes and releases the item.
bool C_TClientSynchItem::TryToChange(I_TSynchItem* proposal)
{
    if (!proposal)
        return false;
    const unsigned long long user = OwnUser();
    I_TSynchItemManager* table = Table();
    if (Offline()) {
        proposal->Acquire(user);
        // Builds the answer the server would have sent and passes it to the normal handler, so
        // both modes apply a change through ApplyAndRelease.
        S_TRetUpdateItem applied;
        applied.m_itemID = proposal->GetID();
        applied.m_buff = proposal->Serialize();
        applied.m_sender = user;
        Ret_TryChangeItem(&applied);
        I_TSynchItem* item = table ? table->GetItem(proposal->GetID()) : nullptr;
        return item && Release(item);
    }
    // The user is made owner of the proposal before it is serialised. If that is refused, nothing
    // is sent.
    if (!proposal->AcquireNoCallBack(user))
        return false;
    if (proposal->GetFlag(kKeepOwnership)) {
        auto* board = dynamic_cast<C_TItemManager*>(table);
        I_TItem* item = board ? board->GetClientItem(proposal->GetID()) : nullptr;
        if (item && item->GetFlag(kKeepOwnership)) {
            const C_TByteArray bytes = proposal->Serialize();
            // The table item takes the bytes here because Ret_UpdateItem ignores updates from the
            // own user; without this the sender alone would miss the change.
            item->Deserialize(bytes);
            S_TAskUpdateItem request;
            request.m_itemID = proposal->GetID();
            request.m_buff = bytes;
            return Send(&request);
        }
        // The table item does not keep its ownership, so the proposal must not carry the flag into
        // it: the answer to a try-change ends with the item given back to nobody.
        proposal->SetFlag(kKeepOwnership, false);
    }
    S_TAskTryChangeItem request;
    request.m_itemID = proposal->GetID();
    request.m_buff = proposal->Serialize();
    return Send(&request);
}

bool C_TClientSynchItem::EndCreateTable(e_serverType kind)
{
    // Other server kinds need no end-of-table message, so they count as done.
    if (kind != SERVER_LOGICAL && kind != SERVER_AUDIO && kind != SERVER_VIDEO && kind != SERVER_FILE)
        return true;
    I_TServersManager* servers = I_TServersManager::getInstance();
    if (!servers)
        return false;
    // Send addresses the logical server only, so this request sets its sender and picks its server
    // itself.
    S_TEndInitTable request;
    request.m_sender = servers->GetUserID();
    return servers->SendThroughSequencer(kind, &request);
}

// ---------------------------------------------------------------------------
// Answers

void C_TClientSynchItem::ReceiveMessage(S_TMessage* message)
{
    if (!message)
        return;
    // The cast checks that the object really has the type its id promises. A mismatch gives null,
    // which every handler turns away first.
    switch (message->m_id) {
    case MSG_RET_ACQUIRE: Ret_Acquire(dynamic_cast<S_TRetAcquire*>(message)); break;
    case MSG_RET_RELEASE: Ret_Release(dynamic_cast<S_TRetRelease*>(message)); break;
    case MSG_RET_LOCK: Ret_Lock(dynamic_cast<S_TRetLock*>(message)); break;
    case MSG_RET_ADD_ITEM: Ret_AddItem(dynamic_cast<S_TRetAddItem*>(message)); break;
    case MSG_RET_ADD_RES: Ret_AddRes(dynamic_cast<S_TRetAddItem*>(message)); break;
    case MSG_RET_UPDATE_ITEM: Ret_UpdateItem(dynamic_cast<S_TRetUpdateItem*>(message)); break;
    case MSG_RET_REMOVE_ITEM: Ret_RemoveItem(dynamic_cast<S_TRetRemoveItem*>(message)); break;
    case MSG_RET_REMOVE_RES: Ret_RemoveRes(dynamic_cast<S_TRetRemoveItem*>(message)); break;
    case MSG_RET_TRY_CHANGE_ITEM: Ret_TryChangeItem(dynamic_cast<S_TRetUpdateItem*>(message)); break;
    case MSG_ALL_TABLE: AllTable(dynamic_cast<S_TAllTable*>(message)); break;
    case MSG_ALL_ZONE: AllZone(dynamic_cast<S_TAllZone*>(message)); break;
    case MSG_ALL_CHAT: AllChat(dynamic_cast<S_TAllChat*>(message)); break;
    default: break;
    }
}

bool C_TClientSynchItem::Ret_Acquire(S_TRetAcquire* answer)
{
    if (!answer)
        return false;
    QString ids;
    for (unsigned int id : answer->m_itemsID)
        ids += QString::number(id) + QStringLiteral(", ");
    LOG1(QStringLiteral("Receive Acquire ") + (answer->m_OK ? QStringLiteral("ok") : QStringLiteral("refuse"))
         + QStringLiteral(" for item ") + ids);
    I_TSynchItemManager* table = Table();
    if (!table)
        return false;
    // (depth, reversed position, item): every item must exist before any changes.
    std::vector<std::pair<int, I_TSynchItem*>> order;
    // Walks the ids from last to first and leaves at the first unknown one, before anything was
    // changed. An empty list leaves order empty.
    for (int i = answer->m_itemsID.size() - 1; i >= 0; --i) {
        I_TSynchItem* item = table->GetItem(answer->m_itemsID.at(i));
        if (!item)
            return false;
        order.emplace_back(Depth(item), item);
    }
    // Deepest items come first, and the stable sort keeps the reversed order among equals. For ids
    // 10, 11, 12 with 11 and 12 members of 10, the order is 12, 11, 10. The byte blocks are
    // consumed in this order, so it must match the one they were written in.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& left, const auto& right) { return left.first > right.first; });
    if (!answer->m_OK) {
        for (const auto& entry : order) {
            // A refusal concerns board items only; other items have nothing to undo.
            if (auto* board = dynamic_cast<C_TItem*>(entry.second))
                board->AcquireRefuse();
        }
        return false;
    }
    unsigned int pos = 0;
    for (const auto& entry : order) {
        I_TSynchItem* item = entry.second;
        // Only items the sender does not already own use up a block. Reading one for the others
        // would shift every later item onto the wrong bytes.
        if (item->GetOwner() != answer->m_sender) {
            C_TByteArray block;
            // A block that was read but refused has already moved pos, so the next item still gets
            // its own block. The refused item is not acquired.
            if (!ReadBlock(answer->m_buff, pos, block) || !item->Deserialize(block)) {
                LOG_WARNING(CORVALE_FUNC + " > bad bytes for item " + QString::number(item->GetID())
                            + ", left as it was");
                continue;
            }
        }
        // Uses the owner the item holds after its block was applied, not m_sender.
        item->Acquire(item->GetOwner());
    }
    return true;
}

// The item takes the answer's bytes and goes back to nobody, whatever the
// bytes were; false when it is unknown or refused them.
bool C_TClientSynchItem::ApplyAndRelease(unsigned int itemID, const C_TByteArray& bytes, const QString& caller)
{
    I_TSynchItemManager* table = Table();
    I_TSynchItem* item = table ? table->GetItem(itemID) : nullptr;
    if (!item)
        return false;
    const bool applied = item->Deserialize(bytes);
    if (!applied)
        LOG_WARNING(caller + " > bad bytes for item " + QString::number(itemID));
    // Comes after Deserialize, so that any owner the bytes bring does not outlast the answer. It
    // also runs for refused bytes, otherwise the item would stay held.
    item->Release();
    PostEvent(S_TEvent::OnReleased, itemID);
    return applied;
}

bool C_TClientSynchItem::Ret_Release(S_TRetRelease* answer)
{
    // Answers to own requests are applied too, since Release left the item untouched while
    // waiting.
    return answer != nullptr && ApplyAndRelease(answer->m_itemID, answer->m_buff, CORVALE_FUNC);
}

bool C_TClientSynchItem::Ret_Lock(S_TRetLock* answer)
{
    I_TSynchItemManager* table = Table();
    if (!answer || !table)
        return false;
    I_TSynchItem* item = table->GetItem(answer->m_itemID);
    if (!item)
        return false;
    // The answer carries the full list of lockers, not a difference, so the old ones go first.
    // With 7 and 9 locking before and an answer of 9 alone, only 9 remains.
    item->UnlockAll();
    for (unsigned long long user : answer->m_lockers)
        item->Lock(user);
    auto* board = dynamic_cast<I_TItem*>(item);
    // OnUnlock is posted only when nobody locks the item any more and the item has a script
    // object.
    if (answer->m_lockers.isEmpty() && board && board->GetZEKObject(false))
        PostEvent(S_TEvent::OnUnlock, answer->m_itemID);
    return true;
}

bool C_TClientSynchItem::Ret_AddItem(S_TRetAddItem* answer)
{
    I_TSynchItemManager* table = Table();
    if (!answer || !table || answer->m_sender == OwnUser())
        return false;
    I_TSynchItem* item = table->FactoryItemNew();
    if (!item)
        return false;
    if (!item->Deserialize(answer->m_buff)) {
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > bad item bytes, dropped"));
        delete item;
        return false;
    }
    // The id is kept because the pointer is not used once the table has been given the item; the
    // item is looked up again by id below.
    const unsigned int id = item->GetID();
    if (!table->AddItem(item))
        return false;
    if (auto* board = dynamic_cast<C_TItemManager*>(table)) {
        I_TItem* added = board->GetClientItem(id);
        // Only items with a class get their script object requested on arrival.
        if (added && !added->GetClass().isEmpty())
            added->GetZEKObject(true);
    }
    return true;
}

bool C_TClientSynchItem::Ret_AddRes(S_TRetAddItem* answer)
{
    // Without a resource table set, resource answers are dropped.
    if (!answer || !m_resources || answer->m_sender == OwnUser())
        return false;
    auto* resource = new C_TSynchResource(I_TResource::TBitmap, I_TResource::TPackage, 0);
    if (!resource->Deserialize(answer->m_buff)) {
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > bad resource bytes, dropped"));
        delete resource;
        return false;
    }
    return m_resources->AddItem(resource);
}

bool C_TClientSynchItem::Ret_UpdateItem(S_TRetUpdateItem* answer)
{
    I_TSynchItemManager* table = Table();
    if (!answer || !table || answer->m_sender == OwnUser())
        return false;
    // An unowned item has owner 0, so an update from user 5 is dropped for it as well; a change to
    // a free item has to arrive as a try-change.
    I_TSynchItem* item = table->GetItem(answer->m_itemID);
    if (!item)
        return false;
    // Only the owner may change an item; anything else is a forged or stale
    // change and would overwrite the owner's state.
    if (item->GetOwner() != answer->m_sender) {
        LOG_WARNING(CORVALE_FUNC + " > update of item " + QString::number(answer->m_itemID) + " from 0x"
                    + Hex(answer->m_sender) + " who does not own it, dropped");
        return false;
    }
    const bool applied = item->Deserialize(answer->m_buff);
    if (!applied)
        LOG_WARNING(CORVALE_FUNC + " > update of item " + QString::number(answer->m_itemID) + " refused");
    PostEvent(S_TEvent::OnUpdate, answer->m_itemID);
    return applied;
}

// Decides whether another user's removal may be carried out. With own id 5 and sender 7, an item
// owned by 0 or 7 may go, one owned by 5 or 9 stays, and a system item stays whoever owns it. The
// name in where makes the log show the calling handler.
bool C_TClientSynchItem::MayRemove(I_TSynchItem* item, unsigned long long sender, const char* where) const
{
    const unsigned int id = item->GetID();
    const unsigned long long owner = item->GetOwner();
    const unsigned long long own = OwnUser();
    if (C_TSynchCommonManager::IsSystem(id) || (owner != 0 && owner == own) || (owner != 0 && owner != sender)) {
        LOG_WARNING(QStringLiteral("C_TClientSynchItem::") + QLatin1String(where)
                    + QStringLiteral("() > removal of item ") + QString::number(id) + " owned by 0x" + Hex(owner)
                    + " from 0x" + Hex(sender) + ", dropped");
        return false;
    }
    return true;
}

bool C_TClientSynchItem::Ret_RemoveItem(S_TRetRemoveItem* answer)
{
    I_TSynchItemManager* table = Table();
    if (!answer || !table || answer->m_sender == OwnUser())
        return false;
    I_TSynchItem* item = table->GetItem(answer->m_itemID);
    if (!item || !MayRemove(item, answer->m_sender, "Ret_RemoveItem"))
        return false;
    // Delivered at once rather than queued, so that scripts can still reach the item; a queued
    // event would find it gone. The handler's answer does not stop the removal.
    SendEvent(S_TEvent::OnDelete, answer->m_itemID);
    return table->RemoveItem(answer->m_itemID);
}

bool C_TClientSynchItem::Ret_RemoveRes(S_TRetRemoveItem* answer)
{
    if (!answer || !m_resources || answer->m_sender == OwnUser())
        return false;
    I_TSynchItem* item = m_resources->GetItem(answer->m_itemID);
    if (!item || !MayRemove(item, answer->m_sender, "Ret_RemoveRes"))
        return false;
    return m_resources->RemoveItem(answer->m_itemID);
}

bool C_TClientSynchItem::Ret_TryChangeItem(S_TRetUpdateItem* answer)
{
    // Also called directly by TryToChange while offline, with an answer it built itself.
    return answer != nullptr && ApplyAndRelease(answer->m_itemID, answer->m_buff, CORVALE_FUNC);
}

bool C_TClientSynchItem::AllTable(S_TAllTable* snapshot)
{
    if (!snapshot)
        return false;
    LOG1(CORVALE_FUNC);
    I_TSynchItemManager* table = Table();
    unsigned int pos = 0;
    C_TByteArray items;
    C_TByteArray resources;
    // The snapshot is two length-prefixed blocks, items then resources. Both must be readable
    // before either table is touched.
    const bool read = ReadBigBlock(snapshot->m_buff, pos, items) && ReadBigBlock(snapshot->m_buff, pos, resources);
    if (read) {
        // Resources are loaded first although they come second in the bytes, so they are in their
        // table when the items that may use them arrive.
        if (m_resources)
            m_resources->Deserialize(resources);
        if (table)
            table->Deserialize(items);
    }
    // Success depends on the referencer item being in the table, not on the results of the two
    // Deserialize calls.
    if (table && table->GetItem(kReferencer)) {
        if (_hooks.tableStarted)
            _hooks.tableStarted();
        return true;
    }
    LOG_ERROR(CORVALE_FUNC + QStringLiteral(" No Item Referencer, bad table"));
    // A server may answer while the session's creator still builds the
    // table: the next answer holds it whole. Only when the asks are spent
    // does the table end.
    I_TSequencerClient* logical = LogicalClient();
    if (logical == nullptr || !logical->AskTableAgain())
        C_TSequencerClientConnect::EndTable(C_TSequencerClientConnect::DISCONNECT);
    return false;
}

bool C_TClientSynchItem::AllZone(S_TAllZone* snapshot)
{
    if (!snapshot)
        return false;
    LOG1(CORVALE_FUNC);
    I_TSynchItemManager* table = Table();
    unsigned int pos = 0;
    C_TByteArray items;
    // A zone snapshot holds a single items block, without resources. A failure here does not end
    // the session, unlike a table that cannot be completed.
    if (!ReadBigBlock(snapshot->m_buff, pos, items) || !table || !table->Deserialize(items)) {
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > bad zone bytes, table left as it was"));
        return false;
    }
    // The event concerns the whole zone, so it carries item id 0.
    PostEvent(S_TEvent::AckZoneChanged, 0);
    return true;
}

bool C_TClientSynchItem::AllChat(S_TAllChat* snapshot)
{
    if (!snapshot)
        return false;
    LOG1(CORVALE_FUNC);
    // The chat is read into a local object that ends with this call, so the hook has to take from
    // it whatever should last.
    C_TSynchChat chat;
    if (!chat.Deserialize(snapshot->m_buff)) {
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > bad chat bytes"));
        return false;
    }
    // Without a hook the chat is read and dropped, which still counts as success.
    return _hooks.loadRoomChat ? _hooks.loadRoomChat(chat) : true;
}
