#pragma once

#include "gui/C_TGUIWidget.h"

// "JoinPanel": the join-by-code panel for the home script; its "GiveFocus"
// puts the keyboard in the code field.
class C_TGUIJoinPanel : public C_TGUIWidget
{
public:
    using C_TGUIWidget::C_TGUIWidget;

    static void RegisterZEKClass();
};
