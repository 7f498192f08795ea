#include "global/S_TPing.h"

S_TPing::S_TPing()
    : S_TRecord(MSG_PING)
{
}

QString S_TPing::ToString()
{
    return QStringLiteral("PING");
}
