#pragma once

#include "gui/C_TGUIWidget.h"

// "RightPanel": the room side panel; scripts switch and enable its pages
// (0 webcams, 1 chat, 2 participants). Other indexes change nothing.
class C_TGUIRightPanel : public C_TGUIWidget
{
public:
    using C_TGUIWidget::C_TGUIWidget;

    void SetTabEnabled(int index, bool enabled);
    void SetActiveTab(int index);
    int GetActiveTab();

    static void RegisterZEKClass();
};
