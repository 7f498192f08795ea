#include "global/S_TDeleteResourceData.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TDeleteResourceData::S_TDeleteResourceData()
    : S_TMessage(MSG_DELETE_RESOURCE_DATA)
    , m_resID(0)
    , m_cause(0)
{
}

unsigned int S_TDeleteResourceData::GetMessageSize()
{
    m_size = HeaderSize + 5;
    return m_size;
}

QString S_TDeleteResourceData::ToString()
{
    return QStringLiteral("DELETE_RESOURCE_DATA m_resID(")
           + Dec(m_resID)
           + QStringLiteral(" m_cause(")
           + Dec(m_cause)
           + QStringLiteral(") ");
}

int S_TDeleteResourceData::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(m_resID);
    reader.Read(m_cause);
    return reader.Result();
}

unsigned int S_TDeleteResourceData::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(m_resID);
    writer.Write(m_cause);
    return writer.Finish("S_TDeleteResourceData::ChildToByte");
}

void S_TDeleteResourceData::ChildClone(S_TMessage* target)
{
    S_TDeleteResourceData* copy = dynamic_cast<S_TDeleteResourceData*>(target);
    if (!copy)
        return;
    copy->m_resID = m_resID;
    copy->m_cause = m_cause;
}
