#pragma once

#include <QList>
#include <QMutex>
#include <QString>

#include <atomic>

// How the network behaved, for the settings panel's network report: whether
// media left UDP, the proxy in use, each server host's status and four figures
// of the current or last meeting. Links write host statuses from their own
// threads, so the host list and the proxy text sit under one mutex; the flags
// and figures are single values written by one party each.
class C_TNetworkState
{
public:
    struct s_THosttatus
    {
        QString text; // the host as its writer names it ("address:port" for the links)
        bool connected = false;
    };

    C_TNetworkState();

    // Forgets hosts, the UDP failure, the exclusions, the current round trip
    // and the last samples; the next sample of each figure restarts its mean.
    void Reset();

    void SetUDPFail() { m_udpFailing = true; }
    bool IsUDPFailing() const { return m_udpFailing; }

    void SetProxyUsed(const QString& proxy);
    QString GetProxyUsed() const;

    // Updates the entry with the same text, or appends one.
    void SetHostStatus(const s_THosttatus& status);
    QList<s_THosttatus> GetHosts() const;

    void SetLastMeetingBWUp(float value);
    void SetLastMeetingBWDown(float value);
    void SetLastMeetingLoss(float value);
    void SetLastMeetingRtt(float value);
    // The last sample while a table runs, the mean over the table otherwise.
    float GetLastMeetingBWUp() const;
    float GetLastMeetingBWDown() const;
    float GetLastMeetingLoss() const;
    float GetLastMeetingRtt() const;

    // The link as it is now, written each regulation cycle: the longest
    // round trip the server links last answered in (ms), and the longest
    // any of them has gone without an answer since its last one (ms); both
    // 0 before the first answer.
    void SetCurrentRoundTrip(int roundTripMs, unsigned long long silenceMs);
    int GetCurrentRoundTrip() const { return m_currentRtt; }
    unsigned long long GetCurrentSilence() const { return m_currentSilence; }

    // A media server stops relaying a stream on a link it finds too poor and
    // admits it again once the link recovers; the flags hold until then or
    // until Reset.
    void SetServerExclusion(bool audio, bool excluded);
    bool IsAudioExcluded() const { return m_audioExcluded; }
    bool IsVideoExcluded() const { return m_videoExcluded; }

    // Written by the core: true from the start of a table to its end.
    std::atomic<bool> m_inTable{false};

private:
    struct S_TFigure
    {
        std::atomic<float> mean{0.0f};
        std::atomic<float> last{0.0f};
        std::atomic<float> count{0.0f};
    };
    static void AddSample(S_TFigure& figure, float value);
    float Shown(const S_TFigure& figure) const;

    mutable QMutex m_mutex;
    QString m_proxyUsed;
    QList<s_THosttatus> m_hosts;
    std::atomic<bool> m_udpFailing{false};
    std::atomic<int> m_currentRtt{0};
    std::atomic<unsigned long long> m_currentSilence{0};
    std::atomic<bool> m_audioExcluded{false};
    std::atomic<bool> m_videoExcluded{false};
    S_TFigure m_bwUp;
    S_TFigure m_bwDown;
    S_TFigure m_loss;
    S_TFigure m_rtt;
};
