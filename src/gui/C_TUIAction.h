#pragma once

#include "utils/C_TByteArray.h"

#include <QString>

// One UI action of the window for the core: the u16 action id, then its
// fields in the core's codec, the record exactly as long as its fields.
// Texts are written as UTF-8; one longer than the codec's 65535-byte limit is
// cut at the last whole character before it, never inside one.
class C_TUIAction
{
public:
    explicit C_TUIAction(unsigned short id);

    C_TUIAction& Add(bool value);
    C_TUIAction& Add(unsigned char value);
    C_TUIAction& Add(unsigned short value);
    C_TUIAction& Add(unsigned int value);
    C_TUIAction& Add(unsigned long long value);
    C_TUIAction& Add(const QString& text);
    C_TUIAction& Add(const QByteArray& bytes);

    const C_TByteArray& Bytes() const { return m_bytes; }

    // The UTF-8 of the text, cut to at most maxBytes on a character boundary.
    static QByteArray Utf8Within(const QString& text, int maxBytes = 65535);

private:
    template <typename T>
    C_TUIAction& AddFixed(T value)
    {
        const unsigned int position = static_cast<unsigned int>(m_bytes.size());
        m_bytes.resize(m_bytes.size() + static_cast<int>(sizeof(T)));
        m_bytes.SetData(position, value);
        return *this;
    }

    C_TByteArray m_bytes;
};
