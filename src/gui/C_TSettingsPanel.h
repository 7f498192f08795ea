#pragma once

#include "gui/C_TWidgetLua.h"
#include "ui_C_TSettingsPanel.h"

// The settings panel: audio, video, account, general, report, developer, about and network pages.
class C_TSettingsPanel : public C_TWidgetLua
{
    Q_OBJECT

public:
    C_TSettingsPanel(QWidget* parent, I_TAdminGUI* mainWindow);

    // Sets the panel's texts again from the installed translators.
    void retranslateUi() { ui.retranslateUi(this); }

    enum Tabs
    {
        TAB_AUDIO = 0,
        TAB_VIDEO = 1,
        TAB_ACCOUNT = 2,
        TAB_GENERAL = 3,
        TAB_REPORT = 4,
        TAB_DEVELOPER = 5,
        TAB_ABOUT = 6,
        TAB_NETWORK = 7,
    };
    // The page of that tab in the page stack.
    int GetTabIdx(Tabs tab) const { return static_cast<int>(tab); }
    int GetActiveTab() const { return ui.tabWidget->currentIndex(); }
    void SetActiveTab(Tabs tab) { ui.tabWidget->setCurrentIndex(GetTabIdx(tab)); }
    void EnterMeeting() {}
    void LeaveMeeting() {}
    void onLogin() {}
    void SetNetworkCannotConnect() { SetActiveTab(TAB_NETWORK); }

    Ui::C_TSettingsPanel ui;
};
