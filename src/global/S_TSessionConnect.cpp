#include "global/S_TSessionConnect.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TSessionConnect::S_TSessionConnect()
    : S_TRecord(MSG_SESSION_CONNECT)
    , session_id(0)
    , error_id(0)
    , slot_id(0)
{
    m_size += 10;
}

QString S_TSessionConnect::ToString()
{
    return QStringLiteral("SESSION_CONNECT") + Field("session_id", Hex(session_id)) + Field("error_id", Hex(error_id))
           + Field("slot_id", Dec(slot_id));
}
