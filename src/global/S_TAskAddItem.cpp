/*
 * Takes its id from the caller, and logs the same name for either id.
 */
#include "global/S_TAskAddItem.h"

S_TAskAddItem::S_TAskAddItem(unsigned short id)
    : S_TItemMessage(id)
{
}

QString S_TAskAddItem::ToString()
{
    return QStringLiteral("ASK_ADD_ITEM ") + S_TItemMessage::ToString();
}
