#include "global/S_TSessionCreate.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TSessionCreate::S_TSessionCreate()
    : S_TRecord(MSG_SESSION_CREATE)
    , session_id(0)
{
    m_size += 8;
}

QString S_TSessionCreate::ToString()
{
    return QStringLiteral("SESSION_CREATE") + Field("session_id", Hex(session_id));
}
