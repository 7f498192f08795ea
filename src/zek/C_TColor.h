#pragma once

#include <QColor>

// The colour value of the board, passed between scene objects, resources and
// scripts: a QColor with nothing added, so it copies and compares as one.
// Scripts build it from four components ("Color"); any component outside 0 to
// 255 makes an invalid colour whose components read 0, and each receiver
// decides what an invalid colour shows (a scene object shows opaque white).
class C_TColor : public QColor
{
public:
    C_TColor() = default;
    C_TColor(int red, int green, int blue, int alpha)
        : QColor(red, green, blue, alpha)
    {
    }
    C_TColor(const QColor& color)
        : QColor(color)
    {
    }

    // The framework decides which names it knows.
    void SetNamedColor(const QString& name) { setNamedColor(name); }

    static void RegisterZEKClass();
};
