// The inspector tabs on the real core and item table.

#include "gui/C_TDevInspector.h"
#include "gui/C_TWatchAll.h"
#include "gui/C_TWatchItem.h"
#include "gui/C_TWatchObject.h"
#include "gui/C_TWatchResource.h"
#include "items/ItemTableFixture.h"
#include "support/LogCapture.h"

#include <QLineEdit>
#include <QTreeWidget>

namespace {

// Builds the inspector after the core and item table and drops it before them, so no tab outlives
// the data it reads.
class DevInspector : public itemtable::ItemTableFixture
{
protected:
    void SetUp() override
    {
        ItemTableFixture::SetUp();
        m_inspector = std::make_unique<C_TDevInspector>();
    }
    void TearDown() override
    {
        m_inspector.reset();
        ItemTableFixture::TearDown();
    }

    // Searches the names in column 0 at every depth and gives the first match, or null, since
    // value(0) on an empty list of pointers is a null pointer.
    QTreeWidgetItem* Row(A_TTreeHandler* panel, const QString& name)
    {
        return panel->Tree()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    }
    QString Value(A_TTreeHandler* panel, const QString& name)
    {
        const QTreeWidgetItem* row = Row(panel, name);
        return row != nullptr ? row->text(1) : QStringLiteral("<none>");
    }
    // Takes the user's way: the ID is read from the text field, so odd text goes through the same
    // parsing.
    void WatchItem(const QString& text)
    {
        m_inspector->ItemTab()->LineEdit()->setText(text);
        m_inspector->ItemTab()->watchclicked();
    }

    std::unique_ptr<C_TDevInspector> m_inspector;
};

TEST_F(DevInspector, AnItemShowsItsHeaderFlagsAndProperties)
{
    I_TItem* item = Settled();
    ASSERT_NE(item, nullptr);
    // Property 1 with its four doubles is what the all-objects list later reports as
    // Position/Size. The last argument decides between Global (false) and Local (true) in the
    // summary.
    I_TProperty* position = item->CreateProperty(1, I_TProperty::TDouble, 4, false);
    ASSERT_NE(position, nullptr);
    const float values[] = {10, 20, 100, 50};
    for (int index = 0; index < 4; ++index)
        position->SetPropertyValue(index, values[index], true);
    // 0.1F is not exactly 0.1 once widened to double, yet the summary has to show the short 0.1.
    I_TProperty* single = item->CreateProperty(300, I_TProperty::TDouble, 1, true);
    single->SetPropertyValue(0, 0.1F, true);
    // Five strings, one more than the summary prints: it gives s0 to s3 and then "...", while the
    // count in the row's name stays 5.
    I_TProperty* texts = item->CreateProperty(301, I_TProperty::TString, 5, false);
    for (int index = 0; index < 5; ++index)
        texts->SetPropertyValue(index, QStringLiteral("s%1").arg(index), true);

    WatchItem(QString::number(item->GetID()));
    C_TWatchItem* tab = m_inspector->ItemTab();
    EXPECT_EQ(Value(tab, "ID"), QString::number(item->GetID()));
    EXPECT_EQ(Value(tab, "Owner"), QString::number(item->GetOwner(), 16));
    EXPECT_EQ(Value(tab, "Parent"), "1");
    EXPECT_EQ(Row(tab, "Parent")->text(2), "Show");
    EXPECT_EQ(Value(tab, "Flags"), QStringLiteral("Hide [%1] ...").arg(item->GetFlag(4) ? 1 : 0));
    EXPECT_EQ(Row(tab, "Flags")->childCount(), 15);

    QStringList summaries;
    for (int index = 0; index < tab->Tree()->topLevelItemCount(); ++index) {
        const QTreeWidgetItem* row = tab->Tree()->topLevelItem(index);
        // section('/', 1) drops the text up to the first slash, so a row is compared from its type
        // onwards, for example "Double/4/Global] { 10, 20, 100, 50}".
        if (row->text(0).startsWith("Prop["))
            summaries << row->text(0).section('/', 1) + " " + row->text(1);
    }
    EXPECT_TRUE(summaries.contains("Double/4/Global] { 10, 20, 100, 50}")) << summaries.join("; ").toStdString();
    EXPECT_TRUE(summaries.contains("Double/1/Local] { 0.1}")) << summaries.join("; ").toStdString();
    EXPECT_TRUE(summaries.contains("String/5/Global] { \"s0\", \"s1\", \"s2\", \"s3\"...}"))
        << summaries.join("; ").toStdString();

    // The all-objects list describes the same item.
    m_inspector->AllTab()->watchAllClicked();
    const QString described = m_inspector->AllTab()->DescribeItem(item->GetID());
    EXPECT_TRUE(described.endsWith(" | Position/Size [10, 20, 100, 50]")) << described.toStdString();
    const QTreeWidgetItem* items = m_inspector->AllTab()->Root(0);
    const int count = items->childCount();
    EXPECT_EQ(items->text(1), QString::number(count));
    m_inspector->AllTab()->watchAllClicked();
    EXPECT_EQ(items->childCount(), count) << "a second snapshot replaces the first";

    // With three values left the property no longer gives a position and a size, so the
    // description falls back to "No Position".
    position->ResizeProperty(3);
    EXPECT_TRUE(m_inspector->AllTab()->DescribeItem(item->GetID()).endsWith(" | No Position"));
}

TEST_F(DevInspector, MissingOrHostileIdsShowTheErrorRow)
{
    // Text that is no unsigned number reads as 0. 4295954950 is 4294967296 + 987654, so cut to 32
    // bits it asks for item 987654.
    const std::pair<const char*, const char*> cases[] = {
        {"", "ERROR : Item 0 doesn't exist."},
        {"12ab", "ERROR : Item 0 doesn't exist."},
        {"-5", "ERROR : Item 0 doesn't exist."},
        {"987654", "ERROR : Item 987654 doesn't exist."},
        {"4295954950", "ERROR : Item 987654 doesn't exist."},
    };
    for (const auto& [text, error] : cases) {
        WatchItem(text);
        // One top-level row means the error stands alone, with nothing left of the previous
        // lookup.
        EXPECT_EQ(m_inspector->ItemTab()->Tree()->topLevelItemCount(), 1) << text;
        EXPECT_EQ(Value(m_inspector->ItemTab(), "ERROR"), error) << text;
    }
    m_inspector->ObjectTab()->allShow("abc");
    EXPECT_EQ(Value(m_inspector->ObjectTab(), "ERROR"), "ERROR : Item ID 0 doesn't exist.");
    // The resource tab reports the failure in its ID row, where the other two tabs use an ERROR
    // row.
    m_inspector->ResourceTab()->allShow("abc");
    EXPECT_EQ(Value(m_inspector->ResourceTab(), "ID"), "ERROR : Resource 0 doesn't exist.");

    // Watching a real item after a failure removes the error row; without a
    // script state the item gets no script object to show.
    I_TItem* item = Settled();
    WatchItem(QString::number(item->GetID()));
    EXPECT_EQ(Row(m_inspector->ItemTab(), "ERROR"), nullptr);
    m_inspector->ObjectTab()->allShow(QString::number(item->GetID()));
    EXPECT_EQ(Value(m_inspector->ObjectTab(), "ERROR"),
              QStringLiteral("ERROR : Object %1 doesn't exist.").arg(item->GetID()));
}

TEST_F(DevInspector, ABusyMainMutexSkipsTheReadingAndIsNotReleased)
{
    I_TItem* item = Settled();
    // The test takes the mutex itself. Both readings below then find it held and log that, and the
    // item tree stays empty.
    ASSERT_TRUE(m_core->MutexLock());
    LogCapture log;
    WatchItem(QString::number(item->GetID()));
    m_inspector->AllTab()->watchAllClicked();
    EXPECT_EQ(m_inspector->ItemTab()->Tree()->topLevelItemCount(), 0);
    EXPECT_GE(log.Count("MAIN MUTEX LOCKED !!"), 2);
    // A further lock must fail while the test holds the mutex. Had a reader unlocked it, this call
    // would succeed, so it has to come before MutexUnlock.
    EXPECT_FALSE(m_core->MutexLock()) << "the readers left the mutex with its holder";
    m_core->MutexUnlock();
}

} // namespace

namespace {

// "X" deletes only what the board's delete mode would: never a reserved
// item, and nothing while the local user neither owns nor leads a room.
TEST_F(DevInspector, DeleteRefusesReservedItemsAndUsersWithoutTheRight)
{
    I_TItem* item = Settled();
    ASSERT_NE(item, nullptr);
    const unsigned int id = item->GetID();
    LogCapture log;
    // Two reserved IDs and one ordinary item, each tried on two tabs, give the six refusals
    // counted below. The ordinary one is refused for the missing right, not for its ID.
    for (const QString& text : {QStringLiteral("1"), QStringLiteral("1024"), QString::number(id)}) {
        m_inspector->ItemTab()->LineEdit()->setText(text);
        m_inspector->ItemTab()->deleteclicked();
        m_inspector->ObjectTab()->LineEdit()->setText(text);
        m_inspector->ObjectTab()->deleteclicked();
    }
    EXPECT_EQ(log.Count("may not be deleted here"), 6);
    EXPECT_TRUE(m_table->ItemExists(id));
    EXPECT_TRUE(m_table->ItemExists(1));
}

} // namespace

namespace {

TEST_F(DevInspector, OwnersShowInHexadecimal)
{
    I_TItem* item = Settled();
    ASSERT_NE(item, nullptr);
    // Clears a previous owner, so that the acquire for 255 starts from an unowned item. 255 then
    // shows as ff in lower case, and after the second release the owner shows as 0.
    item->Release();
    ASSERT_TRUE(item->AcquireNoCallBack(255));
    WatchItem(QString::number(item->GetID()));
    EXPECT_EQ(Value(m_inspector->ItemTab(), "Owner"), "ff");
    item->Release();
    WatchItem(QString::number(item->GetID()));
    EXPECT_EQ(Value(m_inspector->ItemTab(), "Owner"), "0");
}

} // namespace
