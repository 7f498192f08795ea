#include "global/S_TSessionDescription.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TSessionDescription::S_TSessionDescription()
    : S_TRecord(MSG_SESSION_DESCRIPTION)
    , room_id(0)
    , session_id(0)
    , owner_id(0)
    , max_user(0)
    , nb_user(0)
    , created_time(0)
    , m_uidToViewFollow(0)
    , m_uidToMediaFollow(0)
    , m_uidMediaFollowGiven(0)
    , open(true)
    , m_roomConfidential(false)
    , m_roomPwdLock(false)
    , aux_flag(false)
    , m_permanent(false)
    , m_roomSecrecy(0)
    , duration(0)
{
}

QString S_TSessionDescription::ToString()
{
    return QStringLiteral("SESSION_DESCRIPTION") + Field("session_id", Hex(session_id))
           + Field("owner_id", Hex(owner_id)) + Field("name", name) + Field("max_user", Dec(max_user))
           + Field("nb_user", Dec(nb_user)) + Field("created_time", Hex(created_time))
           + Field("duration", Dec(duration)) + Field("open", Dec(open)) + Field("m_permanent", Dec(m_permanent));
}
