#include "global/S_TServerAskNewSession.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TServerAskNewSession::S_TServerAskNewSession()
    : S_TMessage(MSG_SERVER_ASK_NEW_SESSION)
    , m_room_ID(0)
    , m_session_ID(0)
{
}

unsigned int S_TServerAskNewSession::GetMessageSize()
{
    m_size = HeaderSize + 16
             + C_TRecordWriter::BytesSize(session_data);
    return m_size;
}

QString S_TServerAskNewSession::ToString()
{
    return QStringLiteral("SERVER_ASK_NEW_SESSION")
           + Field("m_room_ID", Dec(m_room_ID))
           + Field("m_session_ID", Dec(m_session_ID))
           + QLatin1Char(' ');
}

int S_TServerAskNewSession::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(m_room_ID);
    reader.Read(m_session_ID);
    reader.ReadBytes(session_data);
    return reader.Result();
}

unsigned int S_TServerAskNewSession::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(m_room_ID);
    writer.Write(m_session_ID);
    writer.WriteBytes(session_data);
    return writer.Finish("S_TServerAskNewSession::ChildToByte");
}

void S_TServerAskNewSession::ChildClone(S_TMessage* target)
{
    S_TServerAskNewSession* copy = dynamic_cast<S_TServerAskNewSession*>(target);
    if (!copy)
        return;
    copy->session_data = session_data;
    copy->m_room_ID = m_room_ID;
    copy->m_session_ID = m_session_ID;
}
