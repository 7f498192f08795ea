#pragma once

#include <QString>

#include <functional>
#include <map>
#include <mutex>

// Only the address of a link is used here, as the key of its statistics: the
// logger sits below the network layer and never calls into a link.
class I_TNetworkMessaging;

// Traffic statistics of every room-server link: per message id, how many
// records the link sent and received, and its last round-trip probes. The
// first 32 records of each id and direction go to the process log; when the
// link ends, one summary line per id and direction is written and the link is
// forgotten. The record itself stays with the caller: its id, its log text and
// (for a probe) its counter are handed in, the text being built only for the
// lines that are written.
//
// Threads: every link calls it from its own thread and from the sending
// thread. m_mutex guards both maps; the log lines are written while it is
// held, so it is always taken before the log's mutex, never after, and it is
// never taken twice on one thread (the summary uses the unlocked helpers).
class C_TMessageLogger
{
public:
    // The round-trip probe: counted and timed, never logged line by line.
    static constexpr int RttId = 130;
    // Records of one id and direction written to the log per link.
    static constexpr int LoggedPerId = 32;

    C_TMessageLogger() = delete;

    // Counts one record of the link; logs it while it is among the first 32
    // of its id and direction. text builds the record's log text ("NAME
    // field..."), probeCounter is the probe's counter (read for RttId only).
    // A null link is ignored.
    static void LogMessage(const I_TNetworkMessaging* link, const QString& prefix, int id, bool received,
                           const std::function<QString()>& text, unsigned short probeCounter = 0);
    // "Last RTT send <n> at <time> / Last RTT receive <n> at <time>", or ""
    // when the link never sent nor received a probe.
    static QString LogEndRTT(const I_TNetworkMessaging* link);
    // Writes the link's summary and forgets the link; nothing for an unknown link.
    static void LogEndStatus(const I_TNetworkMessaging* link, const QString& prefix);

private:
    struct S_TIdRecord
    {
        qint32 sent = 0;
        qint32 received = 0;
        // "RTT", else the first word of the latest logged record's text.
        QString name;
    };
    struct S_TRttRecord
    {
        unsigned short receivedCounter = 0;
        qint64 receivedAtMs = 0;
        unsigned short sentCounter = 0;
        qint64 sentAtMs = 0;
    };

    // The caller holds m_mutex.
    static QString LogEndRTTLocked(const I_TNetworkMessaging* link);

    // Ordered by address, then by message id, so summaries come in id order.
    static std::map<const I_TNetworkMessaging*, std::map<int, S_TIdRecord>> m_history;
    static std::map<const I_TNetworkMessaging*, S_TRttRecord> m_historyRtt;
    static std::mutex m_mutex;
};
