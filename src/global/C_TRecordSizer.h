#pragma once

#include <QList>
#include <QString>

#include <type_traits>

#include "utils/C_TByteArray.h"

// Counts the wire bytes of a record's payload by walking its field list (the
// same Field / List / Bytes calls the reader and the writer answer).
class C_TRecordSizer
{
public:
    unsigned int Size() const { return m_size; }

    template <typename T>
    C_TRecordSizer& Field(const T&)
    {
        static_assert(std::is_arithmetic<T>::value, "fixed-width values only");
        m_size += sizeof(T);
        return *this;
    }
    // u16 length, then the UTF-8 bytes; an ASCII text is counted without
    // encoding it.
    C_TRecordSizer& Field(const QString& text)
    {
        const QChar* units = text.constData();
        const int length = text.size();
        int ascii = 0;
        while (ascii < length && units[ascii].unicode() < 0x80)
            ++ascii;
        m_size += 2 + static_cast<unsigned int>(ascii == length ? length : text.toUtf8().size());
        return *this;
    }
    C_TRecordSizer& Bytes(const C_TByteArray& bytes, bool bigBuff = false)
    {
        m_size += (bigBuff ? 4u : 2u) + static_cast<unsigned int>(bytes.size());
        return *this;
    }
    template <typename T>
    C_TRecordSizer& List(const QList<T>& list)
    {
        m_size += 2 + static_cast<unsigned int>(list.size()) * static_cast<unsigned int>(sizeof(T));
        return *this;
    }

private:
    unsigned int m_size = 0;
};
