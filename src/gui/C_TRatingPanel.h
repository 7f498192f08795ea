#pragma once

#include "gui/C_TWidgetLua.h"
#include "ui_C_TRatingPanel.h"

// The rating asked at the end of a meeting.
class C_TRatingPanel : public C_TWidgetLua
{
    Q_OBJECT

public:
    C_TRatingPanel(QWidget* parent, I_TAdminGUI* mainWindow);

    // Sets the panel's texts again from the installed translators.
    void retranslateUi() { ui.retranslateUi(this); }

    Ui::C_TRatingPanel ui;
};
