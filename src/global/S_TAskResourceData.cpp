#include "global/S_TAskResourceData.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TAskResourceData::S_TAskResourceData()
    : S_TMessage(MSG_ASK_RESOURCE_DATA)
    , m_resID(0)
{
}

unsigned int S_TAskResourceData::GetMessageSize()
{
    m_size = HeaderSize + 4;
    return m_size;
}

QString S_TAskResourceData::ToString()
{
    return QStringLiteral("ASK_RESOURCE_DATA m_resID(")
           + Dec(m_resID)
           + QStringLiteral(") ");
}

int S_TAskResourceData::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(m_resID);
    return reader.Result();
}

unsigned int S_TAskResourceData::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(m_resID);
    return writer.Finish("S_TAskResourceData::ChildToByte");
}

void S_TAskResourceData::ChildClone(S_TMessage* target)
{
    S_TAskResourceData* copy = dynamic_cast<S_TAskResourceData*>(target);
    if (!copy)
        return;
    copy->m_resID = m_resID;
}
