/*
 * Serves two removals with one payload, told apart only by the id given at construction.
 */
#include "global/S_TAskRemoveItem.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TAskRemoveItem::S_TAskRemoveItem(unsigned short id)
    : S_TRecord(id)
    , m_itemID(0)
{
    m_size += 4;
}

QString S_TAskRemoveItem::ToString()
{
    // Any id other than MSG_ASK_REMOVE_ITEM is logged as a resource removal.
    return (m_id == MSG_ASK_REMOVE_ITEM ? QStringLiteral("REMOVE_ITEM") : QStringLiteral("REMOVE_RES"))
           + QStringLiteral(" m_itemID(") + Dec(m_itemID) + QLatin1Char(')');
}
