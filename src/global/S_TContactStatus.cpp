#include "global/S_TContactStatus.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TContactStatus::S_TContactStatus()
    : S_TMessage(MSG_CONTACT_STATUS)
    , m_uid(0)
    , m_status(0)
{
}

unsigned int S_TContactStatus::GetMessageSize()
{
    m_size = HeaderSize + 9;
    return m_size;
}

QString S_TContactStatus::ToString()
{
    return QStringLiteral("CONTACT_STATUS uid ")
           + Hex(m_uid)
           + QStringLiteral(", status ")
           + Dec(m_status);
}

int S_TContactStatus::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(m_uid);
    reader.Read(m_status);
    return reader.Result();
}

unsigned int S_TContactStatus::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(m_uid);
    writer.Write(m_status);
    return writer.Finish("S_TContactStatus::ChildToByte");
}

void S_TContactStatus::ChildClone(S_TMessage* target)
{
    S_TContactStatus* copy = dynamic_cast<S_TContactStatus*>(target);
    if (!copy)
        return;
    copy->m_uid = m_uid;
    copy->m_status = m_status;
}
