#include "global/S_TAcquireRequest.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TAcquireRequest::S_TAcquireRequest(unsigned short id)
    : S_TRecord(id)
    , m_frameID(0)
    , m_time(0)
{
}

QString S_TAcquireRequest::ToString()
{
    // The forced request prints the ordinary request's name as well.
    return QStringLiteral("ASK_ACQUIRE m_frameID(") + Dec(m_frameID) + QStringLiteral(") m_time(") + Dec(m_time)
           + QStringLiteral(") ") + ItemIds(m_itemsID) + QLatin1Char(' ');
}
