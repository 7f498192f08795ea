#include "gui/C_TGUIRatingPanel.h"

#include "gui/C_TWidgetLua.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QMetaObject>

void C_TGUIRatingPanel::SendRating()
{
    if (m_widget == nullptr)
        return;
    // The panel checks the rating, tells the person and queues it.
    if (!QMetaObject::invokeMethod(m_widget, "SendRating", Qt::DirectConnection))
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > the rating panel cannot send a rating"));
}

void C_TGUIRatingPanel::RegisterZEKClass()
{
    ZEK::Class<C_TGUIRatingPanel, ZEK::Instance::NoCopy> binding("RatingPanel");
    binding.set("SendRating", &C_TGUIRatingPanel::SendRating);
    BindCommonMethods(binding);
}
