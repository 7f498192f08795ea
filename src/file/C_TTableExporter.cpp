/*
 * Passes an export on to the current package's script bridge and stamps labels on pictures.
 * SecrecyLabel supplies a label's text, and WaterMark takes its style from WaterMarkStyle before
 * fitting the text to the diagonal. No state is kept between calls.
 */
#include "file/C_TTableExporter.h"

#include "zek/I_TPackageManager.h"
#include "zek/I_TScriptBridge.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

bool C_TTableExporter::Export()
{
    I_TScriptBridge* bridge = I_TPackageManager::CurrentScriptBridge();
    return bridge == nullptr || bridge->Export();
}

C_TTableExporter::S_TWaterMarkStyle C_TTableExporter::WaterMarkStyle(int side)
{
    struct S_TStep
    {
        int below;
        S_TWaterMarkStyle style;
    };
    static constexpr S_TStep steps[] = {
        {120, {12, 130}}, {240, {16, 120}}, {360, {18, 110}},  {480, {24, 100}},
        {600, {32, 90}},  {1024, {48, 80}}, {4097, {64, 115}},
    };
    for (const S_TStep& step : steps) {
        // The bounds are exclusive and ascend, so the first match wins: 119 gives 12 points, 120
        // gives 16, and 4097 falls through to 128.
        if (side < step.below)
            return step.style;
    }
    return {128, 115};
}

QString C_TTableExporter::SecrecyLabel(int level)
{
    switch (level) {
    case 1: return QCoreApplication::translate("VorlCore", "DIFFUSION RESTREINTE").toUpper();
    case 2: return QCoreApplication::translate("VorlCore", "REUNION CONFIDENTIELLE").toUpper();
    case 3: return QCoreApplication::translate("VorlCore", "REUNION SECR\xc3\x88TE").toUpper();
    default: return QString();
    }
}

QPixmap C_TTableExporter::WaterMark(const QString& label, const QPixmap& picture)
{
    QPixmap marked = picture.copy();
    if (label.isEmpty() || marked.isNull())
        return marked;
    const S_TWaterMarkStyle style = WaterMarkStyle(std::max(marked.width(), marked.height()));
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(style.pointSize);
    font.setWeight(QFont::Normal);
    const QFontMetrics metrics(font);
    const int textWidth = metrics.horizontalAdvance(label);
    const int lineHeight = metrics.height();
    const int dx = marked.width() - lineHeight;
    const int dy = marked.height() - lineHeight;
    // textWidth divides the diagonal below, so zero must not get past here.
    if (dx < 20 || dy < 20 || textWidth <= 0)
        return marked;

    QPainter painter(&marked);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    // The origin moves first, so that rotation and scaling pivot on the text's baseline start.
    // With a 430 x 330 picture and a line height of 30, dx is 400 and dy 300: the angle is about
    // 36.9 degrees, the diagonal 500, and a text 250 wide is scaled by 2.
    painter.translate(0, lineHeight);
    painter.rotate(std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * 180.0 / M_PI);
    const double scale = std::hypot(static_cast<double>(dx), static_cast<double>(dy)) / textWidth;
    painter.scale(scale, scale);
    painter.setPen(QColor(100, 100, 100, style.alpha));
    painter.drawText(QPointF(0, 0), label);
    painter.end();
    return marked;
}
