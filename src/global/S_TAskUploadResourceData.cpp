#include "global/S_TAskUploadResourceData.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TAskUploadResourceData::S_TAskUploadResourceData()
    : S_TMessage(MSG_ASK_UPLOAD_RESOURCE_DATA_PART)
    , m_resID(0)
    , m_offset(0)
    , m_nbPacket(0)
{
}

unsigned int S_TAskUploadResourceData::GetMessageSize()
{
    m_size = HeaderSize + 12;
    return m_size;
}

QString S_TAskUploadResourceData::ToString()
{
    return QStringLiteral("ASK_UPLOAD_RESOURCE_DATA_PART m_resID(")
           + Dec(m_resID)
           + QStringLiteral(" m_offset(")
           + Dec(m_offset)
           + QStringLiteral(" m_nbPacket(")
           + Dec(m_nbPacket)
           + QStringLiteral(") ");
}

int S_TAskUploadResourceData::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(m_resID);
    reader.Read(m_offset);
    reader.Read(m_nbPacket);
    return reader.Result();
}

unsigned int S_TAskUploadResourceData::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(m_resID);
    writer.Write(m_offset);
    writer.Write(m_nbPacket);
    return writer.Finish("S_TAskUploadResourceData::ChildToByte");
}

void S_TAskUploadResourceData::ChildClone(S_TMessage* target)
{
    S_TAskUploadResourceData* copy = dynamic_cast<S_TAskUploadResourceData*>(target);
    if (!copy)
        return;
    copy->m_resID = m_resID;
    copy->m_offset = m_offset;
    copy->m_nbPacket = m_nbPacket;
}
