/*
 * Sets the id and a fixed log text; there are no fields to initialise.
 */
#include "global/S_TAskInitTable.h"

S_TAskInitTable::S_TAskInitTable()
    : S_TRecord(MSG_ASK_INIT_TABLE)
{
}

QString S_TAskInitTable::ToString()
{
    return QStringLiteral("ASK_INIT_TABLE");
}
