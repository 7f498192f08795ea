#include "global/S_TServerAskConnect.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"
#include "utils/SecretMask.h"

using namespace RecordText;

S_TServerAskConnect::S_TServerAskConnect()
    : S_TMessage(MSG_SERVER_ASK_CONNECT)
    , m_roomOpen(false)
    , m_roomPwdLock(false)
{
}

unsigned int S_TServerAskConnect::GetMessageSize()
{
    m_size = HeaderSize + 2
             + C_TRecordWriter::TextSize(m_tokenBO)
             + C_TRecordWriter::TextSize(m_authorization)
             + C_TRecordWriter::BytesSize(m_roomPwd);
    return m_size;
}

QString S_TServerAskConnect::ToString()
{
    return QStringLiteral("SERVER_ASK_CONNECT")
           + Field("m_tokenBO", MaskSecret(m_tokenBO))
           + Field("m_authorization", MaskSecret(m_authorization))
           + Field("m_roomPwd", MaskSecret(QString::fromUtf8(m_roomPwd)))
           + QLatin1Char(' ');
}

int S_TServerAskConnect::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(m_tokenBO);
    reader.Read(m_authorization);
    reader.Read(m_roomOpen);
    reader.Read(m_roomPwdLock);
    reader.ReadBytes(m_roomPwd);
    return reader.Result();
}

unsigned int S_TServerAskConnect::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(m_tokenBO);
    writer.Write(m_authorization);
    writer.Write(m_roomOpen);
    writer.Write(m_roomPwdLock);
    writer.WriteBytes(m_roomPwd);
    return writer.Finish("S_TServerAskConnect::ChildToByte");
}

void S_TServerAskConnect::ChildClone(S_TMessage* target)
{
    S_TServerAskConnect* copy = dynamic_cast<S_TServerAskConnect*>(target);
    if (!copy)
        return;
    copy->m_tokenBO = m_tokenBO;
    copy->m_authorization = m_authorization;
    copy->m_roomOpen = m_roomOpen;
    copy->m_roomPwdLock = m_roomPwdLock;
    copy->m_roomPwd = m_roomPwd;
}
