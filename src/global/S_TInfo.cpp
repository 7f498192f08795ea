#include "global/S_TInfo.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TInfo::S_TInfo()
    : S_TRecord(MSG_INFO)
    , m_intInfo(0)
{
}

QString S_TInfo::ToString()
{
    return QStringLiteral("INFO") + Field("m_intInfo", Dec(m_intInfo)) + Field("m_stringInfo", m_stringInfo)
           + QLatin1Char(' ');
}
