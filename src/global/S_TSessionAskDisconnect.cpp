#include "global/S_TSessionAskDisconnect.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TSessionAskDisconnect::S_TSessionAskDisconnect()
    : S_TMessage(MSG_SESSION_ASK_DISCONNECT)
    , session_id(0)
    , info(0)
{
    m_size += 12;
}

QString S_TSessionAskDisconnect::ToString()
{
    return QStringLiteral("SESSION_ASK_DISCONNECT")
           + Field("session_id", Hex(session_id))
           + Field("info", Dec(info));
}

int S_TSessionAskDisconnect::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(session_id);
    reader.Read(info);
    return reader.Result();
}

unsigned int S_TSessionAskDisconnect::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(session_id);
    writer.Write(info);
    return writer.Finish("S_TSessionAskDisconnect::ChildToByte");
}

void S_TSessionAskDisconnect::ChildClone(S_TMessage* target)
{
    S_TSessionAskDisconnect* copy = dynamic_cast<S_TSessionAskDisconnect*>(target);
    if (!copy)
        return;
    copy->session_id = session_id;
    copy->info = info;
}
