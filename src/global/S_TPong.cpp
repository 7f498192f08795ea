#include "global/S_TPong.h"

S_TPong::S_TPong()
    : S_TRecord(MSG_PONG)
{
}

QString S_TPong::ToString()
{
    return QStringLiteral("PONG");
}
