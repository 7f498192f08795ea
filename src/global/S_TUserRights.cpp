#include "global/S_TUserRights.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TUserRights::S_TUserRights()
    : S_TMessage(MSG_USER_RIGHTS)
    , slot(0)
    , m_user_isMaster(false)
    , m_allowMic(true)
    , m_allowCam(true)
    , m_allowSpeaker(true)
    , m_allowChat(true)
    , m_allowHand(true)
    , m_allowAvatar(true)
    , m_allowExtra(true)
{
    m_size += 9;
}

QString S_TUserRights::ToString()
{
    return QStringLiteral("USER_RIGHTS")
           + Field("slot", Dec(slot))
           + Field("m_user_isMaster", Dec(m_user_isMaster))
           + Field("m_allowMic", Dec(m_allowMic))
           + Field("m_allowCam", Dec(m_allowCam));
}

int S_TUserRights::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(slot);
    reader.Read(m_user_isMaster);
    reader.Read(m_allowMic);
    reader.Read(m_allowSpeaker);
    reader.Read(m_allowCam);
    reader.Read(m_allowChat);
    reader.Read(m_allowHand);
    reader.Read(m_allowAvatar);
    reader.Read(m_allowExtra);
    return reader.Result();
}

unsigned int S_TUserRights::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(slot);
    writer.Write(m_user_isMaster);
    writer.Write(m_allowMic);
    writer.Write(m_allowSpeaker);
    writer.Write(m_allowCam);
    writer.Write(m_allowChat);
    writer.Write(m_allowHand);
    writer.Write(m_allowAvatar);
    writer.Write(m_allowExtra);
    return writer.Finish("S_TUserRights::ChildToByte");
}

void S_TUserRights::ChildClone(S_TMessage* target)
{
    S_TUserRights* copy = dynamic_cast<S_TUserRights*>(target);
    if (!copy)
        return;
    copy->slot = slot;
    copy->m_user_isMaster = m_user_isMaster;
    copy->m_allowMic = m_allowMic;
    copy->m_allowCam = m_allowCam;
    copy->m_allowSpeaker = m_allowSpeaker;
    copy->m_allowChat = m_allowChat;
    copy->m_allowHand = m_allowHand;
    copy->m_allowAvatar = m_allowAvatar;
    copy->m_allowExtra = m_allowExtra;
}
