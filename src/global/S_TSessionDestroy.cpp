#include "global/S_TSessionDestroy.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TSessionDestroy::S_TSessionDestroy()
    : S_TRecord(MSG_SESSION_DESTROY)
    , session_id(0)
{
    m_size += 8;
}

QString S_TSessionDestroy::ToString()
{
    return QStringLiteral("SESSION_DESTROY") + Field("session_id", Hex(session_id));
}
