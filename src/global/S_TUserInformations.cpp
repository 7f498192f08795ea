#include "global/S_TUserInformations.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TUserInformations::S_TUserInformations()
    : S_TMessage(MSG_USER_SELF_INFOS)
    , slot(0)
    , listenZone(0)
    , talkZone(0)
    , m_user_videoShowZone(0)
    , m_user_videoReceiveZone(0)
    , m_user_actionZone(0)
    , m_user_webcamId(0)
    , m_user_handUp(false)
    , m_user_animator(false)
{
    m_size += 18;
}

QString S_TUserInformations::ToString()
{
    return QStringLiteral("USER_SELF_INFOS")
           + Field("slot", Dec(slot))
           + Field("m_user_webcamId", Dec(m_user_webcamId))
           + Field("m_user_videoShowZone", Dec(m_user_videoShowZone))
           + Field("m_user_videoReceiveZone", Dec(m_user_videoReceiveZone))
           + Field("m_user_actionZone", Dec(m_user_actionZone));
}

int S_TUserInformations::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(slot);
    reader.Read(talkZone);
    reader.Read(listenZone);
    reader.Read(m_user_videoShowZone);
    reader.Read(m_user_videoReceiveZone);
    reader.Read(m_user_actionZone);
    reader.Read(m_user_webcamId);
    reader.Read(m_user_handUp);
    reader.Read(m_user_animator);
    return reader.Result();
}

unsigned int S_TUserInformations::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(slot);
    writer.Write(talkZone);
    writer.Write(listenZone);
    writer.Write(m_user_videoShowZone);
    writer.Write(m_user_videoReceiveZone);
    writer.Write(m_user_actionZone);
    writer.Write(m_user_webcamId);
    writer.Write(m_user_handUp);
    writer.Write(m_user_animator);
    return writer.Finish("S_TUserInformations::ChildToByte");
}

void S_TUserInformations::ChildClone(S_TMessage* target)
{
    S_TUserInformations* copy = dynamic_cast<S_TUserInformations*>(target);
    if (!copy)
        return;
    copy->slot = slot;
    copy->listenZone = listenZone;
    copy->talkZone = talkZone;
    copy->m_user_videoShowZone = m_user_videoShowZone;
    copy->m_user_videoReceiveZone = m_user_videoReceiveZone;
    copy->m_user_actionZone = m_user_actionZone;
    copy->m_user_webcamId = m_user_webcamId;
    copy->m_user_handUp = m_user_handUp;
    copy->m_user_animator = m_user_animator;
}
