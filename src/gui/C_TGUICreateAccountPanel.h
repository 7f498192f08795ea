#pragma once

#include "gui/C_TGUIWidget.h"

// "AccountPanel": the account-creation panel for the home script; the common
// widget methods only.
class C_TGUICreateAccountPanel : public C_TGUIWidget
{
public:
    using C_TGUIWidget::C_TGUIWidget;

    static void RegisterZEKClass();
};
