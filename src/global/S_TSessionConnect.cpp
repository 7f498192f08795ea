#include "global/S_TSessionConnect.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TSessionConnect::S_TSessionConnect()
    : S_TMessage(MSG_SESSION_CONNECT)
    , session_id(0)
    , error_id(0)
    , slot_id(0)
{
    m_size += 10;
}

QString S_TSessionConnect::ToString()
{
    return QStringLiteral("SESSION_CONNECT")
           + Field("session_id", Hex(session_id))
           + Field("error_id", Hex(error_id))
           + Field("slot_id", Dec(slot_id));
}

int S_TSessionConnect::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(session_id);
    reader.Read(error_id);
    reader.Read(slot_id);
    return reader.Result();
}

unsigned int S_TSessionConnect::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(session_id);
    writer.Write(error_id);
    writer.Write(slot_id);
    return writer.Finish("S_TSessionConnect::ChildToByte");
}

void S_TSessionConnect::ChildClone(S_TMessage* target)
{
    S_TSessionConnect* copy = dynamic_cast<S_TSessionConnect*>(target);
    if (!copy)
        return;
    copy->session_id = session_id;
    copy->error_id = error_id;
    copy->slot_id = slot_id;
}
