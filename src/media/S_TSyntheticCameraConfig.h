#pragma once

#include <QByteArray>
#include <QColor>

// A camera made of code, for machines without one and for tests: a solid
// colour with a white bar moving across it, at a chosen frame rate. It can
// stall (stop delivering after some pictures), refuse to open, or take its
// time to start.
struct S_TSyntheticCameraConfig
{
    QByteArray name = "Synthetic camera";
    QByteArray uniqueId = "synthetic:0";
    QColor colour = QColor(0, 128, 255);
    int fps = 30;
    // The presets it takes.
    bool has352x288 = true;
    bool has640x480 = true;
    bool has1280x720 = true;
    // Pictures delivered before it stalls; negative: never stalls.
    int stallAfterFrames = -1;
    bool refuseOpen = false;
    int startDelayMs = 0;
};
