#include "global/S_TSessionDestroy.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TSessionDestroy::S_TSessionDestroy()
    : S_TMessage(MSG_SESSION_DESTROY)
    , session_id(0)
{
    m_size += 8;
}

QString S_TSessionDestroy::ToString()
{
    return QStringLiteral("SESSION_DESTROY")
           + Field("session_id", Hex(session_id));
}

int S_TSessionDestroy::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(session_id);
    return reader.Result();
}

unsigned int S_TSessionDestroy::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(session_id);
    return writer.Finish("S_TSessionDestroy::ChildToByte");
}

void S_TSessionDestroy::ChildClone(S_TMessage* target)
{
    S_TSessionDestroy* copy = dynamic_cast<S_TSessionDestroy*>(target);
    if (!copy)
        return;
    copy->session_id = session_id;
}
