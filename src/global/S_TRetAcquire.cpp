#include "global/S_TRetAcquire.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TRetAcquire::S_TRetAcquire()
    : S_TRecord(MSG_RET_ACQUIRE)
    , m_OK(false)
{
    m_bigBuff = true;
}

QString S_TRetAcquire::ToString()
{
    return QStringLiteral("RET_ACQUIRE m_OK(") + Dec(m_OK) + QStringLiteral(") ") + ItemIds(m_itemsID)
           + QLatin1Char(' ') + S_TBuffMessage::ToString();
}
