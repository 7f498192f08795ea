#include "gui/C_TCreateAccountPanel.h"

C_TCreateAccountPanel::C_TCreateAccountPanel(QWidget* parent, I_TAdminGUI* mainWindow)
    : C_TWidgetLua(parent, mainWindow)
{
    ui.setupUi(this);
}
