/*
 * Shows one object as a tree in two layers: rows common to every scene object, then rows for its
 * concrete class. watchclicked resolves the typed id to an item and then to its object under the
 * read lock, calls watchZEKSceneObject, and picks the second builder from m_watchers by the
 * object's C++ class name. Common rows have fixed numbers, while class rows draw theirs from
 * m_nextRoot through NextRoot. Clicks are routed by the row's label and its parent's label, so
 * those texts are part of the logic: changing one in a builder means changing onClick too.
 */
#include "gui/C_TWatchObject.h"

#include "gui/C_TMainReadLock.h"
#include "gui/DevToolsCommon.h"
#include "items/C_TItemManager.h"
#include "items/I_TItem.h"
#include "manager/C_TMain.h"
#include "zek/C_TColor.h"
#include "zek/C_ZEKBitmap.h"
#include "zek/C_ZEKFont.h"
#include "zek/C_ZEKLinkLine.h"
#include "zek/C_ZEKSpline.h"
#include "zek/C_ZEKSprite.h"
#include "zek/C_ZEKSpriteStream.h"
#include "zek/C_ZEKStabiline.h"
#include "zek/C_ZEKStream.h"
#include "zek/C_ZEKStringList.h"
#include "zek/C_ZEKSynchObject.h"
#include "zek/C_ZEKText.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// Fixed numbers of the common rows, used again later to hang children on them; 3 is not taken.
// Class rows are numbered at run time from kObjectFirstClassRow, so a new common row needs a
// number below it.
enum : unsigned short
{
    kObjectLuaClass = 0,
    kObjectCppClass = 1,
    kObjectId = 2,
    kObjectOwner = 4,
    kObjectLockers = 5,
    kObjectZone = 6,
    kObjectParent = 7,
    kObjectFlags = 8,
    kObjectTransform = 9,
    kObjectSize = 10,
    kObjectMemberObjects = 11,
    kObjectMemberLongs = 12,
    kObjectMemberFloats = 13,
    kObjectMemberBools = 14,
    kObjectMemberStrings = 15,
    kObjectRefObjects = 16,
    kObjectFirstClassRow = 17,
    // Shares 17 with the first class row. That works because watchclicked reports errors where no
    // class builder has run: either the lookup failed, or the class has no entry in m_watchers.
    kObjectError = 17
};

const QString kShow = QStringLiteral("BUTTON : Show");

// Six significant digits, not six decimals: 1234.5678 becomes 1234.57, and 1234567 becomes
// 1.23457e+06.
QString Number6(double value)
{
    return QString::number(value, 'g', 6);
}

QString ObjectBit(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

QString YesNo(bool on)
{
    return on ? QStringLiteral("yes") : QStringLiteral("no");
}

// An empty group reads "NONE" instead of 0, so it stands out without being opened.
QString Count(int count)
{
    return count > 0 ? QString::number(count) : QStringLiteral("NONE");
}

// The 0 is fixed text, used when there is no parent or the parent has no item, and thus no id to
// print.
QString MissingItem()
{
    return QStringLiteral("ERROR : Item 0 doesn't exist.");
}

} // namespace

C_TWatchObject::C_TWatchObject(QWidget* parent)
    : A_TTreeHandler(parent)
    , m_main(C_TMain::getInstance())
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("C_TWatchObject"));
    setWindowTitle(QStringLiteral("Form"));
    resize(400, 300);
    const S_TLookupRow lookup = AddLookupRow(QStringLiteral("object"), true);
    m_objectLineEdit = lookup.edit;
    QVBoxLayout* column = lookup.column;
    // Fills m_watchers before the signals are connected, so a lookup cannot run against an empty
    // table.
    initialize();
    setHeader({QStringLiteral("NAME"), QStringLiteral("VALUE"), QStringLiteral("SHOW")});
    column->addWidget(Tree());
    connect(m_objectLineEdit, &QLineEdit::returnPressed, this, &C_TWatchObject::watchclicked);
    connect(lookup.watch, &QPushButton::clicked, this, &C_TWatchObject::watchclicked);
    connect(lookup.remove, &QPushButton::clicked, this, &C_TWatchObject::deleteclicked);
}

// Each builder is entered under two names, and watchclicked looks up whatever GetCppClass returns.
// The match is exact and case-sensitive: "Linkline" is found, "LinkLine" is not. A new class needs
// its entries here as well as a builder.
void C_TWatchObject::initialize()
{
    const std::pair<const char*, Builder> entries[] = {
        {"C_ZEKSynchObject", &C_TWatchObject::watchZEKSceneObject},
        {"SceneObject", &C_TWatchObject::watchZEKSceneObject},
        {"C_ZEKLayer", &C_TWatchObject::watchZEKSceneLayer},
        {"Layer", &C_TWatchObject::watchZEKSceneLayer},
        {"C_ZEKSprite", &C_TWatchObject::watchZEKSprite},
        {"Sprite", &C_TWatchObject::watchZEKSprite},
        {"C_ZEKSpline", &C_TWatchObject::watchZEKSpline},
        {"Spline", &C_TWatchObject::watchZEKSpline},
        {"C_ZEKStabiline", &C_TWatchObject::watchZEKStabiline},
        {"Stabiline", &C_TWatchObject::watchZEKStabiline},
        {"C_ZEKText", &C_TWatchObject::watchZEKTexte},
        {"Text", &C_TWatchObject::watchZEKTexte},
        {"C_ZEKSpriteStream", &C_TWatchObject::watchZEKSpriteStream},
        {"SpriteStream", &C_TWatchObject::watchZEKSpriteStream},
        {"C_ZEKLinkLine", &C_TWatchObject::watchZEKLinkLine},
        {"Linkline", &C_TWatchObject::watchZEKLinkLine},
    };
    for (const auto& [name, builder] : entries)
        m_watchers[QString::fromLatin1(name)] = builder;
    // One table serves both directions: watchZEKTexte looks up the horizontal and the vertical
    // number in it, so 1 reads "center" for either.
    m_alignNames = {{0, QStringLiteral("left")},
                    {1, QStringLiteral("center")},
                    {2, QStringLiteral("right")},
                    {3, QStringLiteral("top")},
                    {4, QStringLiteral("bottom")}};
}

// Creates the error row on first use and otherwise replaces its text, so there is at most one such
// row in the tree.
void C_TWatchObject::watchError(const QString& message)
{
    if (Root(kObjectError) == nullptr)
        addTreeRoot(kObjectError, QStringLiteral("ERROR"));
    setTreeRootValue(kObjectError, 1, message);
}

void C_TWatchObject::watchclicked()
{
    const unsigned int id = DevTools::ReadId(m_objectLineEdit->text());
    clearRootItem();
    m_rootRowCount = 0;
    // Class rows must start at 17 again for each object. A sprite uses four of them, 17 to 20;
    // without the reset the next watch would begin at 21.
    m_nextRoot = kObjectFirstClassRow;
    // Held until the function returns, because the item, its object and everything the builders
    // read belong to the core. If it is not obtained, the tree stays empty.
    const C_TMainReadLock lock(m_main);
    if (!lock.Held())
        return;
    C_TItemManager* items = m_main->m_itemManager;
    if (id == 0 || items == nullptr || !items->ItemExists(id)) {
        watchError(QStringLiteral("ERROR : Item ID %1 doesn't exist.").arg(id));
        return;
    }
    I_TItem* item = items->GetClientItem(id);
    if (item == nullptr) {
        watchError(QStringLiteral("ERROR : Item %1 doesn't exist.").arg(id));
        return;
    }
    m_object = item->GetZEKObject(true);
    if (m_object == nullptr) {
        watchError(QStringLiteral("ERROR : Object %1 doesn't exist.").arg(id));
        return;
    }
    // Must run before the class builder: the sprite and text builders add children to the
    // kObjectFlags row that is created here.
    watchZEKSceneObject(m_object, id);
    const QString cppClass = m_object->GetCppClass();
    const auto found = m_watchers.find(cppClass);
    // An unknown class still keeps its common rows; the error row is added below them.
    if (found == m_watchers.end())
        watchError(QStringLiteral("ERROR : Object Type %1 not implemented.").arg(cppClass));
    else if (cppClass != QLatin1String("SceneObject"))
        (this->*(found->second))(m_object, id);
}

// Adds a child with the object's id, a "Show" cell and the two class names below it. The object
// must not be null; both callers test it first. onClick reads the id back from the value column.
void C_TWatchObject::ObjectRow(QTreeWidgetItem* parent, const QString& label, C_ZEKSynchObject* object)
{
    QTreeWidgetItem* row = addTreeChild(parent, label, QString::number(object->GetID()));
    checkValue(row, 2, kShow);
    addTreeChild(row, QStringLiteral("LUAClass"), object->GetClass());
    addTreeChild(row, QStringLiteral("CPPClass"), object->GetCppClass());
}

// The id comes from the lookup in watchclicked, while the other values are read from the object
// itself. The caller must hold the read lock.
void C_TWatchObject::watchZEKSceneObject(C_ZEKSynchObject* object, unsigned int id)
{
    addTreeRoot(kObjectLuaClass, QStringLiteral("LUAClass"), object->GetClass());
    addTreeRoot(kObjectCppClass, QStringLiteral("CPPClass"), object->GetCppClass());
    addTreeRoot(kObjectId, QStringLiteral("ID"), QString::number(id));
    addTreeRoot(kObjectOwner, QStringLiteral("Owner"), object->GetOwner());
    addTreeRoot(kObjectLockers, QStringLiteral("Lockers"), QString());
    // An object without an item keeps an empty "Lockers" row.
    if (const I_TItem* item = object->GetItem()) {
        const QList<unsigned long long> lockers = item->GetLockers();
        for (int index = 0; index < lockers.size(); ++index)
            addTreeChild(kObjectLockers, QStringLiteral("User id %1").arg(index + 1),
                         QString::number(lockers.at(index), 16));
    }
    addTreeRoot(kObjectZone, QStringLiteral("Zone"), QString::number(object->GetZone()));

    // Goes from the object to its parent, to the parent's item and back to that item's object; any
    // of these steps may give null. The item supplies the id, the object supplies the class names.
    C_ZEKSynchObject* parent = object->GetParent();
    I_TItem* parentItem = parent != nullptr ? parent->GetItem() : nullptr;
    if (parentItem == nullptr) {
        addTreeRoot(kObjectParent, QStringLiteral("Parent"), MissingItem());
    } else {
        C_ZEKSynchObject* parentObject = parentItem->GetZEKObject(true);
        // The label decides where "Show" leads. "[Object] Parent" reloads this tab, while plain
        // "Parent", for an item without an object, sends the id to the item tab.
        addTreeRoot(kObjectParent,
                    parentObject != nullptr ? QStringLiteral("[Object] Parent") : QStringLiteral("Parent"),
                    QString::number(parentItem->GetID()));
        setTreeRootValue(kObjectParent, 2, kShow);
        if (parentObject != nullptr) {
            addTreeChild(kObjectParent, QStringLiteral("LUAClass"), parentObject->GetClass());
            addTreeChild(kObjectParent, QStringLiteral("CPPClass"), parentObject->GetCppClass());
        }
    }

    addTreeRoot(kObjectFlags, QStringLiteral("Flags"), QString());
    // Some states have a getter of their own and others are read by flag number (1, 14 and 18);
    // the label and its source must be kept together.
    const std::pair<const char*, bool> flags[] = {
        {"enable", object->GetEnable()},
        {"visible", object->GetVisible()},
        {"focus", object->GetFocus()},
        {"moveable", object->GetFlag(1)},
        {"linkable", object->GetLinkable()},
        {"container", object->GetContainer()},
        {"release on top", object->GetReleaseOnTop()},
        {"keep owner ship", object->GetKeepOwnership()},
        {"shadow", object->GetShadow()},
        {"3D_ISO", object->GetFlag(14)},
        {"Link allowed", object->GetFlag(18)},
        {"saveable", object->GetSaveable()},
    };
    for (const auto& [name, on] : flags)
        addTreeChild(kObjectFlags, QString::fromLatin1(name), ObjectBit(on));

    addTreeRoot(kObjectTransform, QStringLiteral("T/R/S"), QString());
    const std::pair<const char*, float> transform[] = {
        {"Tx", object->GetPosX()}, {"Ty", object->GetPosY()},   {"Tz", object->GetPosZ()},
        {"R", object->GetAngle()}, {"Sx", object->GetScaleX()}, {"Sy", object->GetScaleY()},
    };
    for (const auto& [name, value] : transform)
        addTreeChild(kObjectTransform, QString::fromLatin1(name), Number6(value));
    addTreeRoot(kObjectSize, QStringLiteral("Size"), QString());
    addTreeChild(kObjectSize, QStringLiteral("width"), Number6(object->GetWidth()));
    addTreeChild(kObjectSize, QStringLiteral("height"), Number6(object->GetHeight()));

    // This and the groups below work alike: fetch the names, put their count on the root row, then
    // fetch each value by name.
    const C_ZEKStringList memberObjects = object->GetMemberObjectsName();
    addTreeRoot(kObjectMemberObjects, QStringLiteral("Member Objects"), Count(memberObjects.size()));
    for (int index = 0; index < memberObjects.size(); ++index) {
        // The name is put in last on purpose: QString::arg would take a "%1" inside it for a place
        // marker if another arg followed. Index 0 and name "%1" give "[0 %1]".
        const QString label = QStringLiteral("[%1 %2]").arg(index).arg(memberObjects.at(index));
        if (C_ZEKSynchObject* member = object->GetSynchMemberObject(memberObjects.at(index)))
            ObjectRow(Root(kObjectMemberObjects), label, member);
        else
            addTreeChild(kObjectMemberObjects, label, QStringLiteral("NONE"));
    }
    const QStringList longs = object->GetMemberLongsName();
    addTreeRoot(kObjectMemberLongs, QStringLiteral("Member Longs"), Count(longs.size()));
    for (int index = 0; index < longs.size(); ++index)
        addTreeChild(kObjectMemberLongs, QStringLiteral("[%1 %2]").arg(index).arg(longs.at(index)),
                     QString::number(object->GetSynchMemberLong(longs.at(index))));
    const QStringList floats = object->GetMemberFloatsName();
    addTreeRoot(kObjectMemberFloats, QStringLiteral("Member Floats"), Count(floats.size()));
    for (int index = 0; index < floats.size(); ++index)
        addTreeChild(kObjectMemberFloats, QStringLiteral("[%1 %2]").arg(index).arg(floats.at(index)),
                     Number6(object->GetSynchMemberFloat(floats.at(index))));
    const QStringList bools = object->GetMemberBoolsName();
    addTreeRoot(kObjectMemberBools, QStringLiteral("Member Bools"), Count(bools.size()));
    for (int index = 0; index < bools.size(); ++index)
        addTreeChild(kObjectMemberBools, QStringLiteral("[%1 %2]").arg(index).arg(bools.at(index)),
                     object->GetSynchMemberBool(bools.at(index)) ? QStringLiteral("true") : QStringLiteral("false"));
    const QStringList strings = object->GetMemberStringsName();
    addTreeRoot(kObjectMemberStrings, QStringLiteral("Member Strings"), Count(strings.size()));
    for (int index = 0; index < strings.size(); ++index)
        addTreeChild(kObjectMemberStrings, QStringLiteral("[%1 %2]").arg(index).arg(strings.at(index)),
                     object->GetSynchMemberString(strings.at(index)));
    const QStringList references = object->GetReferenceObjectsName();
    addTreeRoot(kObjectRefObjects, QStringLiteral("Ref Objects"), Count(references.size()));
    // Counts the references that were found, so labels have no gaps. With names a, b, c and no
    // object for b, the root says 3 and the rows are "[0 a]" and "[1 c]".
    int shown = 0;
    for (const QString& name : references) {
        if (C_ZEKSynchObject* reference = object->GetReferenceObject(name))
            ObjectRow(Root(kObjectRefObjects), QStringLiteral("[%1 %2]").arg(shown++).arg(name), reference);
    }
}

// Hands out the next free class row and returns its number, which the caller needs to add children
// or a "Show" cell. Numbers run in call order, so a builder may leave out a row without leaving a
// gap.
unsigned short C_TWatchObject::NextRoot(const QString& name, const QString& value)
{
    const unsigned short id = m_nextRoot++;
    addTreeRoot(id, name, value);
    return id;
}

// Borrows the colour; the callers own it and delete it. Null gives a single "NONE" row without
// children.
void C_TWatchObject::ColorRow(const C_TColor* color)
{
    if (color == nullptr) {
        NextRoot(QStringLiteral("Color"), QStringLiteral("NONE"));
        return;
    }
    const unsigned short id = NextRoot(QStringLiteral("Color"), QString());
    addTreeChild(id, QStringLiteral("red"), QString::number(color->red()));
    addTreeChild(id, QStringLiteral("green"), QString::number(color->green()));
    addTreeChild(id, QStringLiteral("blue"), QString::number(color->blue()));
}

// A missing bitmap gets missingLabel and no "Show" cell. For a present one, label must contain
// "Bitmap", since that is how onClick knows to send the id to the resource tab.
void C_TWatchObject::BitmapRow(C_ZEKBitmap* bitmap, const QString& label, const QString& missingLabel)
{
    if (bitmap == nullptr) {
        NextRoot(missingLabel, QStringLiteral("NONE"));
        return;
    }
    const unsigned short id = NextRoot(label, QString::number(bitmap->GetID()));
    setTreeRootValue(id, 2, kShow);
    addTreeChild(id, QStringLiteral("file name"), bitmap->GetFileName());
    addTreeChild(id, QStringLiteral("width"), QString::number(bitmap->GetWidth()));
    addTreeChild(id, QStringLiteral("height"), QString::number(bitmap->GetHeight()));
}

// Empty, but it must stay registered: a layer has no rows beyond the common ones, and without an
// entry watchclicked would report its type as not implemented.
void C_TWatchObject::watchZEKSceneLayer(C_ZEKSynchObject* /*object*/, unsigned int /*id*/)
{
}

void C_TWatchObject::watchZEKSprite(C_ZEKSynchObject* object, unsigned int /*id*/)
{
    // The builder was chosen by a class name, which is just text, so the cast checks the real
    // type. On a mismatch the class rows are left out and the common ones stay.
    auto* sprite = dynamic_cast<C_ZEKSprite*>(object);
    if (sprite == nullptr)
        return;
    NextRoot(QStringLiteral("Alpha"), QString::number(sprite->GetAlpha()));
    // Goes under the common "Flags" row, which watchZEKSceneObject has already created, and takes
    // no class row number.
    addTreeChild(kObjectFlags, QStringLiteral("render3Diso"), ObjectBit(sprite->GetRender3DIso()));
    BitmapRow(sprite->GetBitmap(), QStringLiteral("[Object] Bitmap"), QStringLiteral("Bitmap"));
    BitmapRow(sprite->GetHighlightBitmap(), QStringLiteral("[Object] HigLightBitmap"),
              QStringLiteral("[Object] HigLightBitmap"));
    BitmapRow(sprite->GetLocalOverwriteBitmap(), QStringLiteral("[Object] LocalBitmap"), QStringLiteral("LocalBitmap"));
}

void C_TWatchObject::watchZEKSpline(C_ZEKSynchObject* object, unsigned int /*id*/)
{
    auto* spline = dynamic_cast<C_ZEKSpline*>(object);
    if (spline == nullptr)
        return;
    NextRoot(QStringLiteral("Pencil width"), QString::number(spline->GetPenWidth()));
    // GetColor's result is owned here and deleted when the function ends; ColorRow uses it before
    // that.
    const std::unique_ptr<C_TColor> color(spline->GetColor());
    ColorRow(color.get());
}

void C_TWatchObject::watchZEKStabiline(C_ZEKSynchObject* object, unsigned int /*id*/)
{
    auto* line = dynamic_cast<C_ZEKStabiline*>(object);
    if (line == nullptr)
        return;
    NextRoot(QStringLiteral("Pencil width"), Number6(line->GetPenWidth()));
    const std::unique_ptr<C_TColor> color(line->GetColor());
    ColorRow(color.get());
}

void C_TWatchObject::watchZEKTexte(C_ZEKSynchObject* object, unsigned int /*id*/)
{
    auto* text = dynamic_cast<C_ZEKText*>(object);
    if (text == nullptr)
        return;
    NextRoot(QStringLiteral("Text"), text->GetText());
    const std::unique_ptr<C_TColor> color(text->GetColor());
    ColorRow(color.get());
    addTreeChild(kObjectFlags, QStringLiteral("word wrap"), ObjectBit(text->GetWordWrap()));
    const auto alignName = [this](unsigned int number) {
        const auto found = m_alignNames.find(static_cast<unsigned short>(number));
        // The range test guards the cast above it: 65537 would wrap to 1 and read "center".
        // Numbers out of range or without a name give an empty text.
        return number <= 0xFFFF && found != m_alignNames.end() ? found->second : QString();
    };
    const unsigned short align = NextRoot(QStringLiteral("Align"), QString());
    addTreeChild(align, QStringLiteral("H"), alignName(text->GetHAlign()));
    addTreeChild(align, QStringLiteral("V"), alignName(text->GetVAlign()));
    // The font is used through a plain pointer and not deleted here, unlike the colour.
    if (C_ZEKFont* font = text->GetFont()) {
        const unsigned short row = NextRoot(QStringLiteral("Font"), QString());
        addTreeChild(row, QStringLiteral("name"), font->GetName());
        addTreeChild(row, QStringLiteral("size"), QString::number(font->GetSize()));
    } else {
        NextRoot(QStringLiteral("Font"), QStringLiteral("NONE"));
    }
}

void C_TWatchObject::watchZEKSpriteStream(C_ZEKSynchObject* object, unsigned int /*id*/)
{
    auto* sprite = dynamic_cast<C_ZEKSpriteStream*>(object);
    if (sprite == nullptr)
        return;
    C_ZEKStream* stream = sprite->GetStream();
    if (stream == nullptr) {
        NextRoot(QStringLiteral("Stream"), QStringLiteral("NONE"));
        return;
    }
    // The row shows the stream's id but gets no "Show" cell, and onClick has no case for its
    // label.
    const unsigned short row = NextRoot(QStringLiteral("[Object] Stream"), QString::number(stream->GetID()));
    const int type = stream->GetStreamType();
    // Other type numbers are printed as they are, for example "Unknown : 6".
    addTreeChild(row, QStringLiteral("Type"),
                 type == 5   ? QStringLiteral("VideoStream")
                 : type == 7 ? QStringLiteral("BitmapStream")
                             : QStringLiteral("Unknown : ") + QString::number(type));
    addTreeChild(row, QStringLiteral("Width"), QString::number(stream->GetWidth()));
    addTreeChild(row, QStringLiteral("Height"), QString::number(stream->GetHeight()));
}

void C_TWatchObject::watchZEKLinkLine(C_ZEKSynchObject* object, unsigned int /*id*/)
{
    auto* line = dynamic_cast<C_ZEKLinkLine*>(object);
    if (line == nullptr)
        return;
    if (C_ZEKSynchObject* anchor = line->GetAnchor()) {
        // onClick compares this label in full, so the anchor's id is opened in this same tab. The
        // "Anchor" row for a missing one has no "Show" cell.
        const unsigned short row = NextRoot(QStringLiteral("[Object] Anchor"), QString::number(anchor->GetID()));
        setTreeRootValue(row, 2, kShow);
    } else {
        NextRoot(QStringLiteral("Anchor"), QStringLiteral("NONE"));
    }
    NextRoot(QStringLiteral("Pen width"), Number6(line->GetPenWidth()));
    NextRoot(QStringLiteral("Arrow length"), QString::number(line->GetArrowLength()));
    NextRoot(QStringLiteral("Start arrow"), YesNo(line->GetStartArrow()));
    NextRoot(QStringLiteral("End arrow"), YesNo(line->GetEndArrow()));
    const std::unique_ptr<C_TColor> color(line->GetColor());
    ColorRow(color.get());
}

// Column 2 is the SHOW column. Rows without a "Show" cell or without an id are dropped at once,
// which covers the "NONE" rows and the missing parent.
void C_TWatchObject::onClick(QTreeWidgetItem* item, int column)
{
    if (item == nullptr || column != 2 || item->text(2) != QLatin1String("Show") || item->text(1).isEmpty())
        return;
    // Texts are copied first, because watchclicked clears the tree and with it the clicked row.
    const QString id = item->text(1);
    const QString label = item->text(0);
    const QTreeWidgetItem* parent = item->parent();
    const QString parentLabel = parent != nullptr ? parent->text(0) : QString();
    // The parent's label is tested before the row's own. A member object named "Bitmap" has the
    // label "[0 Bitmap]", which would otherwise match the bitmap case below and be sent on as a
    // resource.
    if (parentLabel == QLatin1String("Member Objects") || parentLabel == QLatin1String("Ref Objects")
        || label == QLatin1String("[Object] Parent") || label == QLatin1String("[Object] Anchor")) {
        m_objectLineEdit->setText(id);
        watchclicked();
    } else if (label.contains(QLatin1String("Bitmap"))) {
        // The tab is asked for first, then the id is sent; the "Parent" case below keeps the same
        // order.
        emit showClicked(2);
        emit resourceShowClicked(id);
    } else if (label == QLatin1String("Parent")) {
        emit showClicked(1);
        emit itemShowClicked(id);
    }
}

void C_TWatchObject::allShow(const QString& id)
{
    m_objectLineEdit->setText(id);
    // Needed because setting the text from code does not emit returnPressed.
    watchclicked();
}

void C_TWatchObject::deleteclicked()
{
    // Works on the id now in the line edit, not on m_object, so it may differ from the object on
    // display.
    DevTools::AskAndDeleteItem(m_main, DevTools::ReadId(m_objectLineEdit->text()));
}
