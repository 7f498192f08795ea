/*
 * Decodes length-prefixed texts and byte arrays from a bounded window of a buffer. The constructor
 * clamps the window's end to the buffer's size. Each read then asks Take for its whole extent
 * before touching a byte, and moves the position only afterwards.
 */
#include "global/C_TRecordReader.h"

C_TRecordReader::C_TRecordReader(const C_TByteArray& buffer, unsigned int position, unsigned int end)
    : m_buffer(buffer)
    , m_position(position)
    , m_end(end < static_cast<unsigned int>(buffer.size()) ? end : static_cast<unsigned int>(buffer.size()))
{
    // A start equal to the end is a valid empty payload.
    if (m_position > m_end)
        m_ok = false;
}

C_TRecordReader& C_TRecordReader::Read(QString& text)
{
    unsigned short length = 0;
    Read(length);
    if (!Take(length))
        return *this;
    if (length > 0) {
        const char* begin = m_buffer.constData() + m_position;
        // A text stops at its first NUL, as the codec reads it.
        int used = 0;
        while (used < length && begin[used] != '\0')
            ++used;
        text = QString::fromUtf8(begin, used);
    } else {
        text.clear();
    }
    // The position moves by the declared length, not by used: five bytes "ab", NUL, "cd" give
    // "ab", yet all five are consumed.
    m_position += length;
    return *this;
}

C_TRecordReader& C_TRecordReader::ReadBytes(C_TByteArray& bytes, bool bigBuff)
{
    unsigned int length = 0;
    if (bigBuff) {
        Read(length);
    } else {
        unsigned short shortLength = 0;
        Read(shortLength);
        length = shortLength;
    }
    return ReadRaw(bytes, length);
}

C_TRecordReader& C_TRecordReader::ReadRaw(C_TByteArray& bytes, unsigned int count)
{
    if (!Take(count))
        return *this;
    if (count > 0 && bytes.isEmpty() && bytes.capacity() < static_cast<int>(count))
        bytes = QByteArray(m_buffer.constData() + m_position, static_cast<int>(count)); // one exact allocation
    else if (count > 0)
        bytes.append(m_buffer.constData() + m_position, static_cast<int>(count));
    m_position += count;
    return *this;
}
