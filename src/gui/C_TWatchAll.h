#pragma once

#include "gui/A_TTreeHandler.h"

#include <map>

class C_TMain;

// The "ALL" tab: on "Watch All", a snapshot of every board item and every
// resource of the table, one described row each with a "Show" cell that
// opens the object in the OBJECT and ITEM tabs, or the RESOURCE tab. Read
// under the core's main mutex; skipped when that mutex is busy.
class C_TWatchAll : public A_TTreeHandler
{
    Q_OBJECT

public:
    explicit C_TWatchAll(QWidget* parent = nullptr);

    // "Type [Bitmap.Sprite] | Position/Size [10, 20, 100, 50]".
    QString DescribeItem(unsigned int id) const;
    QString LocationName(unsigned short location) const;

signals:
    void itemShowClicked(const QString& id);
    void resourceShowClicked(const QString& id);
    void showClicked(int tab);

public slots:
    void onClick(QTreeWidgetItem* item, int column) override;
    void watchAllClicked();

private:
    void updateItems();
    void updateResources();

    C_TMain* m_main = nullptr;
    std::map<unsigned short, QString> m_typeNames;
    std::map<unsigned short, QString> m_locationNames;
};
