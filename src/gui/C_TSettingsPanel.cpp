#include "gui/C_TSettingsPanel.h"

C_TSettingsPanel::C_TSettingsPanel(QWidget* parent, I_TAdminGUI* mainWindow)
    : C_TWidgetLua(parent, mainWindow)
{
    ui.setupUi(this);
}
