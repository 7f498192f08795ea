#include "global/S_TServerRemoveSession.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TServerRemoveSession::S_TServerRemoveSession()
    : S_TRecord(MSG_SERVER_REMOVE_SESSION)
    , m_session_ID(0)
{
    m_size += 8;
}

QString S_TServerRemoveSession::ToString()
{
    return QStringLiteral("SERVER_REMOVE_SESSION") + Field("m_session_ID", Dec(m_session_ID)) + QLatin1Char(' ');
}
