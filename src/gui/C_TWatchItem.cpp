/*
 * Builds the tree for one item: an id is read from the line edit, the item is looked up, and its
 * state is copied into rows of text. watchclicked is the hub; the lookup row, clicks on "Show"
 * cells and allShow end up there. It clears the tree, takes the read lock, sets m_item and then
 * calls the update methods, which read m_item and so must run after it is set and while the lock
 * is held. Rows are known by number, which is how onClick tells the parent row and child rows from
 * the rest.
 */
#include "gui/C_TWatchItem.h"

#include "gui/C_TMainReadLock.h"
#include "gui/DevToolsCommon.h"
#include "items/C_TItemManager.h"
#include "items/I_TItem.h"
#include "manager/C_TMain.h"
#include "synch/C_TProperty.h"
#include "synch/I_TProperty.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Row numbers identify root rows and say nothing about the order in which they are added: kFlags
// is 1, yet watchclicked adds it after kParent.
enum : unsigned short
{
    kId = 0,
    kFlags = 1,
    kType = 2,
    kOwner = 3,
    kParent = 4,
    kChildren = 5,
    kZone = 6,
    // Properties take numbers from here upwards, so this must stay above the fixed rows: the third
    // property gets 7 + 2 = 9.
    kFirstProperty = 7,
    // Equal to the number of a second property (7 + 1). The two do not meet, since the error row
    // is added to a cleared tree and watchclicked then returns.
    kError = 8
};

// The position is the type number, as initialize copies index to key: 5 gives "Videostream". A
// name put in the middle would shift the ones after it.
const char* const kItemTypeNames[] = {"Unknow", "Bitmap",       "Audiofile", "Audiostream", "Videofile", "Videostream",
                                      "File",   "Bitmapstream", "Html",      "Text",        "Layer",     "Path"};

// Gives an empty string for a number without a name, such as type 12, so the row still appears
// with a blank value.
QString ItemLookup(const std::map<unsigned short, QString>& names, unsigned short number)
{
    const auto found = names.find(number);
    return found != names.end() ? found->second : QString();
}

QString Bit(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// The texts of a property's elements, by the getter of its type; none for
// a type without elements.
QStringList ElementTexts(const I_TProperty& property)
{
    QStringList texts;
    const unsigned short count = property.GetSize();
    for (int index = 0; index < count; ++index) {
        // The variable passed must match the property's type, as the getter writes through its
        // address; a TDouble element is read into a float.
        switch (property.GetType()) {
        case I_TProperty::TLong: {
            int value = 0;
            property.GetPropertyValue(index, &value);
            texts.append(QString::number(value));
            break;
        }
        case I_TProperty::TDouble: {
            float value = 0.0F;
            property.GetPropertyValue(index, &value);
            // Six significant digits hide the float's rounding noise: 0.1F widens to
            // 0.100000001..., but is shown as 0.1.
            texts.append(QString::number(static_cast<double>(value), 'g', 6));
            break;
        }
        case I_TProperty::TBool: {
            bool value = false;
            property.GetPropertyValue(index, &value);
            texts.append(value ? QStringLiteral("true") : QStringLiteral("false"));
            break;
        }
        case I_TProperty::TString: {
            QString value;
            property.GetPropertyValue(index, &value);
            texts.append(QLatin1Char('"') + value + QLatin1Char('"'));
            break;
        }
        default: return texts;
        }
    }
    return texts;
}

} // namespace

C_TWatchItem::C_TWatchItem(QWidget* parent)
    : A_TTreeHandler(parent)
    , m_main(C_TMain::getInstance())
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("C_TWatchItem"));
    setWindowTitle(QStringLiteral("Form"));
    resize(899, 231);
    const S_TLookupRow lookup = AddLookupRow(QStringLiteral("item"), true);
    m_itemLineEdit = lookup.edit;
    QVBoxLayout* column = lookup.column;
    setHeader({QStringLiteral("NAME"), QStringLiteral("VALUE"), QStringLiteral("SHOW")});
    column->addWidget(Tree());
    // Fills the name tables before the signals are connected, so the first lookup already finds
    // them.
    initialize();
    connect(m_itemLineEdit, &QLineEdit::returnPressed, this, &C_TWatchItem::watchclicked);
    connect(lookup.watch, &QPushButton::clicked, this, &C_TWatchItem::watchclicked);
    connect(lookup.remove, &QPushButton::clicked, this, &C_TWatchItem::deleteclicked);
}

void C_TWatchItem::initialize()
{
    for (unsigned short number = 0; number < std::size(kItemTypeNames); ++number)
        m_typeNames[number] = QString::fromLatin1(kItemTypeNames[number]);
    // Keys are the numbers handed to GetFlag. updateFlags walks this map, so an entry added here
    // also gets its own row, in ascending order of number.
    m_flagNames = {{0, QStringLiteral("Focus")},          {1, QStringLiteral("Move")},
                   {2, QStringLiteral("Rotate")},         {3, QStringLiteral("Container")},
                   {4, QStringLiteral("Hide")},           {5, QStringLiteral("Disable")},
                   {6, QStringLiteral("Release on top")}, {7, QStringLiteral("Linkable")},
                   {10, QStringLiteral("Private zone")},  {11, QStringLiteral("Keep ownersheep")},
                   {12, QStringLiteral("Shadow")},        {14, QStringLiteral("3D_ISO")},
                   {17, QStringLiteral("Hiding zone")},   {21, QStringLiteral("Sort X")},
                   {32, QStringLiteral("Custom")}};
    m_propertyTypeNames = {{0, QStringLiteral("Unknow")},
                           {1, QStringLiteral("Long")},
                           {2, QStringLiteral("Double")},
                           {3, QStringLiteral("Boolean")},
                           {4, QStringLiteral("String")}};
}

// Old rows go first, so a failed lookup or a busy lock does not leave the previous item on
// display.
void C_TWatchItem::watchclicked()
{
    const unsigned int id = DevTools::ReadId(m_itemLineEdit->text());
    clearRootItem();
    m_rootRowCount = 0;
    C_TItemManager* items = m_main != nullptr ? m_main->m_itemManager : nullptr;
    if (id == 0 || items == nullptr || !items->ItemExists(id)) {
        addTreeRoot(kError, QStringLiteral("ERROR"), QStringLiteral("ERROR : Item %1 doesn't exist.").arg(id));
        return;
    }
    const C_TMainReadLock lock(m_main);
    // When the lock is not obtained the tree stays empty, without an error row; the user can
    // simply watch again.
    if (!lock.Held())
        return;
    I_TItem* item = items->GetClientItem(id);
    if (item == nullptr)
        return;
    // The update methods below take no item argument and dereference this pointer unchecked, hence
    // the null test above.
    m_item = item;
    updateID(id);
    updateType();
    updateOwner();
    updateZone();
    updateParent();
    updateFlags();
    updateChildren();
    updateProperties();
}

void C_TWatchItem::updateID(unsigned int id)
{
    addTreeRoot(kId, QStringLiteral("ID"), QString::number(id));
}

void C_TWatchItem::updateType()
{
    addTreeRoot(kType, QStringLiteral("Type"), ItemLookup(m_typeNames, m_item->GetType()));
}

// Shown in hexadecimal without a prefix: 255 appears as ff.
void C_TWatchItem::updateOwner()
{
    addTreeRoot(kOwner, QStringLiteral("Owner"), QString::number(m_item->GetOwner(), 16));
}

void C_TWatchItem::updateZone()
{
    addTreeRoot(kZone, QStringLiteral("Zone"), QString::number(m_item->GetZone()));
}

void C_TWatchItem::updateParent()
{
    addTreeRoot(kParent, QStringLiteral("Parent"), QString::number(m_item->GetParentID()));
    // The cell is set whatever the parent id is; onClick recognises the row by kParent, not by its
    // label.
    setTreeRootValue(kParent, 2, QStringLiteral("BUTTON : Show"));
}

void C_TWatchItem::updateFlags()
{
    // The closed row previews flag 4: with "Hide" set it reads "Hide [1] ...", and the children
    // list each named flag.
    addTreeRoot(kFlags, QStringLiteral("Flags"),
                ItemLookup(m_flagNames, 4) + QStringLiteral(" [") + Bit(m_item->GetFlag(4)) + QStringLiteral("] ..."));
    // The child count restarts at 0 or 1, by the parity of the root row count, rather than running
    // on from the previous row's children.
    m_childRowCount = m_rootRowCount % 2;
    for (const auto& [number, name] : m_flagNames)
        addTreeChild(kFlags, name, Bit(m_item->GetFlag(number)));
}

void C_TWatchItem::updateChildren()
{
    const QList<unsigned int> children = m_item->GetChildren();
    addTreeRoot(kChildren, QStringLiteral("Children"), QString::number(m_item->GetNbChild()));
    m_childRowCount = m_rootRowCount % 2;
    for (int index = 0; index < children.size(); ++index)
        addTreeChild(kChildren, QStringLiteral("[%1]").arg(index), QString::number(children.at(index)),
                     QStringLiteral("BUTTON : Show"));
}

void C_TWatchItem::updateProperties()
{
    unsigned short n = 0;
    for (const unsigned short id : m_item->GetPropertyIDList()) {
        const I_TProperty* property = m_item->GetIProperty(id);
        // A property without an object ends the list; ids after it get no rows.
        if (property == nullptr)
            break;
        const int type = property->GetType();
        // The range is tested before the cast, because a type of 65537 would wrap to 1 and be
        // named "Long".
        const QString typeName = type >= 0 && type <= 4
                                     ? ItemLookup(m_propertyTypeNames, static_cast<unsigned short>(type))
                                     : QStringLiteral("Unknow");
        const QString label = QStringLiteral("Prop[") + C_TProperty::GetPropertyName(id) + QLatin1Char('/') + typeName
                              + QLatin1Char('/') + QString::number(property->GetSize()) + QLatin1Char('/')
                              + (property->IsLocal() ? QStringLiteral("Local") : QStringLiteral("Global"))
                              + QLatin1Char(']');
        const unsigned short rootId = static_cast<unsigned short>(kFirstProperty + n);
        // The root goes in with an empty value because its children hang on rootId; the summary of
        // the texts is filled in afterwards.
        addTreeRoot(rootId, label, QString());
        m_childRowCount = m_rootRowCount % 2;
        const QStringList texts = ElementTexts(*property);
        for (int index = 0; index < texts.size(); ++index)
            addTreeChild(rootId, QStringLiteral("[%1]").arg(index), texts.at(index));
        setTreeRootValue(rootId, 1, DevTools::Summary(texts));
        ++n;
    }
}

void C_TWatchItem::onClick(QTreeWidgetItem* item, int column)
{
    if (item == nullptr || column != 2)
        return;
    unsigned short root = 0;
    const bool isParentRow = RootId(item, root) && root == kParent;
    // RootId is asked about the parent here, so a click on a child id counts only below kChildren;
    // flag and property rows are ignored.
    const bool isChildRow = item->parent() != nullptr && RootId(item->parent(), root) && root == kChildren;
    if (!isParentRow && !isChildRow)
        return;
    // The id is copied out before watchclicked clears the tree that holds this row; item must not
    // be used after that call.
    m_itemLineEdit->setText(item->text(1));
    watchclicked();
}

void C_TWatchItem::allShow(const QString& id)
{
    m_itemLineEdit->setText(id);
    // QLineEdit::setText does not emit returnPressed, so the lookup has to be started by hand.
    watchclicked();
}

void C_TWatchItem::deleteclicked()
{
    // Takes the id now in the line edit, not m_item, so text typed since the last watch decides
    // which item is asked about.
    DevTools::AskAndDeleteItem(m_main, DevTools::ReadId(m_itemLineEdit->text()));
}
