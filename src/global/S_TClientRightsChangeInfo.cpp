#include "global/S_TClientRightsChangeInfo.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TClientRightsChangeInfo::S_TClientRightsChangeInfo()
    : S_TRecord(MSG_CLIENT_RIGHTS_CHANGE_INFO)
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
    return QStringLiteral("CLIENT_RIGHTS_CHANGE_INFO") + Field("user", Hex(m_sender)) + Field("m_master", Dec(m_master))
           + Field("m_allowMic", Dec(m_allowMic)) + Field("m_allowCam", Dec(m_allowCam));
}
