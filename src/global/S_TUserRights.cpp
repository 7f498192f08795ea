#include "global/S_TUserRights.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TUserRights::S_TUserRights()
    : S_TRecord(MSG_USER_RIGHTS)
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
    return QStringLiteral("USER_RIGHTS") + Field("slot", Dec(slot)) + Field("m_user_isMaster", Dec(m_user_isMaster))
           + Field("m_allowMic", Dec(m_allowMic)) + Field("m_allowCam", Dec(m_allowCam));
}
