#include "global/S_TSessionUpdateByMaster.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TSessionUpdateByMaster::S_TSessionUpdateByMaster()
    : S_TRecord(MSG_SESSION_UPDATE_BY_MASTER)
    , m_uidToViewFollow(0)
    , m_uidToMediaFollow(0)
    , m_uidMediaFollowGiven(0)
    , m_roomOpen(false)
    , m_roomConfidential(false)
    , m_roomPwdLock(false)
    , m_roomSecrecy(0)
    , m_session_max_client(0)
{
}

QString S_TSessionUpdateByMaster::ToString()
{
    return QStringLiteral("SESSION_UPDATE_BY_MASTER") + Field("m_uidToViewFollow", Hex(m_uidToViewFollow))
           + Field("m_uidToMediaFollow", Hex(m_uidToMediaFollow))
           + Field("m_uidMediaFollowGiven", Hex(m_uidMediaFollowGiven)) + Field("m_roomOpen", Hex(m_roomOpen))
           + Field("m_roomPwdLock", Hex(m_roomPwdLock)) + Field("m_roomConfidential", Hex(m_roomConfidential))
           + Field("m_session_max_client", Dec(m_session_max_client));
}
