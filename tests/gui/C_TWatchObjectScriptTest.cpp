// The OBJECT tab on script objects made by table scripts, with the bitmaps of
// a resource table.

#include "gui/C_TDevInspector.h"
#include "gui/C_TWatchObject.h"
#include "zek/ShapeFixture.h"

#include <QLineEdit>
#include <QTreeWidget>

namespace {

// Runs table scripts through the base fixture, watches one of the resulting objects in the
// inspector and reads the tree rows back as text.
class WatchScriptObject : public shapes::ShapeFixture
{
protected:
    void SetUp() override
    {
        ShapeFixture::SetUp();
        // The inspector is made once the base fixture is up and goes before it is taken down, so
        // it does not outlive what it shows.
        m_inspector = std::make_unique<C_TDevInspector>();
    }
    void TearDown() override
    {
        m_inspector.reset();
        ShapeFixture::TearDown();
    }

    // Watches the object of a script variable, as typing its id does.
    void Watch(const std::string& variable)
    {
        Tab()->LineEdit()->setText(QString::number(IdOf(variable)));
        // The handler is called directly, so the rows can be read as soon as Watch returns.
        Tab()->watchclicked();
    }
    C_TWatchObject* Tab() const { return m_inspector->ObjectTab(); }
    // Without a parent the top-level rows are searched, otherwise the children of that row. The
    // first row whose first column matches wins; nullptr means there is none.
    QTreeWidgetItem* Row(const QString& name, const QTreeWidgetItem* parent = nullptr) const
    {
        const int count = parent != nullptr ? parent->childCount() : Tab()->Tree()->topLevelItemCount();
        for (int index = 0; index < count; ++index) {
            QTreeWidgetItem* row = parent != nullptr ? parent->child(index) : Tab()->Tree()->topLevelItem(index);
            if (row->text(0) == name)
                return row;
        }
        return nullptr;
    }
    QString Value(const QString& name, const QString& child = QString()) const
    {
        const QTreeWidgetItem* row = Row(name);
        if (row != nullptr && !child.isEmpty())
            row = Row(child, row);
        return row != nullptr ? row->text(1) : QStringLiteral("<none>");
    }
    QStringList Names() const
    {
        QStringList names;
        for (int index = 0; index < Tab()->Tree()->topLevelItemCount(); ++index)
            names << Tab()->Tree()->topLevelItem(index)->text(0);
        return names;
    }

    std::unique_ptr<C_TDevInspector> m_inspector;
};

// The order counts: the tests compare this list with the start of the tree's own.
const QStringList kCommonRows = {
    "LUAClass",       "CPPClass",   "ID",   "Owner",          "Lockers",      "Zone",          "Parent",
    "Flags",          "T/R/S",      "Size", "Member Objects", "Member Longs", "Member Floats", "Member Bools",
    "Member Strings", "Ref Objects"};

TEST_F(WatchScriptObject, ATokenSpriteShowsItsClassPositionAndBitmap)
{
    // The script sets no size, yet 40 x 30 is expected below, the same as in the bitmap's row. The
    // variables are not local, as Watch looks the object up by name later.
    Eval("red = Bitmap(11); Token = ZEK.Sprite.Token; t = Token(0, true); t:SetClass('Token'); t:SetBitmap(red); "
         "t:SetPos(12.5, -40, 0); t:SetAlpha(128)");
    Watch("t");

    EXPECT_EQ(Value("LUAClass"), "Token");
    EXPECT_EQ(Value("CPPClass"), "Sprite");
    EXPECT_EQ(Value("ID"), QString::number(IdOf("t")));
    EXPECT_EQ(Value("T/R/S", "Tx"), "12.5");
    EXPECT_EQ(Value("T/R/S", "Ty"), "-40");
    EXPECT_EQ(Value("Size", "width"), "40");
    EXPECT_EQ(Value("Size", "height"), "30");
    EXPECT_EQ(Row("ERROR"), nullptr) << Names().join(", ").toStdString();

    // The sprite's own rows follow the common ones.
    EXPECT_EQ(Names().mid(0, kCommonRows.size()), kCommonRows);
    EXPECT_EQ(Value("Alpha"), "128");
    const QTreeWidgetItem* bitmap = Row("[Object] Bitmap");
    // Stops the test here, as the next lines use the pointer.
    ASSERT_NE(bitmap, nullptr) << Names().join(", ").toStdString();
    EXPECT_EQ(bitmap->text(1), "11");
    EXPECT_EQ(bitmap->text(2), "Show");
    EXPECT_EQ(Value("[Object] Bitmap", "width"), "40");
    EXPECT_EQ(Value("[Object] Bitmap", "height"), "30");
    EXPECT_EQ(Value("LocalBitmap"), "NONE");
}

TEST_F(WatchScriptObject, AnObjectOfNoShownClassGetsTheCommonRowsThenTheError)
{
    Eval("Token = ZEK.SynchObject.Token; t = Token(0, true); t:SetClass('Token'); t:SetPos(3, 4, 0)");
    Watch("t");

    const QStringList names = Names();
    // The exact count shows that nothing but the error row follows the common ones.
    ASSERT_EQ(names.size(), kCommonRows.size() + 1) << names.join(", ").toStdString();
    EXPECT_EQ(names.mid(0, kCommonRows.size()), kCommonRows);
    EXPECT_EQ(names.last(), "ERROR");
    // SetClass changes the Lua class name only; the C++ class stays SynchObject, and the error
    // names that one.
    EXPECT_EQ(Value("CPPClass"), "SynchObject");
    EXPECT_EQ(Value("ERROR"), "ERROR : Object Type SynchObject not implemented.");
    EXPECT_EQ(Value("T/R/S", "Tx"), "3");
    EXPECT_EQ(Value("T/R/S", "Ty"), "4");
}

TEST_F(WatchScriptObject, MemberObjectsListInOrderAndShowLeadsToThem)
{
    Eval("Token = ZEK.Sprite.Token; c = Token(0, true); a = Token(0, true); b = Token(0, true); "
         "c.MemberObjects.a = a; c.MemberObjects.b = b");
    Watch("c");
    const QTreeWidgetItem* members = Row("Member Objects");
    ASSERT_NE(members, nullptr);
    ASSERT_EQ(members->childCount(), 2) << Names().join(", ").toStdString();
    // The label joins the position, counted from 0, and the key under which the script stored the
    // member.
    EXPECT_EQ(members->child(0)->text(0), "[0 a]");
    EXPECT_EQ(members->child(1)->text(0), "[1 b]");

    // Column 2 is the one that reads "Show" on a bitmap row. After the click the tab watches a
    // instead of c, so the ID is looked up afresh and not through the old row pointer.
    Tab()->onClick(members->child(0), 2);
    EXPECT_EQ(Tab()->LineEdit()->text(), QString::number(IdOf("a")));
    EXPECT_EQ(Value("ID"), QString::number(IdOf("a")));
}

} // namespace
