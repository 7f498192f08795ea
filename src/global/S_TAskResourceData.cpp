/*
 * Starts with resource id 0, which the sender replaces before sending, and logs the id in decimal.
 */
#include "global/S_TAskResourceData.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TAskResourceData::S_TAskResourceData()
    : S_TRecord(MSG_ASK_RESOURCE_DATA)
    , m_resID(0)
{
}

QString S_TAskResourceData::ToString()
{
    return QStringLiteral("ASK_RESOURCE_DATA m_resID(") + Dec(m_resID) + QStringLiteral(") ");
}
