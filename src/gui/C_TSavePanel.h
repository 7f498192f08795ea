#pragma once

#include "gui/C_TWidgetLua.h"
#include "ui_C_TSavePanel.h"

// The saved meetings of the start page: the list, a preview and the rename and delete buttons.
class C_TSavePanel : public C_TWidgetLua
{
    Q_OBJECT

public:
    C_TSavePanel(QWidget* parent, I_TAdminGUI* mainWindow);

    // Sets the panel's texts again from the installed translators.
    void retranslateUi() { ui.retranslateUi(this); }

    // Remembers the selected save; rename and delete apply to a real one only.
    void SelectMeeting(int key);
    int SelectedMeeting() const { return m_selected; }

    Ui::C_TSavePanel ui;

private:
    int m_selected = 0;
};
