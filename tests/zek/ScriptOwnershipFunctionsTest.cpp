// Items for all, flags, ownership and locks asked by Lua scripts, against the
// real item table and the item-protocol client, whose records are kept by id.
#include "ScriptItemFixture.h"

#include "synch/C_TSynchCommonManager.h"

namespace {

using scriptitems::ScriptItemFixture;

// Holds one element per slot: the template's ID for the local slot and the ID of a copy for each
// other slot.
constexpr unsigned short kReference = 3000;
// Holds one parent ID per slot, for the copies of that slot.
constexpr unsigned short kParents = 3001;
// Record ids of the requests, as counted with Sent().
constexpr unsigned short kAskAcquire = 103;
constexpr unsigned short kAskRelease = 105;
constexpr unsigned short kAskLock = 107;
constexpr unsigned short kAskUnlock = 108;
constexpr unsigned short kAskAddItem = 110;

class ScriptOwnershipFunctionsTest : public ScriptItemFixture
{
protected:
    // The item referencer as the package makes it before the global resources.
    I_TItem* MakeReferencer()
    {
        I_TItem* referencer = m_table->CreateItem(1, false, 1024);
        referencer->SetFlag(FLAG_KEEP_OWNERSHIP, true);
        // Starts with no elements; each successful TCreateForAll adds the number of its reference
        // property.
        referencer->CreateProperty(PROPERTY_REFERENCES_FOR_ALL, I_TProperty::TLong, 0, false);
        m_table->Update(false);
        // Forgets what the setup itself sent, so the tests count only what their scripts cause.
        m_client->sent.clear();
        m_client->added.clear();
        return referencer;
    }
    static int IntAt(I_TItem* item, unsigned short property, int index)
    {
        // The -1 remains if no value is written, so a failed read is not mistaken for item 0.
        int value = -1;
        item->GetPropertyValue(property, index, &value);
        return value;
    }
};

TEST_F(ScriptOwnershipFunctionsTest, EverySlotGetsACopyAndTheLocalSlotKeepsTheTemplate)
{
    I_TItem* referencer = MakeReferencer();
    I_TItem* original = Shared();
    const unsigned int id = original->GetID();
    EXPECT_EQ(EvalWith("result = TCreateForAll(3000, $a)", {id}), "true");

    // The template is hidden by the call, and its copies are hidden too, until a participant asks
    // for the item of its own slot.
    EXPECT_TRUE(original->GetFlag(FLAG_HIDE));
    const I_TProperty* entries = referencer->GetIProperty(kReference);
    ASSERT_NE(entries, nullptr);
    EXPECT_FALSE(entries->IsLocal());
    // The property is made by the call, shared and with one element per slot. With four slots and
    // the local one holding the template, three copies are left to make for slots 0, 2 and 3.
    ASSERT_EQ(entries->GetSize(), kCapacity);
    EXPECT_EQ(IntAt(referencer, kReference, kSlot), static_cast<int>(id));
    QList<unsigned int> copies;
    for (int slot : {0, 2, 3}) {
        const auto copyId = static_cast<unsigned int>(IntAt(referencer, kReference, slot));
        I_TItem* copy = Item(copyId);
        ASSERT_NE(copy, nullptr) << "slot " << slot;
        EXPECT_TRUE(C_TSynchCommonManager::IsUserGlobal(copyId));
        EXPECT_EQ(copy->GetOwner(), 0U);
        EXPECT_EQ(copy->GetParentID(), original->GetParentID());
        EXPECT_TRUE(copy->GetFlag(FLAG_HIDE));
        copies.append(copyId);
    }
    // The copies are announced in the order of their slots, and the template is not announced
    // again.
    EXPECT_EQ(m_client->added, copies);
    EXPECT_EQ(Sent(kAskAddItem), 3);
    ASSERT_EQ(referencer->GetIProperty(PROPERTY_REFERENCES_FOR_ALL)->GetSize(), 1);
    EXPECT_EQ(IntAt(referencer, PROPERTY_REFERENCES_FOR_ALL, 0), kReference);

    // The same reference again: refused before anything is listed.
    m_log.Clear();
    // Property 3000 exists since the first call, which is what makes the second one fail. The list
    // must not get a second entry for it.
    EXPECT_EQ(EvalWith("result = TCreateForAll(3000, $a)", {id}), "false");
    EXPECT_TRUE(m_log.Contains("TCreateForAll() reference property invalid 3000"));
    EXPECT_EQ(referencer->GetIProperty(PROPERTY_REFERENCES_FOR_ALL)->GetSize(), 1);
}

TEST_F(ScriptOwnershipFunctionsTest, CopiesGoUnderTheirSlotsParentOnlyWithExactlyThreeArguments)
{
    I_TItem* referencer = MakeReferencer();
    // One element per slot; the one for slot 3 is left unset below.
    referencer->CreateProperty(kParents, I_TProperty::TLong, kCapacity, false);
    QList<unsigned int> parents;
    for (int slot = 0; slot < static_cast<int>(kCapacity); ++slot) {
        parents.append(Shared()->GetID());
        // Slot 3 names no parent.
        if (slot != 3)
            referencer->SetPropertyValue(kParents, slot, static_cast<int>(parents.last()), true);
    }
    const unsigned int first = Shared()->GetID();
    const unsigned int second = Shared()->GetID();
    // The first call has three arguments, so each copy goes under the parent named for its slot.
    // The fourth argument of the second call switches that off, even though it is 0 and the parent
    // property is named again.
    EvalWith("TCreateForAll(3010, $a, 3001) TCreateForAll(3011, $b, 3001, 0)", {first, second});

    EXPECT_EQ(Item(IntAt(referencer, 3010, 0))->GetParentID(), parents[0]);
    EXPECT_EQ(Item(IntAt(referencer, 3010, 2))->GetParentID(), parents[2]);
    EXPECT_EQ(Item(IntAt(referencer, 3010, 3))->GetParentID(), 1U);
    // Only slot 3 of the first call finds no parent, and its copy falls back to parent 1. The
    // second call reads no parents and so adds no line.
    EXPECT_EQ(m_log.Count("TCreateForAll() invalid parent for reference property 3001"), 1);
    for (int slot : {0, 2, 3})
        EXPECT_EQ(Item(IntAt(referencer, 3011, slot))->GetParentID(), 1U);
}

TEST_F(ScriptOwnershipFunctionsTest, TheLocalSlotShowsItsOwnCopyAndOtherSlotsAreOnlyRead)
{
    I_TItem* referencer = MakeReferencer();
    const unsigned int id = Shared()->GetID();
    EvalWith("TCreateForAll(3000, $a)", {id});
    const unsigned int slot2 = static_cast<unsigned int>(IntAt(referencer, kReference, 2));

    // Both -1 and 0x8000 ask for the local slot and give the template. Slot 9 is beyond the four
    // slots and property 3999 does not exist, which gives 0 and the same message; property 0 has a
    // message of its own.
    const struct
    {
        const char* code;
        unsigned int result;
        const char* line;
    } cases[] = {
        {"result = TGetItemForAll(3000, 2)", slot2, ""},
        {"result = TGetItemForAll(3000, -1)", id, ""},
        {"result = TGetItemForAll(3000, 0x8000)", id, ""},
        {"result = TGetItemForAll(3000, 9)", 0, "TGetItemForAll() invalid item for reference property 3000"},
        {"result = TGetItemForAll(3999, 0)", 0, "TGetItemForAll() invalid item for reference property 3999"},
        {"result = TGetItemForAll(0, 0)", 0, "TGetItemForAll() reference property ID NULL"},
    };
    for (const auto& c : cases) {
        m_log.Clear();
        EXPECT_EQ(Eval(c.code), std::to_string(c.result)) << c.code;
        if (*c.line != '\0') {
            EXPECT_TRUE(m_log.Contains(c.line)) << c.code << "\n" << m_log.Text().toStdString();
        }
    }
    // Asking for the local slot has cleared the flag that TCreateForAll set. Reading slot 2 has
    // left its copy hidden.
    EXPECT_FALSE(Item(id)->GetFlag(FLAG_HIDE));
    EXPECT_TRUE(Item(slot2)->GetFlag(FLAG_HIDE));
    // A slot beyond the capacity: the property's own line comes first.
    m_log.Clear();
    Eval("result = TGetItemForAll(3000, 9)");
    const QStringList lines = m_log.Lines();
    ASSERT_EQ(lines.size(), 3) << m_log.Text().toStdString();
    EXPECT_TRUE(lines[0].contains("index invalid"));
    EXPECT_TRUE(lines[2].contains("TGetItemForAll() invalid item"));
}

TEST_F(ScriptOwnershipFunctionsTest, WithoutTheReferencerNothingIsMade)
{
    const unsigned int id = Shared()->GetID();
    EXPECT_EQ(EvalWith("result = TCreateForAll(3000, $a)", {id}), "false");
    EXPECT_EQ(Eval("result = TGetItemForAll(3000, 0)"), "0");
    // One line for each of the two calls. The refused creation must also leave the template
    // visible and send nothing.
    EXPECT_EQ(m_log.Count("critical error : no referencer"), 2);
    EXPECT_FALSE(Item(id)->GetFlag(FLAG_HIDE));
    EXPECT_EQ(Sent(kAskAddItem), 0);
}

TEST_F(ScriptOwnershipFunctionsTest, FlagsDefaultToTrueAndKeptOwnershipReachesTheMembers)
{
    I_TItem* item = Shared();
    auto* member = new C_TItem(m_table.get(), 2000);
    ASSERT_TRUE(item->AddMember(member));
    const unsigned int id = item->GetID();
    // The cases share one item and run in order. Without a third argument the flag is set, and 0
    // sets it as well, since only false and nil are false in Lua. The number 65540 is 65536 + 4,
    // so it becomes 4 when cut to 16 bits. An unknown flag reads as false, and a missing one
    // returns no value.
    const struct
    {
        const char* code;
        const char* result;
    } cases[] = {
        {"TSetFlag($a, FLAG_HIDE) result = TGetFlag($a, FLAG_HIDE)", "true"},
        {"TSetFlag($a, FLAG_HIDE, false) result = TGetFlag($a, FLAG_HIDE)", "false"},
        {"TSetFlag($a, FLAG_HIDE, 0) result = TGetFlag($a, 65540)", "true"},
        {"result = TGetFlag($a, 200)", "false"},
        {"result = select('#', TGetFlag($a))", "0"},
        {"TSetFlag($a, FLAG_KEEP_OWNERSHIP, true) result = TGetFlag($a, FLAG_KEEP_OWNERSHIP)", "true"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EvalWith(c.code, {id}), c.result) << c.code;
    // The script set the flag on the item only; the member has it through the item.
    EXPECT_TRUE(member->GetFlag(FLAG_KEEP_OWNERSHIP));
}

TEST_F(ScriptOwnershipFunctionsTest, RequestsLeaveOncePerCallOrOncePerIdAsTheServerExpects)
{
    const unsigned int a = Shared()->GetID();
    const unsigned int b = Shared()->GetID();
    const unsigned int c = Shared()->GetID();
    // An acquire puts all its ids into one record, while locks and unlocks send one record per id.
    // Entries that are no ids are passed over. The limit is 65535 ids, the most a 16-bit count can
    // hold: one more and the whole call is refused, with nothing sent for the first 65535 either.
    const struct
    {
        const char* code;
        unsigned short record;
        int count;
    } cases[] = {
        {"TAcquire({$a, $b, $c})", kAskAcquire, 1},
        {"TAcquire($a, $b, $c)", kAskAcquire, 1},
        {"TAcquire({$a, nil, 'x', $c})", kAskAcquire, 1},
        {"TLock($a, $b)", kAskLock, 2},
        {"TUnlock({$a, $b, $c})", kAskUnlock, 3},
        {"local t = {} for i = 1, 65535 do t[i] = $a end TAcquire(t)", kAskAcquire, 1},
        {"local t = {} for i = 1, 65536 do t[i] = $a end TAcquire(t)", kAskAcquire, 0},
        {"local t = {} for i = 1, 65536 do t[i] = $a end TLock(t)", kAskLock, 0},
        {"TAcquire()", kAskAcquire, 0},
    };
    for (const auto& one : cases) {
        m_client->sent.clear();
        EvalWith(one.code, {a, b, c});
        EXPECT_EQ(Sent(one.record), one.count) << one.code;
        // The total is compared too, so that a record of another kind would show.
        EXPECT_EQ(m_client->sent.size(), one.count) << one.code;
    }
    EXPECT_TRUE(m_log.Contains("SYSTEM > TAcquire() > too many items : 65536"));
    EXPECT_TRUE(m_log.Contains("SYSTEM > TLock() > too many items : 65536"));
}

TEST_F(ScriptOwnershipFunctionsTest, ReleasesSkipKeptItemsAndReadTheSecondArgumentAsTheChildrenSwitch)
{
    I_TItem* a = Shared();
    I_TItem* b = Shared();
    I_TItem* kept = Shared();
    kept->SetFlag(FLAG_KEEP_OWNERSHIP, true);
    // Setting the flag may have sent something; the counts below start here and are not reset
    // again.
    m_client->sent.clear();

    // Only the first item is released: outside a table the second argument is the switch for the
    // children, so the ID of b merely counts as true.
    EvalWith("TRelease($a, $b)", {a->GetID(), b->GetID()});
    EXPECT_EQ(Sent(kAskRelease), 1);
    // Both names stand for the kept item here, so neither the single form nor the table form may
    // send a record.
    EvalWith("TRelease($a) TRelease({$a, $b})", {kept->GetID(), kept->GetID()});
    EXPECT_EQ(Sent(kAskRelease), 1) << "kept ownership sends nothing";
    EvalWith("TRelease({$a, 0, $b})", {a->GetID(), b->GetID()});
    // The one record from before plus one each for a and b. The 0 between them is logged and
    // skipped without ending the loop.
    EXPECT_EQ(Sent(kAskRelease), 3);
    EXPECT_TRUE(m_log.Contains("SYSTEM > TRelease() > item ID  = 0 "));
}

} // namespace
