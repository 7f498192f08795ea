#include "global/S_TSessionAskDisconnect.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TSessionAskDisconnect::S_TSessionAskDisconnect()
    : S_TRecord(MSG_SESSION_ASK_DISCONNECT)
    , session_id(0)
    , info(0)
{
    m_size += 12;
}

QString S_TSessionAskDisconnect::ToString()
{
    return QStringLiteral("SESSION_ASK_DISCONNECT") + Field("session_id", Hex(session_id)) + Field("info", Dec(info));
}
