#pragma once

#include <QDateTime>
#include <QTreeWidgetItem>

// One row of the saved-meetings list: the save's name, its key as the item
// type and its date under Qt::UserRole + 1. Sorted descending, dated saves
// come first, newest first, then undated saves in ascending key order.
class C_TMeetingTreeWidgetItem : public QTreeWidgetItem
{
public:
    static constexpr int kDateRole = Qt::UserRole + 1;

    C_TMeetingTreeWidgetItem(int key, const QString& name, const QDateTime& date);
    ~C_TMeetingTreeWidgetItem() override = default;
    C_TMeetingTreeWidgetItem(const C_TMeetingTreeWidgetItem&) = delete;
    C_TMeetingTreeWidgetItem& operator=(const C_TMeetingTreeWidgetItem&) = delete;

    bool operator<(const QTreeWidgetItem& other) const override;
};
