/*
 * Starts the contact as id 0 with both flags off; the log text shows the id and name but not the
 * flags.
 */
#include "global/S_TAddContact.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TAddContact::S_TAddContact()
    : S_TRecord(MSG_ADD_CONTACT)
    , m_uid(0)
    , m_flag1(false)
    , m_flag2(false)
{
}

QString S_TAddContact::ToString()
{
    return QStringLiteral("ADD_CONTACT ") + Hex(m_uid) + QLatin1Char(' ') + m_contactName;
}
