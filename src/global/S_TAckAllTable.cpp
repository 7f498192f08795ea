/*
 * Gives the record its id and a fixed log text.
 */
#include "global/S_TAckAllTable.h"

S_TAckAllTable::S_TAckAllTable()
    : S_TRecord(MSG_ACK_ALL_TABLE)
{
}

QString S_TAckAllTable::ToString()
{
    return QStringLiteral("ACK_ALL_TABLE");
}
