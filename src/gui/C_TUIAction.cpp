/*
 * Builds a record by growing the byte array by a field's size and then writing the field at the
 * old end.
 */
#include "gui/C_TUIAction.h"

C_TUIAction::C_TUIAction(unsigned short id)
{
    AddFixed(id);
}

C_TUIAction& C_TUIAction::Add(bool value)
{
    const unsigned int position = static_cast<unsigned int>(m_bytes.size());
    m_bytes.resize(m_bytes.size() + 1);
    m_bytes.SetData(position, value);
    return *this;
}

C_TUIAction& C_TUIAction::Add(unsigned char value)
{
    return AddFixed(value);
}

C_TUIAction& C_TUIAction::Add(unsigned short value)
{
    return AddFixed(value);
}

C_TUIAction& C_TUIAction::Add(unsigned int value)
{
    return AddFixed(value);
}

C_TUIAction& C_TUIAction::Add(unsigned long long value)
{
    return AddFixed(value);
}

C_TUIAction& C_TUIAction::Add(const QString& text)
{
    // Cutting on a character boundary first leaves the plain byte cut of the other overload
    // nothing to remove.
    return Add(Utf8Within(text));
}

C_TUIAction& C_TUIAction::Add(const QByteArray& bytes)
{
    const QByteArray field = bytes.left(65535);
    const unsigned int position = static_cast<unsigned int>(m_bytes.size());
    m_bytes.resize(m_bytes.size() + 2 + field.size());
    m_bytes.SetData(position, field);
    return *this;
}

QByteArray C_TUIAction::Utf8Within(const QString& text, int maxBytes)
{
    QByteArray utf8 = text.toUtf8();
    if (utf8.size() <= maxBytes)
        return utf8;
    // The byte at end is the first one dropped. For "abcé" (five bytes) and a limit of 4 it is the
    // second byte of é, so end steps back to 3 and "abc" remains.
    int end = maxBytes;
    // Back over continuation bytes (10xxxxxx) to the start of the cut character.
    while (end > 0 && (static_cast<unsigned char>(utf8.at(end)) & 0xC0) == 0x80)
        --end;
    utf8.truncate(end);
    return utf8;
}
