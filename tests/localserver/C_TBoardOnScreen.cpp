/*
 * Counts the places along a picture's segment that have a clearly red pixel within three pixels of
 * them, so a slightly shifted stroke still counts.
 */
#include "C_TBoardOnScreen.h"

int C_TBoardOnScreen::RedAlong(const QImage& picture, const QPoint& from, const QPoint& to, int samples)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const auto red = [](QRgb pixel) { return qRed(pixel) > 150 && qGreen(pixel) < 90 && qBlue(pixel) < 90; };
    int found = 0;
    // Both ends are sampled: samples = 4 looks at five places and can return 5; samples divides,
    // so it must not be 0.
    for (int i = 0; i <= samples; ++i) {
        const QPoint at = from + (to - from) * i / samples;
        bool near = false;
        for (int dy = -3; dy <= 3 && !near; ++dy) {
            for (int dx = -3; dx <= 3 && !near; ++dx) {
                const QPoint p = at + QPoint(dx, dy);
                near = image.rect().contains(p) && red(image.pixel(p));
            }
        }
        found += near ? 1 : 0;
    }
    return found;
}
