/*
 * Collects what links and the meeting report about the network and hands it out for display. Host
 * statuses and the proxy text are read and written under the mutex, while flags and figures are
 * atomics that need no lock. Each meeting figure keeps its last sample and a running mean, and
 * m_inTable decides at the moment of reading which of the two a getter returns.
 */
#include "network/C_TNetworkState.h"

#include "utils/LogMacros.h"

#include <QMutexLocker>

#include <algorithm>

C_TNetworkState::C_TNetworkState() = default;

void C_TNetworkState::Reset()
{
    {
        QMutexLocker lock(&m_mutex);
        m_hosts.clear();
    }
    m_udpFailing = false;
    m_audioExcluded = false;
    m_videoExcluded = false;
    m_currentRtt = 0;
    m_currentSilence = 0;
    // The mean itself stays, so outside a table the getters still show the old one until a sample
    // arrives. With the count at 0 that sample replaces it entirely. The loop goes over pointers
    // because atomics cannot be copied.
    for (S_TFigure* figure : {&m_bwUp, &m_bwDown, &m_loss, &m_rtt}) {
        figure->last = 0.0f;
        figure->count = 0.0f;
    }
}

void C_TNetworkState::SetProxyUsed(const QString& proxy)
{
    QMutexLocker lock(&m_mutex);
    m_proxyUsed = proxy;
}

QString C_TNetworkState::GetProxyUsed() const
{
    QMutexLocker lock(&m_mutex);
    return m_proxyUsed;
}

void C_TNetworkState::SetHostStatus(const s_THosttatus& status)
{
    {
        QMutexLocker lock(&m_mutex);
        auto known = std::find_if(m_hosts.begin(), m_hosts.end(),
                                  [&status](const s_THosttatus& host) { return host.text == status.text; });
        // A repeated status ends here, before the log line; a host seen for the first time is
        // logged even when it is not connected.
        if (known != m_hosts.end() && known->connected == status.connected)
            return;
        if (known != m_hosts.end())
            known->connected = status.connected;
        else
            m_hosts.append(status);
    }
    // What the network report will list, once per change: a support request
    // then tells which hosts a person's machine reached.
    LOG1(QStringLiteral("C_TNetworkState > host ") + status.text
         + (status.connected ? QStringLiteral(" OK") : QStringLiteral(" ERROR")));
}

QList<C_TNetworkState::s_THosttatus> C_TNetworkState::GetHosts() const
{
    QMutexLocker lock(&m_mutex);
    // The caller gets its own list, which later status changes do not touch.
    return m_hosts;
}

void C_TNetworkState::SetCurrentRoundTrip(int roundTripMs, unsigned long long silenceMs)
{
    m_currentRtt = roundTripMs;
    m_currentSilence = silenceMs;
}

void C_TNetworkState::SetServerExclusion(bool audio, bool excluded)
{
    (audio ? m_audioExcluded : m_videoExcluded) = excluded;
}

// Running mean without stored samples: 10, 20 and 60 give 10, 15 and 30. The steps are separate
// loads and stores, so each figure needs a single writer.
void C_TNetworkState::AddSample(S_TFigure& figure, float value)
{
    const float count = figure.count + 1.0f;
    figure.count = count;
    figure.last = value;
    figure.mean = ((count - 1.0f) * figure.mean + value) / count;
}

float C_TNetworkState::Shown(const S_TFigure& figure) const
{
    return m_inTable ? figure.last.load() : figure.mean.load();
}

void C_TNetworkState::SetLastMeetingBWUp(float value)
{
    AddSample(m_bwUp, value);
}

void C_TNetworkState::SetLastMeetingBWDown(float value)
{
    AddSample(m_bwDown, value);
}

void C_TNetworkState::SetLastMeetingLoss(float value)
{
    AddSample(m_loss, value);
    // Only the mean is cut to 0, and the next sample builds on that 0; the last sample, shown
    // during a table, stays as given.
    if (static_cast<double>(m_loss.mean) < 0.0001)
        m_loss.mean = 0.0f;
}

void C_TNetworkState::SetLastMeetingRtt(float value)
{
    AddSample(m_rtt, value);
}

float C_TNetworkState::GetLastMeetingBWUp() const
{
    return Shown(m_bwUp);
}

float C_TNetworkState::GetLastMeetingBWDown() const
{
    return Shown(m_bwDown);
}

float C_TNetworkState::GetLastMeetingLoss() const
{
    return Shown(m_loss);
}

float C_TNetworkState::GetLastMeetingRtt() const
{
    return Shown(m_rtt);
}
