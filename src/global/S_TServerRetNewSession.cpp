#include "global/S_TServerRetNewSession.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TServerRetNewSession::S_TServerRetNewSession()
    : S_TRecord(MSG_SERVER_RET_NEW_SESSION)
    , m_room_ID(0)
    , m_session_ID(0)
    , result(0)
{
}

QString S_TServerRetNewSession::ToString()
{
    return QStringLiteral("SERVER_RET_NEW_SESSION") + Field("m_room_ID", Dec(m_room_ID))
           + Field("m_session_ID", Dec(m_session_ID)) + Field("result", Dec(result)) + QLatin1Char(' ');
}
