#include "global/S_TSessionKick.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TSessionKick::S_TSessionKick()
    : S_TRecord(MSG_SESSION_KICK_BY_MASTER)
    , m_uidToKick(0)
{
    m_size += 8;
}

QString S_TSessionKick::ToString()
{
    return QStringLiteral("SESSION_KICK_BY_MASTER") + Field("m_uidToKick", Hex(m_uidToKick));
}
