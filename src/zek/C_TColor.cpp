/*
 * Exposes the colour value to scripts under the name "Color", mostly by binding QColor's own
 * accessors, so scripts and C++ work on the same components.
 */
#include "zek/C_TColor.h"

#include "zek/ZEK.h"

void C_TColor::RegisterZEKClass()
{
    ZEK::Class<C_TColor>("Color")
        .constructor<C_TColor(int, int, int, int)>()
        .set("SetNamedColor", &C_TColor::SetNamedColor)
        .set("GetRed", &QColor::red)
        .set("GetGreen", &QColor::green)
        .set("GetBlue", &QColor::blue)
        .set("GetAlpha", &QColor::alpha)
        .set("SetRed", &QColor::setRed)
        .set("SetGreen", &QColor::setGreen)
        .set("SetBlue", &QColor::setBlue)
        .set("SetAlpha", &QColor::setAlpha);
}
