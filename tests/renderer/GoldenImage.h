#pragma once

#include <QDir>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

// Pictures of the board against small golden PNGs in tests/data/renderer/:
// a pixel agrees when each channel, alpha included, is within the tolerance.
// A mismatch writes the actual picture and a difference picture (agreeing
// pixels black, the others white) into "golden-failures/" of the working
// folder. CORVALE_UPDATE_GOLDEN=1 (or CORVALE_UPDATE_GOLDENS=1) writes the
// golden pictures anew.
namespace golden {

constexpr int kTolerance = 8;
constexpr double kAgreement = 0.99;

inline QString Path(const QString& name)
{
    return QStringLiteral(CORVALE_TEST_DATA "/renderer/") + name;
}

inline bool Close(QRgb p, QRgb q, int tolerance)
{
    return std::abs(qRed(p) - qRed(q)) <= tolerance && std::abs(qGreen(p) - qGreen(q)) <= tolerance
           && std::abs(qBlue(p) - qBlue(q)) <= tolerance && std::abs(qAlpha(p) - qAlpha(q)) <= tolerance;
}

// Share of pixels that agree; 0 for pictures of different sizes.
inline double Agreement(const QImage& a, const QImage& b, int tolerance = kTolerance)
{
    if (a.size() != b.size() || a.isNull())
        return 0;
    const QImage first = a.convertToFormat(QImage::Format_ARGB32);
    const QImage second = b.convertToFormat(QImage::Format_ARGB32);
    int close = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            close += Close(first.pixel(x, y), second.pixel(x, y), tolerance) ? 1 : 0;
    return static_cast<double>(close) / (first.width() * first.height());
}

inline QImage Difference(const QImage& a, const QImage& b, int tolerance = kTolerance)
{
    QImage out(a.size(), QImage::Format_RGB32);
    out.fill(Qt::black);
    if (a.size() != b.size())
        return out;
    const QImage first = a.convertToFormat(QImage::Format_ARGB32);
    const QImage second = b.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            if (!Close(first.pixel(x, y), second.pixel(x, y), tolerance))
                out.setPixel(x, y, qRgb(255, 255, 255));
    return out;
}

inline bool UpdateRequested()
{
    return qEnvironmentVariableIntValue("CORVALE_UPDATE_GOLDEN") == 1
           || qEnvironmentVariableIntValue("CORVALE_UPDATE_GOLDENS") == 1;
}

// Writes the actual and the difference picture of a failed comparison.
inline void KeepFailure(const QImage& actual, const QImage& expected, const QString& name)
{
    QDir().mkpath(QStringLiteral("golden-failures"));
    const QString base = QStringLiteral("golden-failures/") + QString(name).remove(QStringLiteral(".png"));
    actual.save(base + QStringLiteral("-actual.png"));
    Difference(actual, expected).save(base + QStringLiteral("-difference.png"));
}

inline void ExpectMatches(const QImage& image, const QString& name)
{
    const QString path = Path(name);
    if (UpdateRequested()) {
        ASSERT_LE(image.width(), 64) << "golden pictures stay small";
        ASSERT_LE(image.height(), 64) << "golden pictures stay small";
        ASSERT_TRUE(image.convertToFormat(QImage::Format_ARGB32).save(path)) << qPrintable(path);
    }
    const QImage expected(path);
    ASSERT_FALSE(expected.isNull()) << qPrintable(path);
    const double agreement = Agreement(image, expected);
    EXPECT_GE(agreement, kAgreement) << qPrintable(name);
    if (agreement < kAgreement)
        KeepFailure(image, expected, name);
}

// The pixels whose channels differ from the background's by more than 96
// in all: what a drawing covers.
inline bool Ink(QRgb pixel, QRgb background)
{
    return std::abs(qRed(pixel) - qRed(background)) + std::abs(qGreen(pixel) - qGreen(background))
               + std::abs(qBlue(pixel) - qBlue(background))
           > 96;
}

// Share of the ink pixels of a that lie within one pixel of an ink pixel of
// b: two drawings of the same shape by renderers that smooth edges
// differently still cover the same places.
inline double InkCoveredBy(const QImage& a, const QImage& b, QRgb background)
{
    if (a.size() != b.size())
        return 0;
    int ink = 0;
    int covered = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (!Ink(a.pixel(x, y), background))
                continue;
            ++ink;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const int u = x + dx;
                    const int v = y + dy;
                    near = u >= 0 && v >= 0 && u < b.width() && v < b.height() && Ink(b.pixel(u, v), background);
                }
            covered += near ? 1 : 0;
        }
    return ink == 0 ? 0 : static_cast<double>(covered) / ink;
}

} // namespace golden
