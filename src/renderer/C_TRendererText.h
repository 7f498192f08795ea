#pragma once

#include <QRect>

class QTransform;

// What the two screen renderers share about drawn text.
class C_TRendererText
{
public:
    // Shadow offset for the font's point size: 1 below 20, a tenth of the
    // size from 20 to 59, 5 from 60 on.
    static int ShadowOffset(int pointSize);

    // The screen area of text whose painter bounding rectangle is bounds:
    // bounds mapped by the transform, corners rounded, widened by one pixel
    // to the left and the top.
    static QRect CoveredRect(const QTransform& transform, const QRectF& bounds);
};
