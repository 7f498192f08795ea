#include "global/S_TNewResourceData.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TNewResourceData::S_TNewResourceData()
    : S_TMessage(MSG_NEW_RESOURCE_DATA)
    , m_resID(0)
    , m_type(0)
    , m_dataSize(0)
{
}

unsigned int S_TNewResourceData::GetMessageSize()
{
    m_size = HeaderSize + 9
             + C_TRecordWriter::BytesSize(m_md5);
    return m_size;
}

QString S_TNewResourceData::ToString()
{
    return QStringLiteral("NEW_RESOURCE_DATA m_resID(")
           + Dec(m_resID)
           + QStringLiteral(" m_type(")
           + Dec(m_type)
           + QStringLiteral(") m_dataSize(")
           + Dec(m_dataSize)
           + QStringLiteral(") m_md5(")
           + QString::fromLatin1(m_md5.toHex())
           + QStringLiteral(") ");
}

int S_TNewResourceData::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(m_resID);
    reader.Read(m_dataSize);
    reader.Read(m_type);
    reader.ReadBytes(m_md5);
    return reader.Result();
}

unsigned int S_TNewResourceData::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(m_resID);
    writer.Write(m_dataSize);
    writer.Write(m_type);
    writer.WriteBytes(m_md5);
    return writer.Finish("S_TNewResourceData::ChildToByte");
}

void S_TNewResourceData::ChildClone(S_TMessage* target)
{
    S_TNewResourceData* copy = dynamic_cast<S_TNewResourceData*>(target);
    if (!copy)
        return;
    copy->m_resID = m_resID;
    copy->m_type = m_type;
    copy->m_dataSize = m_dataSize;
    copy->m_md5 = m_md5;
}
