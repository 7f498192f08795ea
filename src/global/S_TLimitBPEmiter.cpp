#include "global/S_TLimitBPEmiter.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"

S_TLimitBPEmiter::S_TLimitBPEmiter()
    : S_TMessage(MSG_LIMIT_BPEMITER)
    , m_targetBP(-1.0)
{
}

unsigned int S_TLimitBPEmiter::GetMessageSize()
{
    m_size = HeaderSize + 8;
    return m_size;
}

QString S_TLimitBPEmiter::ToString()
{
    return QStringLiteral("LIMIT_BPEMITER m_targetBP(")
           + QString::number(m_targetBP, 'g', 6)
           + QStringLiteral(") ");
}

int S_TLimitBPEmiter::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(m_targetBP);
    return reader.Result();
}

unsigned int S_TLimitBPEmiter::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(m_targetBP);
    return writer.Finish("S_TLimitBPEmiter::ChildToByte");
}

void S_TLimitBPEmiter::ChildClone(S_TMessage* target)
{
    S_TLimitBPEmiter* copy = dynamic_cast<S_TLimitBPEmiter*>(target);
    if (!copy)
        return;
    copy->m_targetBP = m_targetBP;
}
