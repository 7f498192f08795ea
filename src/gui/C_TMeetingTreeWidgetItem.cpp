/*
 * Builds one row and compares rows by date, falling back on the key when neither has one.
 */
#include "gui/C_TMeetingTreeWidgetItem.h"

C_TMeetingTreeWidgetItem::C_TMeetingTreeWidgetItem(int key, const QString& name, const QDateTime& date)
    : QTreeWidgetItem(QStringList{name}, key)
{
    setData(0, Qt::SizeHintRole, QSize(200, 37));
    setData(0, kDateRole, date);
    setData(0, Qt::TextAlignmentRole, static_cast<int>(Qt::AlignCenter));
}

bool C_TMeetingTreeWidgetItem::operator<(const QTreeWidgetItem& other) const
{
    const QDateTime mine = data(0, kDateRole).toDateTime();
    const QDateTime theirs = other.data(0, kDateRole).toDateTime();
    if (mine.isValid() && theirs.isValid())
        return mine < theirs;
    // With just one valid date the undated row is the smaller, which a descending sort puts last.
    if (mine.isValid() != theirs.isValid())
        return theirs.isValid();
    // The comparison is reversed: key 5 is less than key 3, so a descending sort lists 3 before 5.
    return type() > other.type();
}
