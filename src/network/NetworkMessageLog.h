#pragma once

#include <QString>

class I_TNetworkMessaging;
class S_TMessage;

// Hands one room-protocol record to the message logger of the foundation
// layer, which knows no records: it passes the record's id, its log text
// (built only when the line is written) and, for a round-trip probe, its
// counter. A null link or record is ignored; the record stays the caller's.
void LogLinkMessage(I_TNetworkMessaging* link, const QString& prefix, S_TMessage* message, bool received);
