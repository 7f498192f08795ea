/*
 * Reads the fields of a UI action in order, moving the position past each one and clearing the ok
 * flag when a field does not fit.
 */
#include "manager/C_TUIActionReader.h"

C_TUIActionReader::C_TUIActionReader(const C_TByteArray& action)
    : m_action(action)
{
}

QByteArray C_TUIActionReader::ReadBytes()
{
    unsigned short length = 0;
    if (!m_action.Fits(m_position, 2)) {
        m_ok = false;
        return QByteArray();
    }
    m_action.GetData(m_position, length);
    if (!m_action.Fits(m_position + 2, length)) {
        m_ok = false;
        return QByteArray();
    }
    const QByteArray bytes = m_action.mid(static_cast<int>(m_position) + 2, length);
    // The count's own two bytes are included: a 5-byte field at position 2 leaves the position at
    // 9.
    m_position += 2U + length;
    return bytes;
}

QString C_TUIActionReader::ReadString()
{
    return QString::fromUtf8(ReadBytes());
}

QStringList C_TUIActionReader::ReadStrings(int count)
{
    QStringList values;
    for (int i = 0; i < count; ++i)
        values << ReadString();
    return values;
}
