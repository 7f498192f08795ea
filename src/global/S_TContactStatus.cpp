#include "global/S_TContactStatus.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TContactStatus::S_TContactStatus()
    : S_TRecord(MSG_CONTACT_STATUS)
    , m_uid(0)
    , m_status(0)
{
}

QString S_TContactStatus::ToString()
{
    return QStringLiteral("CONTACT_STATUS uid ") + Hex(m_uid) + QStringLiteral(", status ") + Dec(m_status);
}
