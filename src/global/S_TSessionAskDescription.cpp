#include "global/S_TSessionAskDescription.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TSessionAskDescription::S_TSessionAskDescription()
    : S_TRecord(MSG_SESSION_ASK_DESCRIPTION)
    , session_id(0)
{
    m_size += 8;
}

QString S_TSessionAskDescription::ToString()
{
    return QStringLiteral("SESSION_ASK_DESCRIPTION") + Field("session_id", Hex(session_id));
}
