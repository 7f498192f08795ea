#include "global/S_TRetRemoveItem.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TRetRemoveItem::S_TRetRemoveItem(unsigned short id)
    : S_TRecord(id)
    , m_itemID(0)
{
    m_size += 4;
}

QString S_TRetRemoveItem::ToString()
{
    return QStringLiteral("ASK_REMOVE_ITEM m_itemID(") + Dec(m_itemID) + QStringLiteral(") OK(") + Dec(m_itemID)
           + QStringLiteral(") ");
}
