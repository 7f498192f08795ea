/*
 * Passes a script's request to send the rating on to the wrapped panel, and binds "RatingPanel".
 */
#include "gui/C_TGUIRatingPanel.h"

#include "gui/C_TRatingPanel.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

// The dynamic cast gives null both for a missing widget and for one of another type; only the
// second case is logged.
void C_TGUIRatingPanel::SendRating()
{
    // The panel checks the rating, tells the person and queues it.
    if (auto* panel = dynamic_cast<C_TRatingPanel*>(m_widget))
        panel->SendRating();
    else if (m_widget != nullptr)
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > the rating panel cannot send a rating"));
}

void C_TGUIRatingPanel::RegisterZEKClass()
{
    ZEK::Class<C_TGUIRatingPanel, ZEK::Instance::NoCopy> binding("RatingPanel");
    binding.set("SendRating", &C_TGUIRatingPanel::SendRating);
    BindCommonMethods(binding);
}
