#include "global/S_TUpdateTransfertResourceStatus.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TUpdateTransfertResourceStatus::S_TUpdateTransfertResourceStatus()
    : S_TRecord(MSG_UPDATE_TRANSFERT_RESOURCE_STATUS)
    , m_resID(0)
    , m_status(0)
{
}

QString S_TUpdateTransfertResourceStatus::ToString()
{
    return QStringLiteral("UPDATE_TRANSFERT_RESOURCE_STATUS m_resID(") + Dec(m_resID) + QStringLiteral(")  m_status(")
           + Dec(m_status) + QStringLiteral(") ");
}
