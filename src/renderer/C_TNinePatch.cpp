#include "renderer/C_TNinePatch.h"

std::array<C_TNinePatch::S_TPiece, 9> C_TNinePatch::Pieces(const QRectF& target, const QRectF& source,
                                                           const QRectF& centre, bool shrink,
                                                           const QPointF& sourceOrigin)
{
    const double l = centre.x();
    const double t = centre.y();
    const double cw = centre.width();
    const double ch = centre.height();
    const double r = source.width() - cw - l;
    const double b = source.height() - ch - t;
    const double tx = target.x();
    const double ty = target.y();
    const double tw = target.width();
    const double th = target.height();
    const double sx = sourceOrigin.x();
    const double sy = sourceOrigin.y();

    double lt = l;
    double rt = r;
    double tt = t;
    double bt = b;
    if (shrink && l + r > tw) {
        const double factor = (l + r) / tw;
        lt = l / factor;
        rt = r / factor;
    }
    if (shrink && t + b > th) {
        const double factor = (t + b) / th;
        tt = t / factor;
        bt = b / factor;
    }

    return {{
        {{tx, ty, lt, tt}, {sx, sy, l, t}},
        {{tx + tw - rt, ty, rt, tt}, {sx + l + cw, sy, r, t}},
        {{tx, ty + th - bt, lt, bt}, {sx, sy + t + ch, l, b}},
        {{tx + tw - rt, ty + th - bt, rt, bt}, {sx + l + cw, sy + t + ch, r, b}},
        {{tx, ty + tt, lt, th - tt - bt}, {sx, sy + t, l, ch}},
        {{tx + tw - rt, ty + tt, rt, th - tt - bt}, {sx + l + cw, sy + t, r, ch}},
        {{tx + lt, ty, tw - lt - rt, tt}, {sx + l, sy, cw, t}},
        {{tx + lt, ty + th - bt, tw - lt - rt, bt}, {sx + l, sy + t + ch, cw, b}},
        {{tx + lt, ty + tt, tw - lt - rt, th - tt - bt}, {sx + l, sy + t, cw, ch}},
    }};
}
