#include "global/S_TDeleteResourceData.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TDeleteResourceData::S_TDeleteResourceData()
    : S_TRecord(MSG_DELETE_RESOURCE_DATA)
    , m_resID(0)
    , m_cause(0)
{
}

QString S_TDeleteResourceData::ToString()
{
    return QStringLiteral("DELETE_RESOURCE_DATA m_resID(") + Dec(m_resID) + QStringLiteral(" m_cause(") + Dec(m_cause)
           + QStringLiteral(") ");
}
