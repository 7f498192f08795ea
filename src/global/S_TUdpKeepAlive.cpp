#include "global/S_TUdpKeepAlive.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"

S_TUdpKeepAlive::S_TUdpKeepAlive()
    : S_TMessage(MSG_UDP_KEEP_ALIVE)
    , session_id(0)
    , udp_flag(0)
{
    m_size += 9;
}

QString S_TUdpKeepAlive::ToString()
{
    return QStringLiteral("UDP_KEEP_ALIVE ");
}

int S_TUdpKeepAlive::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(session_id);
    reader.Read(udp_flag);
    return reader.Result();
}

unsigned int S_TUdpKeepAlive::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(session_id);
    writer.Write(udp_flag);
    return writer.Finish("S_TUdpKeepAlive::ChildToByte");
}

void S_TUdpKeepAlive::ChildClone(S_TMessage* target)
{
    S_TUdpKeepAlive* copy = dynamic_cast<S_TUdpKeepAlive*>(target);
    if (!copy)
        return;
    copy->session_id = session_id;
    copy->udp_flag = udp_flag;
}
