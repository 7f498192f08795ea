#pragma once

#include "gui/C_TWidgetLua.h"
#include "ui_C_TLoginPanel.h"

// The sign-in panel: e-mail, password, remember-me, the language selector and the links to the other sign-in steps.
class C_TLoginPanel : public C_TWidgetLua
{
    Q_OBJECT

public:
    C_TLoginPanel(QWidget* parent, I_TAdminGUI* mainWindow);

    // Sets the panel's texts again from the installed translators.
    void retranslateUi() { ui.retranslateUi(this); }

    // Shows the e-mail step alone; the password step.
    void SetEmailOnly();
    void SetPasswordAfterEmail();
    bool IsEmailOnly() const { return m_emailOnly; }

    Ui::C_TLoginPanel ui;

private:
    bool m_emailOnly = false;
};
