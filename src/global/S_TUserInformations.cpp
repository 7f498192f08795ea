#include "global/S_TUserInformations.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TUserInformations::S_TUserInformations()
    : S_TRecord(MSG_USER_SELF_INFOS)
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
    return QStringLiteral("USER_SELF_INFOS") + Field("slot", Dec(slot)) + Field("m_user_webcamId", Dec(m_user_webcamId))
           + Field("m_user_videoShowZone", Dec(m_user_videoShowZone))
           + Field("m_user_videoReceiveZone", Dec(m_user_videoReceiveZone))
           + Field("m_user_actionZone", Dec(m_user_actionZone));
}
