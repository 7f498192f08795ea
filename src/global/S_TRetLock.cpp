#include "global/S_TRetLock.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TRetLock::S_TRetLock()
    : S_TRecord(MSG_RET_LOCK)
    , m_itemID(0)
{
}

QString S_TRetLock::ToString()
{
    return QStringLiteral("S_TRetLock m_itemID(") + Dec(m_itemID) + QStringLiteral(") ");
}
