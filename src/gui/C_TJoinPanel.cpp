#include "gui/C_TJoinPanel.h"

C_TJoinPanel::C_TJoinPanel(QWidget* parent, I_TAdminGUI* mainWindow)
    : C_TWidgetLua(parent, mainWindow)
{
    ui.setupUi(this);
}

void C_TJoinPanel::SetError(Error error)
{
    switch (error) {
    case ERROR_EMPTY_CODE: ui.m_errorJoin->setText(tr("Veuillez saisir un code")); break;
    }
    ui.m_errorJoin->show();
}
