#include "global/S_TDispatchMessage.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TDispatchMessage::S_TDispatchMessage()
    : S_TRecord(MSG_DISPATCH_MESSAGE)
    , m_messageID(0)
    , m_zone(255)
{
    m_bigBuff = true;
}

QString S_TDispatchMessage::ToString()
{
    return QStringLiteral("DISPATCH_MESSAGE m_messageID(") + Dec(m_messageID) + QStringLiteral(") ")
           + S_TBuffMessage::ToString();
}
