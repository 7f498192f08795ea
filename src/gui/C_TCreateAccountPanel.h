#pragma once

#include "gui/C_TWidgetLua.h"
#include "ui_C_TCreateAccountPanel.h"

// The account-creation panel.
class C_TCreateAccountPanel : public C_TWidgetLua
{
    Q_OBJECT

public:
    C_TCreateAccountPanel(QWidget* parent, I_TAdminGUI* mainWindow);

    // Sets the panel's texts again from the installed translators.
    void retranslateUi() { ui.retranslateUi(this); }

    Ui::C_TCreateAccountPanel ui;
};
