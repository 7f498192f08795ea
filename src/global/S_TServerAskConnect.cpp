#include "global/S_TServerAskConnect.h"

#include "global/RecordText.h"
#include "utils/SecretMask.h"

using namespace RecordText;

S_TServerAskConnect::S_TServerAskConnect()
    : S_TRecord(MSG_SERVER_ASK_CONNECT)
    , m_roomOpen(false)
    , m_roomPwdLock(false)
{
}

QString S_TServerAskConnect::ToString()
{
    return QStringLiteral("SERVER_ASK_CONNECT") + Field("m_tokenBO", MaskSecret(m_tokenBO))
           + Field("m_authorization", MaskSecret(m_authorization))
           + Field("m_roomPwd", MaskSecret(QString::fromUtf8(m_roomPwd))) + QLatin1Char(' ');
}
