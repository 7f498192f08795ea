#include "global/S_TClientRightsChangeInfo.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TClientRightsChangeInfo::S_TClientRightsChangeInfo()
    : S_TMessage(MSG_CLIENT_RIGHTS_CHANGE_INFO)
    , m_master(false)
    , m_allowMic(true)
    , m_allowSpeaker(true)
    , m_allowCam(true)
    , m_allowChat(true)
    , m_allowHand(true)
    , m_allowAvatar(true)
    , m_allowExtra(true)
{
    m_size += 8;
}

QString S_TClientRightsChangeInfo::ToString()
{
    return QStringLiteral("CLIENT_RIGHTS_CHANGE_INFO")
           + Field("user", Hex(m_sender))
           + Field("m_master", Dec(m_master))
           + Field("m_allowMic", Dec(m_allowMic))
           + Field("m_allowCam", Dec(m_allowCam));
}

int S_TClientRightsChangeInfo::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(m_master);
    reader.Read(m_allowMic);
    reader.Read(m_allowSpeaker);
    reader.Read(m_allowCam);
    reader.Read(m_allowChat);
    reader.Read(m_allowHand);
    reader.Read(m_allowAvatar);
    reader.Read(m_allowExtra);
    return reader.Result();
}

unsigned int S_TClientRightsChangeInfo::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(m_master);
    writer.Write(m_allowMic);
    writer.Write(m_allowSpeaker);
    writer.Write(m_allowCam);
    writer.Write(m_allowChat);
    writer.Write(m_allowHand);
    writer.Write(m_allowAvatar);
    writer.Write(m_allowExtra);
    return writer.Finish("S_TClientRightsChangeInfo::ChildToByte");
}

void S_TClientRightsChangeInfo::ChildClone(S_TMessage* target)
{
    S_TClientRightsChangeInfo* copy = dynamic_cast<S_TClientRightsChangeInfo*>(target);
    if (!copy)
        return;
    copy->m_master = m_master;
    copy->m_allowMic = m_allowMic;
    copy->m_allowSpeaker = m_allowSpeaker;
    copy->m_allowCam = m_allowCam;
    copy->m_allowChat = m_allowChat;
    copy->m_allowHand = m_allowHand;
    copy->m_allowAvatar = m_allowAvatar;
    copy->m_allowExtra = m_allowExtra;
}
