#pragma once

#include "gui/C_TGUIWidget.h"

// "WebcamsPanel": holds no widget (its widget methods answer 0 and false and
// do nothing); "Dedock" asks the window to move the media panels into the
// undocked media window or back.
class C_TGUIWebcamsPanel : public C_TGUIWidget
{
public:
    C_TGUIWebcamsPanel()
        : C_TGUIWidget(nullptr)
    {
    }

    void Dedock();

    static void RegisterZEKClass();
};
