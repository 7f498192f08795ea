#include "global/S_TEndInitTable.h"

S_TEndInitTable::S_TEndInitTable()
    : S_TRecord(MSG_END_INIT_TABLE)
{
}

QString S_TEndInitTable::ToString()
{
    return QStringLiteral("END_INIT_TABLE");
}
