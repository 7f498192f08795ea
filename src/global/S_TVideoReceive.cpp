#include "global/S_TVideoReceive.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TVideoReceive::S_TVideoReceive()
    : S_TMessage(MSG_VIDEO_RECEIVE)
    , m_receive(false)
{
}

unsigned int S_TVideoReceive::GetMessageSize()
{
    m_size = HeaderSize + 1;
    return m_size;
}

QString S_TVideoReceive::ToString()
{
    return QStringLiteral("VIDEO_RECEIVE m_receive(")
           + Dec(m_receive)
           + QStringLiteral(") ");
}

int S_TVideoReceive::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(m_receive);
    return reader.Result();
}

unsigned int S_TVideoReceive::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(m_receive);
    return writer.Finish("S_TVideoReceive::ChildToByte");
}

void S_TVideoReceive::ChildClone(S_TMessage* target)
{
    S_TVideoReceive* copy = dynamic_cast<S_TVideoReceive*>(target);
    if (!copy)
        return;
    copy->m_receive = m_receive;
}
