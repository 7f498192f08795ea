/*
 * Turns colours into relative luminance and compares them; the picture check counts each colour's
 * pixels, then measures the others against the most frequent.
 */
#include "support/TextContrast.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

double Channel(int value)
{
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(QRgb colour)
{
    return 0.2126 * Channel(qRed(colour)) + 0.7152 * Channel(qGreen(colour)) + 0.0722 * Channel(qBlue(colour));
}

} // namespace

double ContrastRatio(QRgb a, QRgb b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // Lighter over darker, so the argument order does not matter: white and black give 1.05 / 0.05
    // = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double TextContrast(const QImage& picture, int minimumPixels)
{
    if (picture.isNull())
        return 1.0;
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // Forcing the alpha byte to opaque makes equal colours share one key.
        for (int x = 0; x < image.width(); ++x)
            ++counts[line[x] | 0xff000000u];
    }
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    double best = 1.0;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        // The background passes this test too, but its ratio with itself is 1 and changes nothing.
        // With a minimum of 12, a shade covering 11 pixels is ignored.
        if (it.value() >= minimumPixels)
            best = std::max(best, ContrastRatio(background, it.key()));
    }
    return best;
}
