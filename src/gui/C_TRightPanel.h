#pragma once

#include "gui/C_TWidgetLua.h"
#include "ui_C_TRightPanel.h"

#include <QPixmap>

// The room's side panel: header bar, webcams, room chat and participants.
class C_TRightPanel : public C_TWidgetLua
{
    Q_OBJECT

public:
    C_TRightPanel(QWidget* parent, I_TAdminGUI* mainWindow);

    // Sets the panel's texts again from the installed translators.
    void retranslateUi() { ui.retranslateUi(this); }

    void Init();
    void EnterMeeting();
    void LeaveMeeting();
    void SetModeVisible(bool /*visible*/) {}
    int GetActiveTab() const { return ui.tabWidget->currentIndex(); }
    void CanUndoRedo(bool undo, bool redo);
    // Asks the table's script to end the meeting.
    void onClose();
    void removeTabFocus();
    void RefreshStyle();
    void retranslate() { retranslateUi(); }

    Ui::C_TRightPanel ui;

private:
    QPixmap m_notification;
};
