#pragma once

#include "gui/C_TWidgetLua.h"
#include "ui_C_TEditPanel.h"

// The panel of the board's text editor.
class C_TEditPanel : public C_TWidgetLua
{
    Q_OBJECT

public:
    C_TEditPanel(QWidget* parent, I_TAdminGUI* mainWindow);

    // Sets the panel's texts again from the installed translators.
    void retranslateUi() { ui.retranslateUi(this); }

    Ui::C_TEditPanel ui;
};
