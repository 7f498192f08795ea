#include "global/S_TServerRetNewSession.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TServerRetNewSession::S_TServerRetNewSession()
    : S_TMessage(MSG_SERVER_RET_NEW_SESSION)
    , m_room_ID(0)
    , m_session_ID(0)
    , result(0)
{
}

unsigned int S_TServerRetNewSession::GetMessageSize()
{
    m_size = HeaderSize + 17
             + C_TRecordWriter::BytesSize(session_data);
    return m_size;
}

QString S_TServerRetNewSession::ToString()
{
    return QStringLiteral("SERVER_RET_NEW_SESSION")
           + Field("m_room_ID", Dec(m_room_ID))
           + Field("m_session_ID", Dec(m_session_ID))
           + Field("result", Dec(result))
           + QLatin1Char(' ');
}

int S_TServerRetNewSession::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(m_room_ID);
    reader.Read(m_session_ID);
    reader.Read(result);
    reader.ReadBytes(session_data);
    return reader.Result();
}

unsigned int S_TServerRetNewSession::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(m_room_ID);
    writer.Write(m_session_ID);
    writer.Write(result);
    writer.WriteBytes(session_data);
    return writer.Finish("S_TServerRetNewSession::ChildToByte");
}

void S_TServerRetNewSession::ChildClone(S_TMessage* target)
{
    S_TServerRetNewSession* copy = dynamic_cast<S_TServerRetNewSession*>(target);
    if (!copy)
        return;
    copy->session_data = session_data;
    copy->m_room_ID = m_room_ID;
    copy->m_session_ID = m_session_ID;
    copy->result = result;
}
