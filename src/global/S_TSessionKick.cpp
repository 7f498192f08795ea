#include "global/S_TSessionKick.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TSessionKick::S_TSessionKick()
    : S_TMessage(MSG_SESSION_KICK_BY_MASTER)
    , m_uidToKick(0)
{
    m_size += 8;
}

QString S_TSessionKick::ToString()
{
    return QStringLiteral("SESSION_KICK_BY_MASTER")
           + Field("m_uidToKick", Hex(m_uidToKick));
}

int S_TSessionKick::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(m_uidToKick);
    return reader.Result();
}

unsigned int S_TSessionKick::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(m_uidToKick);
    return writer.Finish("S_TSessionKick::ChildToByte");
}

void S_TSessionKick::ChildClone(S_TMessage* target)
{
    S_TSessionKick* copy = dynamic_cast<S_TSessionKick*>(target);
    if (!copy)
        return;
    copy->m_uidToKick = m_uidToKick;
}
