/*
 * Sizes, writes, reads and copies a request made of a u32 count, a u32 source and that many u16
 * packet numbers. GetMessageSize must match what ChildToByte writes, since ToByte compares the
 * two.
 */
#include "global/S_TNackRequest.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"

S_TNackRequest::S_TNackRequest()
    : S_TMessage(MSG_NACK_REQUEST)
    , m_source(0)
{
}

unsigned int S_TNackRequest::GetMessageSize()
{
    // Three samples give 20 + 8 + 6 = 34 bytes.
    return HeaderSize + 8 + 2 * static_cast<unsigned int>(m_samples.size());
}

QString S_TNackRequest::ToString()
{
    return QStringLiteral("NACK_REQUEST FROM SRC : ") + QString::number(m_source) + QStringLiteral(" m_samplesSize(")
           + QString::number(m_samples.size()) + QStringLiteral(") ");
}

int S_TNackRequest::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    unsigned int count = 0;
    reader.Read(count).Read(m_source);
    // The 64-bit product cannot wrap: in 32 bits a count of 0x80000001 would pass as 2 bytes. The
    // match must be exact, and it comes before resize so that a false count allocates nothing.
    if (!reader.Ok() || 2ULL * count != reader.Remaining())
        return -1;
    m_samples.resize(count);
    for (unsigned short& sample : m_samples)
        reader.Read(sample);
    return reader.Result();
}

unsigned int S_TNackRequest::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(static_cast<unsigned int>(m_samples.size())).Write(m_source);
    for (unsigned short sample : m_samples)
        writer.Write(sample);
    return writer.Finish("S_TNackRequest::ChildToByte");
}

void S_TNackRequest::ChildClone(S_TMessage* target)
{
    // A target of another class is left unchanged.
    if (S_TNackRequest* copy = dynamic_cast<S_TNackRequest*>(target)) {
        copy->m_source = m_source;
        copy->m_samples = m_samples;
    }
}
