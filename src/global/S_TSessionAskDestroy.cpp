#include "global/S_TSessionAskDestroy.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TSessionAskDestroy::S_TSessionAskDestroy()
    : S_TRecord(MSG_SESSION_ASK_DESTROY)
    , session_id(0)
    , m_info(0)
{
    m_size += 12;
}

QString S_TSessionAskDestroy::ToString()
{
    return QStringLiteral("SESSION_ASK_DESTROY") + Field("session_id", Hex(session_id)) + Field("m_info", Hex(m_info));
}
