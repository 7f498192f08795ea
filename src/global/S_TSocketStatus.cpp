#include "global/S_TSocketStatus.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"
#include "utils/C_Utils.h"

using namespace RecordText;

S_TSocketStatus::S_TSocketStatus()
    : S_TMessage(MSG_SOCKET_STATUS)
    , socket_status(0)
    , socket_ipv4(0)
    , socket_port(0)
    , socket_data(0)
{
    m_size += 20;
}

QString S_TSocketStatus::ToString()
{
    return QStringLiteral("SOCKET_STATUS")
           + Field("socket_status", Dec(socket_status))
           + Field("socket_ipv4", IPV4IntToString(socket_ipv4))
           + Field("socket_port", Dec(socket_port));
}

int S_TSocketStatus::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(socket_status);
    reader.Read(socket_ipv4);
    reader.Read(socket_port);
    reader.Read(socket_data);
    return reader.Result();
}

unsigned int S_TSocketStatus::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(socket_status);
    writer.Write(socket_ipv4);
    writer.Write(socket_port);
    writer.Write(socket_data);
    return writer.Finish("S_TSocketStatus::ChildToByte");
}

void S_TSocketStatus::ChildClone(S_TMessage* target)
{
    S_TSocketStatus* copy = dynamic_cast<S_TSocketStatus*>(target);
    if (!copy)
        return;
    copy->socket_status = socket_status;
    copy->socket_ipv4 = socket_ipv4;
    copy->socket_port = socket_port;
    copy->socket_data = socket_data;
}
