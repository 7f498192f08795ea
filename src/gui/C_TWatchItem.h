#pragma once

#include "gui/A_TTreeHandler.h"

#include <map>

class C_TMain;
class I_TItem;
class QLineEdit;

// The "ITEM" tab: one board item by id, its type, owner, zone, parent,
// flags, children and every property with all its values, read under the
// core's main mutex as a snapshot. "Show" on the parent or a child watches
// it; "X" deletes the item after a confirmation, where the local user may.
class C_TWatchItem : public A_TTreeHandler
{
    Q_OBJECT

public:
    explicit C_TWatchItem(QWidget* parent = nullptr);

    QLineEdit* LineEdit() const { return m_itemLineEdit; }

public slots:
    void watchclicked();
    void deleteclicked();
    void onClick(QTreeWidgetItem* item, int column) override;
    void allShow(const QString& id);

private:
    void initialize();
    void updateID(unsigned int id);
    void updateType();
    void updateOwner();
    void updateZone();
    void updateParent();
    void updateFlags();
    void updateChildren();
    void updateProperties();

    QLineEdit* m_itemLineEdit = nullptr;
    I_TItem* m_item = nullptr;
    C_TMain* m_main = nullptr;
    std::map<unsigned short, QString> m_typeNames;
    std::map<unsigned short, QString> m_flagNames;
    std::map<unsigned short, QString> m_propertyTypeNames;
};
