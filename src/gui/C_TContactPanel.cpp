#include "gui/C_TContactPanel.h"

C_TContactPanel::C_TContactPanel(QWidget* parent, I_TAdminGUI* mainWindow)
    : C_TWidgetLua(parent, mainWindow)
{
    ui.setupUi(this);
    SetIsOnTable(false);
}

void C_TContactPanel::removeTabFocus(QObject* root)
{
    for (QWidget* child : root->findChildren<QWidget*>())
        child->setFocusPolicy(Qt::ClickFocus);
}
