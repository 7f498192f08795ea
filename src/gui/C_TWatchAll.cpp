/*
 * Shows the core's items and resources as two root rows of a tree, as a snapshot taken when the
 * Watch All button is clicked. A click empties both roots, takes the core's read lock and lists
 * each id with a one-line description in braces. A click in a row's action column goes the other
 * way: onClick reads the id back out of the row's name and emits it. The name texts and onClick
 * therefore have to change together.
 */
#include "gui/C_TWatchAll.h"

#include "gui/C_TMainReadLock.h"
#include "items/C_TItemManager.h"
#include "items/I_TItem.h"
#include "manager/C_TMain.h"
#include "resources/C_TResourceImage.h"
#include "resources/C_TResourceManager.h"
#include "resources/C_TResourceStream.h"
#include "resources/C_TTexture.h"
#include "synch/I_TProperty.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The ids under which the two roots are added; onClick gets them back through RootId to tell an
// item row from a resource row.
enum : unsigned short
{
    kItems = 0,
    kResources = 1
};
constexpr unsigned short kPositionProperty = 1;

// The position in the array is the type number: 1 gives Bitmap, 11 gives Path. A name put in the
// middle would shift all those after it. The location names below work the same way.
const char* const kTypeNames[] = {"Unknow", "Bitmap",       "Audiofile", "Audiostream", "Videofile", "Videostream",
                                  "File",   "Bitmapstream", "Html",      "Text",        "Layer",     "Path"};
const char* const kLocationNames[] = {"Unknown", "Package", "Library", "Theme", "Local", "Cache", "Remote"};

QString Lookup(const std::map<unsigned short, QString>& names, unsigned short number)
{
    // find leaves the map unchanged, where operator[] would add an empty entry. An unlisted number
    // gives an empty text.
    const auto found = names.find(number);
    return found != names.end() ? found->second : QString();
}

} // namespace

C_TWatchAll::C_TWatchAll(QWidget* parent)
    : A_TTreeHandler(parent)
    , m_main(C_TMain::getInstance())
{
    setObjectName(QStringLiteral("C_TWatchAll"));
    setWindowTitle(QStringLiteral("Form"));
    resize(1037, 346);
    auto* column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(3);
    column->setContentsMargins(0, 3, 0, 0);
    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(5);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* watchAll = new QPushButton(QStringLiteral("Watch All"), this);
    watchAll->setObjectName(QStringLiteral("m_watchAll"));
    watchAll->setFixedSize(120, 30);
    row->addWidget(watchAll);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(row);

    // The column numbers count from here: the roots' totals go to column 1, and onClick answers to
    // column 3, ACTION.
    setHeader({QStringLiteral("NAME"), QStringLiteral("VALUE"), QStringLiteral("ICON"), QStringLiteral("ACTION")});
    column->addWidget(Tree());
    connect(watchAll, &QPushButton::clicked, this, &C_TWatchAll::watchAllClicked);
    for (unsigned short number = 0; number < std::size(kTypeNames); ++number)
        m_typeNames[number] = QString::fromLatin1(kTypeNames[number]);
    for (unsigned short number = 0; number < std::size(kLocationNames); ++number)
        m_locationNames[number] = QString::fromLatin1(kLocationNames[number]);
    // Both roots start at 0 and must exist before the first click on Watch All, which clears and
    // fills them.
    addTreeRoot(kItems, QStringLiteral("Items"), QStringLiteral("0"));
    addTreeRoot(kResources, QStringLiteral("Resources"), QStringLiteral("0"));
}

QString C_TWatchAll::LocationName(unsigned short location) const
{
    // Unlike Lookup, an unlisted location shows its number: 5 gives Cache, 9 gives "9".
    const auto found = m_locationNames.find(location);
    return found != m_locationNames.end() ? found->second : QString::number(location);
}

void C_TWatchAll::watchAllClicked()
{
    // Emptied before the lock is tried, so old rows do not stay in the tree when it is not held.
    clearTreeChild(kItems);
    clearTreeChild(kResources);
    // Held until the function returns, so it covers both updates, which follow pointers into the
    // core's managers.
    const C_TMainReadLock lock(m_main);
    if (!lock.Held())
        return;
    updateItems();
    updateResources();
}

QString C_TWatchAll::DescribeItem(unsigned int id) const
{
    C_TItemManager* items = m_main != nullptr ? m_main->m_itemManager : nullptr;
    I_TItem* item = items != nullptr ? items->GetClientItem(id) : nullptr;
    // An id without an item gives an empty text, and its row then shows {}.
    if (item == nullptr)
        return QString();
    QString text = QStringLiteral("Type [") + Lookup(m_typeNames, item->GetType()) + QLatin1Char('.') + item->GetClass()
                   + QLatin1Char(']');
    // An item without this property is described by its type and class alone; one whose property
    // has another type or size gets No Position instead.
    const I_TProperty* position = item->GetIProperty(kPositionProperty);
    if (position == nullptr)
        return text;
    text += QStringLiteral(" | ");
    if (position->GetType() != I_TProperty::TDouble || position->GetSize() != 4)
        return text + QStringLiteral("No Position");
    QStringList values;
    for (int index = 0; index < 4; ++index) {
        float value = 0.0F;
        position->GetPropertyValue(index, &value);
        // Six significant digits: 0.5 stays 0.5, while 1234567 becomes 1.23457e+06.
        values.append(QString::number(static_cast<double>(value), 'g', 6));
    }
    return text + QStringLiteral("Position/Size [") + values.join(QStringLiteral(", ")) + QLatin1Char(']');
}

void C_TWatchAll::updateItems()
{
    m_childRowCount = 1;
    C_TItemManager* items = m_main != nullptr ? m_main->m_itemManager : nullptr;
    // Without a manager the list is empty: the root shows 0 and no rows are added.
    const QList<unsigned int> ids = items != nullptr ? items->GetItemIDList() : QList<unsigned int>();
    setTreeRootValue(kItems, 1, QString::number(ids.size()));
    for (int index = 0; index < ids.size(); ++index) {
        const unsigned int id = ids.at(index);
        addTreeChild(kItems, QStringLiteral("[%1] itemID : %2").arg(static_cast<unsigned short>(index)).arg(id),
                     QLatin1Char('{') + DescribeItem(id) + QLatin1Char('}'), QString(),
                     QStringLiteral("BUTTON : Show"));
    }
}

void C_TWatchAll::updateResources()
{
    m_childRowCount = 0;
    C_TResourceManager* resources = m_main != nullptr ? m_main->m_resourceManager : nullptr;
    // An empty list stands in for a null manager, so the loop below runs only when resources is
    // not null.
    const QList<unsigned int> ids = resources != nullptr ? resources->GetResourceIDList() : QList<unsigned int>();
    setTreeRootValue(kResources, 1, QString::number(ids.size()));
    for (int index = 0; index < ids.size(); ++index) {
        const unsigned int id = ids.at(index);
        I_TResource* resource = resources->GetResource(id);
        QString text;
        const QPixmap* icon = nullptr;
        // An id whose resource is null keeps its row, with {} as value and no icon.
        if (resource != nullptr) {
            text = QStringLiteral("Type [") + Lookup(m_typeNames, static_cast<unsigned short>(resource->GetType()))
                   + QStringLiteral("] | Location [")
                   + LocationName(static_cast<unsigned short>(resource->GetLocation())) + QLatin1Char(']');
            short width = 0;
            short height = 0;
            bool sized = false;
            // Class and reported type must both match before the picture and its size are read.
            // Other resources keep a null icon and a text without dimensions. A sized one reads,
            // for instance, {Type [Bitmap] | Location [Cache] | Height [600] | Width [800]}.
            if (auto* image = dynamic_cast<C_TResourceImage*>(resource);
                image != nullptr && resource->GetType() == I_TResource::TBitmap) {
                icon = image->GetImage();
                width = static_cast<short>(image->width());
                height = static_cast<short>(image->height());
                sized = true;
            } else if (auto* stream = dynamic_cast<C_TResourceStream*>(resource);
                       stream != nullptr && resource->GetType() == I_TResource::TImageStream) {
                icon = stream->GetImage();
                width = static_cast<short>(stream->width());
                height = static_cast<short>(stream->height());
                sized = true;
            }
            if (sized)
                text += QStringLiteral(" | Height [%1] | Width [%2]").arg(height).arg(width);
        }
        addTreeChildPix(kResources,
                        QStringLiteral("[%1] resourceID : %2").arg(static_cast<unsigned short>(index)).arg(id),
                        QLatin1Char('{') + text + QLatin1Char('}'), icon, QStringLiteral("BUTTON : Show"));
    }
}

void C_TWatchAll::onClick(QTreeWidgetItem* item, int column)
{
    // Only the action column of a child row counts; the roots have no parent and are passed over.
    if (item == nullptr || column != 3 || item->parent() == nullptr)
        return;
    unsigned short root = 0;
    if (!RootId(item->parent(), root))
        return;
    const QString text = item->text(0);
    // The id is what follows the last colon and space: in "[3] itemID : 42" they start at position
    // 11, so the text from 13 on is 42. It is emitted as a string, not as a number.
    const QString id = text.mid(text.lastIndexOf(QLatin1String(": ")) + 2);
    if (root == kItems) {
        // showClicked goes out first, so a directly connected receiver has handled it before the
        // id arrives.
        emit showClicked(0);
        emit itemShowClicked(id);
    } else if (root == kResources) {
        emit showClicked(2);
        emit resourceShowClicked(id);
    }
}
