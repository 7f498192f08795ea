#include "global/S_TRemoveContact.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TRemoveContact::S_TRemoveContact()
    : S_TMessage(MSG_REMOVE_CONTACT)
    , m_uid(0)
{
}

unsigned int S_TRemoveContact::GetMessageSize()
{
    m_size = HeaderSize + 8;
    return m_size;
}

QString S_TRemoveContact::ToString()
{
    return QStringLiteral("REMOVE_CONTACT ")
           + Hex(m_uid);
}

int S_TRemoveContact::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(m_uid);
    return reader.Result();
}

unsigned int S_TRemoveContact::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(m_uid);
    return writer.Finish("S_TRemoveContact::ChildToByte");
}

void S_TRemoveContact::ChildClone(S_TMessage* target)
{
    S_TRemoveContact* copy = dynamic_cast<S_TRemoveContact*>(target);
    if (!copy)
        return;
    copy->m_uid = m_uid;
}
