#pragma once

#include "utils/C_TByteArray.h"
#include "utils/C_TByteArrayCursor.h"

#include <QList>
#include <QString>

#include <type_traits>

class S_TMessage;

// Writes one record's payload field by field into the buffer that the framing
// sized from GetMessageSize(). A field that would pass the end of that buffer
// is not written and leaves Ok() false: the record's size and its payload
// disagree, which only a faulty record class causes. The buffer is detached
// and its bounds taken once per record (C_TByteArrayCursor), not per field.
class C_TRecordWriter
{
public:
    C_TRecordWriter(C_TByteArray& buffer, unsigned int position);

    bool Ok() const { return m_cursor.Ok(); }
    unsigned int Position() const { return m_cursor.Position(); }
    // What a payload writer answers: the position reached, or 0 (with an Error
    // line naming the writer) when a field did not fit, so the framing sends
    // nothing rather than a wrapped length.
    unsigned int Finish(const char* writer) const;
    // The same, the line naming the record's class.
    unsigned int Finish(const S_TMessage& record) const;
    // Marks the payload unsendable (a count that does not fit its field).
    void Fail() { m_cursor.Fail(); }

    // Fixed-width values: u8, bool, u16, u32, u64, float, double.
    template <typename T>
    C_TRecordWriter& Write(T value)
    {
        m_cursor.Put(value);
        return *this;
    }
    // u16 length, then UTF-8 bytes.
    C_TRecordWriter& Write(const QString& text);
    // u16 (or u32 with bigBuff) length, then the bytes.
    C_TRecordWriter& WriteBytes(const QByteArray& bytes, bool bigBuff = false);
    // Raw bytes without a prefix.
    C_TRecordWriter& WriteRaw(const QByteArray& bytes);

    // u16 count, then the entries in list order.
    template <typename T>
    C_TRecordWriter& WriteList(const QList<T>& list)
    {
        if (!FitsShort(list.size()))
            m_cursor.Fail();
        Write(static_cast<unsigned short>(list.size()));
        for (const T& value : list)
            Write(value);
        return *this;
    }

    // The field-list vocabulary (see S_TRecord): a value or a text, a byte
    // array, a u16-counted list.
    template <typename T>
    C_TRecordWriter& Field(const T& value)
    {
        return Write(value);
    }
    C_TRecordWriter& Bytes(const C_TByteArray& bytes, bool bigBuff = false) { return WriteBytes(bytes, bigBuff); }
    template <typename T>
    C_TRecordWriter& List(const QList<T>& list)
    {
        return WriteList(list);
    }

    // Whether a length or count fits the u16 prefix that carries it.
    static bool FitsShort(long long length) { return length >= 0 && length <= 0xFFFF; }
    // Wire size of a text or byte array with its length prefix.
    static unsigned int TextSize(const QString& text);
    static unsigned int BytesSize(const QByteArray& bytes, bool bigBuff = false)
    {
        return (bigBuff ? 4u : 2u) + static_cast<unsigned int>(bytes.size());
    }

private:
    C_TByteArrayCursor m_cursor;
};
