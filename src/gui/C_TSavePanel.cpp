#include "gui/C_TSavePanel.h"

C_TSavePanel::C_TSavePanel(QWidget* parent, I_TAdminGUI* mainWindow)
    : C_TWidgetLua(parent, mainWindow)
{
    ui.setupUi(this);
}

void C_TSavePanel::SelectMeeting(int key)
{
    m_selected = key;
    ui.m_renameSavebutton->setEnabled(key != 0);
    ui.m_deleteSavebutton->setEnabled(key != 0);
}
