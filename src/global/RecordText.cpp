/*
 * Builds the text fragments that records join into their log lines, without keeping any state
 * between calls.
 */
#include "global/RecordText.h"

namespace RecordText {
QString Field(const char* label, const QString& value)
{
    return QLatin1Char(' ') + QLatin1String(label) + QLatin1Char('(') + value + QLatin1Char(')');
}

QString ItemIds(const QList<unsigned int>& ids)
{
    // An empty list gets its own wording, so the log tells it from a record whose ids were left
    // out.
    if (ids.isEmpty())
        return QStringLiteral("m_itemsID empty ");
    QString text;
    // The cap keeps the line short: twelve ids print as indices 0 to 7, with no sign of the other
    // four.
    const int shown = ids.size() < 8 ? ids.size() : 8;
    for (int i = 0; i < shown; ++i)
        text += QStringLiteral(" m_itemsID[") + QString::number(i) + QStringLiteral("]=") + QString::number(ids.at(i));
    return text;
}

QString UserIds(const QList<unsigned long long>& ids, int limit)
{
    QString text;
    const int shown = ids.size() < limit ? ids.size() : limit;
    for (int i = 0; i < shown; ++i)
        text += QStringLiteral(" 0x") + QString::number(ids.at(i), 16) + QLatin1Char(',');
    return text;
}
} // namespace RecordText
