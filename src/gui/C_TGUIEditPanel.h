#pragma once

#include "gui/C_TGUIWidget.h"

class QTabWidget;

// "EditPanel": the package editor panel; scripts choose its shown tab. It
// answers no "GiveFocus".
class C_TGUIEditPanel : public C_TGUIWidget
{
public:
    using C_TGUIWidget::C_TGUIWidget;

    // An index that names no tab leaves the shown tab as it is.
    void SetActiveTab(int index);
    // The shown tab, or -1 while the panel has no tabs.
    int GetActiveTab();

    static void RegisterZEKClass();

private:
    QTabWidget* Tabs() const;
};
