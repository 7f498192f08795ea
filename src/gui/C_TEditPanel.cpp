#include "gui/C_TEditPanel.h"

C_TEditPanel::C_TEditPanel(QWidget* parent, I_TAdminGUI* mainWindow)
    : C_TWidgetLua(parent, mainWindow)
{
    ui.setupUi(this);
}

void C_TEditPanel::SetActiveTab(int index)
{
    if (index >= 0 && index < ui.tabPackage->count())
        ui.tabPackage->setCurrentIndex(index);
}
