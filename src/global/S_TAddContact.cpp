#include "global/S_TAddContact.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TAddContact::S_TAddContact()
    : S_TMessage(MSG_ADD_CONTACT)
    , m_uid(0)
    , m_flag1(false)
    , m_flag2(false)
{
}

unsigned int S_TAddContact::GetMessageSize()
{
    m_size = HeaderSize + 10
             + C_TRecordWriter::TextSize(m_contactName);
    return m_size;
}

QString S_TAddContact::ToString()
{
    return QStringLiteral("ADD_CONTACT ")
           + Hex(m_uid)
           + QLatin1Char(' ')
           + m_contactName;
}

int S_TAddContact::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(m_uid);
    reader.Read(m_contactName);
    reader.Read(m_flag1);
    reader.Read(m_flag2);
    return reader.Result();
}

unsigned int S_TAddContact::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(m_uid);
    writer.Write(m_contactName);
    writer.Write(m_flag1);
    writer.Write(m_flag2);
    return writer.Finish("S_TAddContact::ChildToByte");
}

void S_TAddContact::ChildClone(S_TMessage* target)
{
    S_TAddContact* copy = dynamic_cast<S_TAddContact*>(target);
    if (!copy)
        return;
    copy->m_uid = m_uid;
    copy->m_contactName = m_contactName;
    copy->m_flag1 = m_flag1;
    copy->m_flag2 = m_flag2;
}
