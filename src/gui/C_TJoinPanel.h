#pragma once

#include "gui/C_TWidgetLua.h"
#include "ui_C_TJoinPanel.h"

// The panel that joins a room by its code.
class C_TJoinPanel : public C_TWidgetLua
{
    Q_OBJECT

public:
    C_TJoinPanel(QWidget* parent, I_TAdminGUI* mainWindow);

    // Sets the panel's texts again from the installed translators.
    void retranslateUi() { ui.retranslateUi(this); }

    enum Error
    {
        ERROR_EMPTY_CODE = 0,
    };
    // Shows the join error's text.
    void SetError(Error error);

    Ui::C_TJoinPanel ui;
};
