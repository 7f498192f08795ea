/*
 * Changes only the id; its log line therefore also begins with ASK_UPDATE_ITEM.
 */
#include "global/S_TAskTryChangeItem.h"

S_TAskTryChangeItem::S_TAskTryChangeItem()
    : S_TAskUpdateItem(MSG_ASK_TRY_CHANGE_ITEM)
{
}

QString S_TAskTryChangeItem::ToString()
{
    return S_TAskUpdateItem::ToString();
}
