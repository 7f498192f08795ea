#include "global/C_TRecordWriter.h"

#include "utils/LogMacros.h"

C_TRecordWriter::C_TRecordWriter(C_TByteArray& buffer, unsigned int position)
    : m_buffer(buffer)
    , m_position(position)
{
}

void C_TRecordWriter::Advance(unsigned int next, unsigned long long width)
{
    if (width > 0 && next == m_position) {
        m_ok = false;
        return;
    }
    m_position = next;
}

C_TRecordWriter& C_TRecordWriter::Write(const QString& text)
{
    return WriteBytes(text.toUtf8(), false);
}

C_TRecordWriter& C_TRecordWriter::WriteBytes(const QByteArray& bytes, bool bigBuff)
{
    if (!m_ok)
        return *this;
    const unsigned int length = static_cast<unsigned int>(bytes.size());
    if (!bigBuff && !FitsShort(length)) {
        // The u16 prefix would wrap; the record refuses to be sent before this.
        m_ok = false;
        return *this;
    }
    const unsigned int prefix = bigBuff ? 4 : 2;
    const unsigned int next = bigBuff ? m_buffer.SetDataBigBuff(m_position, C_TByteArray(bytes))
                                      : m_buffer.SetData(m_position, bytes);
    Advance(next, prefix + static_cast<unsigned long long>(length));
    return *this;
}

C_TRecordWriter& C_TRecordWriter::WriteRaw(const QByteArray& bytes)
{
    if (!m_ok)
        return *this;
    const unsigned int length = static_cast<unsigned int>(bytes.size());
    Advance(m_buffer.SetData(m_position, bytes.constData(), length), length);
    return *this;
}

unsigned int C_TRecordWriter::Finish(const char* writer) const
{
    if (m_ok)
        return m_position;
    LOG_ERROR(QString::fromLatin1(writer) +
              QStringLiteral(" > a text, byte array or list does not fit its length field, record not sent"));
    return 0;
}

unsigned int C_TRecordWriter::TextSize(const QString& text)
{
    return 2u + static_cast<unsigned int>(text.toUtf8().size());
}
