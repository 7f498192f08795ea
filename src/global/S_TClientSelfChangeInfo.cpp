#include "global/S_TClientSelfChangeInfo.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TClientSelfChangeInfo::S_TClientSelfChangeInfo()
    : S_TMessage(MSG_CLIENT_SELF_CHANGE_INFO)
    , webcamID(0)
    , talkZone(0)
    , listenZone(0)
    , m_user_videoShowZone(0)
    , m_user_videoReceiveZone(0)
    , actionZone(0)
    , m_user_handUp(false)
    , m_user_animator(false)
{
    m_size += 17;
}

QString S_TClientSelfChangeInfo::ToString()
{
    return QStringLiteral("CLIENT_SELF_CHANGE_INFO")
           + Field("user", Hex(m_sender))
           + Field("talkZone", Hex(talkZone))
           + Field("listenZone", Hex(listenZone))
           + Field("m_user_videoShowZone", Dec(m_user_videoShowZone))
           + Field("m_user_videoReceiveZone", Dec(m_user_videoReceiveZone))
           + Field("actionZone", Dec(actionZone))
           + Field("webcamID", Hex(webcamID));
}

int S_TClientSelfChangeInfo::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(talkZone);
    reader.Read(listenZone);
    reader.Read(m_user_videoShowZone);
    reader.Read(m_user_videoReceiveZone);
    reader.Read(actionZone);
    reader.Read(webcamID);
    reader.Read(m_user_handUp);
    reader.Read(m_user_animator);
    return reader.Result();
}

unsigned int S_TClientSelfChangeInfo::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(talkZone);
    writer.Write(listenZone);
    writer.Write(m_user_videoShowZone);
    writer.Write(m_user_videoReceiveZone);
    writer.Write(actionZone);
    writer.Write(webcamID);
    writer.Write(m_user_handUp);
    writer.Write(m_user_animator);
    return writer.Finish("S_TClientSelfChangeInfo::ChildToByte");
}

void S_TClientSelfChangeInfo::ChildClone(S_TMessage* target)
{
    S_TClientSelfChangeInfo* copy = dynamic_cast<S_TClientSelfChangeInfo*>(target);
    if (!copy)
        return;
    copy->webcamID = webcamID;
    copy->talkZone = talkZone;
    copy->listenZone = listenZone;
    copy->m_user_videoShowZone = m_user_videoShowZone;
    copy->m_user_videoReceiveZone = m_user_videoReceiveZone;
    copy->actionZone = actionZone;
    copy->m_user_handUp = m_user_handUp;
    copy->m_user_animator = m_user_animator;
}
