#pragma once

#include "gui/C_TWidgetLua.h"
#include "ui_C_TEditPanel.h"

// The board's editor panel: four tabs ("Objet", "Avancé", "Commun",
// "Global"), the first holding one page per kind of board item. Table
// scripts show, place and switch it; it has no behaviour of its own.
class C_TEditPanel : public C_TWidgetLua
{
    Q_OBJECT

public:
    C_TEditPanel(QWidget* parent, I_TAdminGUI* mainWindow);

    // Makes a tab current; an index outside the four tabs changes nothing.
    void SetActiveTab(int index);
    int GetActiveTab() const { return ui.tabPackage->currentIndex(); }

    // Sets the panel's texts again from the installed translators.
    void retranslateUi() { ui.retranslateUi(this); }

    Ui::EditPackage ui;
};
