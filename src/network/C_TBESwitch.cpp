/*
 * Chooses which backend server to use and remembers which ones failed. All state sits in one
 * object built on first use and guarded by g_mutex. A getter keeps the current index while it is
 * unmarked; the fail calls only set a mark, and the next getter call sees it and chooses again
 * through ChooseIndex.
 */
#include "network/C_TBESwitch.h"

#include "utils/C_TConstants.h"
#include "utils/C_Utils.h"
#include "utils/MachineInfo.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

// hosts and failed share one index; current is -1 until a host is chosen.
struct S_THostTable
{
    QString hosts[C_TBESwitch::MaxServers];
    bool failed[C_TBESwitch::MaxServers] = {};
    int current = -1;
};

// api.hosts[i] and em[i] belong to the same server, so one index and one count serve both lists.
struct S_TSwitchState
{
    S_TSwitchState() { Reset(); }

    void Reset()
    {
        count = C_TConstants::kBackendHostCount;
        api = S_THostTable();
        tcpPing = S_THostTable();
        for (int i = 0; i < C_TBESwitch::MaxServers; ++i)
            em[i].clear();
        for (int i = 0; i < C_TConstants::kBackendHostCount; ++i)
            api.hosts[i] = QString::fromLatin1(C_TConstants::kBackendHosts[i]);
    }

    int count = 0;
    S_THostTable api;
    QString em[C_TBESwitch::MaxServers];
    S_THostTable tcpPing;
};

QMutex g_mutex; // guards g_state

// Callers hold g_mutex while they use the reference.
S_TSwitchState& State()
{
    static S_TSwitchState state;
    return state;
}

// n must not be zero, as it divides; InitHosts refuses empty lists for that reason among others.
int Draw(int n)
{
    return DrawRandom() % n;
}

// Two random draws, then the lowest healthy index; all marks cleared and a
// random index when every host failed. Under g_mutex.
int ChooseIndex(S_THostTable& table, int n)
{
    // The result is only returned; a caller that wants it current stores it. With hosts 0 and 1 of
    // three failed, draws of 1 and 0 both miss and the scan gives 2.
    int r = Draw(n);
    if (!table.failed[r])
        return r;
    r = Draw(n);
    if (!table.failed[r])
        return r;
    for (int i = 0; i < n; ++i)
        if (!table.failed[i])
            return i;
    for (int i = 0; i < n; ++i)
        table.failed[i] = false;
    return Draw(n);
}

QString CurrentEntry(S_THostTable& table, int n)
{
    // The current index can lie past n, because InitHosts may shorten the list without resetting
    // it.
    if (table.current < 0 || table.current >= n || table.failed[table.current])
        table.current = ChooseIndex(table, n);
    return table.hosts[table.current];
}

} // namespace

bool C_TBESwitch::InitHosts(const QStringList& apiHosts, const QStringList& emHosts)
{
    // Checked before anything is written, so a refused call leaves the old lists whole.
    if (apiHosts.size() > MaxServers || apiHosts.size() != emHosts.size() || apiHosts.isEmpty())
        return false;
    QMutexLocker lock(&g_mutex);
    S_TSwitchState& state = State();
    state.count = apiHosts.size();
    for (int i = 0; i < state.count; ++i) {
        state.api.hosts[i] = apiHosts.at(i);
        state.em[i] = emHosts.at(i);
        state.api.failed[i] = false;
    }
    return true;
}

void C_TBESwitch::RedirectApiHost(const QString& host)
{
    QMutexLocker lock(&g_mutex);
    // Fills all MaxServers slots, not just those in use, so a later choice of index makes no
    // difference. Marks and second hosts stay.
    for (QString& entry : State().api.hosts)
        entry = host;
}

bool C_TBESwitch::InitTCPPingUrls(const QStringList& urls)
{
    if (urls.size() > MaxServers)
        return false;
    QMutexLocker lock(&g_mutex);
    S_THostTable& table = State().tcpPing;
    for (int i = 0; i < MaxServers; ++i) {
        // Slots past the given list are emptied, so no entry of a longer earlier list remains.
        table.hosts[i] = i < urls.size() ? urls.at(i) : QString();
        table.failed[i] = false;
    }
    return true;
}

QString C_TBESwitch::GetAPIHost()
{
    QMutexLocker lock(&g_mutex);
    S_TSwitchState& state = State();
    return CurrentEntry(state.api, state.count);
}

QString C_TBESwitch::GetPingUrl()
{
    // GetAPIHost takes the lock itself. g_mutex is not recursive, so locking here as well would
    // deadlock.
    return GetAPIHost() + QStringLiteral("/assets/ping.txt");
}

QString C_TBESwitch::GetTCPPingUrl()
{
    QMutexLocker lock(&g_mutex);
    S_TSwitchState& state = State();
    return CurrentEntry(state.tcpPing, state.count);
}

QHostAddress C_TBESwitch::GetEMHost()
{
    QString host;
    {
        QMutexLocker lock(&g_mutex);
        S_TSwitchState& state = State();
        // Stored as the API table's current index, so a following LastCallFail marks this server,
        // and GetAPIHost returns its API host.
        state.api.current = ChooseIndex(state.api, state.count);
        host = state.em[state.api.current];
    }
    // Resolving may block: outside the lock.
    return GetIp(host);
}

// Gives an index without making it current, though it clears the marks when every host has failed.
int C_TBESwitch::GetValidServer()
{
    QMutexLocker lock(&g_mutex);
    S_TSwitchState& state = State();
    return ChooseIndex(state.api, state.count);
}

int C_TBESwitch::GetValidTCPPingServer()
{
    QMutexLocker lock(&g_mutex);
    S_TSwitchState& state = State();
    return ChooseIndex(state.tcpPing, state.count);
}

// Only looks and does not choose: false before the first choice, and after a failure until another
// host is chosen.
bool C_TBESwitch::IsValidServer()
{
    QMutexLocker lock(&g_mutex);
    const S_THostTable& table = State().api;
    return table.current >= 0 && !table.failed[table.current];
}

bool C_TBESwitch::IsValidTCPPingServer()
{
    QMutexLocker lock(&g_mutex);
    const S_THostTable& table = State().tcpPing;
    return table.current >= 0 && !table.failed[table.current];
}

void C_TBESwitch::LastCallFail()
{
    QMutexLocker lock(&g_mutex);
    S_THostTable& table = State().api;
    // The index stays on the failed host; CurrentEntry moves off it at the next request.
    if (table.current >= 0)
        table.failed[table.current] = true;
}

void C_TBESwitch::LastTCPPingFail()
{
    QMutexLocker lock(&g_mutex);
    S_THostTable& table = State().tcpPing;
    if (table.current >= 0)
        table.failed[table.current] = true;
}

void C_TBESwitch::ResetToDefaults()
{
    QMutexLocker lock(&g_mutex);
    // Replaces the contents in place, so the state object and its lock live on.
    State().Reset();
}

int C_TBESwitch::CurrentIndex()
{
    QMutexLocker lock(&g_mutex);
    return State().api.current;
}

int C_TBESwitch::ServerCount()
{
    QMutexLocker lock(&g_mutex);
    return State().count;
}
