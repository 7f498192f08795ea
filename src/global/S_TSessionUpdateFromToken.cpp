#include "global/S_TSessionUpdateFromToken.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "utils/SecretMask.h"

S_TSessionUpdateFromToken::S_TSessionUpdateFromToken()
    : S_TMessage(MSG_SESSION_UPDATE)
{
}

unsigned int S_TSessionUpdateFromToken::GetMessageSize()
{
    m_size = HeaderSize + 0
             + C_TRecordWriter::TextSize(client_token);
    return m_size;
}

QString S_TSessionUpdateFromToken::ToString()
{
    return QStringLiteral("SESSION_UPDATE client_token ")
           + MaskSecret(client_token);
}

int S_TSessionUpdateFromToken::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(client_token);
    return reader.Result();
}

unsigned int S_TSessionUpdateFromToken::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(client_token);
    return writer.Finish("S_TSessionUpdateFromToken::ChildToByte");
}

void S_TSessionUpdateFromToken::ChildClone(S_TMessage* target)
{
    S_TSessionUpdateFromToken* copy = dynamic_cast<S_TSessionUpdateFromToken*>(target);
    if (!copy)
        return;
    copy->client_token = client_token;
}
