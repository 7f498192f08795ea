#pragma once

#include <QStringList>
#include <QWidget>

#include <map>
#include <memory>

class QHBoxLayout;
class QLineEdit;
class QPixmap;
class QPushButton;
class QTreeWidget;
class QVBoxLayout;
class QTreeWidgetItem;

// The tree of every tabular developer panel: root rows addressed by small
// ids the subclass picks, a name in column 0 and values after it. A value
// holding "ERROR" shows red; one holding "BUTTON : " is drawn as a button
// showing what follows its last ": ", which the subclass recognises in
// onClick. Every second root row, and every second child row across all
// roots, is shaded; the counters survive clears so the phase carries on.
// Operations on an unknown root id create nothing. GUI thread only.
class A_TTreeHandler : public QWidget
{
    Q_OBJECT

public:
    explicit A_TTreeHandler(QWidget* parent = nullptr);
    ~A_TTreeHandler() override;

    QTreeWidget* Tree() const { return m_treeWidget.get(); }

    void setHeader(const QStringList& labels);
    void addTreeRoot(unsigned short id, const QString& name);
    void addTreeRoot(unsigned short id, const QString& name, const QString& value);
    void setTreeRootValue(unsigned short id, unsigned short column, const QString& value);
    void addTreeChild(unsigned short rootId, const QString& name, const QString& value);
    void addTreeChild(unsigned short rootId, const QString& name, const QString& value1, const QString& value2);
    void addTreeChild(unsigned short rootId, const QString& name, const QString& value1, const QString& value2,
                      const QString& value3);
    void addTreeChildPix(unsigned short rootId, const QString& name, const QString& value, const QPixmap* pixmap,
                         const QString& value3);
    QTreeWidgetItem* addTreeChild(QTreeWidgetItem* parent, const QString& name, const QString& value);
    QTreeWidgetItem* addTreeChild(QTreeWidgetItem* parent, const QString& name, unsigned short number1,
                                  unsigned short number2);
    QTreeWidgetItem* addTreeChild(unsigned short rootId, const QString& name, unsigned short number1,
                                  unsigned short number2);
    void clearTreeChild(unsigned short rootId);
    void clearRootItem();
    void checkValue(QTreeWidgetItem* row, unsigned short column, const QString& value);

    // The row registered under the id, null when there is none.
    QTreeWidgetItem* Root(unsigned short id) const;
    // The id a root row is registered under; false when it is none of them.
    bool RootId(const QTreeWidgetItem* row, unsigned short& id) const;

public slots:
    virtual void onClick(QTreeWidgetItem* item, int column) = 0;

protected:
    // The column of an inspector and the row above its tree: a field for the
    // id, "Watch" and, where the watched thing can be deleted, "X"; the
    // widgets are named after the thing ("m_itemLineEdit", "m_itemWatch",
    // "m_deleteItem").
    struct S_TLookupRow
    {
        QVBoxLayout* column = nullptr;
        QHBoxLayout* row = nullptr;
        QLineEdit* edit = nullptr;
        QPushButton* watch = nullptr;
        QPushButton* remove = nullptr;
    };
    S_TLookupRow AddLookupRow(const QString& thing, bool deletable);

    int m_rootRowCount = 0;
    int m_childRowCount = 0;

private:
    void setbackgrounditem(QTreeWidgetItem* row, bool isRoot);
    QTreeWidgetItem* NewChild(QTreeWidgetItem* parent, const QString& name, const QString& value);

    std::map<unsigned short, QTreeWidgetItem*> m_roots;
    std::unique_ptr<QTreeWidget> m_treeWidget;
};
