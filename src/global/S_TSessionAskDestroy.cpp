#include "global/S_TSessionAskDestroy.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TSessionAskDestroy::S_TSessionAskDestroy()
    : S_TMessage(MSG_SESSION_ASK_DESTROY)
    , session_id(0)
    , m_info(0)
{
    m_size += 12;
}

QString S_TSessionAskDestroy::ToString()
{
    return QStringLiteral("SESSION_ASK_DESTROY")
           + Field("session_id", Hex(session_id))
           + Field("m_info", Hex(m_info));
}

int S_TSessionAskDestroy::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(session_id);
    reader.Read(m_info);
    return reader.Result();
}

unsigned int S_TSessionAskDestroy::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(session_id);
    writer.Write(m_info);
    return writer.Finish("S_TSessionAskDestroy::ChildToByte");
}

void S_TSessionAskDestroy::ChildClone(S_TMessage* target)
{
    S_TSessionAskDestroy* copy = dynamic_cast<S_TSessionAskDestroy*>(target);
    if (!copy)
        return;
    copy->session_id = session_id;
    copy->m_info = m_info;
}
