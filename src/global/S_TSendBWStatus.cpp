#include "global/S_TSendBWStatus.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"

S_TSendBWStatus::S_TSendBWStatus()
    : S_TMessage(MSG_SEND_MY_BW_STATUS)
    , m_fullTcp(false)
    , m_value1{}
    , m_value2{}
    , m_value3{}
    , m_value4{}
{
}

unsigned int S_TSendBWStatus::GetMessageSize()
{
    m_size = HeaderSize + ReportSize;
    return m_size;
}

QString S_TSendBWStatus::ToString()
{
    return QStringLiteral("SEND_MY_BW_STATUS m_fullTcp(") + (m_fullTcp ? QLatin1Char('1') : QLatin1Char('0')) +
           QStringLiteral(") ");
}

int S_TSendBWStatus::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(m_fullTcp);
    for (int k = 0; k < SlotCount; ++k)
        reader.Read(m_value1[k]).Read(m_value2[k]).Read(m_value3[k]).Read(m_value4[k]);
    return reader.Result();
}

unsigned int S_TSendBWStatus::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(m_fullTcp);
    for (int k = 0; k < SlotCount; ++k)
        writer.Write(m_value1[k]).Write(m_value2[k]).Write(m_value3[k]).Write(m_value4[k]);
    return writer.Finish("S_TSendBWStatus::ChildToByte");
}

void S_TSendBWStatus::ChildClone(S_TMessage* target)
{
    if (S_TSendBWStatus* copy = dynamic_cast<S_TSendBWStatus*>(target)) {
        copy->m_fullTcp = m_fullTcp;
        copy->m_value1 = m_value1;
        copy->m_value2 = m_value2;
        copy->m_value3 = m_value3;
        copy->m_value4 = m_value4;
    }
}
