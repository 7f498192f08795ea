#include "gui/C_TRatingPanel.h"

C_TRatingPanel::C_TRatingPanel(QWidget* parent, I_TAdminGUI* mainWindow)
    : C_TWidgetLua(parent, mainWindow)
{
    ui.setupUi(this);
}
