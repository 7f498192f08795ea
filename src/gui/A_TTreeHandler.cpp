#include "gui/A_TTreeHandler.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QColor kShade(190, 190, 190, 255);
const QColor kButton(QStringLiteral("#3092d1"));

} // namespace

A_TTreeHandler::A_TTreeHandler(QWidget* parent)
    : QWidget(parent)
    , m_treeWidget(std::make_unique<QTreeWidget>())
{
    m_treeWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The colours are the developer window's.
    m_treeWidget->setStyleSheet(QStringLiteral("QTreeWidget { font-size: 14px; }"));
    connect(m_treeWidget.get(), &QTreeWidget::itemClicked, this, &A_TTreeHandler::onClick);
}

// The tree goes first: a layout of the subclass may still hold it.
A_TTreeHandler::~A_TTreeHandler()
{
    m_treeWidget.reset();
}

void A_TTreeHandler::setHeader(const QStringList& labels)
{
    m_treeWidget->setColumnCount(labels.size());
    m_treeWidget->setHeaderLabels(labels);
    QHeaderView* header = m_treeWidget->header();
    header->setStretchLastSection(false);
    header->setDefaultSectionSize(100);
    for (int column = 1; column < labels.size(); ++column)
        header->setSectionResizeMode(column, column == 1 ? QHeaderView::Stretch : QHeaderView::Fixed);
    if (!labels.isEmpty())
        header->resizeSection(0, 400);
}

void A_TTreeHandler::setbackgrounditem(QTreeWidgetItem* row, bool isRoot)
{
    int& counter = isRoot ? m_rootRowCount : m_childRowCount;
    if (counter % 2 != 0) {
        for (int column = 0; column < m_treeWidget->columnCount(); ++column)
            row->setBackground(column, kShade);
    }
    ++counter;
}

void A_TTreeHandler::addTreeRoot(unsigned short id, const QString& name)
{
    auto* row = new QTreeWidgetItem(m_treeWidget.get());
    setbackgrounditem(row, true);
    row->setText(0, name);
    m_roots[id] = row;
}

void A_TTreeHandler::addTreeRoot(unsigned short id, const QString& name, const QString& value)
{
    addTreeRoot(id, name);
    if (m_treeWidget->columnCount() >= 2)
        checkValue(m_roots[id], 1, value);
}

QTreeWidgetItem* A_TTreeHandler::Root(unsigned short id) const
{
    const auto found = m_roots.find(id);
    return found != m_roots.end() ? found->second : nullptr;
}

bool A_TTreeHandler::RootId(const QTreeWidgetItem* row, unsigned short& id) const
{
    for (const auto& [key, root] : m_roots) {
        if (root != nullptr && root == row) {
            id = key;
            return true;
        }
    }
    return false;
}

void A_TTreeHandler::setTreeRootValue(unsigned short id, unsigned short column, const QString& value)
{
    QTreeWidgetItem* root = Root(id);
    if (root != nullptr && column < m_treeWidget->columnCount())
        checkValue(root, column, value);
}

QTreeWidgetItem* A_TTreeHandler::NewChild(QTreeWidgetItem* parent, const QString& name, const QString& value)
{
    auto* row = new QTreeWidgetItem;
    setbackgrounditem(row, false);
    row->setText(0, name);
    checkValue(row, 1, value);
    parent->addChild(row);
    return row;
}

void A_TTreeHandler::addTreeChild(unsigned short rootId, const QString& name, const QString& value)
{
    if (QTreeWidgetItem* root = Root(rootId))
        NewChild(root, name, value);
}

void A_TTreeHandler::addTreeChild(unsigned short rootId, const QString& name, const QString& value1,
                                  const QString& value2)
{
    QTreeWidgetItem* root = Root(rootId);
    if (root == nullptr)
        return;
    QTreeWidgetItem* row = NewChild(root, name, value1);
    if (m_treeWidget->columnCount() > 2)
        checkValue(row, 2, value2);
}

void A_TTreeHandler::addTreeChild(unsigned short rootId, const QString& name, const QString& value1,
                                  const QString& value2, const QString& value3)
{
    QTreeWidgetItem* root = Root(rootId);
    if (root == nullptr)
        return;
    QTreeWidgetItem* row = NewChild(root, name, value1);
    if (m_treeWidget->columnCount() > 2)
        checkValue(row, 2, value2);
    if (m_treeWidget->columnCount() > 3)
        checkValue(row, 3, value3);
}

void A_TTreeHandler::addTreeChildPix(unsigned short rootId, const QString& name, const QString& value,
                                     const QPixmap* pixmap, const QString& value3)
{
    QTreeWidgetItem* root = Root(rootId);
    if (root == nullptr)
        return;
    QTreeWidgetItem* row = NewChild(root, name, value);
    if (pixmap != nullptr && m_treeWidget->columnCount() > 2)
        row->setIcon(2, QIcon(*pixmap));
    if (m_treeWidget->columnCount() > 3)
        checkValue(row, 3, value3);
}

QTreeWidgetItem* A_TTreeHandler::addTreeChild(QTreeWidgetItem* parent, const QString& name, const QString& value)
{
    return parent != nullptr ? NewChild(parent, name, value) : nullptr;
}

QTreeWidgetItem* A_TTreeHandler::addTreeChild(QTreeWidgetItem* parent, const QString& name, unsigned short number1,
                                              unsigned short number2)
{
    if (parent == nullptr)
        return nullptr;
    auto* row = new QTreeWidgetItem;
    setbackgrounditem(row, false);
    row->setText(0, name);
    row->setData(1, Qt::DisplayRole, number1);
    row->setData(2, Qt::DisplayRole, number2);
    parent->addChild(row);
    return row;
}

QTreeWidgetItem* A_TTreeHandler::addTreeChild(unsigned short rootId, const QString& name, unsigned short number1,
                                              unsigned short number2)
{
    return addTreeChild(Root(rootId), name, number1, number2);
}

void A_TTreeHandler::clearTreeChild(unsigned short rootId)
{
    if (QTreeWidgetItem* root = Root(rootId))
        qDeleteAll(root->takeChildren());
}

void A_TTreeHandler::clearRootItem()
{
    for (auto& entry : m_roots)
        delete entry.second;
    m_roots.clear();
}

void A_TTreeHandler::checkValue(QTreeWidgetItem* row, unsigned short column, const QString& value)
{
    QString shown = value;
    if (value.contains(QLatin1String("ERROR"))) {
        row->setForeground(column, QBrush(Qt::red));
    } else if (value.contains(QLatin1String("BUTTON : "))) {
        row->setForeground(column, QBrush(Qt::white));
        row->setBackground(column, QBrush(kButton));
        row->setFont(column, QFont(QStringLiteral("Verdana"), 12));
        row->setTextAlignment(column, Qt::AlignCenter);
        shown = value.mid(value.lastIndexOf(QLatin1String(": ")) + 2);
    }
    row->setText(column, shown);
}

A_TTreeHandler::S_TLookupRow A_TTreeHandler::AddLookupRow(const QString& thing, bool deletable)
{
    S_TLookupRow lookup;
    lookup.column = new QVBoxLayout(this);
    lookup.column->setObjectName(QStringLiteral("verticalLayout"));
    lookup.column->setSpacing(3);
    lookup.column->setContentsMargins(0, 3, 0, 0);
    lookup.row = new QHBoxLayout;
    lookup.row->setObjectName(QStringLiteral("horizontalLayout"));
    lookup.row->setSpacing(5);
    lookup.row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    lookup.edit = new QLineEdit(this);
    lookup.edit->setObjectName(QStringLiteral("m_%1LineEdit").arg(thing));
    lookup.edit->setFixedSize(120, 30);
    lookup.watch = new QPushButton(QStringLiteral("Watch"), this);
    lookup.watch->setObjectName(QStringLiteral("m_%1Watch").arg(thing));
    lookup.watch->setFixedSize(120, 30);
    lookup.row->addWidget(lookup.edit);
    lookup.row->addWidget(lookup.watch);
    if (deletable && !thing.isEmpty()) {
        lookup.remove = new QPushButton(QStringLiteral("X"), this);
        lookup.remove->setObjectName(QStringLiteral("m_delete") + thing.left(1).toUpper() + thing.mid(1));
        lookup.remove->setFixedSize(20, 30);
        lookup.row->addWidget(lookup.remove);
    }
    lookup.row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    lookup.column->addLayout(lookup.row);
    return lookup;
}
