#include "global/S_TServerConnect.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"
#include "utils/SecretMask.h"

using namespace RecordText;

S_TServerConnect::S_TServerConnect()
    : S_TMessage(MSG_SERVER_CONNECT)
    , m_error_id(0)
{
}

unsigned int S_TServerConnect::GetMessageSize()
{
    m_size = HeaderSize + 1
             + C_TRecordWriter::TextSize(m_authorization);
    return m_size;
}

QString S_TServerConnect::ToString()
{
    return QStringLiteral("SERVER_CONNECT")
           + Field("m_error_id", Dec(m_error_id))
           + Field("m_authorization", MaskSecret(m_authorization))
           + QLatin1Char(' ');
}

int S_TServerConnect::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(m_authorization);
    reader.Read(m_error_id);
    return reader.Result();
}

unsigned int S_TServerConnect::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(m_authorization);
    writer.Write(m_error_id);
    return writer.Finish("S_TServerConnect::ChildToByte");
}

void S_TServerConnect::ChildClone(S_TMessage* target)
{
    S_TServerConnect* copy = dynamic_cast<S_TServerConnect*>(target);
    if (!copy)
        return;
    copy->m_error_id = m_error_id;
    copy->m_authorization = m_authorization;
}
