#include "global/S_TNewResourceData.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TNewResourceData::S_TNewResourceData()
    : S_TRecord(MSG_NEW_RESOURCE_DATA)
    , m_resID(0)
    , m_type(0)
    , m_dataSize(0)
{
}

QString S_TNewResourceData::ToString()
{
    return QStringLiteral("NEW_RESOURCE_DATA m_resID(") + Dec(m_resID) + QStringLiteral(" m_type(") + Dec(m_type)
           + QStringLiteral(") m_dataSize(") + Dec(m_dataSize) + QStringLiteral(") m_md5(")
           + QString::fromLatin1(m_md5.toHex()) + QStringLiteral(") ");
}
