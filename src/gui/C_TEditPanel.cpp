#include "gui/C_TEditPanel.h"

C_TEditPanel::C_TEditPanel(QWidget* parent, I_TAdminGUI* mainWindow)
    : C_TWidgetLua(parent, mainWindow)
{
    ui.setupUi(this);
}
