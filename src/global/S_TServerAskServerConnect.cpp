#include "global/S_TServerAskServerConnect.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"
#include "utils/SecretMask.h"

using namespace RecordText;

S_TServerAskServerConnect::S_TServerAskServerConnect()
    : S_TMessage(MSG_SERVER_ASK_SERVER_CONNECT)
    , m_port(0)
{
}

unsigned int S_TServerAskServerConnect::GetMessageSize()
{
    m_size = HeaderSize + 2
             + C_TRecordWriter::TextSize(m_tokenBO)
             + C_TRecordWriter::TextSize(m_ip);
    return m_size;
}

QString S_TServerAskServerConnect::ToString()
{
    return QStringLiteral("SERVER_ASK_SERVER_CONNECT")
           + Field("m_tokenBO", MaskSecret(m_tokenBO))
           + Field("m_ip", m_ip)
           + Field("m_port", Dec(m_port))
           + QLatin1Char(' ');
}

int S_TServerAskServerConnect::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(m_tokenBO);
    reader.Read(m_ip);
    reader.Read(m_port);
    return reader.Result();
}

unsigned int S_TServerAskServerConnect::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(m_tokenBO);
    writer.Write(m_ip);
    writer.Write(m_port);
    return writer.Finish("S_TServerAskServerConnect::ChildToByte");
}

void S_TServerAskServerConnect::ChildClone(S_TMessage* target)
{
    S_TServerAskServerConnect* copy = dynamic_cast<S_TServerAskServerConnect*>(target);
    if (!copy)
        return;
    copy->m_tokenBO = m_tokenBO;
    copy->m_ip = m_ip;
    copy->m_port = m_port;
}
