#pragma once

#include <QList>
#include <QString>

// Pieces of the records' log texts: "NAME label(value) label(value)", user ids
// and flags in lower-case hexadecimal after "0x", other numbers in decimal.
namespace RecordText {
// "0x" and lower-case hexadecimal digits without leading zeros.
template <typename T>
QString Hex(T value)
{
    return QStringLiteral("0x") + QString::number(static_cast<unsigned long long>(value), 16);
}
// Flags print as 0 or 1.
template <typename T>
QString Dec(T value)
{
    return QString::number(value);
}
inline QString TrueFalse(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
// " label(value)".
QString Field(const char* label, const QString& value);
// The acquire records' id list: "m_itemsID empty " or the first eight ids as
// " m_itemsID[i]=id".
QString ItemIds(const QList<unsigned int>& ids);
// " 0x<id>," for each of the first `limit` ids.
QString UserIds(const QList<unsigned long long>& ids, int limit);
} // namespace RecordText
