#include "global/S_TRemoveContact.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TRemoveContact::S_TRemoveContact()
    : S_TRecord(MSG_REMOVE_CONTACT)
    , m_uid(0)
{
}

QString S_TRemoveContact::ToString()
{
    return QStringLiteral("REMOVE_CONTACT ") + Hex(m_uid);
}
