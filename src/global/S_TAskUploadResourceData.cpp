/*
 * All three numbers start at zero, so a request left unfilled names resource 0 and asks for no
 * packets; the sender sets them all.
 */
#include "global/S_TAskUploadResourceData.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TAskUploadResourceData::S_TAskUploadResourceData()
    : S_TRecord(MSG_ASK_UPLOAD_RESOURCE_DATA_PART)
    , m_resID(0)
    , m_offset(0)
    , m_nbPacket(0)
{
}

QString S_TAskUploadResourceData::ToString()
{
    return QStringLiteral("ASK_UPLOAD_RESOURCE_DATA_PART m_resID(") + Dec(m_resID) + QStringLiteral(" m_offset(")
           + Dec(m_offset) + QStringLiteral(" m_nbPacket(") + Dec(m_nbPacket) + QStringLiteral(") ");
}
