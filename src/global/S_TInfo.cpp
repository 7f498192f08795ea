#include "global/S_TInfo.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TInfo::S_TInfo()
    : S_TMessage(MSG_INFO)
    , m_intInfo(0)
{
}

unsigned int S_TInfo::GetMessageSize()
{
    m_size = HeaderSize + 8
             + C_TRecordWriter::TextSize(m_stringInfo);
    return m_size;
}

QString S_TInfo::ToString()
{
    return QStringLiteral("INFO")
           + Field("m_intInfo", Dec(m_intInfo))
           + Field("m_stringInfo", m_stringInfo)
           + QLatin1Char(' ');
}

int S_TInfo::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(m_intInfo);
    reader.Read(m_stringInfo);
    return reader.Result();
}

unsigned int S_TInfo::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(m_intInfo);
    writer.Write(m_stringInfo);
    return writer.Finish("S_TInfo::ChildToByte");
}

void S_TInfo::ChildClone(S_TMessage* target)
{
    S_TInfo* copy = dynamic_cast<S_TInfo*>(target);
    if (!copy)
        return;
    copy->m_intInfo = m_intInfo;
    copy->m_stringInfo = m_stringInfo;
}
