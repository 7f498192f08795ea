#include "global/S_TRtcpStat.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TRtcpStat::S_TRtcpStat()
    : S_TMessage(MSG_RTCP_STAT)
    , m_fractionLost(0)
    , m_cumulative_lost(0)
    , m_maxCounter(0)
    , m_jitter(0)
{
}

unsigned int S_TRtcpStat::GetMessageSize()
{
    m_size = HeaderSize + 13;
    return m_size;
}

QString S_TRtcpStat::ToString()
{
    return QStringLiteral("RTCP_STAT m_cumulative_lost(")
           + Dec(m_cumulative_lost)
           + QStringLiteral(") m_jitter(")
           + Dec(m_jitter)
           + QStringLiteral(") ");
}

int S_TRtcpStat::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(m_fractionLost);
    reader.Read(m_cumulative_lost);
    reader.Read(m_maxCounter);
    reader.Read(m_jitter);
    return reader.Result();
}

unsigned int S_TRtcpStat::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(m_fractionLost);
    writer.Write(m_cumulative_lost);
    writer.Write(m_maxCounter);
    writer.Write(m_jitter);
    return writer.Finish("S_TRtcpStat::ChildToByte");
}

void S_TRtcpStat::ChildClone(S_TMessage* target)
{
    S_TRtcpStat* copy = dynamic_cast<S_TRtcpStat*>(target);
    if (!copy)
        return;
    copy->m_fractionLost = m_fractionLost;
    copy->m_cumulative_lost = m_cumulative_lost;
    copy->m_maxCounter = m_maxCounter;
    copy->m_jitter = m_jitter;
}
