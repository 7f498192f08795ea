#include "file/C_TTableExporter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

int C_TTableExporter::WaterMarkPointSize(int side)
{
    struct S_TStep
    {
        int below;
        int pointSize;
    };
    static constexpr S_TStep steps[] = {{120, 12}, {256, 16}, {512, 24}, {768, 32}, {1024, 48}};
    for (const S_TStep& step : steps) {
        if (side < step.below)
            return step.pointSize;
    }
    return side > 4096 ? 128 : 64;
}

QPixmap C_TTableExporter::WaterMark(const QString& label, const QPixmap& picture)
{
    QPixmap marked = picture.copy();
    if (label.isEmpty() || marked.isNull())
        return marked;
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(WaterMarkPointSize(std::max(marked.width(), marked.height())));
    font.setBold(true);
    QPainter painter(&marked);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    // Dark text on a light band, so the label reads on any picture.
    const QFontMetricsF metrics(font);
    const qreal bandHeight = metrics.height() * 1.4;
    const QRectF band(0, (marked.height() - bandHeight) / 2, marked.width(), bandHeight);
    painter.fillRect(band, QColor(255, 255, 255, 160));
    painter.setPen(QColor(200, 0, 0));
    painter.drawText(band, Qt::AlignCenter | Qt::TextDontClip, label);
    return marked;
}
