#include "gui/C_TLoginPanel.h"

C_TLoginPanel::C_TLoginPanel(QWidget* parent, I_TAdminGUI* mainWindow)
    : C_TWidgetLua(parent, mainWindow)
{
    ui.setupUi(this);
}

void C_TLoginPanel::SetEmailOnly()
{
    ui.m_mdp->hide();
    ui.m_rememberMe->hide();
    m_emailOnly = true;
}

void C_TLoginPanel::SetPasswordAfterEmail()
{
    ui.m_mdp->show();
    ui.m_rememberMe->show();
    retranslateUi();
    m_emailOnly = false;
}
