#include "global/S_TServerAskNewSession.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TServerAskNewSession::S_TServerAskNewSession()
    : S_TRecord(MSG_SERVER_ASK_NEW_SESSION)
    , m_room_ID(0)
    , m_session_ID(0)
{
}

QString S_TServerAskNewSession::ToString()
{
    return QStringLiteral("SERVER_ASK_NEW_SESSION") + Field("m_room_ID", Dec(m_room_ID))
           + Field("m_session_ID", Dec(m_session_ID)) + QLatin1Char(' ');
}
