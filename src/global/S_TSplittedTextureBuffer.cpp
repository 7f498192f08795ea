#include "global/S_TSplittedTextureBuffer.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"

namespace {
// Format, index and the u32 length of the tile's bytes.
constexpr unsigned int kPartHead = 7;
} // namespace

S_TSplittedTextureBuffer::S_TSplittedTextureBuffer()
    : S_TMessage(MSG_SPLITTED_TEXTURE_BUFFER)
    , m_resID(0)
    , m_width(0)
    , m_height(0)
    , m_splitSize(0)
{
}

unsigned int S_TSplittedTextureBuffer::GetMessageSize()
{
    unsigned int size = HeaderSize + 12;
    for (const s_TTexturePart& part : m_parts)
        size += kPartHead + static_cast<unsigned int>(part.m_data.size());
    m_size = size;
    return m_size;
}

QString S_TSplittedTextureBuffer::ToString()
{
    return QStringLiteral("SPLITTED_TEXTURE_BUFFER m_resID(") + QString::number(m_resID) + QStringLiteral(" width : ")
           + QString::number(m_width) + QStringLiteral(" height : ") + QString::number(m_height)
           + QStringLiteral(" splitSize : ") + QString::number(m_splitSize) + QStringLiteral(" count : ")
           + QString::number(m_parts.size());
}

int S_TSplittedTextureBuffer::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    unsigned short count = 0;
    reader.Read(m_resID).Read(m_width).Read(m_height).Read(m_splitSize).Read(count);
    // Every part needs at least its head: a count the bytes cannot hold is
    // refused before any part is made.
    if (!reader.Ok() || static_cast<unsigned long long>(count) * kPartHead > reader.Remaining())
        return -1;
    for (unsigned short i = 0; i < count && reader.Ok(); ++i) {
        s_TTexturePart part;
        reader.Read(part.m_format).Read(part.m_index).ReadBytes(part.m_data, true);
        if (reader.Ok())
            m_parts.append(part);
    }
    return reader.Result();
}

unsigned int S_TSplittedTextureBuffer::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    if (!C_TRecordWriter::FitsShort(m_parts.size()))
        writer.Fail();
    writer.Write(m_resID).Write(m_width).Write(m_height).Write(m_splitSize);
    writer.Write(static_cast<unsigned short>(m_parts.size()));
    for (const s_TTexturePart& part : m_parts)
        writer.Write(part.m_format).Write(part.m_index).WriteBytes(part.m_data, true);
    return writer.Finish("S_TSplittedTextureBuffer::ChildToByte");
}

void S_TSplittedTextureBuffer::ChildClone(S_TMessage* target)
{
    S_TSplittedTextureBuffer* copy = dynamic_cast<S_TSplittedTextureBuffer*>(target);
    if (!copy)
        return;
    copy->m_resID = m_resID;
    copy->m_width = m_width;
    copy->m_height = m_height;
    copy->m_splitSize = m_splitSize;
    copy->m_parts = m_parts;
}
