#include "items/C_TItemManager.h"

#include <map>
#include <thread>

#include <QFile>

#include "global/CoreMessageIds.h"
#include "items/ItemTableFixture.h"
#include "manager/C_TMain.h"
#include "manager/C_TSaveManager.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "synch/C_TProperty.h"
#include "utils/I_TLog.h"
#include "zek/I_TScriptBridge.h"

using namespace itemtable;

namespace {

constexpr unsigned short kLinkAnchor = C_TItem::PROPERTY_LINK_ANCHOR;

// Core messages with their texts.
class TextGUI : public I_TAdminGUI
{
public:
    using I_TAdminGUI::ReceiveCoreMessage;
    // Overriding one overload hides the others of the same name, so the using-declaration above
    // keeps the base class's remaining overloads callable on a TextGUI.
    void ReceiveCoreMessage(int id, long long, const QString& text) override
    {
        // Other core messages are dropped, which lets tests compare the whole progress list for
        // equality.
        if (id == CORE_MSG_SAVE_PROGRESS)
            progress << text;
    }
    // Handled at once on the calling thread, so messages from both routes land in one list in the
    // order they were sent.
    void ReceiveCoreMessageForceAsynch(int id, long long value, const QString& text) override
    {
        ReceiveCoreMessage(id, value, text);
    }
    QStringList progress;
};

// Counts ClearItems calls. Install hands the object to SetInstance and also returns the pointer,
// so a test can read the count after a save.
class CountingServers : public TestServersManager
{
public:
    static CountingServers* Install()
    {
        auto* servers = new CountingServers();
        SetInstance(servers);
        return servers;
    }
    CountingServers()
        : TestServersManager(kUser, kSlot)
    {
    }
    void ClearItems() override { ++cleared; }
    int cleared = 0;
};

// Logs a call as "id/type/version" and answers false for ids listed in refused. A test has to fill
// refused before Load, because the answer is given during the call.
class RecordingBridge : public I_TScriptBridge
{
public:
    bool LoadItem(unsigned int id, int type, const QString& version) override
    {
        calls << QStringLiteral("%1/%2/%3").arg(id).arg(type).arg(version);
        return !refused.contains(id);
    }
    QStringList calls;
    QList<unsigned int> refused;
};

// Hands out the address of its own bridge member, so the bridge lives exactly as long as the
// package.
class BridgePackage : public TestPackage
{
public:
    I_TScriptBridge* GetScriptBridge() override { return &bridge; }
    RecordingBridge bridge;
};

// Holds the package by value, so a test reaches the very bridge that Load will use through
// manager, package and bridge.
class BridgePackageManager : public I_TPackageManager
{
public:
    static BridgePackageManager* Install()
    {
        auto* manager = new BridgePackageManager();
        SetInstance(manager);
        return manager;
    }
    I_TPackage* GetCurrentPackage() override { return &package; }
    BridgePackage package;
};

// A table that maps every local resource id to a fixed new one.
class MigratingTable : public TestItemTable
{
public:
    using TestItemTable::TestItemTable;
    // The version bytes are ignored; deciding whether a version needs migration is left to the
    // caller. Recording the id in asked lets a test tell "never asked" from "asked but unchanged".
    unsigned int OldResToNewResID(unsigned int id, unsigned char, unsigned char, unsigned char) override
    {
        asked << id;
        return id + 1000;
    }
    QList<unsigned int> asked;
};

// The ids of the records of an item file, in file order; empty on a framing fault.
QList<unsigned int> RecordIds(const QByteArray& file)
{
    QList<unsigned int> ids;
    // Skips the version line: for "5.2\n" the newline is at 3 and the records start at 4. Without
    // a newline indexOf gives -1, so start becomes 0 and the whole input is read as records.
    const int start = file.indexOf('\n') + 1;
    const C_TByteArray records(file.mid(start));
    unsigned int pos = 0;
    while (pos < static_cast<unsigned int>(records.size())) {
        C_TByteArray record;
        // GetData returns the position behind the record it read. A position that did not move
        // counts as a framing fault, which also keeps the loop from running forever. A record
        // under five bytes cannot hold the leading byte plus the four-byte id.
        const unsigned int next = records.GetData(pos, record);
        if (next == pos || record.size() < 5)
            return {};
        unsigned int id = 0;
        // The id sits at offset 1, behind a single leading byte.
        record.GetData(1U, id);
        ids << id;
        pos = next;
    }
    return ids;
}

// One record as the item file holds it.
QByteArray Record(const QByteArray& bytes)
{
    // The two extra bytes hold the length that precedes a record in the file, low byte first. A
    // body of 3 bytes therefore becomes 5 bytes, starting with 03 00.
    C_TByteArray record(bytes.size() + 2, '\0');
    record.SetData(0U, static_cast<C_TByteArray>(bytes));
    return record;
}

// The records of a file by id.
std::map<unsigned int, QByteArray> RecordsById(const QByteArray& file)
{
    // Differs from RecordIds in three ways: the result is sorted by id instead of file order, a
    // repeated id keeps only its last record, and a framing fault ends the walk but keeps what was
    // read before it.
    std::map<unsigned int, QByteArray> records;
    const C_TByteArray body(file.mid(file.indexOf('\n') + 1));
    unsigned int pos = 0;
    while (pos < static_cast<unsigned int>(body.size())) {
        C_TByteArray record;
        const unsigned int next = body.GetData(pos, record);
        if (next == pos)
            break;
        unsigned int id = 0;
        record.GetData(1U, id);
        records[id] = record;
        pos = next;
    }
    return records;
}

// A committed item file written as commented hex lines.
QByteArray HexFixture(const char* name)
{
    QFile file(QStringLiteral(CORVALE_TEST_DATA "/items/files/") + QLatin1String(name));
    // EXPECT is used because a fatal ASSERT needs a void function. If the file cannot be opened,
    // the result is simply empty and the caller's own check on the contents fails.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    QByteArray hex;
    // Only lines with '#' as their very first character count as comments. The others are trimmed
    // and joined, so a record may be spread over several lines.
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.startsWith('#'))
            hex += line.trimmed();
    }
    return QByteArray::fromHex(hex);
}

} // namespace

// Fixture that adds a progress-recording GUI, a temporary folder and room for a second table to
// the item table fixture.
class ItemFiles : public ItemTableFixture
{
protected:
    void SetUp() override
    {
        // The base set-up runs first because m_core is used right after it. A fatal failure here
        // keeps the test body from running without a usable folder.
        ItemTableFixture::SetUp();
        m_core->m_adminGUI = &m_text;
        ASSERT_TRUE(m_folder.IsValid());
    }

    void TearDown() override
    {
        // The order matters: the core must stop pointing at the second table before reset destroys
        // it, and the base tear-down comes last because m_core is still needed here.
        m_core->m_itemManager = m_table.get();
        m_other.reset();
        C_TProperty::Reset();
        ItemTableFixture::TearDown();
    }

    // A saved board item below parent, with a class so that it is saved.
    I_TItem* Board(unsigned int parent, const QString& className = QStringLiteral("Shape"), unsigned char type = 0)
    {
        // Returns null if the table refuses the item. Type 0 means "leave the type as created",
        // and passing an empty class name gives an item without a class.
        I_TItem* item = m_table->CreateItem(parent, false, 0);
        if (!item)
            return nullptr;
        if (type != 0)
            item->SetType(type);
        item->SetClass(className);
        return item;
    }

    // A second, initialised table becomes the core's table (the session items
    // go into the table being built).
    template <typename T = TestItemTable>
    T* OtherTable()
    {
        // T must derive from TestItemTable and be constructible from the resources. m_other owns
        // the table, so a further call destroys the previous one, and pointers to it or its items
        // must not be used after that.
        auto* table = new T(&m_resources);
        m_other.reset(table);
        m_core->m_itemManager = table;
        table->Init();
        return table;
    }

    // Reads from disk on every call, so the result changes after another Save or WriteItemFile.
    QByteArray ItemFile() const { return m_folder.Read(QStringLiteral("item.vorl")); }
    bool WriteItemFile(const QByteArray& bytes) const { return m_folder.Write(QStringLiteral("item.vorl"), bytes); }

    TextGUI m_text;
    TempFolder m_folder;
    // Owner of the table made last by OtherTable; empty in tests that stay with m_table.
    std::unique_ptr<TestItemTable> m_other;
};

TEST_F(ItemFiles, SystemAndLocalItemsOnlyWriteTheVersionLine)
{
    // The second argument makes the item local. It still gets a class below, so a missing class
    // cannot be the reason it is left out of the file.
    I_TItem* local = m_table->CreateItem(1, true, 0);
    ASSERT_NE(local, nullptr);
    local->SetClass(QStringLiteral("Shape"));
    // property.vorl holds one line per property name: the id in hexadecimal, '#', then the name.
    // Generating the id here is what makes the name appear in the file.
    const QString id = QString::number(C_TProperty::GeneratePropertyID(QStringLiteral("myScriptValue")), 16);

    EXPECT_TRUE(m_table->Save(m_folder.Path()));
    EXPECT_EQ(ItemFile(), QByteArray("5.2\n"));
    EXPECT_EQ(m_folder.Read(QStringLiteral("property.vorl")), (id + "#myScriptValue\n").toUtf8());
    // The text is the count written, a separator and the total. One message opens the save and one
    // closes it, even when there is nothing to write.
    EXPECT_EQ(m_text.progress, QStringList({"0#|:|~0", "0#|:|~0"}));
}

TEST_F(ItemFiles, AncestorsAnchorsFirstAndLinkLinesLast)
{
    // The child has the smaller id; its parent comes later in id order.
    I_TItem* child = Board(1);
    // Created second but expected last: a link line has to wait until the item it is anchored to
    // has been written.
    I_TItem* line = Board(1, QStringLiteral("LinkLine"), 13);
    I_TItem* parent = Board(1);
    I_TItem* anchorParent = Board(1);
    I_TItem* anchor = Board(anchorParent->GetID());
    I_TItem* loose = Board(1, QStringLiteral("LinkLine"), 13);
    I_TItem* unanchored = Board(1, QStringLiteral("LinkLine"), 13);
    I_TItem* plain = Board(1, QString());
    ASSERT_TRUE(child && line && parent && anchor && loose && unanchored && plain);
    // Moving the child below a later item makes plain id order wrong, so Save has to pull the
    // parent's record forward.
    ASSERT_TRUE(child->SetParentID(parent->GetID()));
    line->CreateProperty(kLinkAnchor, I_TProperty::TLong, 1, false);
    line->SetPropertyValue(kLinkAnchor, 0, static_cast<int>(anchor->GetID()), true);
    loose->CreateProperty(kLinkAnchor, I_TProperty::TLong, 1, false);
    loose->SetPropertyValue(kLinkAnchor, 0, 0x1000000, true); // nobody
    // The anchor property exists here but is never given a value. Like the anchor to an unknown id
    // above, this keeps the line out of the file.
    unanchored->CreateProperty(kLinkAnchor, I_TProperty::TLong, 1, false);

    ASSERT_TRUE(m_table->Save(m_folder.Path()));
    // Five of the eight items are written. The two link lines without a valid anchor and the item
    // without a class are missing, and they are not part of the total in the progress texts
    // either.
    const QList<unsigned int> expected = {parent->GetID(), child->GetID(), anchorParent->GetID(), anchor->GetID(),
                                          line->GetID()};
    EXPECT_EQ(RecordIds(ItemFile()), expected);
    EXPECT_TRUE(ItemFile().startsWith("5.2\n"));
    // With five items a message follows each record: the opening 0, then 1 to 5, then the closing
    // 5, seven in all.
    EXPECT_EQ(m_text.progress,
              QStringList({"0#|:|~5", "1#|:|~5", "2#|:|~5", "3#|:|~5", "4#|:|~5", "5#|:|~5", "5#|:|~5"}));
}

// A link line is held back until the end, but a child needs its parent's record first. When the
// link line is itself the parent, both rules apply and its record appears twice.
TEST_F(ItemFiles, LinkLineThatIsAnAncestorIsWrittenTwice)
{
    I_TItem* line = Board(1, QStringLiteral("LinkLine"), 13);
    I_TItem* target = Board(1);
    I_TItem* below = Board(line->GetID());
    line->CreateProperty(kLinkAnchor, I_TProperty::TLong, 1, false);
    line->SetPropertyValue(kLinkAnchor, 0, static_cast<int>(target->GetID()), true);

    ASSERT_TRUE(m_table->Save(m_folder.Path()));
    // The target comes first as an ordinary item. The item below then pulls in the line as its
    // ancestor, and the closing pass over link lines writes the line again. RecordIds keeps such
    // repeats, where RecordsById would merge them.
    const QList<unsigned int> expected = {target->GetID(), line->GetID(), below->GetID(), line->GetID()};
    EXPECT_EQ(RecordIds(ItemFile()), expected);
}

// The step between messages follows from the total: 250 items give a step of 2. That makes one
// opening message, 125 for the counts 2 to 250 and one closing message, 127 together.
TEST_F(ItemFiles, ProgressIsSentAboutAHundredTimes)
{
    for (int i = 0; i < 250; ++i)
        ASSERT_NE(Board(1), nullptr);
    ASSERT_TRUE(m_table->Save(m_folder.Path()));
    QStringList expected = {"0#|:|~250"};
    for (int count = 2; count <= 250; count += 2)
        expected << QString::number(count) + "#|:|~250";
    expected << "250#|:|~250";
    EXPECT_EQ(m_text.progress, expected);
    EXPECT_EQ(RecordIds(ItemFile()).size(), 250);
}

TEST_F(ItemFiles, SaveDropsTrashAndHistoryAndClearsTheLiveServerItemsOnly)
{
    // Installed before the save so that the call to ClearItems is counted.
    CountingServers* servers = CountingServers::Install();
    I_TItem* kept = Board(1);
    I_TItem* trashed = Board(C_TItemManager::kTrash);
    const unsigned int trashedId = trashed->GetID();
    ASSERT_TRUE(m_table->Save(m_folder.Path()));
    // Saving changes the live table too: the item in the trash is gone from memory as well as
    // absent from the file.
    EXPECT_FALSE(m_table->ItemExists(trashedId));
    EXPECT_EQ(RecordIds(ItemFile()), QList<unsigned int>{kept->GetID()});
    EXPECT_EQ(servers->cleared, 1);

    // A copy saved on a saving thread leaves the server manager alone.
    std::unique_ptr<C_TItemManager> copy(m_table->Clone());
    TempFolder copyFolder;
    bool saved = false;
    // The worker writes the flag and the test reads it only after join, so the two threads never
    // touch it at the same time.
    std::thread worker([&] { saved = copy->Save(copyFolder.Path()); });
    worker.join();
    EXPECT_TRUE(saved);
    EXPECT_EQ(servers->cleared, 1);
    // The copy must give the same bytes as the live table, because it was cloned after the trash
    // had been emptied.
    EXPECT_EQ(copyFolder.Read(QStringLiteral("item.vorl")), ItemFile());
    copy->Shut();
}

TEST_F(ItemFiles, OversizedItemIsRefusedButTheOthersAreSaved)
{
    I_TItem* small = Board(1);
    I_TItem* huge = Board(1);
    // A record's length is stored in two bytes and can be at most 65535. One text of 40000
    // characters might still fit, two together do not; the check on SerializeSize below makes sure
    // the limit is really crossed.
    for (unsigned short id : {300, 301}) {
        huge->CreateProperty(id, I_TProperty::TString, 1, false);
        huge->SetPropertyValue(id, 0, QString(40000, QLatin1Char('a')), true);
    }
    ASSERT_GT(huge->SerializeSize(), 65535U);

    LogCapture log;
    // False reports that something was left out, not that nothing was written: the file exists and
    // holds the small item.
    EXPECT_FALSE(m_table->Save(m_folder.Path()));
    EXPECT_TRUE(log.Contains("is too large to be saved")) << log.Text().toStdString();
    EXPECT_EQ(RecordIds(ItemFile()), QList<unsigned int>{small->GetID()});
}

TEST_F(ItemFiles, UnwritableFolderFailsAndKeepsNothingHalfWritten)
{
    LogCapture log;
    // Path ends with a separator, so this names a subfolder that was never created. Save does not
    // create it, and no partial file may be left behind.
    EXPECT_FALSE(m_table->Save(m_folder.Path() + "missing/"));
    EXPECT_TRUE(log.Contains("C_TItemManager::Save() > cannot")) << log.Text().toStdString();
    EXPECT_FALSE(QFile::exists(m_folder.Path() + "missing/item.vorl"));
}

TEST_F(ItemFiles, OneRecordReportsWhatItCouldNotWrite)
{
    I_TItem* item = Board(1);
    // The file must exist beforehand, as opening for reading does not create it. Its read-only
    // handle then makes the write itself fail.
    ASSERT_TRUE(m_folder.Write(QStringLiteral("other"), QByteArray("x")));
    QFile readOnly(m_folder.File(QStringLiteral("other")));
    ASSERT_TRUE(readOnly.open(QIODevice::ReadOnly));
    QFile writable(m_folder.File(QStringLiteral("records")));
    ASSERT_TRUE(writable.open(QIODevice::WriteOnly));

    LogCapture log;
    // Covers the overload that writes a single record. No file, no item and a file that rejects
    // the write all give false.
    EXPECT_FALSE(m_table->Save(nullptr, item, false));
    EXPECT_FALSE(m_table->Save(&writable, nullptr, false));
    EXPECT_FALSE(m_table->Save(&readOnly, item, false));
    EXPECT_TRUE(log.Contains("C_TItemManager::Save() > cannot write item")) << log.Text().toStdString();
    // System items are never written; that is no failure.
    EXPECT_TRUE(m_table->Save(&writable, m_table->GetClientItem(C_TItemManager::kTrash), false));
    // Confirms that neither the call without an item nor the one for the system item left any
    // bytes behind.
    EXPECT_EQ(writable.size(), 0);
    EXPECT_TRUE(m_table->Save(&writable, item, false));
    // A record takes its two length bytes plus the serialized item, with nothing in between.
    EXPECT_EQ(writable.size(), 2 + static_cast<qint64>(item->SerializeSize()));
}

TEST_F(ItemFiles, LoadReproducesTheSavedItems)
{
    I_TItem* top = Board(1, QStringLiteral("Frame"));
    I_TItem* inner = Board(top->GetID(), QStringLiteral("Text"));
    inner->CreateProperty(PROPERTY_POSITION_VALUE, I_TProperty::TDouble, 4, false);
    // 12.5 has an exact binary form, and the text below contains a non-ASCII letter, so both
    // rounding and encoding errors would show up in the byte comparison.
    inner->SetPropertyValue(PROPERTY_POSITION_VALUE, 0, 12.5F, true);
    inner->CreateProperty(300, I_TProperty::TString, 1, false);
    inner->SetPropertyValue(300, 0, QStringLiteral("héllo"), true);
    inner->SetName(QStringLiteral("caption"));
    std::map<unsigned int, QByteArray> bytes;
    for (I_TItem* item : {top, inner}) {
        // Released before the bytes are taken, so that the comparison with the loaded items is
        // made in the unowned state.
        item->Release();
        bytes[item->GetID()] = item->Serialize();
    }
    ASSERT_TRUE(m_table->Save(m_folder.Path()));

    TestItemTable* other = OtherTable();
    LogCapture log;
    ASSERT_TRUE(other->Load(m_folder.Path()));
    EXPECT_TRUE(log.Contains("C_TItemManager::Load() version 5.2")) << log.Text().toStdString();
    for (const auto& entry : bytes) {
        I_TItem* loaded = other->GetClientItem(entry.first);
        ASSERT_NE(loaded, nullptr) << entry.first;
        EXPECT_EQ(QByteArray(loaded->Serialize()), entry.second) << entry.first;
        // Items that are new to the table are queued for announcement; an item that already
        // existed is not, as LoadUpdatesAnExistingItemInsteadOfAddingIt shows.
        EXPECT_TRUE(other->PendingAnnouncements().contains(entry.first));
    }
    // Saving the loaded table gives the same file again.
    TempFolder again;
    ASSERT_TRUE(other->Save(again.Path()));
    EXPECT_EQ(again.Read(QStringLiteral("item.vorl")), ItemFile());
}

// A sticky note's long text, a text item that is a member of its paper,
// goes through the save workers' copy, its file and a load whole; a text
// item of no class standing beside it on its own is not saved, as an item
// of no class never is.
TEST_F(ItemFiles, ANotesLongTextSurvivesTheWorkersCopyItsSaveAndALoad)
{
    // Both words have eight characters, so 375 of them give exactly 3000 and truncate cuts
    // nothing; it only fixes the length should the words change. Every tenth word ends in a line
    // break, which must survive as well.
    QString text;
    for (int word = 0; text.size() < 3000; ++word)
        text += word % 10 == 9 ? QStringLiteral("minutes\n") : QStringLiteral("meeting ");
    text.truncate(3000);
    // Builds a text item without a class. The same kind of item is used as a member and on its
    // own, so only its place decides whether it is saved.
    const auto makeText = [&](const QString& words) {
        I_TItem* item = m_table->CreateItem(1, false, 0);
        item->SetType(9);
        item->CreateProperty(PROPERTY_RESSOURCE_TYPE, I_TProperty::TLong, 1, false);
        item->SetPropertyValue(PROPERTY_RESSOURCE_TYPE, 0, 2, true);
        item->CreateProperty(PROPERTY_RESSOURCE_VALUE, I_TProperty::TString, 1, false);
        item->SetPropertyValue(PROPERTY_RESSOURCE_VALUE, 0, words, true);
        return item;
    };
    I_TItem* paper = Board(1, QStringLiteral("Postit"));
    I_TItem* member = makeText(text);
    const unsigned int memberId = member->GetID();
    ASSERT_TRUE(paper->AddMember(member));
    const unsigned int aloneId = makeText(QStringLiteral("alone"))->GetID();

    std::unique_ptr<C_TItemManager> copy(m_table->Clone());
    bool saved = false;
    std::thread worker([&] { saved = copy->Save(m_folder.Path()); });
    worker.join();
    ASSERT_TRUE(saved);
    // Only the paper has a record of its own. The member travels inside that record, and the lone
    // text is absent.
    EXPECT_EQ(RecordIds(ItemFile()), QList<unsigned int>{paper->GetID()});
    copy->Shut();

    TestItemTable* other = OtherTable();
    ASSERT_TRUE(other->Load(m_folder.Path()));
    I_TItem* loaded = other->GetClientItem(paper->GetID());
    ASSERT_NE(loaded, nullptr);
    const QList<I_TSynchItem*> members = loaded->GetMembers();
    ASSERT_EQ(members.size(), 1);
    // The member keeps its id through the file, although no record carries that id by itself.
    EXPECT_EQ(members.front()->GetID(), memberId);
    QString back;
    // GetMembers returns the base type, which has to be cast before the property can be read. The
    // null test comes first so that a failed cast fails the assertion instead of crashing.
    ASSERT_TRUE(dynamic_cast<I_TItem*>(members.front()) != nullptr
                && dynamic_cast<I_TItem*>(members.front())->GetPropertyValue(PROPERTY_RESSOURCE_VALUE, 0, &back));
    EXPECT_EQ(back, text);
    EXPECT_FALSE(other->ItemExists(aloneId));
}

TEST_F(ItemFiles, LoadUpdatesAnExistingItemInsteadOfAddingIt)
{
    I_TItem* item = Board(1);
    item->CreateProperty(300, I_TProperty::TLong, 1, false);
    item->SetPropertyValue(300, 0, 7, true);
    // Empties the announcement queue. Without this the item would still be waiting from its
    // creation, and the last check could not show that Load adds nothing.
    m_table->Update(false);
    ASSERT_TRUE(m_table->PendingAnnouncements().isEmpty());
    ASSERT_TRUE(m_table->Save(m_folder.Path()));
    // Changed after the save, so the value 7 afterwards can only come from the file.
    item->SetPropertyValue(300, 0, 99, true);
    const QList<unsigned int> before = m_table->GetItemIDList();

    ASSERT_TRUE(m_table->Load(m_folder.Path()));
    int value = 0;
    EXPECT_TRUE(m_table->GetClientItem(item->GetID())->GetPropertyValue(300, 0, &value));
    EXPECT_EQ(value, 7);
    EXPECT_EQ(m_table->GetItemIDList(), before);
    EXPECT_FALSE(m_table->PendingAnnouncements().contains(item->GetID()));
}

TEST_F(ItemFiles, LoadFixesFarLayersMissingParentsAndDrawnLinesOnTheRoot)
{
    I_TItem* far = Board(1);
    far->CreateProperty(PROPERTY_POSITION_VALUE, I_TProperty::TDouble, 4, false);
    // Index 2 of the position is the layer. 3.0e8 is far out of range and comes back as 50000
    // after loading.
    far->SetPropertyValue(PROPERTY_POSITION_VALUE, 2, 3.0e8F, true);
    I_TItem* holder = Board(1);
    I_TItem* orphan = Board(holder->GetID());
    // Neither line has a class, yet both are written: types 11 and 12 are saved without one. The
    // loads below differ because one line hangs on the root and the other on a board item.
    I_TItem* rootLine = Board(1, QString(), 11);
    I_TItem* boardLine = Board(far->GetID(), QString(), 12);
    ASSERT_TRUE(m_table->Save(m_folder.Path()));
    // The holder is left out of the file.
    std::map<unsigned int, QByteArray> records = RecordsById(ItemFile());
    QByteArray file("5.2\n");
    // The map is sorted by id, so the far item is written before the line that hangs on it.
    for (const auto& entry : records) {
        if (entry.first != holder->GetID())
            file += Record(entry.second);
    }
    // Index 0 is the far item, 1 the orphan, 2 the line on the root and 3 the line on the board
    // item.
    const unsigned int ids[] = {far->GetID(), orphan->GetID(), rootLine->GetID(), boardLine->GetID()};
    ASSERT_TRUE(WriteItemFile(file));

    TestItemTable* other = OtherTable();
    ASSERT_TRUE(other->Load(m_folder.Path()));
    float layer = 0;
    ASSERT_NE(other->GetClientItem(ids[0]), nullptr);
    EXPECT_TRUE(other->GetClientItem(ids[0])->GetPropertyValue(PROPERTY_POSITION_VALUE, 2, &layer));
    EXPECT_EQ(layer, 50000.0F);
    ASSERT_NE(other->GetClientItem(ids[1]), nullptr);
    // The record still names the holder, which is not in this file, so the orphan is placed below
    // item 52 instead of being dropped.
    EXPECT_EQ(other->GetClientItem(ids[1])->GetParentID(), 52U);
    // A drawn line on the root goes away again; one on a board item stays, released.
    EXPECT_FALSE(other->ItemExists(ids[2]));
    EXPECT_FALSE(other->PendingAnnouncements().contains(ids[2]));
    EXPECT_TRUE(other->ItemExists(ids[3]));
    EXPECT_EQ(other->GetClientItem(ids[3])->GetOwner(), 0U);
}

TEST_F(ItemFiles, ImageColourIsDroppedOnlyForVersionsUpTo3_6)
{
    I_TItem* image = Board(1, QStringLiteral("Image"), 1);
    image->CreateProperty(PROPERTY_COLOR, I_TProperty::TLong, 4, false);
    I_TItem* shape = Board(1);
    shape->CreateProperty(PROPERTY_COLOR, I_TProperty::TLong, 4, false);
    ASSERT_TRUE(m_table->Save(m_folder.Path()));
    // Cuts off "5.2\n", four bytes, so that the same records can be put behind other version
    // lines.
    const QByteArray body = ItemFile().mid(4);
    const unsigned int imageId = image->GetID();
    const unsigned int shapeId = shape->GetID();

    const struct
    {
        const char* version;
        // The expected values follow if major and minor are tested separately, at most 3 and at
        // most 6. So 2.10 keeps the colour because 10 is above 6, and 3.6.9 loses it because the
        // third number plays no part. An unreadable version is treated like an old one.
        bool kept;
    } rows[] = {{"3.5", false}, {"3.6.9", false}, {"1.2", false}, {"3.7", true},
                {"2.10", true}, {"4.0", true},    {"5.2", true},  {"garbage", false}};
    for (const auto& row : rows) {
        ASSERT_TRUE(WriteItemFile(QByteArray(row.version) + "\n" + body));
        // A fresh table for each row, so that the image is created from the record and no state
        // carries over from the row before.
        TestItemTable* other = OtherTable();
        EXPECT_TRUE(other->Load(m_folder.Path())) << row.version;
        ASSERT_NE(other->GetClientItem(imageId), nullptr) << row.version;
        EXPECT_EQ(other->GetClientItem(imageId)->GetIProperty(PROPERTY_COLOR) != nullptr, row.kept) << row.version;
        // The shape is the control: it is not an image, so its colour stays for every version in
        // the list.
        EXPECT_NE(other->GetClientItem(shapeId)->GetIProperty(PROPERTY_COLOR), nullptr) << row.version;
    }
}

TEST_F(ItemFiles, FileOfAnOlderVersionLoadsAndMigrates)
{
    // A file in an older format, kept as bytes because the current Save writes only its own
    // version line.
    const QByteArray file = HexFixture("item_v3_5.hex");
    ASSERT_TRUE(file.startsWith("3.5\n"));
    ASSERT_TRUE(WriteItemFile(file));
    LogCapture log;
    ASSERT_TRUE(m_table->Load(m_folder.Path())) << log.Text().toStdString();
    EXPECT_TRUE(log.Contains("C_TItemManager::Load() version 3.5"));

    I_TItem* image = m_table->GetClientItem(0x333336);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetClass(), "Image");
    EXPECT_EQ(image->GetZone(), 1);
    // Version 3.5 falls under the rule that drops an image's colour; the note below is no image
    // and keeps its own.
    EXPECT_EQ(image->GetIProperty(PROPERTY_COLOR), nullptr);
    float value = 0;
    EXPECT_TRUE(image->GetPropertyValue(PROPERTY_POSITION_VALUE, 1, &value));
    EXPECT_EQ(value, 20.0F);
    EXPECT_TRUE(image->GetPropertyValue(PROPERTY_POSITION_VALUE, 2, &value));
    // The layer was brought back to the limit, while the second coordinate, 20, passed through
    // unchanged.
    EXPECT_EQ(value, 50000.0F);
    EXPECT_EQ(image->GetOwner(), 0U);

    I_TItem* note = m_table->GetClientItem(0x333337);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetParentID(), 0x333336U);
    EXPECT_NE(note->GetIProperty(PROPERTY_COLOR), nullptr);
    EXPECT_FALSE(m_table->ItemExists(0x333338));
    EXPECT_EQ(m_table->PendingAnnouncements(), QList<unsigned int>({0x333336, 0x333337}));
}

TEST_F(ItemFiles, OldVersionsMigrateLocalResourcesOfItemsAndMembers)
{
    // This table replaces the real conversion with "add 1000", so the test covers which values get
    // converted and not what they become.
    MigratingTable* table = OtherTable<MigratingTable>();
    I_TItem* item = table->CreateItem(1, false, 0);
    ASSERT_NE(item, nullptr);
    item->CreateProperty(PROPERTY_RESSOURCE_VALUE, I_TProperty::TLong, 3, false);
    // The first and last values are converted, the middle one is not: 406008603 is local,
    // 406008602 just below it is not.
    item->SetPropertyValue(PROPERTY_RESSOURCE_VALUE, 0, 406008603, true);
    item->SetPropertyValue(PROPERTY_RESSOURCE_VALUE, 1, 406008602, true); // not local
    item->SetPropertyValue(PROPERTY_RESSOURCE_VALUE, 2, 406009000, true);
    item->CreateProperty(PROPERTY_RESSOURCE_HIGHLIGHT_VALUE, I_TProperty::TLong, 1, false);
    item->SetPropertyValue(PROPERTY_RESSOURCE_HIGHLIGHT_VALUE, 0, 406008700, true);
    // Members have no record of their own, so MigrateItem has to reach them through the item that
    // holds them.
    auto* member = new C_TItem(table, 0x1000000, 0, QStringLiteral("Part"), QStringLiteral("part"));
    member->AcquireNoCallBack(TestServersManager::kUser);
    ASSERT_TRUE(item->AddMember(member));
    member->CreateProperty(PROPERTY_RESSOURCE_VALUE, I_TProperty::TLong, 1, false);
    member->SetPropertyValue(PROPERTY_RESSOURCE_VALUE, 0, 406008800, true);

    // The migration messages are expected at this log level. The log interface is shared, so the
    // level is switched off again at the end.
    GetLogInterface()->SetLog3(true);
    LogCapture log;
    // From version 3.0.0 on no id may be looked up at all, which the empty list proves; 2.4.1 is
    // old enough to be converted.
    EXPECT_TRUE(table->MigrateItem(item, 3, 0, 0));
    EXPECT_TRUE(table->asked.isEmpty());
    EXPECT_TRUE(table->MigrateItem(item, 2, 4, 1));
    int value = 0;
    // 406008603 and 406009000 each grow by 1000, and the value that is not local stays as it was.
    const int expected[] = {406009603, 406008602, 406010000};
    for (int index = 0; index < 3; ++index) {
        EXPECT_TRUE(item->GetPropertyValue(PROPERTY_RESSOURCE_VALUE, index, &value));
        EXPECT_EQ(value, expected[index]) << index;
    }
    EXPECT_TRUE(item->GetPropertyValue(PROPERTY_RESSOURCE_HIGHLIGHT_VALUE, 0, &value));
    EXPECT_EQ(value, 406009700);
    EXPECT_TRUE(member->GetPropertyValue(PROPERTY_RESSOURCE_VALUE, 0, &value));
    EXPECT_EQ(value, 406009800);
    EXPECT_TRUE(log.Contains("Migrate item resource from 406008603 to 406009603")) << log.Text().toStdString();
    EXPECT_TRUE(log.Contains("Migrate item resource hl from 406008700 to 406009700")) << log.Text().toStdString();
    GetLogInterface()->SetLog3(false);
}

// Runs the real conversion. The same id can give different results by version: 406008700 stays
// itself for 3.1 but gives 0 for 4.0 and 2.0.
TEST_F(ItemFiles, OldResourceIdsConvertByVersion)
{
    const struct
    {
        unsigned int id;
        unsigned char major, minor;
        unsigned int expected;
    } rows[] = {
        {137573222U, 0, 10, 137615198U}, {137573276U, 0, 10, 137619204U}, {137573300U, 0, 10, 137573300U},
        {137573213U, 0, 9, 0U},          {137573250U, 0, 9, 0U},          {137573251U, 0, 9, 137573260U},
        {137573260U, 0, 9, 137574144U},  {137573259U, 0, 9, 137574373U},  {406008700U, 3, 1, 406008700U},
        {406008700U, 4, 0, 0U},          {406008700U, 2, 0, 0U},
    };
    // The version numbers are unsigned char, so they are cast to int to print as numbers instead
    // of characters.
    for (const auto& row : rows)
        EXPECT_EQ(m_table->OldResToNewResID(row.id, row.major, row.minor, 0), row.expected)
            << row.id << " " << int(row.major) << "." << int(row.minor);
}

TEST_F(ItemFiles, ScriptsSeeEachLoadedItemAndMayRefuseIt)
{
    I_TItem* typed = Board(1);
    // Having this property is what separates the item from the plain one below: both are of class
    // Shape, but only this one is shown to the scripts, with its value 7 as the type.
    typed->CreateProperty(PROPERTY_TYPE, I_TProperty::TLong, 1, false);
    typed->SetPropertyValue(PROPERTY_TYPE, 0, 7, true);
    I_TItem* notebook = Board(1, QStringLiteral("NoteBook"));
    I_TItem* other = Board(1);
    ASSERT_TRUE(m_table->Save(m_folder.Path()));
    const unsigned int typedId = typed->GetID();
    const unsigned int notebookId = notebook->GetID();
    const unsigned int otherId = other->GetID();

    TestItemTable* table = OtherTable();
    // Installed with its refusal list filled before Load, since the bridge is asked while the file
    // is read.
    BridgePackageManager* packages = BridgePackageManager::Install();
    packages->package.bridge.refused << notebookId;
    ASSERT_TRUE(table->Load(m_folder.Path()));
    // The first call carries id 0 and type 0 and comes before those for items. The notebook is
    // shown because of its class, with type 0 as it has no type property; the plain shape is not
    // shown.
    EXPECT_EQ(packages->package.bridge.calls, QStringList({"0/0/5.2", QStringLiteral("%1/7/5.2").arg(typedId),
                                                           QStringLiteral("%1/0/5.2").arg(notebookId)}));
    // A refusal takes the item out of the table and out of the announcement queue, so it is never
    // announced.
    EXPECT_FALSE(table->ItemExists(notebookId));
    EXPECT_FALSE(table->PendingAnnouncements().contains(notebookId));
    EXPECT_TRUE(table->ItemExists(typedId));
    EXPECT_TRUE(table->ItemExists(otherId));
    EXPECT_EQ(table->GetClientItem(typedId)->GetOwner(), 0U);
}

TEST_F(ItemFiles, LoadWithoutARunningPackageWarns)
{
    ASSERT_NE(Board(1), nullptr);
    ASSERT_TRUE(m_table->Save(m_folder.Path()));
    TestItemTable* table = OtherTable();
    // Destroyed only after the second table is set up, so just the load runs without a package. It
    // still succeeds and leaves a warning.
    I_TPackageManager::Destroy();
    LogCapture log;
    EXPECT_TRUE(table->Load(m_folder.Path()));
    EXPECT_TRUE(log.Contains("C_TItemManager::Load() > no running package")) << log.Text().toStdString();
}

// Both item files enter the folder's digest list, so that opening the save
// notices a damaged one; reading them back services the contact link before
// and after.
TEST_F(ItemFiles, SaveListsBothFilesInTheDigestListAndLoadKeepsTheContactLinkServiced)
{
    C_TSaveManager saves;
    C_TSaveManager* kept = m_core->m_saveManager;
    // Save lists its files through the core's save manager, so a local one is put in place for
    // this save and the former one is restored straight after it.
    m_core->m_saveManager = &saves;
    I_TItem* item = Board(1);
    ASSERT_NE(item, nullptr);
    item->Release();
    ASSERT_TRUE(m_table->Save(m_folder.Path()));
    m_core->m_saveManager = kept;
    const QString list = m_folder.Path() + QStringLiteral("hashfile.lst");
    const QMap<QString, QString> listed = C_TSaveManager::ReadHashList(list);
    EXPECT_EQ(listed.keys(), (QStringList{QStringLiteral("item.vorl"), QStringLiteral("property.vorl")}));
    EXPECT_TRUE(C_TSaveManager::CheckHashList(list));
    const QByteArray written = ItemFile();
    // Extra bytes at the end are enough to change the digest. The original bytes are written back
    // afterwards so that the load below reads an intact file.
    ASSERT_TRUE(WriteItemFile(written + "damage"));
    EXPECT_FALSE(C_TSaveManager::CheckHashList(list)) << "a damaged item file is noticed";
    ASSERT_TRUE(WriteItemFile(written));

    // The hooks are shared by all tables, so the former ones are kept and put back after the load.
    const C_TItemManager::S_THooks keptHooks = C_TItemManager::GetHooks();
    QStringList calls;
    TestItemTable* other = OtherTable();
    // Set after the second table exists because the hook looks into it. Whether the item is
    // present tells the two calls apart: one before the records are read, one after.
    C_TItemManager::SetHooks({[&calls, other, id = item->GetID()] {
        calls << (other->ItemExists(id) ? QStringLiteral("pump after") : QStringLiteral("pump before"));
    }});
    EXPECT_TRUE(other->Load(m_folder.Path()));
    C_TItemManager::SetHooks(keptHooks);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("pump before"), QStringLiteral("pump after")}));
}

TEST_F(ItemFiles, MissingFileLeavesTheTableAlone)
{
    // The folder is still empty here. Load must answer false before it changes anything in the
    // table.
    const QList<unsigned int> before = m_table->GetItemIDList();
    EXPECT_FALSE(m_table->Load(m_folder.Path()));
    EXPECT_EQ(m_table->GetItemIDList(), before);
}

TEST_F(ItemFiles, MalformedRecordsAreSkippedWithAnError)
{
    I_TItem* first = Board(1);
    I_TItem* second = Board(1);
    ASSERT_TRUE(m_table->Save(m_folder.Path()));
    std::map<unsigned int, QByteArray> records = RecordsById(ItemFile());
    const QByteArray good1 = Record(records[first->GetID()]);
    const QByteArray good2 = Record(records[second->GetID()]);
    QByteArray badItem = records[second->GetID()];
    // Record writes a length that matches the shortened bytes, so the framing is intact and the
    // failure comes from deserializing the item.
    badItem.chop(3); // the id is readable, the item is not
    const unsigned int firstId = first->GetID();
    const unsigned int secondId = second->GetID();

    const struct
    {
        const char* name;
        QByteArray body;
        const char* error;
        bool secondLoaded;
    } rows[] = {
        {"truncated length", good1 + good2 + QByteArray(1, '\x05'), "runs past the end", true},
        {"cut record", good1 + good2.left(good2.size() - 4), "runs past the end", false},
        {"length past the end", good1 + QByteArray("\xff\x7f\x03\x01\x02", 5), "runs past the end", false},
        {"shorter than its id", good1 + QByteArray("\x03\x00\x03\x01\x02", 5) + good2, "shorter than its item id",
         true},
        {"empty record", good1 + QByteArray(2, '\0') + good2, "shorter than its item id", true},
        {"unreadable item", good1 + Record(badItem), "error while deserializing item", false},
    };
    for (const auto& row : rows) {
        ASSERT_TRUE(WriteItemFile("5.2\n" + row.body));
        TestItemTable* table = OtherTable();
        LogCapture log;
        // A single bad record makes Load answer false, yet the items read from the good ones
        // remain in the table. Callers cannot take false to mean that nothing was loaded.
        EXPECT_FALSE(table->Load(m_folder.Path())) << row.name;
        EXPECT_TRUE(log.Contains(row.error)) << row.name << "\n" << log.Text().toStdString();
        EXPECT_TRUE(table->ItemExists(firstId)) << row.name;
        EXPECT_EQ(table->ItemExists(secondId), row.secondLoaded) << row.name;
    }
}

TEST_F(ItemFiles, ParentCycleFromAFileStaysBounded)
{
    I_TItem* a = Board(1);
    I_TItem* b = Board(1);
    const unsigned int aId = a->GetID();
    const unsigned int bId = b->GetID();
    // No single save can hold both halves of a loop, so each half is taken from its own save:
    // first a below b, then b below a.
    ASSERT_TRUE(a->SetParentID(b->GetID()));
    ASSERT_TRUE(m_table->Save(m_folder.Path()));
    const QByteArray aUnderB = RecordsById(ItemFile())[aId];
    // Moves a back to the root first, since placing b below a would otherwise close the loop in
    // the live table.
    ASSERT_TRUE(a->SetParentID(1));
    ASSERT_TRUE(b->SetParentID(a->GetID()));
    ASSERT_TRUE(m_table->Save(m_folder.Path()));
    const QByteArray bUnderA = RecordsById(ItemFile())[bId];
    ASSERT_TRUE(WriteItemFile("5.2\n" + Record(aUnderB) + Record(bUnderA)));

    // Loaded over the table where b already sits under a: the two records
    // close a loop unless the items refuse it; saving still terminates.
    m_table->Load(m_folder.Path());
    // Both outcomes are accepted, so Load's answer is not checked. What matters is that the save
    // below ends and treats the two items alike.
    const bool cycle =
        m_table->GetClientItem(aId)->GetParentID() == bId && m_table->GetClientItem(bId)->GetParentID() == aId;
    TempFolder again;
    EXPECT_TRUE(m_table->Save(again.Path()));
    const QList<unsigned int> ids = RecordIds(again.Read(QStringLiteral("item.vorl")));
    // A loop never reaches the board: its items count as deleted.
    EXPECT_EQ(ids.count(aId), cycle ? 0 : 1);
    EXPECT_EQ(ids.count(bId), cycle ? 0 : 1);
}
