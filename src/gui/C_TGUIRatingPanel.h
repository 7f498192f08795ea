#pragma once

#include "gui/C_TGUIWidget.h"

// "RatingPanel": the end-of-meeting rating. The panel's own buttons only
// tell the scripts; "SendRating" is what sends the rating.
class C_TGUIRatingPanel : public C_TGUIWidget
{
public:
    using C_TGUIWidget::C_TGUIWidget;

    // Asks the panel to send its rating; a panel that cannot says so in the log.
    void SendRating();

    static void RegisterZEKClass();
};
