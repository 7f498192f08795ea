#pragma once

#include "gui/C_TGUIWidget.h"

// "SaveMeetingsPanel": the saved-meetings panel. Scripts place, show and
// hide it; its save commands are accepted and change nothing.
class C_TGUISaveMeetingsPanel : public C_TGUIWidget
{
public:
    using C_TGUIWidget::C_TGUIWidget;

    void EditSave(int /*index*/) {}
    void DeleteSave(int /*index*/) {}
    void CustomLoad() {}

    static void RegisterZEKClass();
};
