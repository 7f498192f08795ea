// Items for all, ownership and locks asked by a participant's script over the
// loopback relay: the logical server counts the records it receives, and the
// other participant's script finds and takes the copy made for its slot.

#include <gtest/gtest.h>

#include "SampleParticipants.h"
#include "global/S_TMessage.h"
#include "items/C_TItemManager.h"
#include "items/I_TItem.h"
#include "synch/C_TClientSynchItem.h"
#include "synch/C_TSequencerClientConnect.h"
#include "synch/I_TProperty.h"

using namespace sampleparticipants;

namespace {

constexpr unsigned short kRelayReference = 3000;

class ScriptOwnershipRelay : public SampleParticipants
{
protected:
    // A shared item of the participant below the root, known to the relay.
    unsigned int SharedItem(Participant& p)
    {
        Enter(p);
        I_TItem* item = p.table->CreateItem(C_TItemManager::kRoot, false, 0);
        if (item == nullptr)
            return 0;
        const unsigned int id = item->GetID();
        return Until([&] { return m_relay.HasItem(id); }) ? id : 0;
    }

    // How many records of that id the relay received while the code ran in
    // the participant's script; the rounds go on until the expected count
    // is reached, then a few more, so that a surplus shows.
    int ReceivedFor(Participant& p, const std::string& code, unsigned short record, int expected)
    {
        const int before = m_relay.Received(record);
        Eval(p, code + " result = 1");
        Until([&] { return m_relay.Received(record) - before >= expected; });
        Settle();
        return m_relay.Received(record) - before;
    }

    static std::string Ids(const std::string& code, std::initializer_list<unsigned int> ids)
    {
        std::string text = code;
        char name = 'a';
        for (const unsigned int id : ids) {
            const std::string key = std::string("$") + name++;
            for (size_t at = text.find(key); at != std::string::npos; at = text.find(key))
                text.replace(at, key.size(), std::to_string(id));
        }
        return text;
    }
};

TEST_F(ScriptOwnershipRelay, EverySlotsCopyIsAnnouncedAndTheOtherParticipantTakesItsOwn)
{
    // A room of four with two present. Alice (slot 0) creates the table: with
    // the referencer, her script makes a template's copies for the slots 1
    // to 3, and the table reaches the server with them.
    m_servers->capacity = 4;
    unsigned int original = 0;
    std::string made;
    C_TSequencerClientConnect::S_TSessionHooks hooks = C_TSequencerClientConnect::GetSessionHooks();
    hooks.createTable = [&]() -> S_TMessage* {
        C_TItemManager* table = m_servers->current->table.get();
        I_TItem* referencer = table->CreateItem(C_TItemManager::kRoot, false, C_TItemManager::kReferencer);
        referencer->CreateProperty(PROPERTY_REFERENCES_FOR_ALL, I_TProperty::TLong, 0, false);
        original = table->CreateItem(C_TItemManager::kRoot, false, 0)->GetID();
        made = Eval(m_a, Ids("result = TCreateForAll(3000, $a)", {original}));
        // Announced, then built: Bob's table request waits for that.
        table->Update(true);
        C_TClientSynchItem::getInstance()->EndCreateTable(SERVER_LOGICAL);
        return nullptr;
    };
    C_TSequencerClientConnect::SetSessionHooks(hooks);
    Join();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(made, "true");
    // Three copies and the two items of the table.
    EXPECT_EQ(m_relay.Received(MSG_ASK_ADD_ITEM), 5);

    EXPECT_EQ(Elements(m_b, C_TItemManager::kReferencer, PROPERTY_REFERENCES_FOR_ALL), "[3000]");
    EXPECT_EQ(Elements(m_b, C_TItemManager::kReferencer, kRelayReference),
              Elements(m_a, C_TItemManager::kReferencer, kRelayReference));
    int copies[4] = {};
    for (int slot = 0; slot < 4; ++slot)
        Item(m_a, C_TItemManager::kReferencer)->GetPropertyValue(kRelayReference, slot, &copies[slot]);
    EXPECT_EQ(copies[0], static_cast<int>(original));
    for (int slot = 1; slot < 4; ++slot) {
        const auto copy = static_cast<unsigned int>(copies[slot]);
        ASSERT_NE(Item(m_b, copy), nullptr) << "slot " << slot;
        EXPECT_EQ(m_relay.Owner(copy), 0U) << "copies are free until their slot takes them";
    }

    // Bob's script finds his slot's copy and asks for it in one record.
    const auto own = static_cast<unsigned int>(copies[1]);
    EXPECT_EQ(Eval(m_b, "result = TGetItemForAll(3000, -1)"), std::to_string(own));
    EXPECT_EQ(Eval(m_b, "result = TGetItemForAll(3000, 2)"), std::to_string(copies[2]));
    EXPECT_EQ(ReceivedFor(m_b, Ids("TAcquire($a)", {own}), MSG_ASK_ACQUIRE, 1), 1);
    EXPECT_EQ(m_relay.Owner(own), m_b.user);
    // Each participant's table hears of the new owner in its own time.
    EXPECT_TRUE(Until([&] { return Item(m_a, own)->GetOwner() == m_b.user; }));
    EXPECT_TRUE(Until([&] { return Item(m_b, own)->GetOwner() == m_b.user; }));
}

TEST_F(ScriptOwnershipRelay, AnAcquireIsOneRecordPerCallAndLocksOnePerId)
{
    Join();
    if (HasFatalFailure())
        return;
    const unsigned int a = SharedItem(m_a);
    const unsigned int b = SharedItem(m_a);
    const unsigned int c = SharedItem(m_a);
    ASSERT_TRUE(a != 0 && b != 0 && c != 0);

    const struct
    {
        const char* code;
        unsigned short record;
        int count;
    } cases[] = {
        {"TAcquire({$a, $b, $c})", MSG_ASK_ACQUIRE, 1},
        {"TAcquire($a, $b, $c)", MSG_ASK_ACQUIRE, 1},
        {"TLock($a, $b)", MSG_ASK_LOCK, 2},
        {"TUnlock({$a, $b, $c})", MSG_ASK_UNLOCK, 3},
        {"TAcquire()", MSG_ASK_ACQUIRE, 0},
        {"TLock()", MSG_ASK_LOCK, 0},
    };
    for (const auto& one : cases)
        EXPECT_EQ(ReceivedFor(m_a, Ids(one.code, {a, b, c}), one.record, one.count), one.count) << one.code;
    EXPECT_EQ(m_relay.Refused(MSG_ASK_ACQUIRE), 0);
}

} // namespace
