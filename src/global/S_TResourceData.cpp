#include "global/S_TResourceData.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TResourceData::S_TResourceData()
    : S_TRecord(MSG_RESOURCE_DATA)
    , m_resID(0)
    , m_packetIndex(0)
{
}

QString S_TResourceData::ToString()
{
    return QStringLiteral("RESOURCE_DATA m_resID(") + Dec(m_resID) + QStringLiteral(") ") + S_TBuffMessage::ToString();
}
