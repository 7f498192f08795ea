#include "global/S_TUpdateTransfertResourceStatus.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TUpdateTransfertResourceStatus::S_TUpdateTransfertResourceStatus()
    : S_TMessage(MSG_UPDATE_TRANSFERT_RESOURCE_STATUS)
    , m_resID(0)
    , m_status(0)
{
}

unsigned int S_TUpdateTransfertResourceStatus::GetMessageSize()
{
    m_size = HeaderSize + 5;
    return m_size;
}

QString S_TUpdateTransfertResourceStatus::ToString()
{
    return QStringLiteral("UPDATE_TRANSFERT_RESOURCE_STATUS m_resID(")
           + Dec(m_resID)
           + QStringLiteral(")  m_status(")
           + Dec(m_status)
           + QStringLiteral(") ");
}

int S_TUpdateTransfertResourceStatus::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(m_resID);
    reader.Read(m_status);
    return reader.Result();
}

unsigned int S_TUpdateTransfertResourceStatus::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(m_resID);
    writer.Write(m_status);
    return writer.Finish("S_TUpdateTransfertResourceStatus::ChildToByte");
}

void S_TUpdateTransfertResourceStatus::ChildClone(S_TMessage* target)
{
    S_TUpdateTransfertResourceStatus* copy = dynamic_cast<S_TUpdateTransfertResourceStatus*>(target);
    if (!copy)
        return;
    copy->m_resID = m_resID;
    copy->m_status = m_status;
}
