#include "global/S_TSessionCreate.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TSessionCreate::S_TSessionCreate()
    : S_TMessage(MSG_SESSION_CREATE)
    , session_id(0)
{
    m_size += 8;
}

QString S_TSessionCreate::ToString()
{
    return QStringLiteral("SESSION_CREATE")
           + Field("session_id", Hex(session_id));
}

int S_TSessionCreate::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(session_id);
    return reader.Result();
}

unsigned int S_TSessionCreate::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(session_id);
    return writer.Finish("S_TSessionCreate::ChildToByte");
}

void S_TSessionCreate::ChildClone(S_TMessage* target)
{
    S_TSessionCreate* copy = dynamic_cast<S_TSessionCreate*>(target);
    if (!copy)
        return;
    copy->session_id = session_id;
}
