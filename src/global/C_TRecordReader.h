#pragma once

#include "utils/C_TByteArray.h"
#include "utils/C_TByteArrayCursor.h"

#include <QList>
#include <QString>

#include <type_traits>

// Reads one record's payload field by field without ever passing the record's
// end, whatever its counts and lengths claim. The first field that does not
// fit stops the reader for good: later reads leave their outputs untouched
// and Ok() stays false, so a payload reader only checks once at its end.
// Lists are read entry by entry after their whole extent was checked against
// the bytes left, so a peer's count alone never sizes an allocation.
class C_TRecordReader
{
public:
    // end: one past the record's last payload byte (the trailer is not payload).
    C_TRecordReader(const C_TByteArray& buffer, unsigned int position, unsigned int end);

    bool Ok() const { return m_ok; }
    unsigned int Position() const { return m_position; }
    // What a payload reader answers: the position reached, or -1 once a field
    // did not fit.
    int Result() const { return m_ok ? static_cast<int>(m_position) : -1; }
    unsigned int Remaining() const { return m_end > m_position ? m_end - m_position : 0; }
    // Marks the payload bad (a nested value the record could not rebuild).
    void Fail() { m_ok = false; }

    // Fixed-width values: u8, bool, u16, u32, u64, float, double.
    template <typename T>
    C_TRecordReader& Read(T& value)
    {
        static_assert(std::is_arithmetic<T>::value, "fixed-width values only");
        if (!Take(sizeof(T)))
            return *this;
        C_TByteArrayCursor::Load(m_buffer.constData() + m_position, value);
        m_position += sizeof(T);
        return *this;
    }
    // u16 length, then UTF-8 bytes.
    C_TRecordReader& Read(QString& text);
    // u16 (or u32 with bigBuff) length, then the bytes, appended to bytes.
    C_TRecordReader& ReadBytes(C_TByteArray& bytes, bool bigBuff = false);
    // count raw bytes without a prefix, appended to bytes.
    C_TRecordReader& ReadRaw(C_TByteArray& bytes, unsigned int count);

    // u16 count, then that many fixed-width entries appended in wire order.
    template <typename T>
    C_TRecordReader& ReadList(QList<T>& list)
    {
        unsigned short count = 0;
        Read(count);
        return ReadEntries(list, count);
    }
    // count fixed-width entries whose count was read elsewhere.
    template <typename T>
    C_TRecordReader& ReadEntries(QList<T>& list, unsigned int count)
    {
        if (!m_ok)
            return *this;
        if (static_cast<unsigned long long>(count) * sizeof(T) > Remaining()) {
            m_ok = false;
            return *this;
        }
        list.reserve(list.size() + static_cast<int>(count));
        for (unsigned int i = 0; i < count; ++i) {
            T value{};
            Read(value);
            list.append(value);
        }
        return *this;
    }

    // The field-list vocabulary (see S_TRecord): a value or a text, a byte
    // array, a u16-counted list.
    template <typename T>
    C_TRecordReader& Field(T& value)
    {
        return Read(value);
    }
    C_TRecordReader& Bytes(C_TByteArray& bytes, bool bigBuff = false) { return ReadBytes(bytes, bigBuff); }
    template <typename T>
    C_TRecordReader& List(QList<T>& list)
    {
        return ReadList(list);
    }

private:
    // Whether count more bytes lie inside the record; fails the reader if not.
    bool Take(unsigned long long count)
    {
        if (m_ok && count <= Remaining())
            return true;
        m_ok = false;
        return false;
    }

    const C_TByteArray& m_buffer;
    unsigned int m_position;
    unsigned int m_end;
    bool m_ok = true;
};
