#include "global/S_TSessionAllowUser.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TSessionAllowUser::S_TSessionAllowUser()
    : S_TRecord(MSG_ALLOW_USER_ENTER)
    , session_id(0)
    , user_id(0)
    , answer(0)
{
}

QString S_TSessionAllowUser::ToString()
{
    return QStringLiteral("ALLOW_USER_ENTER") + Field("session_id", Hex(session_id)) + Field("user_id", Hex(user_id))
           + Field("answer", Dec(answer));
}
