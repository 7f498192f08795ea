#include "global/S_TRetUpdateItem.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TRetUpdateItem::S_TRetUpdateItem()
    : S_TRecord(MSG_RET_UPDATE_ITEM)
    , m_itemID(0)
{
}

S_TRetUpdateItem::S_TRetUpdateItem(unsigned short id)
    : S_TRecord(id)
    , m_itemID(0)
{
}

QString S_TRetUpdateItem::ToString()
{
    return QStringLiteral("RET_UPDATE_ITEM m_itemID(") + Dec(m_itemID) + QLatin1Char(')') + S_TBuffMessage::ToString();
}
