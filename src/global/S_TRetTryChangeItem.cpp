#include "global/S_TRetTryChangeItem.h"

S_TRetTryChangeItem::S_TRetTryChangeItem()
    : S_TRetUpdateItem(MSG_RET_TRY_CHANGE_ITEM)
{
}

QString S_TRetTryChangeItem::ToString()
{
    return S_TRetUpdateItem::ToString();
}
