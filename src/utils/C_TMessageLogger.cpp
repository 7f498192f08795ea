/*
 * Counts each link's records per message id and direction and turns the counts into log lines.
 * LogMessage feeds two static maps keyed by the link's address, one with the counts per id and one
 * with the last round-trip probes; LogEndRTT reads the probes, and LogEndStatus writes the totals
 * and drops both entries. Each public method locks m_mutex once for its whole run. A record logged
 * after LogEndStatus for the same address starts again from zero.
 */
#include "utils/C_TMessageLogger.h"

#include "utils/C_TDatetime.h"
#include "utils/I_TLog.h"
#include "utils/LogFunction.h"

#include <QDateTime>

#include <limits>

std::map<const I_TNetworkMessaging*, std::map<int, C_TMessageLogger::S_TIdRecord>> C_TMessageLogger::m_history;
std::map<const I_TNetworkMessaging*, C_TMessageLogger::S_TRttRecord> C_TMessageLogger::m_historyRtt;
std::mutex C_TMessageLogger::m_mutex;

namespace {

// Milliseconds between 1900-01-01 (the process clock's epoch) and 1970-01-01.

// Fixed locations: the level-1 cap counts per location, and these lines keep
// theirs whatever the layout of this file.
const QString kLocLogMessage = QStringLiteral("../../utils/C_TMessageLogger#53");
const QString kLocEndRtt = QStringLiteral("../../utils/C_TMessageLogger#83");
const QString kLocEndSent = QStringLiteral("../../utils/C_TMessageLogger#88");
const QString kLocEndReceived = QStringLiteral("../../utils/C_TMessageLogger#89");

// Milliseconds since 1970-01-01 UTC, from the process clock so that tests can
// set the time.
qint64 NowUnixMs()
{
    return static_cast<qint64>(C_TDatetime::currentTimestamp()) - C_TDatetime::kNtpToUnixMs;
}

// Formats in local time. A direction that has seen no probe still holds 0, so it prints as the
// start of 1970 beside counter 0.
QString TimeText(qint64 unixMs)
{
    return QDateTime::fromMSecsSinceEpoch(unixMs).toString(QStringLiteral("yyyy.MM.dd hh:mm:ss.zzz"));
}

} // namespace

void C_TMessageLogger::LogMessage(const I_TNetworkMessaging* link, const QString& prefix, int id, bool received,
                                  const std::function<QString()>& text, unsigned short probeCounter)
{
    if (link == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The first record of a link or id creates its entry with zero counts. This happens before the
    // probe branch, so a link with probe data also has an entry in m_history, which LogEndStatus
    // relies on.
    S_TIdRecord& record = m_history[link][id];
    qint32& count = received ? record.received : record.sent;
    // Saturates rather than wrapping on a link that lives for billions of records.
    if (count < std::numeric_limits<qint32>::max())
        ++count;

    if (id == RttId) {
        S_TRttRecord& rtt = m_historyRtt[link];
        if (received) {
            rtt.receivedCounter = probeCounter;
            rtt.receivedAtMs = NowUnixMs();
        } else {
            rtt.sentCounter = probeCounter;
            rtt.sentAtMs = NowUnixMs();
        }
        record.name = QStringLiteral("RTT");
        return;
    }
    // count already includes this record: the 32nd is still logged, the 33rd is only counted.
    // Without a text builder the record is counted but its name stays as it was.
    if (count > LoggedPerId || !text)
        return;

    // Runs the caller's function under m_mutex, so it must not call back into this class: the
    // mutex is not recursive.
    const QString shown = text();
    if (I_TLog* log = GetLogInterface()) {
        log->Log1(prefix + CORVALE_FUNC + QStringLiteral(" > ")
                      + (received ? QStringLiteral(" receive ") : QStringLiteral(" send ")) + shown,
                  kLocLogMessage);
    }
    // "JOIN 7 red" gives the name "JOIN"; a text without a blank is taken whole.
    const int blank = shown.indexOf(QLatin1Char(' '));
    record.name = blank < 0 ? shown : shown.left(blank);
}

QString C_TMessageLogger::LogEndRTT(const I_TNetworkMessaging* link)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return LogEndRTTLocked(link);
}

QString C_TMessageLogger::LogEndRTTLocked(const I_TNetworkMessaging* link)
{
    const auto found = m_historyRtt.find(link);
    if (found == m_historyRtt.end())
        return QString();
    const S_TRttRecord& rtt = found->second;
    return QStringLiteral("Last RTT send ") + QString::number(rtt.sentCounter) + QStringLiteral(" at ")
           + TimeText(rtt.sentAtMs) + QStringLiteral(" / Last RTT receive ") + QString::number(rtt.receivedCounter)
           + QStringLiteral(" at ") + TimeText(rtt.receivedAtMs);
}

void C_TMessageLogger::LogEndStatus(const I_TNetworkMessaging* link, const QString& prefix)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_history.find(link);
    if (found == m_history.end())
        return;
    if (I_TLog* log = GetLogInterface()) {
        log->Log1(prefix + CORVALE_FUNC + QStringLiteral(" > ") + LogEndRTTLocked(link), kLocEndRtt);
        for (const auto& entry : found->second) {
            const S_TIdRecord& record = entry.second;
            // Shared by both directions: three probes sent end as "messenger sent 3 message(s) RTT
            // id(130)".
            const QString tail = QStringLiteral(" message(s) ") + record.name + QStringLiteral(" id(")
                                 + QString::number(entry.first) + QLatin1Char(')');
            if (record.sent > 0) {
                log->Log1(prefix + CORVALE_FUNC + QStringLiteral(" > messenger sent ") + QString::number(record.sent)
                              + tail,
                          kLocEndSent);
            }
            if (record.received > 0) {
                log->Log1(prefix + CORVALE_FUNC + QStringLiteral(" > messenger receive ")
                              + QString::number(record.received) + tail,
                          kLocEndReceived);
            }
        }
    }
    // Done even when there is no log, so a later link at the same address does not inherit these
    // counts. Erasing the probes by key does nothing if the link had none.
    m_history.erase(found);
    m_historyRtt.erase(link);
}
