/*
 * Works out where drawn text and its shadow land, in whole pixels, without touching a painter.
 */
#include "renderer/C_TRendererText.h"

#include <QTransform>

int C_TRendererText::ShadowOffset(int pointSize)
{
    if (pointSize >= 60)
        return 5;
    if (pointSize >= 20)
        return pointSize / 10;
    return 1;
}

QRect C_TRendererText::CoveredRect(const QTransform& transform, const QRectF& bounds)
{
    const QRectF mapped = transform.mapRect(bounds);
    QRect covered;
    // Left 10.4 and right 20.6 give covered columns 9 to 21.
    covered.setCoords(qRound(mapped.left()) - 1, qRound(mapped.top()) - 1, qRound(mapped.left() + mapped.width()),
                      qRound(mapped.top() + mapped.height()));
    return covered;
}
