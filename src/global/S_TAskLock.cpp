/*
 * Starts with item id 0 and logs the id in decimal, as in "S_TAskLock m_itemID(7)".
 */
#include "global/S_TAskLock.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TAskLock::S_TAskLock()
    : S_TRecord(MSG_ASK_LOCK)
    , m_itemID(0)
{
}

QString S_TAskLock::ToString()
{
    return QStringLiteral("S_TAskLock m_itemID(") + Dec(m_itemID) + QStringLiteral(") ");
}
