#pragma once

#include "gui/C_TGUIWidget.h"

// "LoginPanel": the sign-in panel for the home script; showing it puts the
// keyboard in the address field.
class C_TGUILoginPanel : public C_TGUIWidget
{
public:
    using C_TGUIWidget::C_TGUIWidget;

    static void RegisterZEKClass();
};
