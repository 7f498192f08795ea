/*
 * Mirrors the lock record: item id 0 at first, and the class name in the log text.
 */
#include "global/S_TAskUnlock.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TAskUnlock::S_TAskUnlock()
    : S_TRecord(MSG_ASK_UNLOCK)
    , m_itemID(0)
{
}

QString S_TAskUnlock::ToString()
{
    return QStringLiteral("S_TAskUnlock m_itemID(") + Dec(m_itemID) + QStringLiteral(") ");
}
