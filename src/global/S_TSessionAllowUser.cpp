#include "global/S_TSessionAllowUser.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TSessionAllowUser::S_TSessionAllowUser()
    : S_TMessage(MSG_ALLOW_USER_ENTER)
    , session_id(0)
    , user_id(0)
    , answer(0)
{
}

unsigned int S_TSessionAllowUser::GetMessageSize()
{
    m_size = HeaderSize + 17
             + C_TRecordWriter::BytesSize(extra_data);
    return m_size;
}

QString S_TSessionAllowUser::ToString()
{
    return QStringLiteral("ALLOW_USER_ENTER")
           + Field("session_id", Hex(session_id))
           + Field("user_id", Hex(user_id))
           + Field("answer", Dec(answer));
}

int S_TSessionAllowUser::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(session_id);
    reader.Read(user_id);
    reader.Read(answer);
    reader.ReadBytes(extra_data);
    return reader.Result();
}

unsigned int S_TSessionAllowUser::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(session_id);
    writer.Write(user_id);
    writer.Write(answer);
    writer.WriteBytes(extra_data);
    return writer.Finish("S_TSessionAllowUser::ChildToByte");
}

void S_TSessionAllowUser::ChildClone(S_TMessage* target)
{
    S_TSessionAllowUser* copy = dynamic_cast<S_TSessionAllowUser*>(target);
    if (!copy)
        return;
    copy->session_id = session_id;
    copy->user_id = user_id;
    copy->answer = answer;
    copy->extra_data = extra_data;
}
