#include "global/S_TNewUserDescription.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TNewUserDescription::S_TNewUserDescription()
    : S_TRecord(MSG_NEW_USER_DESCRIPTION)
    , session_id(0)
    , m_user_ids(0)
    , slot(0)
    , m_user_rights(0)
    , m_user_bot(false)
    , m_user_guest(false)
    , m_user_is_device(false)
{
}

QString S_TNewUserDescription::ToString()
{
    return QStringLiteral("NEW_USER_DESCRIPTION") + Field("session_id", Hex(session_id))
           + Field("m_user_ids", Hex(m_user_ids)) + Field("m_user_bot", Dec(m_user_bot))
           + Field("m_user_is_device", Dec(m_user_is_device)) + Field("m_user_guest", Dec(m_user_guest))
           + Field("name", name) + Field("contact", contact) + Field("slot", Dec(slot));
}
