#pragma once

#include "gui/C_TGUIWidget.h"

// "SettingsPanel": scripts open a settings page, listed or not.
class C_TGUISettingsPanel : public C_TGUIWidget
{
public:
    using C_TGUIWidget::C_TGUIWidget;

    void ScrollDown();
    // A value that names no page is ignored with a warning.
    void SetActivePage(int page);

    static void RegisterZEKClass();
};
