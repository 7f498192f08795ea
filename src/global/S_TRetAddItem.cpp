#include "global/S_TRetAddItem.h"

S_TRetAddItem::S_TRetAddItem(unsigned short id)
    : S_TBuffMessage(id)
{
}

QString S_TRetAddItem::ToString()
{
    return QStringLiteral("RET_ADD_ITEM ") + S_TBuffMessage::ToString();
}
