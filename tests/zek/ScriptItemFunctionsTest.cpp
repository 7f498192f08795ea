// The script functions on board items, run by Lua scripts against the real
// item table.
#include "ScriptItemFixture.h"

#include "synch/C_TSynchCommonManager.h"
#include "zek/C_TLUABridge.h"

namespace {

using scriptitems::ScriptItemFixture;

struct Case
{
    const char* code;
    const char* result;
    const char* line; // a text the log must hold; empty: no line at all
};

class ScriptItemFunctionsTest : public ScriptItemFixture
{
protected:
    // The log is emptied first, so lines left by an earlier row cannot satisfy or spoil this one.
    // An empty expected line is a strict demand for silence, while any other text only has to
    // occur somewhere in the log.
    void Check(const Case& c, std::initializer_list<unsigned int> ids)
    {
        m_log.Clear();
        EXPECT_EQ(EvalWith(c.code, ids), c.result) << c.code;
        if (*c.line == '\0') {
            EXPECT_TRUE(m_log.Lines().isEmpty()) << c.code << "\n" << m_log.Text().toStdString();
        } else {
            EXPECT_TRUE(m_log.Contains(QString::fromUtf8(c.line))) << c.code << "\n" << m_log.Text().toStdString();
        }
    }
};

// Covers both phases. Before the global phase even an explicit false gives a local item. In the
// global phase false and a written nil give a shared one, while a left out argument gives a local
// one, so the function must tell nil from absent by the argument count. The number 0 is true in
// Lua, hence local.
TEST_F(ScriptItemFunctionsTest, CreatedItemsAreLocalUntilTheGlobalPhaseThenTheFlagChooses)
{
    const struct
    {
        bool global;
        const char* code;
        bool local;
    } cases[] = {
        {false, "result = TCreateItem(1, false)", true}, {false, "result = TCreateItem(1, nil)", true},
        {true, "result = TCreateItem(1, false)", false}, {true, "result = TCreateItem(1, nil)", false},
        {true, "result = TCreateItem(1)", true},         {true, "result = TCreateItem(1, 0)", true},
    };
    for (const auto& c : cases) {
        C_TLUABridge::m_global = c.global;
        // The answer must be a number: std::stoul throws on any other text, which fails the test
        // before an item is looked up.
        const unsigned int id = static_cast<unsigned int>(std::stoul(Eval(c.code)));
        ASSERT_NE(Item(id), nullptr) << c.code;
        EXPECT_EQ(C_TSynchCommonManager::IsLocal(id), c.local) << c.code << " in phase " << c.global;
        EXPECT_EQ(Item(id)->GetParentID(), 1U);
        EXPECT_EQ(Item(id)->GetOwner(), scriptitems::SessionServers::kUser);
    }
}

// select('#', f()) counts the values a call returns, so "0" means that nothing came back, which
// differs from a returned nil (count 1) and from a returned number 0. The first row does return
// the number 0, so an unknown parent and a parent id of 0 are answered differently.
TEST_F(ScriptItemFunctionsTest, RefusedCallsAnswerWhatTheScriptsExpectWithTheirLines)
{
    I_TItem* item = Shared();
    const Case cases[] = {
        {"result = TCreateItem(999999)", "0", "SYSTEM > TCreateItem() > ID  0 "},
        {"result = select('#', TCreateItem(0))", "0", "SYSTEM > TCreateItem() > parent ID  = 0"},
        {"result = select('#', TCreateItem())", "0", "SYSTEM > TCreateItem() > bad argument list size"},
        {"result = select('#', TGetParent($a, 2))", "0", "SYSTEM > TGetParent() > bad argument list size"},
        {"result = select('#', TSetParent($a, 0))", "0", "SYSTEM > TSetParent() > GetItemID parameter #2 = 0"},
        {"result = select('#', TDeleteItem(0))", "0", "SYSTEM > TDeleteItem() > GetItemID parameter #1 = 0"},
        {"result = TItemExists(0)", "false", ""},
        {"result = TItemExists(987654)", "false", ""},
        {"result = TItemExists($a)", "true", ""},
        {"result = select('#', TGetOwner(-1))", "0", ""},
        {"result = select('#', TGetOwner(0))", "0", "SYSTEM > TGetOwner() > item ID  = 0 "},
        {"result = select('#', TGetChildren(4242))", "0", "SYSTEM > TGetChildren() > item NULL "},
        {"result = select('#', TGetLockers('x'))", "0", "SYSTEM > TGetLockers() > item ID  = 0 "},
        {"result = TGetParent($a)", "1", ""},
    };
    for (const Case& c : cases)
        Check(c, {item->GetID()});
    // An id nobody holds is not reported: the script wanted it gone.
    EXPECT_EQ(Eval("result = TDeleteItem(987654)"), "true");
}

// Ids reach Lua as lower case hexadecimal text without a prefix, so a script must compare them as
// strings. A free item still answers "0", whereas an item without lockers answers nothing.
TEST_F(ScriptItemFunctionsTest, OwnersAndLockersReachTheScriptsAsHexadecimalTexts)
{
    I_TItem* item = Shared();
    const unsigned int id = item->GetID();
    // Shared() acquires the item for the local participant, so this is that participant's id in
    // text form.
    EXPECT_EQ(EvalWith("result = TGetOwner($a)", {id}), "a11ce");
    item->Release();
    EXPECT_EQ(EvalWith("result = TGetOwner($a)", {id}), "0");
    item->Acquire(255);
    EXPECT_EQ(EvalWith("result = TGetOwner($a)", {id}), "ff");

    // No locker: no value at all, not an empty table.
    EXPECT_EQ(EvalWith("result = select('#', TGetLockers($a))", {id}), "0");
    item->Lock(0x10);
    item->Lock(0xBEEF);
    EXPECT_EQ(EvalWith("result = table.concat({TGetLockers($a)}, ',')", {id}), "10,beef");
    // More lockers than the stack slots Lua guarantees a function.
    for (unsigned long long user = 0x100; user < 0x126; ++user)
        item->Lock(user);
    EXPECT_EQ(EvalWith("result = select('#', TGetLockers($a))", {id}), "40");
}

TEST_F(ScriptItemFunctionsTest, ChildrenComeInOrderAndGoWithTheirParent)
{
    const unsigned int parent = Shared()->GetID();
    // A childless item gives an empty table and not nothing, so scripts can take its length or
    // loop over it without a check. The text is the type name "table" followed by the length 0.
    EXPECT_EQ(EvalWith("local t = TGetChildren($a) result = type(t) .. #t", {parent}), "table0");
    const std::string first = EvalWith("result = TCreateItem($a, false)", {parent});
    const std::string second = EvalWith("result = TCreateItem($a, false)", {parent});
    // The children are expected in the order they were created, first before second.
    EXPECT_EQ(EvalWith("result = table.concat(TGetChildren($a), ',')", {parent}), first + "," + second);
    EXPECT_EQ(EvalWith("result = TGetParent(" + second + ")", {}), std::to_string(parent));

    // Deleting the parent has to take both children along. Their ids are kept as text from
    // creation, because the parent can no longer be asked for them.
    EXPECT_EQ(EvalWith("result = TDeleteItem($a)", {parent}), "true");
    EXPECT_EQ(Eval("result = tostring(TItemExists(" + first + ")) .. tostring(TItemExists(" + second + "))"),
              "falsefalse");
}

TEST_F(ScriptItemFunctionsTest, ZonesChangeOnSharedItemsOnly)
{
    I_TItem* shared = Shared();
    I_TItem* local = m_table->CreateItem(1, true, 0);
    ASSERT_NE(local, nullptr);
    const unsigned char before = local->GetZone();
    // 257 does not fit the unsigned char a zone is read as: 257 - 256 leaves 1, the value expected
    // on the shared item. The local item keeps the zone it had before the call.
    EvalWith("TSetZone($a, 257) TSetZone($b, 257)", {shared->GetID(), local->GetID()});
    EXPECT_EQ(shared->GetZone(), 1);
    EXPECT_EQ(local->GetZone(), before);
}

// The rows build on each other and must stay in this order: a property is added, then read back by
// the next row, and property 5 has to exist before adding it again can be refused. All refused
// additions aim at id 9 or id 0, so one look at 9 at the end shows that none of them left anything
// behind.
TEST_F(ScriptItemFunctionsTest, PropertiesAreAddedWithDefaultsOrValuesAndTypoedTypesAreRefused)
{
    const unsigned int id = Shared()->GetID();
    // The first reading joins two numbers: size 3 and default value 0 give "30". Values may
    // outnumber the count, as 1 followed by 7, 8, 9 still reads back all three. For TBool the
    // value 0 reads back as true and nil as false, in line with Lua's own idea of truth.
    const Case cases[] = {
        {"result = TAddItemProperty($a, false, 5, 'TLong', 3)", "true", ""},
        {"result = TGetPropertySize($a, 5) .. TGetPropertyValue($a, 5, 2)", "30", ""},
        {"result = TAddItemProperty($a, false, 6, 'TLong', 1, 7, 8, 9)", "true", ""},
        {"result = table.concat({TGetPropertyValue($a, 6, 0), TGetPropertyValue($a, 6, 1), "
         "TGetPropertyValue($a, 6, 2)}, ',')",
         "7,8,9", ""},
        {"result = TAddItemProperty($a, false, 7, 'TString', 1, 'é', 5)", "true", ""},
        {"result = TGetPropertyValue($a, 7, 0) .. '|' .. TGetPropertyValue($a, 7, 1)", "é|", ""},
        {"result = TAddItemProperty($a, false, 8, 'TBool', 2, 0, nil)", "true", ""},
        {"result = tostring(TGetPropertyValue($a, 8, 0)) .. tostring(TGetPropertyValue($a, 8, 1))", "truefalse", ""},
        // Already there: the table refuses, silently.
        {"result = TAddItemProperty($a, false, 5, 'TLong', 3)", "false", ""},
        {"result = TAddItemProperty(987654, false, 9, 'TLong', 3)", "false", "item doesn't exists"},
        {"result = select('#', TAddItemProperty($a, false, 9, 'tlong', 3))", "0",
         "SYSTEM > TAddItemProperty() > type unknow, type=0"},
        {"result = select('#', TAddItemProperty($a, false, 9, 4, 3))", "0", "SYSTEM > TAddItemProperty() > type empty"},
        {"result = select('#', TAddItemProperty($a, false, 0, 'TLong', 3))", "0",
         "SYSTEM > TAddItemProperty() > property ID NULL"},
        {"result = select('#', TAddItemProperty($a, false, 9, 'TLong', 0))", "0",
         "SYSTEM > TAddItemProperty() > size = 0"},
        {"result = select('#', TAddItemProperty(0, false, 9, 'TLong', 3))", "0",
         "SYSTEM > TAddItemProperty() > GetItemID parameter #1 = 0"},
        {"result = select('#', TAddItemProperty($a, false, 9, 'TLong'))", "0",
         "SYSTEM > TAddItemProperty() > bad argument list size"},
        // A count beyond 16 bits would wrap onto another count.
        {"result = select('#', TAddItemProperty($a, false, 9, 'TLong', 65536))", "0",
         "SYSTEM > TAddItemProperty() > size = 65536"},
        {"result = select('#', TAddItemProperty($a, false, 9, 'TLong', -1))", "0",
         "SYSTEM > TAddItemProperty() > size = -1"},
    };
    for (const Case& c : cases)
        Check(c, {id});
    EXPECT_EQ(Item(id)->GetIProperty(9), nullptr);
}

// The second argument set to true makes a property local even in the global phase. With false the
// phase decides: property 11, added before the phase, stays local even after the phase begins, and
// 12, added during it, is shared.
TEST_F(ScriptItemFunctionsTest, PropertiesOfSharedItemsAreSharedAfterTheGlobalPhaseOnly)
{
    const unsigned int id = Shared()->GetID();
    C_TLUABridge::m_global = false;
    EvalWith("TAddItemProperty($a, false, 11, 'TLong', 1)", {id});
    C_TLUABridge::m_global = true;
    EvalWith("TAddItemProperty($a, false, 12, 'TLong', 1) TAddItemProperty($a, true, 13, 'TLong', 1)", {id});
    ASSERT_NE(Item(id)->GetIProperty(11), nullptr);
    EXPECT_TRUE(Item(id)->GetIProperty(11)->IsLocal());
    EXPECT_FALSE(Item(id)->GetIProperty(12)->IsLocal());
    EXPECT_TRUE(Item(id)->GetIProperty(13)->IsLocal());
}

} // namespace
