#include "global/S_TClientSelfChangeInfo.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TClientSelfChangeInfo::S_TClientSelfChangeInfo()
    : S_TRecord(MSG_CLIENT_SELF_CHANGE_INFO)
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
    return QStringLiteral("CLIENT_SELF_CHANGE_INFO") + Field("user", Hex(m_sender)) + Field("talkZone", Hex(talkZone))
           + Field("listenZone", Hex(listenZone)) + Field("m_user_videoShowZone", Dec(m_user_videoShowZone))
           + Field("m_user_videoReceiveZone", Dec(m_user_videoReceiveZone)) + Field("actionZone", Dec(actionZone))
           + Field("webcamID", Hex(webcamID));
}
