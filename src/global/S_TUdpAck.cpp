#include "global/S_TUdpAck.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"

S_TUdpAck::S_TUdpAck()
    : S_TMessage(MSG_UDP_ACK)
    , ack_flag(0)
{
    m_size += 1;
}

QString S_TUdpAck::ToString()
{
    return QStringLiteral("UDP_ACK ");
}

int S_TUdpAck::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(ack_flag);
    return reader.Result();
}

unsigned int S_TUdpAck::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(ack_flag);
    return writer.Finish("S_TUdpAck::ChildToByte");
}

void S_TUdpAck::ChildClone(S_TMessage* target)
{
    S_TUdpAck* copy = dynamic_cast<S_TUdpAck*>(target);
    if (!copy)
        return;
    copy->ack_flag = ack_flag;
}
