/*
 * Drives single C_TProperty objects through typed writes and reads, byte round trips, resizing,
 * cloning and the shared registry of names, and compares results, log texts and instance counts
 * with fixed expectations. A RecordingItem plays the owning item: what a write reports lands in
 * its lists, and its two flags let a test refuse a change. Registered names are static and outlast
 * any property, so the fixture calls Reset before and after each test. Tests that count instances
 * take a baseline first and compare only the difference.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>

#include <QFile>

#include <gtest/gtest.h>

#include "RecordingItem.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "synch/C_TProperty.h"
#include "synch/C_TSynchItem.h"
#include "utils/InstanceCounters.h"

namespace {

// Constructions minus destructions counted under this name, that is, the instances still alive.
// Callers compare two balances, since other objects may already be counted when a test starts.
int Balance(const QString& name)
{
    return NewCounts().value(name) - DeleteCounts().value(name);
}

// A name of the given checksum, found by trying numbered names.
QString NameWithId(unsigned short id, const QString& prefix)
{
    // The loop has no bound: about one name in 65,536 has a given 16-bit checksum, so it is
    // expected to end after some tens of thousands of tries.
    for (int n = 0;; ++n) {
        const QString name = prefix + QString::number(n);
        const QByteArray utf8 = name.toUtf8();
        // The checksum runs over the UTF-8 bytes, not the UTF-16 characters. GeneratePropertyID
        // must do the same, or the ids asked for below would not come back for names such as
        // größe.
        if (qChecksum(utf8.constData(), static_cast<uint>(utf8.size())) == id)
            return name;
    }
}

// The registry is cleared on both sides of a test: a name left over would make GeneratePropertyID
// answer 0 the next time it is offered.
class PropertyTest : public ::testing::Test
{
protected:
    void SetUp() override { C_TProperty::Reset(); }
    void TearDown() override { C_TProperty::Reset(); }
    RecordingItem item;
};

} // namespace

TEST_F(PropertyTest, CheckTypeAndIndexTexts)
{
    C_TProperty colour(PROPERTY_COLOR, &item, C_TProperty::TLong, 4, false);
    C_TProperty detached(PROPERTY_COLOR, nullptr, C_TProperty::TLong, 4, false);
    struct Row
    {
        const C_TProperty* property;
        C_TProperty::ePropertyType type;
        int index;
        bool write;
        QString text;
    };
    // The two type rows use a valid index and the two index rows a valid type, so each row can
    // fail for one reason only. Indexes -1 and 4 lie just outside the four elements 0 to 3, and
    // the detached property has to be reported without an item to ask for its id.
    const Row rows[] = {
        {&colour, C_TProperty::TDouble, 0, false,
         "C_TProperty::GetPropertyValue(type=2)  on item 42 > bad type : name=PROPERTY_COLOR current type=1"},
        {&colour, C_TProperty::TString, 0, true,
         "C_TProperty::SetPropertyValue(type=4)  on item 42 > bad type : name=PROPERTY_COLOR current type=1"},
        {&colour, C_TProperty::TLong, -1, false,
         "C_TProperty::GetPropertyValue() > propery name=PROPERTY_COLOR on item 42 index invalid : index=-1 and "
         "size=4"},
        {&detached, C_TProperty::TLong, 4, true,
         "C_TProperty::SetPropertyValue() > propery name=PROPERTY_COLOR on item NULL index invalid : index=4 and "
         "size=4"},
    };
    for (const Row& row : rows) {
        LogCapture log;
        EXPECT_FALSE(row.property->CheckTypeAndIndex(row.type, row.index, row.write));
        EXPECT_TRUE(log.Contains(row.text)) << log.Text().toStdString();
        // Only an index error adds the item section to the log, and it does so for the detached
        // property too; a type error must not.
        EXPECT_EQ(log.Contains("On Item: "), row.index < 0 || row.index >= 4);
    }
    EXPECT_TRUE(colour.CheckTypeAndIndex(C_TProperty::TLong, 3, true));

    // A read of the wrong type leaves the output alone.
    float out = 7.5f;
    // The caller's variable keeps 7.5, so a caller that ignores the result goes on with its own
    // default.
    EXPECT_FALSE(colour.GetPropertyValue(0, &out));
    EXPECT_EQ(out, 7.5f);
}

TEST_F(PropertyTest, ResourceTypeIsWriteOnceAndSetsTheItemType)
{
    C_TProperty type(PROPERTY_RESSOURCE_TYPE, &item, C_TProperty::TLong, 1, false);
    EXPECT_TRUE(type.SetPropertyValue(0, 0, false));
    // Initialised is judged by the value, not by whether a write took place: 0 then 3 is accepted,
    // and from then on the cell is closed.
    EXPECT_TRUE(type.SetPropertyValue(0, 3, false)); // a zero cell is not initialised yet
    // The item gets a mapped type, not the written number: 3 becomes 7, as in the table below.
    EXPECT_EQ(item.GetType(), 7);
    LogCapture log;
    EXPECT_FALSE(type.SetPropertyValue(0, 1, false));
    EXPECT_TRUE(
        log.Contains("C_TProperty::SetPropertyValue(bool) > this property can't be written after inititlisation "
                     "step, itemID=42 property name=PROPERTY_RESSOURCE_TYPE"));
    int value = 0;
    EXPECT_TRUE(type.GetPropertyValue(0, &value));
    EXPECT_EQ(value, 3);

    // Pairs of written value and resulting item type. Values without a type of their own, here 4,
    // 12 and -1, give 0.
    const int mapping[][2] = {{1, 1},  {2, 9},   {3, 7},   {4, 0},  {6, 5}, {8, 10},
                              {9, 11}, {10, 12}, {11, 13}, {12, 0}, {-1, 0}};
    for (const auto& row : mapping) {
        // Each row needs a new property, since the second non-zero write to the same one would be
        // refused.
        RecordingItem fresh;
        C_TProperty property(PROPERTY_RESSOURCE_TYPE, &fresh, C_TProperty::TLong, 1, false);
        EXPECT_TRUE(property.SetPropertyValue(0, row[0], true));
        EXPECT_EQ(fresh.GetType(), row[1]) << row[0];
    }
}

TEST_F(PropertyTest, ChangesReachTheItemOnlyWhenTheValueChanges)
{
    C_TProperty position(PROPERTY_POSITION_VALUE, &item, C_TProperty::TDouble, 4, false);
    EXPECT_TRUE(position.SetPropertyValue(0, 1.5f, false));
    EXPECT_TRUE(position.SetPropertyValue(0, 1.5f, false));
    // A never-written number reads as 0, so writing 0 is no change either. All three writes answer
    // true, yet only the first is reported.
    EXPECT_TRUE(position.SetPropertyValue(1, 0.0f, true));
    EXPECT_EQ(item.changes, QStringList{"1[0]=1.5"});
    EXPECT_TRUE(item.itemChanges.isEmpty());

    // NaN compares unequal even to itself, so writing it twice counts as two changes. With true as
    // the last argument they show up in itemChanges, as the property id 1 each time, while the
    // writes with false above left that list empty.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(position.SetPropertyValue(2, nan, true));
    EXPECT_TRUE(position.SetPropertyValue(2, nan, true));
    EXPECT_EQ(item.itemChanges, (QList<unsigned short>{1, 1}));

    // A refusal by the item puts the old value back; the write still answers true.
    item.acceptChange = false;
    // The item is asked after the new value is stored: 9 goes in, is refused, and 1.5 is restored.
    // The result therefore does not tell a caller whether the value stayed; only reading it back
    // does.
    EXPECT_TRUE(position.SetPropertyValue(0, 9.0f, false));
    float value = 0;
    position.GetPropertyValue(0, &value);
    EXPECT_EQ(value, 1.5f);

    // No permission: false, nothing stored, no log line.
    item.allowChange = false;
    LogCapture log;
    EXPECT_FALSE(position.SetPropertyValue(0, 4.0f, false));
    EXPECT_TRUE(log.Lines().isEmpty());

    // A local property asks nobody and is never marked for sending.
    C_TProperty local(46, &item, C_TProperty::TLong, 2, true);
    EXPECT_TRUE(local.SetPropertyValue(0, 5, true));
    EXPECT_TRUE(local.SetPropertyValue(1, 6, false));
    // The count is still the 2 left by the NaN writes, although the first local write passed true.
    EXPECT_EQ(item.itemChanges.size(), 2);
    EXPECT_EQ(item.changes.last(), "46[1]=6 local");
}

// Follows string cells through their whole life: the limit on characters, the limit on encoded
// bytes, allocation on first write, and release on shrinking and destruction.
TEST_F(PropertyTest, StringsAreCappedAndCountedAndFitTheirLength)
{
    const int strings = Balance("PropertyValueString");
    {
        C_TProperty text(PROPERTY_RESSOURCE_VALUE, &item, C_TProperty::TString, 3, false);
        EXPECT_TRUE(text.SetPropertyValue(0, QString(70000, 'a'), false));
        QString out;
        EXPECT_TRUE(text.GetPropertyValue(0, &out));
        EXPECT_EQ(out.size(), 60000);
        // The item is told the shortened text, not the 70,000 characters offered, so what it
        // passes on agrees with what is stored.
        EXPECT_EQ(item.changes.last().size(), QString("5[0]=").size() + 60000);

        // Writing "" into a never-written element changes nothing, but allocates it.
        EXPECT_TRUE(text.SetPropertyValue(1, QString(), false));
        EXPECT_EQ(item.changes.size(), 1);
        EXPECT_TRUE(text.HasBeenInit(1));

        // 30,000 three-byte characters would need 90,000 bytes: cut on a character.
        EXPECT_TRUE(text.SetPropertyValue(2, QString(30000, QChar(0x6F22)), true));
        text.GetPropertyValue(2, &out);
        // The length field of a string has 16 bits, and 65535 / 3 = 21845 characters fill it
        // exactly. The limit of 60,000 characters does not help here, since 30,000 is well below
        // it.
        EXPECT_EQ(out.size(), 21845);
        const C_TByteArray bytes = text.Serialize();
        EXPECT_EQ(bytes.size(), static_cast<int>(text.SerializeSize()));
        C_TProperty copy(5, nullptr, false);
        ASSERT_TRUE(copy.Deserialize(bytes));
        EXPECT_TRUE(copy.Same(&text));
        // Three strings in text and three in copy. Slot 1 counts in both, because an empty string
        // that was written or read is allocated as well.
        EXPECT_EQ(Balance("PropertyValueString"), strings + 6);

        EXPECT_TRUE(text.ResizeProperty(1));
        // Shrinking from 3 to 1 frees two strings at once: 6 - 2 = 4 remain.
        EXPECT_EQ(Balance("PropertyValueString"), strings + 4);
        text.ResizeProperty(3);
        out = "untouched";
        // Growing again gives slots that were never written. Reading one answers true but does not
        // touch the output, so a caller must start from an empty string to get an empty result.
        EXPECT_TRUE(text.GetPropertyValue(2, &out));
        EXPECT_EQ(out, "untouched");
    }
    EXPECT_EQ(Balance("PropertyValueString"), strings);
}

TEST_F(PropertyTest, HoldsStringAnswersForTheTextNowInTheSlot)
{
    // HoldsString compares a text with a slot without copying it out. It has to follow the slot's
    // present content, however the text was obtained and however the slot was last changed.
    C_TProperty names(302, &item, C_TProperty::TString, 3, false);
    ASSERT_TRUE(names.SetPropertyValue(0, QStringLiteral("speed"), true));
    QString read;
    ASSERT_TRUE(names.GetPropertyValue(0, &read));
    EXPECT_TRUE(names.HoldsString(0, read));
    // The same characters built apart, and other characters of the same length.
    EXPECT_TRUE(names.HoldsString(0, QString::fromUtf8("spe") + QStringLiteral("ed")));
    EXPECT_FALSE(names.HoldsString(0, QStringLiteral("speek")));
    EXPECT_FALSE(names.HoldsString(0, QStringLiteral("spee")));
    // A never-written slot is the empty text, as a read gives it.
    EXPECT_TRUE(names.HoldsString(1, QString()));
    EXPECT_TRUE(names.HoldsString(1, QStringLiteral("")));
    EXPECT_FALSE(names.HoldsString(1, QStringLiteral("x")));

    // Text kept from an earlier read no longer matches once the slot is
    // rewritten, whether by a write or by a peer's bytes of the same length.
    ASSERT_TRUE(names.SetPropertyValue(0, QStringLiteral("score"), true));
    // read still holds speed while the slot now holds score, of equal length, so neither the
    // length nor the earlier match may decide.
    EXPECT_FALSE(names.HoldsString(0, read));
    QString again;
    ASSERT_TRUE(names.GetPropertyValue(0, &again));
    C_TProperty peer(302, nullptr, C_TProperty::TString, 3, false);
    peer.SetPropertyValue(0, QStringLiteral("scare"), true);
    // Deserialize replaces score by scare, again five characters, without going through
    // SetPropertyValue.
    ASSERT_TRUE(names.Deserialize(peer.Serialize()));
    EXPECT_FALSE(names.HoldsString(0, again));
    EXPECT_TRUE(names.HoldsString(0, QStringLiteral("scare")));

    // Another type or a slot past the end holds no text.
    EXPECT_FALSE(names.HoldsString(3, QString()));
    EXPECT_FALSE(names.HoldsString(-1, QString()));
    C_TProperty counts(5096, &item, C_TProperty::TLong, 1, false);
    EXPECT_FALSE(counts.HoldsString(0, QString()));
}

// The byte form is a 16-bit type and a 16-bit size, low byte first, followed by the cells: one
// byte for a boolean, four for a number, and for a string a 16-bit byte length with its UTF-8
// text.
TEST_F(PropertyTest, ByteFormSizes)
{
    C_TProperty flags(PROPERTY_SCENE_VISIBLE, &item, C_TProperty::TBool, 3, false);
    // 4 bytes of header and 3 cells of one byte make 7.
    EXPECT_EQ(flags.Serialize().size(), 7);
    C_TProperty text(PROPERTY_CHAT_MESSAGE, &item, C_TProperty::TString, 2, false);
    text.SetPropertyValue(0, QStringLiteral("ab"), true);
    // Type 4, size 2, then length 2 with ab, then length 0 for the slot never written. The literal
    // is split before ab because the hex escape would otherwise take both letters as further
    // digits.
    EXPECT_EQ(text.Serialize(), QByteArray("\x04\x00\x02\x00\x02\x00"
                                           "ab\x00\x00",
                                           10));
    C_TProperty unknown(9, nullptr, false);
    EXPECT_EQ(unknown.SerializeSize(), 4u);
    // Three bytes end inside the size field, so even the header is incomplete.
    EXPECT_FALSE(unknown.Deserialize(C_TByteArray(QByteArray("\x01\x00\x01", 3))));
    // An unknown type keeps its size but has no readable values.
    ASSERT_TRUE(unknown.Deserialize(C_TByteArray(QByteArray("\x07\x00\x02\x00", 4))));
    EXPECT_EQ(unknown.GetSize(), 2);
    EXPECT_EQ(unknown.Serialize().size(), 4);
}

// A failed Deserialize must leave type, size and cells untouched, so the bytes have to be checked
// to their end before anything old is given up.
TEST_F(PropertyTest, HostileBytesLeaveThePropertyAsItWas)
{
    const int strings = Balance("PropertyValueString");
    C_TProperty property(PROPERTY_USER_NAME, &item, C_TProperty::TString, 2, false);
    property.SetPropertyValue(0, QStringLiteral("Zoë"), true);
    property.SetPropertyValue(1, QStringLiteral("Ødegård"), true);
    const C_TByteArray before = property.Serialize();

    // Each row stops short at a different place. In the third the first string is complete and
    // only the second, promising 5 bytes with 2 left, fails; a reader that stored strings as it
    // went would already have lost Zoë.
    const QByteArray rows[] = {
        QByteArray("\x01\x00\x03\x00\x01\x00\x00\x00\x02\x00\x00\x00", 12), // 3 integers promised, 2 present
        QByteArray("\x03\x00\x05\x00\x01\x01", 6),                          // 5 booleans promised
        QByteArray("\x04\x00\x02\x00\x02\x00"
                   "ab\x05\x00"
                   "xy",
                   12),                        // a string running past the end
        QByteArray("\x04\x00\x01\x00\x01", 5), // half a length field
        QByteArray("\x02\x00", 2),
    };
    for (const QByteArray& row : rows) {
        EXPECT_FALSE(property.Deserialize(C_TByteArray(row))) << row.toHex().toStdString();
        EXPECT_EQ(property.Serialize(), before);
    }
    // Another type over string cells: the old strings are freed, never read as numbers.
    ASSERT_TRUE(property.Deserialize(C_TByteArray(QByteArray("\x01\x00\x01\x00\x2a\x00\x00\x00", 8))));
    EXPECT_EQ(Balance("PropertyValueString"), strings);
    QString text;
    EXPECT_FALSE(property.GetPropertyValue(0, &text));
    int value = 0;
    EXPECT_TRUE(property.GetPropertyValue(0, &value));
    EXPECT_EQ(value, 42);
}

TEST_F(PropertyTest, ResizeClampsInsteadOfWrapping)
{
    C_TProperty points(PROPERTY_LINE_POINTS, &item, C_TProperty::TDouble, 4, false);
    LogCapture log;
    // The size is kept in 16 bits, where 65536 would wrap to 0 and drop every cell. The call
    // answers true all the same, so only GetSize or the log shows that one element is missing.
    EXPECT_TRUE(points.ResizeProperty(65536));
    EXPECT_EQ(points.GetSize(), 65535);
    EXPECT_TRUE(log.Contains("C_TProperty::ResizeProperty() > "));
    EXPECT_EQ(points.Serialize().size(), 4 + 4 * 65535);
}

TEST_F(PropertyTest, NamesAndTheRegistry)
{
    // The ids sit on the edges of the naming rules: 68 is a built-in name and 69 is not, 100 is
    // the bare spline name, 101 to 299 append id - 100, and 300 is a plain user property again.
    const std::pair<unsigned short, QString> rows[] = {
        {0, "PROPERTY_FLAG"},         {5, "PROPERTY_RESSOURCE_VALUE"}, {7, "USER_PROPERTY_7"},
        {68, "PROPERTY_USER_HANDUP"}, {69, "USER_PROPERTY_69"},        {100, "PROPERTY_SPLINE"},
        {101, "PROPERTY_SPLINE_1"},   {299, "PROPERTY_SPLINE_199"},    {300, "USER_PROPERTY_300"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(C_TProperty::GetPropertyName(row.first), row.second) << row.first;

    // The id is the CRC-16 of the name, so the same name gets the same id in every process without
    // any exchange.
    EXPECT_EQ(C_TProperty::GeneratePropertyID(QStringLiteral("123456789")), 0x906E);
    EXPECT_EQ(C_TProperty::GetPropertyName(0x906E), "123456789");
    C_TProperty named(0x906E, &item, C_TProperty::TLong, 1, false);
    QString dump;
    named.Dump(dump);
    EXPECT_TRUE(dump.startsWith(" name=123456789    "));

    LogCapture log;
    // 0 means refused. Registering is not a lookup: asking again for a known name fails, and so
    // does another name with the same checksum, since one id can stand for one name only.
    EXPECT_EQ(C_TProperty::GeneratePropertyID(QStringLiteral("123456789")), 0);
    EXPECT_TRUE(log.Contains("C_TProperty::GeneratePropertyID(123456789) already exists"));
    const QString twin = NameWithId(0x906E, QStringLiteral("twin"));
    EXPECT_EQ(C_TProperty::GeneratePropertyID(twin), 0);
    EXPECT_TRUE(log.Contains("C_TProperty::GeneratePropertyID(" + twin + ") CRC16 already exists !"));

    // A registered name wins over the built-in one.
    const QString colour = NameWithId(PROPERTY_COLOR, QStringLiteral("tint"));
    // Only registered names are checked for a clash; falling on a built-in id is accepted and
    // hides the built-in name until Reset.
    EXPECT_EQ(C_TProperty::GeneratePropertyID(colour), PROPERTY_COLOR);
    EXPECT_EQ(C_TProperty::GetPropertyName(PROPERTY_COLOR), colour);
    C_TProperty::Reset();
    EXPECT_EQ(C_TProperty::GetPropertyName(PROPERTY_COLOR), "PROPERTY_COLOR");
    EXPECT_EQ(C_TProperty::GeneratePropertyID(QStringLiteral("123456789")), 0x906E);
}

TEST_F(PropertyTest, SavedNamesReadBack)
{
    const QString low = NameWithId(0x1a, QString::fromUtf8("größe"));
    const QString high = NameWithId(0xff03, QStringLiteral("zoom"));
    // The higher id is registered first so that the saved order, lowest id first, cannot come from
    // the order of registration.
    ASSERT_EQ(C_TProperty::GeneratePropertyID(high), 0xff03);
    ASSERT_EQ(C_TProperty::GeneratePropertyID(low), 0x1a);

    TempFolder folder;
    QFile file(folder.File("property.vorl"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    C_TProperty::SavePopertyIDs(&file);
    // A null file is accepted and adds nothing to the open one, as the exact content below shows.
    C_TProperty::SavePopertyIDs(nullptr);
    file.close();
    const QByteArray saved = folder.Read("property.vorl");
    // One line for each name: the id in lower-case hex without leading zeros, a # and the name in
    // UTF-8.
    EXPECT_EQ(saved, ("1a#" + low + "\nff03#" + high + "\n").toUtf8());

    // Without this Reset both names would still be registered and reading them back would yield 0.
    C_TProperty::Reset();
    for (const QString& line : QString::fromUtf8(saved).split('\n', Qt::SkipEmptyParts)) {
        // Takes everything after the first #, so a name containing that character would come back
        // whole.
        const QString name = line.section('#', 1);
        EXPECT_EQ(C_TProperty::GeneratePropertyID(name), line.section('#', 0, 0).toUInt(nullptr, 16));
    }
    EXPECT_EQ(C_TProperty::GetPropertyName(0x1a), low);
}

TEST_F(PropertyTest, RegistryReadWhileWritten)
{
    // The reader drops its results: what counts is that lookups and saves may overlap with
    // registrations in the main thread.
    std::thread reader([] {
        for (int i = 0; i < 2000; ++i) {
            C_TProperty::GetPropertyName(static_cast<unsigned short>(i));
            C_TProperty::SavePopertyIDs(nullptr);
        }
    });
    for (int i = 0; i < 300; ++i)
        C_TProperty::GeneratePropertyID("script_" + QString::number(i));
    reader.join();
    // Had late been refused, its id would be 0 and the name PROPERTY_FLAG, so this one comparison
    // checks both calls.
    EXPECT_EQ(C_TProperty::GetPropertyName(C_TProperty::GeneratePropertyID(QStringLiteral("late"))), "late");
}

TEST_F(PropertyTest, DumpSameAndClone)
{
    const int properties = Balance("C_TProperty");
    C_TProperty flag(PROPERTY_FLAG, &item, C_TProperty::TLong, 1, false);
    flag.SetPropertyValue(0, 5, true);
    QString dump;
    flag.Dump(dump);
    EXPECT_EQ(dump, " name=" + QString("PROPERTY_FLAG").leftJustified(36) + "  type=TLong       size=1  value[0]=5");

    C_TProperty size(PROPERTY_SIZE_VALUE, &item, C_TProperty::TDouble, 2, false);
    size.SetPropertyValue(0, 0.1f, true);
    dump.clear();
    size.Dump(dump);
    // The stored value is a float; printed with the digits of a double, 0.1 would show its
    // rounding error.
    EXPECT_TRUE(dump.endsWith("  type=TDouble     size=2  value[0]=0.1  value[1]=0")) << dump.toStdString();

    C_TProperty text(PROPERTY_ROOM_NAME, &item, C_TProperty::TString, 1, false);
    C_TProperty emptyText(PROPERTY_ROOM_NAME, &item, C_TProperty::TString, 1, false);
    emptyText.SetPropertyValue(0, QString(), true);
    EXPECT_FALSE(text.Same(&emptyText)); // never written differs from written empty
    EXPECT_FALSE(text.Same(nullptr));
    EXPECT_FALSE(text.Same(&flag));

    RecordingItem other(43);
    // Clone returns an object the caller must delete. The copy belongs to the item passed in, not
    // to the item of the original.
    std::unique_ptr<C_TProperty> copy(size.Clone(&other));
    EXPECT_EQ(copy->GetItem(), &other);
    EXPECT_TRUE(copy->Same(&size));
    EXPECT_EQ(copy->Serialize(), size.Serialize());
    // A clone taken after this holds the same cells, yet Same answers false, because it compares
    // numbers by value and NaN equals nothing.
    size.SetPropertyValue(1, std::nanf(""), true);
    std::unique_ptr<C_TProperty> nanCopy(size.Clone());
    EXPECT_FALSE(nanCopy->Same(&size));
    // flag, size, text, emptyText and the two clones make 6; the temporary strings and items do
    // not count under this name.
    EXPECT_EQ(Balance("C_TProperty"), properties + 6);
}

// A few cells live in the property, more in a block of their own: values
// survive every growth and shrink across that line, and the bytes, copies
// and comparisons see the same cells either way.
TEST_F(PropertyTest, CellsKeepTheirValuesWhereverTheyLive)
{
    C_TProperty points(PROPERTY_LINE_POINTS, &item, C_TProperty::TLong, 3, false);
    for (int i = 0; i < 3; ++i)
        points.SetPropertyValue(i, 10 + i, true);
    // The steps cross the line in both directions: 3 to 4 to 9, back to 2, then 5 and 12.
    const int sizes[] = {4, 9, 2, 5, 12};
    int kept = 3;
    for (int size : sizes) {
        SCOPED_TRACE(size);
        ASSERT_TRUE(points.ResizeProperty(static_cast<unsigned int>(size)));
        // Cells below the smaller of the old and new size keep their value and the others must
        // read 0. From 9 to 2 and then 5, cells 2 to 4 are 0 again, not the 12 to 14 they held
        // before the shrink.
        kept = std::min(kept, size);
        for (int i = 0; i < size; ++i) {
            int value = -1;
            ASSERT_TRUE(points.GetPropertyValue(i, &value));
            EXPECT_EQ(value, i < kept ? 10 + i : 0) << i;
        }
        // Fills the new cells, so that the next step finds a known value in each of them.
        for (int i = kept; i < size; ++i)
            points.SetPropertyValue(i, 10 + i, true);
        kept = size;
        const C_TByteArray bytes = points.Serialize();
        EXPECT_EQ(bytes.size(), 4 + 4 * size);
        // Starts with 2 cells, so reading the bytes has to change its size in nearly every round.
        C_TProperty read(PROPERTY_LINE_POINTS, nullptr, C_TProperty::TLong, 2, false);
        ASSERT_TRUE(read.Deserialize(bytes));
        EXPECT_TRUE(read.Same(&points));
        EXPECT_EQ(read.Serialize(), bytes);
        std::unique_ptr<C_TProperty> copy(points.Clone());
        EXPECT_EQ(copy->Serialize(), bytes);
    }
    // Read over cells of another size: the old ones give way whole.
    C_TProperty small(PROPERTY_LINE_POINTS, nullptr, C_TProperty::TLong, 2, false);
    // points still has 12 cells here. After the read it must have the two of small, 0 and 5, and
    // nothing of the old ones.
    small.SetPropertyValue(1, 5, true);
    ASSERT_TRUE(points.Deserialize(small.Serialize()));
    EXPECT_EQ(points.GetSize(), 2);
    EXPECT_EQ(points.Serialize(), small.Serialize());
}
