#pragma once

#include "gui/C_TWidgetLua.h"
#include "ui_C_TContactPanel.h"

// The contacts and chats panel; it lives in the window's layout, not over the board.
class C_TContactPanel : public C_TWidgetLua
{
    Q_OBJECT

public:
    C_TContactPanel(QWidget* parent, I_TAdminGUI* mainWindow);

    // Sets the panel's texts again from the installed translators.
    void retranslateUi() { ui.retranslateUi(this); }

    // Click focus only, so Tab does not stop in the panel.
    void removeTabFocus(QObject* root);

    Ui::C_TContactPanel ui;
};
