#pragma once

#include <QWidget>

class C_TWatchAll;
class C_TWatchItem;
class C_TWatchObject;
class C_TWatchResource;
class QTabWidget;

// The "INSPECTOR" panel: tabs 0 "OBJECT" (the script object of an item),
// 1 "ITEM", 2 "RESOURCE" and 3 "ALL", wired so that a "Show" in one tab
// selects another by index and hands it the id as text. GUI thread only.
class C_TDevInspector : public QWidget
{
    Q_OBJECT

public:
    explicit C_TDevInspector(QWidget* parent = nullptr);

    const QString& Title() const { return m_title; }
    QTabWidget* Tabs() const { return m_tabWidget; }
    C_TWatchObject* ObjectTab() const { return m_object; }
    C_TWatchItem* ItemTab() const { return m_item; }
    C_TWatchResource* ResourceTab() const { return m_resource; }
    C_TWatchAll* AllTab() const { return m_all; }

public slots:
    void switchTab(int index);

private:
    C_TWatchItem* m_item = nullptr;
    C_TWatchResource* m_resource = nullptr;
    C_TWatchAll* m_all = nullptr;
    C_TWatchObject* m_object = nullptr;
    QTabWidget* m_tabWidget = nullptr;
    QString m_title = QStringLiteral("INSPECTOR");
};
