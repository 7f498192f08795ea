#include "global/S_TEmpty.h"

S_TEmpty::S_TEmpty()
    : S_TRecord(MSG_EMPTY)
{
}

QString S_TEmpty::ToString()
{
    return QStringLiteral("EMPTY");
}
