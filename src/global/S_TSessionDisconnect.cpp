#include "global/S_TSessionDisconnect.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TSessionDisconnect::S_TSessionDisconnect()
    : S_TRecord(MSG_SESSION_DISCONNECT)
    , session_id(0)
    , info(0)
{
    m_size += 12;
}

QString S_TSessionDisconnect::ToString()
{
    return QStringLiteral("SESSION_DISCONNECT") + Field("session_id", Hex(session_id)) + Field("info", Dec(info));
}
