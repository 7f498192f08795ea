#pragma once

#include <QCommonStyle>

// The application style: no focus rectangles, and small icons drawn at 32
// pixels so that list and menu pictures of the theme keep their detail.
class C_TStyle_tweaks : public QCommonStyle
{
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};
