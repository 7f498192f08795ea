#include "global/S_TSessionUpdateFromToken.h"

#include "utils/SecretMask.h"

S_TSessionUpdateFromToken::S_TSessionUpdateFromToken()
    : S_TRecord(MSG_SESSION_UPDATE)
{
}

QString S_TSessionUpdateFromToken::ToString()
{
    return QStringLiteral("SESSION_UPDATE client_token ") + MaskSecret(client_token);
}
