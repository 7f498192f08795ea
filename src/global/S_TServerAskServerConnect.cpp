#include "global/S_TServerAskServerConnect.h"

#include "global/RecordText.h"
#include "utils/SecretMask.h"

using namespace RecordText;

S_TServerAskServerConnect::S_TServerAskServerConnect()
    : S_TRecord(MSG_SERVER_ASK_SERVER_CONNECT)
    , m_port(0)
{
}

QString S_TServerAskServerConnect::ToString()
{
    return QStringLiteral("SERVER_ASK_SERVER_CONNECT") + Field("m_tokenBO", MaskSecret(m_tokenBO)) + Field("m_ip", m_ip)
           + Field("m_port", Dec(m_port)) + QLatin1Char(' ');
}
