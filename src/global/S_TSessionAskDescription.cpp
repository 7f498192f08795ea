#include "global/S_TSessionAskDescription.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TSessionAskDescription::S_TSessionAskDescription()
    : S_TMessage(MSG_SESSION_ASK_DESCRIPTION)
    , session_id(0)
{
    m_size += 8;
}

QString S_TSessionAskDescription::ToString()
{
    return QStringLiteral("SESSION_ASK_DESCRIPTION")
           + Field("session_id", Hex(session_id));
}

int S_TSessionAskDescription::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(session_id);
    return reader.Result();
}

unsigned int S_TSessionAskDescription::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(session_id);
    return writer.Finish("S_TSessionAskDescription::ChildToByte");
}

void S_TSessionAskDescription::ChildClone(S_TMessage* target)
{
    S_TSessionAskDescription* copy = dynamic_cast<S_TSessionAskDescription*>(target);
    if (!copy)
        return;
    copy->session_id = session_id;
}
