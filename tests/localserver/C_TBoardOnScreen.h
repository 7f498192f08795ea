#pragma once

#include <QImage>
#include <QPoint>
#include <QPointF>

// A board point of the sample's table where a window shows it, from the two
// blue tokens' places on the board and in the picture.
class C_TBoardOnScreen
{
public:
    // east and west: the centres of the two blue tokens in the picture.
    C_TBoardOnScreen(const QPoint& east, const QPoint& west)
        : m_scale((east.x() - west.x()) / (kEast.x() - kWest.x()))
        , m_origin(QPointF(west) - kWest * m_scale)
    {
    }
    QPoint At(const QPointF& board) const { return (m_origin + board * m_scale).toPoint(); }
    double Scale() const { return m_scale; }

    // How many of the places sampled along the segment of the picture, each
    // with the pixels around it, show the pen's red.
    static int RedAlong(const QImage& picture, const QPoint& from, const QPoint& to, int samples);

private:
    // Where the sample's script places them.
    static constexpr QPointF kEast{96, -32};
    static constexpr QPointF kWest{-160, 32};

    double m_scale;
    QPointF m_origin;
};
