/*
 * Feeds hand-made server records to the item-protocol client and checks what it sends, what it
 * changes in the item table, and which events, log lines and hooks follow. The fixture puts a
 * sequencer client on a fake link and installs a recording client above it: item requests are read
 * back from m_client->sent, repeated table requests from m_link. Snapshots and added items are
 * serialized from a second table that plays another participant. The client instance, the core's
 * offline flag and the hooks outlive a single check, so TearDown puts back what a test changed.
 */
#include <memory>

#include <gtest/gtest.h>

#include "global/S_TAllChat.h"
#include "global/S_TAllTable.h"
#include "global/S_TAllZone.h"
#include "global/S_TAskAcquire.h"
#include "global/S_TLogicalFrameServer.h"
#include "global/S_TRetAcquire.h"
#include "global/S_TRetAddItem.h"
#include "global/S_TRetLock.h"
#include "global/S_TRetRemoveItem.h"
#include "global/S_TRetUpdateItem.h"
#include "global/S_TSessionCreate.h"
#include "items/ItemTableFixture.h"
#include "manager/CoreWiring.h"
#include "support/C_TFakeLogicalServer.h"
#include "support/FakeLink.h"
#include "support/LogCapture.h"
#include "support/TestClock.h"
#include "synch/C_TFrame.h"
#include "synch/C_TLogicalSequencerClient.h"
#include "synch/C_TSequencerClientConnect.h"
#include "synch/C_TSynchChat.h"

using namespace itemtable;

namespace {

// Two remote users, distinct from each other and from the local TestServersManager::kUser, so a
// check can tell the sender, the owner and the local user apart.
constexpr unsigned long long kOther = 0xB0B;
constexpr unsigned long long kThird = 0xE7E;

// The recording client with a logical sequencer client on a fake link, so
// the requests that need one (acquire, release, lock) go out.
class WiredClient : public RecordingClient
{
public:
    // The new object becomes the process-wide client. It only borrows logical, which has to stay
    // alive as long as requests can be made.
    static WiredClient* Install(I_TSequencerClient* logical)
    {
        auto* client = new WiredClient();
        client->logical = logical;
        SetInstance(client);
        return client;
    }
    // A test may set this to null to see how requests behave without a sequencer client.
    I_TSequencerClient* logical = nullptr;

protected:
    I_TSequencerClient* LogicalClient() const override { return logical; }
};

// u32-length blocks one after another, as the snapshots carry them.
C_TByteArray BigBlocks(const QList<C_TByteArray>& blocks)
{
    C_TByteArray out;
    for (const C_TByteArray& block : blocks) {
        // Room for the length and the block: a 3-byte block takes 7 bytes, and an empty one still
        // takes the 4 bytes of its length.
        C_TByteArray one(static_cast<int>(4 + block.size()), '\0');
        one.SetDataBigBuff(0U, block);
        out.append(one);
    }
    return out;
}

// One block behind a two-byte length, the form a grant's m_buff carries: a 10-byte state becomes
// 12 bytes.
C_TByteArray ShortBlock(const C_TByteArray& block)
{
    C_TByteArray one(static_cast<int>(2 + block.size()), '\0');
    one.SetData(0U, block);
    return one;
}

class ClientSynchItem : public ItemTableFixture
{
protected:
    // The base fixture goes first, since the table and the client it sets up are adjusted here.
    // The sequencer client must exist before the wired client is given its pointer, and m_client
    // is redirected so that the inherited helpers and the tests use the same object.
    void SetUp() override
    {
        ItemTableFixture::SetUp();
        InstallRecordFactories();
        m_logical = std::make_unique<C_TLogicalSequencerClient>(&m_link);
        m_wired = WiredClient::Install(m_logical.get());
        m_client = m_wired;
        m_table->status = I_TNetwork::eTabbled;
    }

    // The hooks hold references to locals of the test that has just ended, so they are cleared
    // before anything else can call them. The sequencer client goes last because the wired client
    // still points at it while the base fixture tears down.
    void TearDown() override
    {
        C_TClientSynchItem::SetHooks({});
        C_TSequencerClientConnect::SetSessionHooks({});
        m_core->SetBOUnplugged(false);
        ItemTableFixture::TearDown();
        m_logical.reset();
    }

    // A user-global item owned by `owner` (0: free).
    I_TItem* Owned(unsigned long long owner)
    {
        // Any owner that Settled left is dropped before the wanted one is set. Both steps work on
        // the item itself and not through the client, so they add nothing to sent, which tests
        // compare as a whole.
        I_TItem* item = Settled(0);
        item->Release();
        if (owner != 0)
            item->AcquireNoCallBack(owner);
        return item;
    }

    // The last record sent, read back from its wire bytes.
    std::unique_ptr<S_TMessage> LastSent()
    {
        // Null when nothing was sent or the bytes hold no record. Otherwise the first record of
        // the last send is returned, and the caller owns it.
        if (m_client->sent.isEmpty())
            return nullptr;
        auto records = C_TFakeLogicalServer::Read(m_client->sent.last().second);
        return records.empty() ? nullptr : std::move(records.front());
    }

    // Declared before m_logical, which keeps a pointer to it: members are destroyed in reverse
    // order, so the link outlives its client.
    FakeLink m_link;
    WiredClient* m_wired = nullptr;
    std::unique_ptr<C_TLogicalSequencerClient> m_logical;
};

TEST_F(ClientSynchItem, AcquireCarriesTheFrameAndAppliesLocallyOnlyOffline)
{
    // Frame 7 arrived: requests are dated on it.
    S_TLogicalFrameServer carrier;
    carrier.m_frame = new C_TFrame(7);
    carrier.m_mustDelete = true;
    // The frame has to be received and processed by a tick before the first request, or m_frameID
    // below would not read 7.
    m_link.Receive(&carrier);
    m_logical->UpdateFrame(false);

    I_TItem* first = Owned(0);
    I_TItem* second = Owned(0);
    const QList<unsigned int> ids{first->GetID(), second->GetID()};
    // Online has to come first: the offline pass leaves both items with the local user, and the
    // online pass expects them to be free.
    for (const bool offline : {false, true}) {
        SCOPED_TRACE(offline ? "offline" : "online");
        m_core->SetBOUnplugged(offline);
        m_client->sent.clear();
        EXPECT_TRUE(m_client->Acquire(ids));
        ASSERT_EQ(m_client->Ids(), QList<unsigned short>{MSG_ASK_ACQUIRE});
        auto request = LastSent();
        auto* ask = dynamic_cast<S_TAskAcquire*>(request.get());
        ASSERT_NE(ask, nullptr);
        EXPECT_EQ(ask->m_itemsID, ids);
        EXPECT_EQ(ask->m_frameID, 7U);
        // Online the items stay free, because ownership waits for the server's grant. Offline they
        // become the local user's at once, although the request is still recorded.
        const unsigned long long expected = offline ? TestServersManager::kUser : 0;
        EXPECT_EQ(first->GetOwner(), expected);
        EXPECT_EQ(second->GetOwner(), expected);
    }

    // No logical client: nothing goes out.
    m_wired->logical = nullptr;
    m_client->sent.clear();
    EXPECT_FALSE(m_client->Acquire(first->GetID()));
    EXPECT_FALSE(m_client->Lock(first->GetID()));
    EXPECT_TRUE(m_client->sent.isEmpty());
}

// The grant lists three items but carries two blocks. The receiver has to work out by itself that
// the item already owned by the requester has none, and keep the remaining blocks paired with the
// right items.
TEST_F(ClientSynchItem, GrantAppliesBlocksInVisitingOrderOnlyWhereTheOwnerDiffers)
{
    I_TItem* held = Owned(kOther); // already the requester's: no block
    I_TItem* a = Owned(0);
    I_TItem* b = Owned(kThird);
    // The server's state of a and b: granted to kOther, with flag 5 set.
    auto state = [](I_TItem* item) {
        // The change is made on a clone, so the item in the table keeps its old state until the
        // grant is applied.
        std::unique_ptr<I_TSynchItem> copy(item->Clone());
        copy->Release();
        copy->AcquireNoCallBack(kOther);
        copy->SetFlag(5, true);
        return copy->Serialize();
    };
    S_TRetAcquire grant;
    grant.m_sender = kOther;
    grant.m_OK = true;
    grant.m_itemsID = {held->GetID(), a->GetID(), b->GetID()};
    // Same depth everywhere: the reverse of the list, b first.
    grant.m_buff = ShortBlock(state(b));
    // The list is held, a, b, so the visit runs b, a, held. As held has no block, b's comes first
    // and a's second.
    grant.m_buff.append(ShortBlock(state(a)));
    EXPECT_TRUE(m_client->Ret_Acquire(&grant));
    for (I_TItem* item : {held, a, b})
        EXPECT_EQ(item->GetOwner(), kOther);
    // Flag 5 is set only in the blocks, so it shows which items took their state from one. That
    // held lacks it proves no block was spent on it.
    EXPECT_TRUE(a->GetFlag(5));
    EXPECT_TRUE(b->GetFlag(5));
    EXPECT_FALSE(held->GetFlag(5));

    // A grant naming a missing item applies nothing.
    I_TItem* c = Owned(0);
    // The item c exists and its block is well formed, yet it stays free: one unknown id refuses
    // the whole grant. The sender and the OK mark are still those set above.
    grant.m_itemsID = {c->GetID(), 0x333000U + 77U};
    grant.m_buff = ShortBlock(state(c));
    EXPECT_FALSE(m_client->Ret_Acquire(&grant));
    EXPECT_EQ(c->GetOwner(), 0U);

    // A refusal changes nobody's ownership.
    S_TRetAcquire refusal;
    refusal.m_sender = kThird;
    refusal.m_OK = false;
    refusal.m_itemsID = {a->GetID()};
    EXPECT_FALSE(m_client->Ret_Acquire(&refusal));
    EXPECT_EQ(a->GetOwner(), kOther);
}

TEST_F(ClientSynchItem, ReleaseHonoursKeepOwnershipAndBringsLiftedItemsBack)
{
    // The keep-ownership flag makes Release answer false before any request goes out.
    I_TItem* kept = Settled(C_TItemManager::FLAG_KEEP_OWNERSHIP);
    EXPECT_FALSE(m_client->Release(kept));
    EXPECT_TRUE(m_client->sent.isEmpty());

    I_TItem* item = Owned(TestServersManager::kUser);
    item->CreateProperty(PROPERTY_POSITION_VALUE, I_TProperty::TDouble, 5, false);
    // Value 2 is the depth. Release has to bring it from 300000000 down to 60000000 by itself, as
    // no server answer arrives in this test.
    item->SetPropertyValue(PROPERTY_POSITION_VALUE, 2, 300000000.0F, true);
    LogCapture log;
    EXPECT_TRUE(m_client->Release(item));
    ASSERT_EQ(m_client->Ids(), QList<unsigned short>{MSG_ASK_RELEASE});
    EXPECT_TRUE(log.Contains("C_TClientSynchItem::Release() sending release for item " + QString::number(item->GetID())
                             + " own by user a11ce"));
    float depth = 0;
    ASSERT_TRUE(item->GetPropertyValue(PROPERTY_POSITION_VALUE, 2, &depth));
    EXPECT_FLOAT_EQ(depth, 60000000.0F);
    // Online the item stays owned until the server's answer.
    EXPECT_EQ(item->GetOwner(), TestServersManager::kUser);

    // Offline differs from Acquire: no request is sent at all, the item becomes free at once and
    // the released event is queued locally.
    m_core->SetBOUnplugged(true);
    m_client->sent.clear();
    EXPECT_TRUE(m_client->Release(item));
    EXPECT_TRUE(m_client->sent.isEmpty());
    EXPECT_EQ(item->GetOwner(), 0U);
    EXPECT_EQ(m_events.queued.last().m_type, S_TEvent::OnReleased);

    // System ids are never released as a tree.
    EXPECT_FALSE(m_client->ReleaseAll(m_table->GetClientItem(C_TItemManager::kRoot)));
}

TEST_F(ClientSynchItem, LockRequestsAndTheLockersAnswer)
{
    I_TItem* item = Owned(0);
    EXPECT_TRUE(m_client->Lock(item->GetID()));
    EXPECT_TRUE(m_client->Unlock(item->GetID()));
    EXPECT_EQ(m_client->Ids(), (QList<unsigned short>{MSG_ASK_LOCK, MSG_ASK_UNLOCK}));

    // The item starts out locked by a user the answer does not name, so the equality below shows
    // that the answer replaces the lockers and does not add to them. An empty list therefore
    // unlocks the item.
    item->Lock(kThird);
    S_TRetLock answer;
    answer.m_itemID = item->GetID();
    answer.m_lockers = {kOther, TestServersManager::kUser};
    EXPECT_TRUE(m_client->Ret_Lock(&answer));
    EXPECT_EQ(item->GetLockers(), answer.m_lockers);
    answer.m_lockers.clear();
    EXPECT_TRUE(m_client->Ret_Lock(&answer));
    EXPECT_TRUE(item->GetLockers().isEmpty());
    // An id that is not in the table makes the answer fail.
    answer.m_itemID = 0x333000U + 99U;
    EXPECT_FALSE(m_client->Ret_Lock(&answer));
}

// Every record names the local user as its sender and would otherwise alter the table: flag 6
// differs in the add and update bytes, and the removals name an existing item. Equal bytes and an
// equal item count after each record show it was ignored.
TEST_F(ClientSynchItem, OwnAnswersAreIgnored)
{
    I_TItem* item = Owned(TestServersManager::kUser);
    const C_TByteArray before = item->Serialize();
    std::unique_ptr<I_TSynchItem> changed(item->Clone());
    changed->SetFlag(6, true);
    const unsigned int count = static_cast<unsigned int>(m_table->GetItemIDList().size());
    for (unsigned short id :
         {MSG_RET_ADD_ITEM, MSG_RET_UPDATE_ITEM, MSG_RET_REMOVE_ITEM, MSG_RET_ADD_RES, MSG_RET_REMOVE_RES}) {
        SCOPED_TRACE(id);
        std::unique_ptr<S_TMessage> record;
        // Items and resources share a record type for adding and another for removing; the id
        // given to the constructor tells them apart.
        if (id == MSG_RET_ADD_ITEM || id == MSG_RET_ADD_RES) {
            auto add = std::make_unique<S_TRetAddItem>(id);
            add->m_buff = changed->Serialize();
            record = std::move(add);
        } else if (id == MSG_RET_UPDATE_ITEM) {
            auto update = std::make_unique<S_TRetUpdateItem>();
            update->m_itemID = item->GetID();
            update->m_buff = changed->Serialize();
            record = std::move(update);
        } else {
            auto remove = std::make_unique<S_TRetRemoveItem>(id);
            remove->m_itemID = item->GetID();
            record = std::move(remove);
        }
        record->m_sender = TestServersManager::kUser;
        // The record enters through ReceiveMessage, where the other tests call the handler
        // directly, because the check on the sender is part of what is tested here.
        m_client->ReceiveMessage(record.get());
        EXPECT_EQ(item->Serialize(), before);
        EXPECT_EQ(static_cast<unsigned int>(m_table->GetItemIDList().size()), count);
    }
}

TEST_F(ClientSynchItem, UpdatesCountOnlyFromTheOwnerAndMalformedBytesChangeNothing)
{
    I_TItem* item = Owned(kOther);
    auto update = [&](unsigned long long sender, const C_TByteArray& bytes) {
        S_TRetUpdateItem answer;
        answer.m_sender = sender;
        answer.m_itemID = item->GetID();
        answer.m_buff = bytes;
        return m_client->Ret_UpdateItem(&answer);
    };
    // The clone keeps kOther as its owner and differs from the item by flag 7 alone, so that flag
    // tells whether an update was applied.
    std::unique_ptr<I_TSynchItem> changed(item->Clone());
    changed->SetFlag(7, true);
    const C_TByteArray good = changed->Serialize();

    LogCapture log;
    // These bytes are valid and are accepted from kOther further down, so only the sender can be
    // the reason for this refusal.
    EXPECT_FALSE(update(kThird, good));
    EXPECT_FALSE(item->GetFlag(7));
    EXPECT_TRUE(log.Contains("who does not own it, dropped"));

    const C_TByteArray before = item->Serialize();
    // The bad bytes come from the owner, so only their form can make them fail: one state lacks
    // its last 3 bytes, the other is a 2-byte stub. Comparing the whole serialized item also rules
    // out a partly applied update.
    for (const C_TByteArray& bad : {C_TByteArray(good.left(good.size() - 3)), C_TByteArray("\x03\x01", 2)}) {
        EXPECT_FALSE(update(kOther, bad));
        EXPECT_EQ(item->Serialize(), before);
    }
    // Emptied so that the single update event counted below belongs to the valid update.
    m_events.queued.clear();
    EXPECT_TRUE(update(kOther, good));
    EXPECT_TRUE(item->GetFlag(7));
    EXPECT_EQ(m_events.Queued(S_TEvent::OnUpdate), 1);
}

TEST_F(ClientSynchItem, RemovalsNeedTheOwnerOrAFreeItem)
{
    // The sender is kOther in every row. An owner of 0 means a free item, and a system row ignores
    // the owner column because it uses the trash item already in the table.
    struct Row
    {
        const char* name;
        unsigned long long owner;
        bool system;
        bool removed;
    };
    const Row rows[] = {
        {"sender owns it", kOther, false, true},
        {"free item", 0, false, true},
        {"someone else owns it", kThird, false, false},
        {"the local user owns it", TestServersManager::kUser, false, false},
        {"system item", 0, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each ordinary row makes its own item, so a removal in one row cannot affect the next.
        const unsigned int id = row.system ? C_TItemManager::kTrash : Owned(row.owner)->GetID();
        S_TRetRemoveItem answer(MSG_RET_REMOVE_ITEM);
        answer.m_sender = kOther;
        answer.m_itemID = id;
        LogCapture log;
        // One column drives three checks: a removal answers true, takes the item out and logs no
        // drop, while a refusal does the opposite of each.
        EXPECT_EQ(m_client->Ret_RemoveItem(&answer), row.removed);
        EXPECT_EQ(m_table->ItemExists(id), !row.removed);
        EXPECT_EQ(log.Contains("dropped"), !row.removed);
    }
}

TEST_F(ClientSynchItem, AddAnswerBuildsTheItemAndRefusesMalformedBytes)
{
    // The source lives in a table of its own, so its id is still unknown to m_table when the
    // answer arrives.
    TestItemTable other(&m_resources);
    auto* source = new C_TItem(&other, 0x333333U * 4 + 5);
    other.AddItem(static_cast<I_TSynchItem*>(source));
    S_TRetAddItem answer(MSG_RET_ADD_ITEM);
    answer.m_sender = kOther;
    // The shortened bytes are tried first, while the item is still absent; after a successful add,
    // its absence could no longer be checked.
    answer.m_buff = source->Serialize().left(source->SerializeSize() - 4);
    EXPECT_FALSE(m_client->Ret_AddItem(&answer));
    EXPECT_FALSE(m_table->ItemExists(source->GetID()));
    answer.m_buff = source->Serialize();
    EXPECT_TRUE(m_client->Ret_AddItem(&answer));
    EXPECT_TRUE(m_table->ItemExists(source->GetID()));
    // Comes after the last use of source, which was handed over to this table.
    other.Shut();
}

TEST_F(ClientSynchItem, TableSnapshotNeedsTheReferencer)
{
    int started = 0;
    QList<int> ended;
    // The first hook counts the tables accepted; the second, for the room chat, stays empty.
    C_TClientSynchItem::SetHooks({[&] { ++started; }, {}});
    C_TSequencerClientConnect::S_TSessionHooks session;
    session.setEndTable = [&](int reason) { ended << reason; };
    C_TSequencerClientConnect::SetSessionHooks(session);

    // A fresh participant's table receives the creator's.
    TestItemTable creator(&m_resources);
    auto* item = new C_TItem(&creator, 0x333333U * 4 + 9);
    creator.AddItem(static_cast<I_TSynchItem*>(item));
    S_TAllTable snapshot;
    // A table snapshot carries two blocks, the item table and a second one, which is left empty
    // here.
    snapshot.m_buff = BigBlocks({creator.Serialize(), C_TByteArray()});
    LogCapture log;
    EXPECT_FALSE(m_client->AllTable(&snapshot));
    EXPECT_TRUE(log.Contains("C_TClientSynchItem::AllTable() No Item Referencer, bad table"));
    // One bad table does not end the session's table, since the client may still ask again.
    EXPECT_EQ(ended, QList<int>{});
    EXPECT_EQ(started, 0);

    creator.AddItem(static_cast<I_TSynchItem*>(new C_TItem(&creator, C_TItemManager::kReferencer)));
    // The buffer holds bytes taken before the referencer was added, so the creator's table has to
    // be serialized again.
    snapshot.m_buff = BigBlocks({creator.Serialize(), C_TByteArray()});
    EXPECT_TRUE(m_client->AllTable(&snapshot));
    EXPECT_EQ(started, 1);
    EXPECT_EQ(ended, QList<int>{});
    EXPECT_TRUE(m_table->ItemExists(item->GetID()));

    // The zone snapshot: one block of table bytes.
    auto* zoned = new C_TItem(&creator, 0x333333U * 4 + 10);
    creator.AddItem(static_cast<I_TSynchItem*>(zoned));
    S_TAllZone zone;
    // The creator's whole table is sent again, so the zone holds items m_table already has besides
    // the new one, and it must still be accepted.
    zone.m_buff = BigBlocks({creator.Serialize()});
    EXPECT_TRUE(m_client->AllZone(&zone));
    EXPECT_TRUE(m_table->ItemExists(zoned->GetID()));
    EXPECT_EQ(m_events.Queued(S_TEvent::AckZoneChanged), 1);
    // With one byte gone, the block's length announces more than is left, and the zone is refused.
    zone.m_buff = zone.m_buff.left(zone.m_buff.size() - 1);
    EXPECT_FALSE(m_client->AllZone(&zone));
    creator.Shut();
}

// The table a participant receives while the session's creator still builds
// it lacks the referencer: the participant asks again after a pause, a
// bounded number of times, and only then ends the table.
TEST_F(ClientSynchItem, AnIncompleteTableIsAskedForAgainUntilTheAsksAreSpent)
{
    // The pauses pass by advancing this clock, so the test never waits for real.
    TestClock clock;
    int started = 0;
    QList<int> ended;
    C_TClientSynchItem::SetHooks({[&] { ++started; }, {}});
    C_TSequencerClientConnect::S_TSessionHooks session;
    session.setEndTable = [&](int reason) { ended << reason; };
    C_TSequencerClientConnect::SetSessionHooks(session);
    TestItemTable creator(&m_resources);
    creator.AddItem(static_cast<I_TSynchItem*>(new C_TItem(&creator, 0x333333U * 4 + 9)));
    S_TAllTable part;
    part.m_buff = BigBlocks({creator.Serialize(), C_TByteArray()});
    const auto asks = [&] { return static_cast<int>(m_link.SentIds().count(MSG_ASK_INIT_TABLE)); };

    // The request goes out once the pause has passed, with the logical
    // client's tick, and not before.
    EXPECT_FALSE(m_client->AllTable(&part));
    m_logical->UpdateFrame(false);
    // Checks both sides of the limit: nothing is sent one millisecond before the pause is over,
    // and one request goes out when it is exactly reached.
    clock.Advance(C_TSequencerClientConnect::kTableAskPauseMs - 1);
    m_logical->UpdateFrame(false);
    EXPECT_EQ(asks(), 0);
    clock.Advance(1);
    m_logical->UpdateFrame(false);
    EXPECT_EQ(asks(), 1);
    m_logical->UpdateFrame(false);
    EXPECT_EQ(asks(), 1) << "one pause, one request";
    EXPECT_TRUE(ended.isEmpty());

    // Every answer without the referencer spends one ask; the last ends the
    // table as a disconnection.
    for (int answer = 2; answer <= C_TSequencerClientConnect::kTableAsksAgain; ++answer) {
        EXPECT_FALSE(m_client->AllTable(&part));
        clock.Advance(C_TSequencerClientConnect::kTableAskPauseMs);
        m_logical->UpdateFrame(false);
    }
    EXPECT_EQ(asks(), C_TSequencerClientConnect::kTableAsksAgain);
    EXPECT_TRUE(ended.isEmpty());
    EXPECT_EQ(m_link.disconnects, 0);
    // No ask is left for this answer, so the table ends with reason 4 and the link is
    // disconnected.
    EXPECT_FALSE(m_client->AllTable(&part));
    EXPECT_EQ(ended, QList<int>{4});
    // Nor does it stay seated in the others' room.
    EXPECT_EQ(m_link.disconnects, 1);
    // Another full pause shows that no request stayed scheduled after the end.
    clock.Advance(C_TSequencerClientConnect::kTableAskPauseMs);
    m_logical->UpdateFrame(false);
    EXPECT_EQ(asks(), C_TSequencerClientConnect::kTableAsksAgain);
    EXPECT_EQ(started, 0);

    // A session's creator builds the table itself and never asks for it.
    S_TSessionCreate create;
    create.session_id = 0x5E55;
    m_logical->SessionCreate(&create);
    EXPECT_FALSE(m_logical->AskTableAgain());
    creator.Shut();
}

TEST_F(ClientSynchItem, RoomChatBytes)
{
    C_TSynchChat chat;
    chat.AddMessage(1, 2, 3, C_TByteArray("abc", 3));
    const C_TByteArray bytes = chat.Serialize();
    // A 2-byte count, two 8-byte ids, 1 byte, a 2-byte text length and 3 bytes of text: 2 + 8 + 8
    // + 1 + 2 + 3 = 24.
    ASSERT_EQ(bytes.size(), 24);
    EXPECT_EQ(chat.SerializeSize(), 24U);
    // The size is passed explicitly because the bytes contain zeros. The literal before the text
    // is closed on purpose: in one piece, the hexadecimal escape would swallow the letters abc as
    // further digits.
    const C_TByteArray expected("\x01\x00"
                                "\x01\0\0\0\0\0\0\0"
                                "\x02\0\0\0\0\0\0\0"
                                "\x03"
                                "\x03\x00"
                                "abc",
                                24);
    EXPECT_EQ(bytes, expected);
    C_TSynchChat read;
    ASSERT_TRUE(read.Deserialize(bytes));
    ASSERT_EQ(read.Entries().size(), 1);
    EXPECT_EQ(read.Entries().first().m_to, 2U);
    EXPECT_EQ(read.Entries().first().m_text, C_TByteArray("abc", 3));

    // Two announced, one present: fails after the first entry.
    C_TByteArray two = bytes;
    // Raises the low byte of the count to 2 while the bytes still hold one entry.
    two[0] = 2;
    EXPECT_FALSE(read.Deserialize(two));
    // The entry read earlier is not added to: one entry, not two, remains after the failed read.
    EXPECT_EQ(read.Entries().size(), 1);
    // One byte is too short even for the count.
    EXPECT_FALSE(read.Deserialize(C_TByteArray("\x01", 1)));
    // Text length past the end.
    EXPECT_FALSE(read.Deserialize(bytes.left(23)));

    // Record 121 hands the chat over; truncated bytes fail before that.
    QList<int> loaded;
    C_TClientSynchItem::SetHooks({{}, [&](const C_TSynchChat& room) {
                                      loaded << room.Entries().size();
                                      return true;
                                  }});
    S_TAllChat record;
    record.m_buff = bytes;
    EXPECT_TRUE(m_client->AllChat(&record));
    // Ten bytes hold just the count and the first id. The hook must not run for them, so loaded
    // keeps the single entry from the complete record.
    record.m_buff = bytes.left(10);
    EXPECT_FALSE(m_client->AllChat(&record));
    EXPECT_EQ(loaded, QList<int>{1});
}

} // namespace
