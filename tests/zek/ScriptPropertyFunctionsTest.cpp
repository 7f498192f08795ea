// The script functions on item properties, run by Lua scripts against the
// real item table and its change rule.
#include "ScriptItemFixture.h"

#include "synch/C_TProperty.h"

namespace {

using scriptitems::ScriptItemFixture;

// The scripts below spell these ids out as 2001, 2002 and 2003, so a changed constant must be
// changed in the Lua texts and expected log lines too.
constexpr unsigned short kInts = 2001;
constexpr unsigned short kFloats = 2002;
constexpr unsigned short kTexts = 2003;

// Gives each test one shared item with five integers, two doubles and three strings. Scripts name
// it $a: EvalWith puts the ids it is given in place of $a, $b and so on, in order. Tests run a
// script, then look at the item from C++, at its change flag and at the log.
class ScriptPropertyFunctionsTest : public ScriptItemFixture
{
protected:
    void SetUp() override
    {
        ScriptItemFixture::SetUp();
        // The names used for generated ids are static state. Left over from another test, a name
        // would make TGenerateProperty answer 0 here.
        C_TProperty::Reset();
        m_item = Shared();
        m_item->CreateProperty(kInts, I_TProperty::TLong, 5, false);
        m_item->CreateProperty(kFloats, I_TProperty::TDouble, 2, false);
        m_item->CreateProperty(kTexts, I_TProperty::TString, 3, false);
        // Creating the properties is setup work. Its traces are wiped so that a set change flag or
        // a log line later on comes from the script under test.
        Settle(m_item);
    }
    void TearDown() override
    {
        C_TProperty::Reset();
        ScriptItemFixture::TearDown();
    }
    // Brings the table, the item, the client and the log to a quiet start. The update goes first,
    // so that whatever it sends or logs is cleared along with the rest.
    void Settle(I_TItem* item)
    {
        m_table->Update(false);
        item->SetItemChanged(false);
        m_client->sent.clear();
        m_log.Clear();
    }
    std::string Run(const std::string& code) { return EvalWith(code, {m_item->GetID()}); }
    // Reads the store from C++, so a check does not lean on TGetPropertyValue. The starting -1
    // differs from the 0 a fresh slot holds, which lets a read that wrote nothing show up.
    int IntAt(unsigned short property, int index)
    {
        int value = -1;
        m_item->GetPropertyValue(property, index, &value);
        return value;
    }

    I_TItem* m_item = nullptr;
};

TEST_F(ScriptPropertyFunctionsTest, GeneratedIdsAreTheNameChecksumOncePerTable)
{
    // The checksum runs over UTF-8 bytes: "Scoreé" has six characters but seven bytes, so a
    // checksum over characters would give another id.
    const QByteArray name = QStringLiteral("Scoreé").toUtf8();
    const std::string expected = std::to_string(qChecksum(name.constData(), static_cast<uint>(name.size())));
    EXPECT_EQ(Eval("result = TGenerateProperty('Scoreé')"), expected);
    // Asking again for a known name does not return its id: the answer is 0 and a log line. A
    // script has to keep the id from its first call.
    EXPECT_EQ(Eval("result = TGenerateProperty('Scoreé')"), "0");
    EXPECT_TRUE(m_log.Contains("C_TProperty::GeneratePropertyID(Scoreé) already exists"));
    // The core's reset before the next table frees the name.
    C_TProperty::Reset();
    EXPECT_EQ(Eval("result = TGenerateProperty('Scoreé')"), expected);
    EXPECT_EQ(Eval("result = TGenerateProperty('')"), "0");
}

TEST_F(ScriptPropertyFunctionsTest, ValuesAreWrittenFromTheStartIndexUntilTheSizeStops)
{
    // Size 5: indexes 2, 3 and 4 take 7, 8 and 9.
    Run("TSetPropertyValue($a, 2001, 2, 7, 8, 9)");
    EXPECT_EQ(Run("result = table.concat({TGetPropertyValue($a, 2001, 2), TGetPropertyValue($a, 2001, 3), "
                  "TGetPropertyValue($a, 2001, 4)}, ',')"),
              "7,8,9");
    // Size 4: the third write is refused by the index check, the first two stay.
    Run("TSetPropertySize($a, 2001, 4) TSetPropertyValue($a, 2001, 2, 17, 18, 19)");
    // The new values differ from the earlier 7 and 8, which proves that the second call wrote
    // them. Index 4 equals the size 4, so 19 is refused, and the writes made before the refusal
    // are not rolled back.
    EXPECT_EQ(IntAt(kInts, 2), 17);
    EXPECT_EQ(IntAt(kInts, 3), 18);
    EXPECT_TRUE(m_log.Contains("index invalid : index=4 and size=4"));
}

TEST_F(ScriptPropertyFunctionsTest, EachTypeKeepsTheValueTheScriptsGave)
{
    // Doubles pass through single precision: 1.75 survives exactly, 0.1 comes back as 0.100000001.
    // For integers, 2.9 loses its fraction, the text '12' becomes 12 and a table becomes 0. For
    // texts, nil gives an empty one and 70000 characters are cut to 60000. Each row writes the
    // slots it reads, so the rows do not depend on one another.
    const struct
    {
        const char* code;
        const char* result;
    } cases[] = {
        {"TSetPropertyValue($a, 2002, 0, 1.75) result = TGetPropertyValue($a, 2002, 0)", "1.75"},
        {"TSetPropertyValue($a, 2002, 1, 0.1) local v = TGetPropertyValue($a, 2002, 1) "
         "result = tostring(v == 0.1) .. string.format(' %.9g', v)",
         "false 0.100000001"},
        {"TSetPropertyValue($a, 2001, 0, 2.9, '12', {}) "
         "result = TGetPropertyValue($a, 2001, 0) .. ',' .. TGetPropertyValue($a, 2001, 1) .. ',' .. "
         "TGetPropertyValue($a, 2001, 2)",
         "2,12,0"},
        // Each value is converted on its own: numbers give their text.
        {"TSetPropertyValue($a, 2003, 0, 'a', 12, nil) "
         "result = table.concat({TGetPropertyValue($a, 2003, 0), TGetPropertyValue($a, 2003, 1), "
         "TGetPropertyValue($a, 2003, 2)}, '|')",
         "a|12|"},
        {"TSetPropertyValue($a, 2003, 0, 12, 'b') "
         "result = TGetPropertyValue($a, 2003, 0) .. '|' .. TGetPropertyValue($a, 2003, 1)",
         "12|b"},
        {"TSetPropertyValue($a, 2003, 0, string.rep('x', 70000)) result = #TGetPropertyValue($a, 2003, 0)", "60000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Run(c.code), c.result) << c.code;
}

TEST_F(ScriptPropertyFunctionsTest, BadIdsIndexesAndSizesGiveALineAndChangeNothing)
{
    // select('#', ...) counts the returned values, which tells no answer at all from nil or false.
    // A bad index on a known property still returns the value 0, while an unknown property returns
    // nothing. The size 2^32 would wrap to 0 in 32 bits, so its row checks that the range test
    // sees the full number.
    const struct
    {
        const char* code;
        const char* result;
        const char* line;
    } cases[] = {
        {"result = select('#', TSetPropertyValue($a, 2001, -1, 5))", "0",
         "SYSTEM > TSetPropertyValue() > index < 0, don't forget LUA index start at 1, property =USER_PROPERTY_2001"},
        {"result = select('#', TSetPropertyValue($a, 2001, 2^40, 5))", "0", "index invalid"},
        {"result = TGetPropertyValue($a, 2001, -1)", "0", "index invalid : index=-1 and size=5"},
        {"result = TGetPropertyValue($a, 2001, 2^40)", "0", "index invalid : index=2147483647"},
        {"result = select('#', TGetPropertyValue($a, 0, 0))", "0", "SYSTEM > TGetPropertyValue() > property ID NULL"},
        {"result = select('#', TGetPropertyValue($a, 3999, 0))", "0",
         "SYSTEM > TGetPropertyValue() > property null, item ID=$a, property ID=3999"},
        {"result = select('#', TSetPropertyValue($a, 3999, 0, 1))", "0",
         "SYSTEM > TSetPropertyValue() > property null, item ID=$a, property =USER_PROPERTY_3999"},
        {"result = select('#', TSetPropertyValue($a, 2001, 0))", "0",
         "SYSTEM > TSetPropertyValue() > bad argument list size"},
        {"result = tostring(TGetPropertySize($a, 3999))", "nil",
         "SYSTEM > TGetPropertySize() > property null, item ID=$a"},
        {"result = select('#', TGetPropertySize($a, 0))", "0", "SYSTEM > TGetPropertySize() > property ID NULL"},
        {"result = select('#', TSetPropertySize($a, 2001, 4097))", "0",
         "SYSTEM > TSetPropertySize() > property size must be in [0;4096]"},
        {"result = select('#', TSetPropertySize($a, 2001, -1))", "0", "property size must be in [0;4096]"},
        {"result = select('#', TSetPropertySize($a, 2001, 2^32))", "0", "property size must be in [0;4096]"},
        {"result = tostring(TDeleteProperty($a, 0))", "false", "SYSTEM > TDeleteProperty() > property ID NULL"},
        {"result = tostring(TPropertyExists($a, 0))", "false", "SYSTEM > TPropertyExists() > property ID NULL"},
    };
    const QString id = QString::number(m_item->GetID());
    for (const auto& c : cases) {
        // Several rows share a message, so a line left by an earlier row could satisfy a later
        // one.
        m_log.Clear();
        EXPECT_EQ(Run(c.code), c.result) << c.code;
        // The log names the item by its number, so $a in the expected line is replaced just as it
        // is in the script.
        EXPECT_TRUE(m_log.Contains(QString::fromUtf8(c.line).replace(QStringLiteral("$a"), id)))
            << c.code << "\n"
            << m_log.Text().toStdString();
    }
    // Checked once after all the rows: the size, the first slot and the change flag are as Settle
    // left them.
    EXPECT_EQ(m_item->GetIProperty(kInts)->GetSize(), 5);
    EXPECT_EQ(IntAt(kInts, 0), 0);
    EXPECT_FALSE(m_item->ItemChanged());
}

TEST_F(ScriptPropertyFunctionsTest, ExistenceAndSizeAnswersWithoutItemMessages)
{
    // Unknown items and properties are ordinary questions here, answered with false and no log
    // line. The last row deletes 2002, so the row asking for its size has to stand before it.
    // "0false" reads as no value returned by the delete, then a property that is gone.
    const struct
    {
        const char* code;
        const char* result;
    } cases[] = {
        {"result = TPropertyExists($a, 2001)", "1"},
        {"result = tostring(TPropertyExists($a, 3999))", "false"},
        {"result = tostring(TPropertyExists(0, 2001))", "false"},
        {"result = tostring(TPropertyExists(987654, 2001))", "false"},
        {"result = TGetPropertySize($a, 2002)", "2"},
        {"result = select('#', TDeleteProperty($a, 2002)) .. tostring(TPropertyExists($a, 2002))", "0false"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Run(c.code), c.result) << c.code;
    EXPECT_TRUE(m_log.Lines().isEmpty()) << m_log.Text().toStdString();
}

TEST_F(ScriptPropertyFunctionsTest, OnlyChangedValuesTravelAndResizesStayOnThisClient)
{
    // A fresh slot holds 0, so this write changes nothing.
    Run("TSetPropertyValue($a, 2001, 0, 0)");
    EXPECT_FALSE(m_item->ItemChanged()) << "an equal value sends nothing";
    // 4096 is the largest size accepted; the table of bad sizes above refuses 4097.
    Run("TSetPropertySize($a, 2001, 4096)");
    EXPECT_EQ(m_item->GetIProperty(kInts)->GetSize(), 4096);
    EXPECT_FALSE(m_item->ItemChanged()) << "a resize is not sent";
    // Index 4095 is the last one at size 4096, which shows that the resize took effect locally
    // although it was not flagged.
    Run("TSetPropertyValue($a, 2001, 4095, 3)");
    EXPECT_TRUE(m_item->ItemChanged());
    EXPECT_EQ(IntAt(kInts, 4095), 3);
}

TEST_F(ScriptPropertyFunctionsTest, AnotherUsersItemIsLeftAloneSilentlyButTheReferencerAlwaysChanges)
{
    I_TItem* referencer = m_table->CreateItem(1, false, 1024);
    ASSERT_NE(referencer, nullptr);
    for (I_TItem* item : {m_item, referencer}) {
        item->CreateProperty(kInts + 10, I_TProperty::TLong, 1, false);
        // Each item is given up and then taken under another user id, so this client no longer
        // holds it when the script runs. Settling comes last, to keep the hand-over itself from
        // counting as a change.
        item->Release();
        item->Acquire(0xB0B);
        Settle(item);
    }
    // $a is the ordinary item and $b the referencer. Both get a write and a delete, so the
    // difference in outcome comes from the kind of item.
    EvalWith("TSetPropertyValue($a, 2001, 0, 5) TDeleteProperty($a, 2002) "
             "TSetPropertyValue($b, 2011, 0, 5) TDeleteProperty($b, 2011)",
             {m_item->GetID(), referencer->GetID()});
    // The value, the property and the flag are untouched and the log is empty: unlike a bad id, a
    // refusal for ownership leaves no trace to look for.
    EXPECT_EQ(IntAt(kInts, 0), 0);
    EXPECT_NE(m_item->GetIProperty(kFloats), nullptr);
    EXPECT_FALSE(m_item->ItemChanged());
    EXPECT_TRUE(m_log.Lines().isEmpty()) << m_log.Text().toStdString();
    // The delete went through although the referencer is held by the same other user.
    EXPECT_EQ(referencer->GetIProperty(kInts + 10), nullptr);
    EXPECT_TRUE(referencer->ItemChanged());
}

} // namespace
