#include "network/NetworkMessageLog.h"

#include "global/S_TMessage.h"
#include "global/S_TRtt.h"
#include "network/I_TNetworkMessaging.h"
#include "utils/C_TMessageLogger.h"

void LogLinkMessage(I_TNetworkMessaging* link, const QString& prefix, S_TMessage* message, bool received)
{
    if (link == nullptr || message == nullptr)
        return;
    // Only a record read or built as a probe carries the probe's counter.
    const auto* probe = message->m_id == MSG_RTT ? dynamic_cast<const S_TRtt*>(message) : nullptr;
    C_TMessageLogger::LogMessage(
        link, prefix, message->m_id, received, [message] { return message->ToString(); },
        probe != nullptr ? probe->counter : 0);
}
