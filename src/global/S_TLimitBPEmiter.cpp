#include "global/S_TLimitBPEmiter.h"

S_TLimitBPEmiter::S_TLimitBPEmiter()
    : S_TRecord(MSG_LIMIT_BPEMITER)
    , m_targetBP(-1.0)
{
}

QString S_TLimitBPEmiter::ToString()
{
    return QStringLiteral("LIMIT_BPEMITER m_targetBP(") + QString::number(m_targetBP, 'g', 6) + QStringLiteral(") ");
}
