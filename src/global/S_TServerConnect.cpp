#include "global/S_TServerConnect.h"

#include "global/RecordText.h"
#include "utils/SecretMask.h"

using namespace RecordText;

S_TServerConnect::S_TServerConnect()
    : S_TRecord(MSG_SERVER_CONNECT)
    , m_error_id(0)
{
}

QString S_TServerConnect::ToString()
{
    return QStringLiteral("SERVER_CONNECT") + Field("m_error_id", Dec(m_error_id))
           + Field("m_authorization", MaskSecret(m_authorization)) + QLatin1Char(' ');
}
