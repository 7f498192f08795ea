/*
 * Logs the item id before the buffer size, although the buffer comes first on the wire.
 */
#include "global/S_TAskUpdateItem.h"

#include "global/RecordText.h"

using namespace RecordText;

// Neither constructor touches m_bigBuff, so it keeps the value the base class gives it.
S_TAskUpdateItem::S_TAskUpdateItem()
    : S_TRecord(MSG_ASK_UPDATE_ITEM)
    , m_itemID(0)
{
}

S_TAskUpdateItem::S_TAskUpdateItem(unsigned short id)
    : S_TRecord(id)
    , m_itemID(0)
{
}

QString S_TAskUpdateItem::ToString()
{
    return QStringLiteral("ASK_UPDATE_ITEM m_itemID(") + Dec(m_itemID) + QLatin1Char(')') + S_TBuffMessage::ToString();
}
