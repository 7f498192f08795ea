#include "global/S_TSessionDisconnect.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TSessionDisconnect::S_TSessionDisconnect()
    : S_TMessage(MSG_SESSION_DISCONNECT)
    , session_id(0)
    , info(0)
{
    m_size += 12;
}

QString S_TSessionDisconnect::ToString()
{
    return QStringLiteral("SESSION_DISCONNECT")
           + Field("session_id", Hex(session_id))
           + Field("info", Dec(info));
}

int S_TSessionDisconnect::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(session_id);
    reader.Read(info);
    return reader.Result();
}

unsigned int S_TSessionDisconnect::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(session_id);
    writer.Write(info);
    return writer.Finish("S_TSessionDisconnect::ChildToByte");
}

void S_TSessionDisconnect::ChildClone(S_TMessage* target)
{
    S_TSessionDisconnect* copy = dynamic_cast<S_TSessionDisconnect*>(target);
    if (!copy)
        return;
    copy->session_id = session_id;
    copy->info = info;
}
