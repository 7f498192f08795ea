/*
 * Answers one primitive and one metric itself and passes all others to QCommonStyle, so a new
 * exception belongs before the base call of its method.
 */
#include "gui/C_TStyle_tweaks.h"

void C_TStyle_tweaks::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const
{
    if (element == PE_FrameFocusRect)
        return;
    QCommonStyle::drawPrimitive(element, option, painter, widget);
}

int C_TStyle_tweaks::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    if (metric == PM_SmallIconSize)
        return 32;
    return QCommonStyle::pixelMetric(metric, option, widget);
}
