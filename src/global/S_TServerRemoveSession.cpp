#include "global/S_TServerRemoveSession.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TServerRemoveSession::S_TServerRemoveSession()
    : S_TMessage(MSG_SERVER_REMOVE_SESSION)
    , m_session_ID(0)
{
    m_size += 8;
}

QString S_TServerRemoveSession::ToString()
{
    return QStringLiteral("SERVER_REMOVE_SESSION")
           + Field("m_session_ID", Dec(m_session_ID))
           + QLatin1Char(' ');
}

int S_TServerRemoveSession::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(m_session_ID);
    return reader.Result();
}

unsigned int S_TServerRemoveSession::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(m_session_ID);
    return writer.Finish("S_TServerRemoveSession::ChildToByte");
}

void S_TServerRemoveSession::ChildClone(S_TMessage* target)
{
    S_TServerRemoveSession* copy = dynamic_cast<S_TServerRemoveSession*>(target);
    if (!copy)
        return;
    copy->m_session_ID = m_session_ID;
}
