#pragma once

#include <QImage>
#include <QRgb>

// How well text reads on a picture of it, by the contrast ratio the web's
// accessibility rules use: 1 (the same colour) to 21 (black on white);
// ordinary text needs at least 4.5.
double ContrastRatio(QRgb a, QRgb b);

// The picture's background is its most frequent colour; its text, the
// colour that covers at least minimumPixels pixels and stands out most from
// the background (the cores of the glyphs, not their smoothed edges). The
// contrast between the two; 1 for a picture of one colour, or an empty one.
double TextContrast(const QImage& picture, int minimumPixels = 12);
