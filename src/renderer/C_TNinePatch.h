#pragma once

#include <QRectF>

#include <array>

// The nine pieces of a nine-patch, shared by the software and the off-screen
// renderer. centre is the stretchable middle of source, relative to its
// top-left corner: its x and y are the left and top margins.
class C_TNinePatch
{
public:
    struct S_TPiece
    {
        QRectF target;
        QRectF source;

        // A piece of no size draws nothing: the painter would mirror a
        // negative target and read a source of no size as the rest of the pixmap.
        bool Drawable() const
        {
            return target.width() > 0 && target.height() > 0 && source.width() > 0 && source.height() > 0;
        }
    };

    // Drawing order: corners (top left, top right, bottom left, bottom right),
    // sides (left, right, top, bottom), then the centre. With shrink, margins
    // wider (or taller) than the target are scaled together to fill it
    // exactly; without, they keep their size and the corners overlap.
    // sourceOrigin replaces source's top-left corner (a tinted copy starts at 0, 0).
    static std::array<S_TPiece, 9> Pieces(const QRectF& target, const QRectF& source, const QRectF& centre, bool shrink,
                                          const QPointF& sourceOrigin);
};
