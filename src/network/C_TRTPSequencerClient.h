#pragma once

#include "network/C_TBandwitdthManager.h"
#include "network/C_TWarningLimiter.h"
#include "synch/C_TSequencerClientConnect.h"
#include "utils/C_TByteArray.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QRecursiveMutex>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class C_TRtcpStat;
class C_TRtpReceiver;
class C_TThreadedNetworkClientTCP;
class QTimer;
class S_TMediaBuffer;
class S_TRtcpStat;
class S_TSoundBuffer;
class S_TUdpAck;
class S_TUdpKeepAlive;
class S_TVideoStream;

// The sequencer client of an audio or video server link. Media records leave
// as UDP datagrams once the server acknowledged a keep-alive, over the link's
// TCP connection before that and for good after UDP failed (five failures,
// upload loss above the limit, or the user's choice); over TCP they are
// thinned out when the round trip grows. Received bytes (TCP and UDP) are cut
// into records and dispatched on the link's thread.
//
// Threads: TSendMessage runs on the media threads (reached only through the
// server manager's client lock), UpdateFrame on the link's thread, the
// keep-alive on the creating thread, Stop on the link's or the core's thread.
// m_mutex serialises all of them and guards every member below it; it is
// taken before the link's own locks and before the base's link lock, never
// after. m_busy and the figures read by tests are atomics.
class C_TRTPSequencerClient : public QObject, public C_TSequencerClientConnect
{
    Q_OBJECT

public:
    static constexpr int KeepAliveMs = 5000;
    static constexpr int UdpFailuresForTcp = 5;
    static constexpr unsigned int MaxSendFailures = 10;
    static constexpr int SendAttempts = 12;
    static constexpr unsigned long TryPauseMs = 15;
    static constexpr float FailedDatagramLoss = 15.0f;
    static constexpr unsigned long long SpeakingResetMs = 1000;
    // The largest payload an IPv4 UDP datagram can carry.
    static constexpr int MaxDatagramBytes = 65507;
    // Datagrams parsed per update; the rest wait for the next one.
    static constexpr int MaxDatagramsPerUpdate = 256;

    // Where received media and speaking go, installed at start-up by the core
    // (RTP receiver and its sinks, room participants). Called on the link's
    // thread with the client's mutex held; an empty hook is skipped.
    struct S_TMediaHooks
    {
        // A received SOUND_BUFFER (170) or VIDEO_BUFFER (180), with the
        // link's RTP receiver that checks it and counts it in the statistics.
        std::function<void(S_TMediaBuffer* record, C_TRtpReceiver& receiver)> receiveRtpPacket;
        // A VIDEO_STREAM (183): the video stream provider.
        std::function<void(S_TVideoStream* record)> videoStream;
        // The participant with this user id is speaking.
        std::function<void(unsigned long long userId)> setSpeaking;
        // Nobody speaks any longer (every slot of the room).
        std::function<void()> clearSpeaking;
    };
    static void SetMediaHooks(const S_TMediaHooks& hooks);
    static S_TMediaHooks GetMediaHooks();

    // Registers with the link (which then pumps it on its thread) and starts
    // the keep-alive timer on the calling thread.
    C_TRTPSequencerClient(I_TNetworkMessaging* link, C_TBandwitdthManager::e_TNetworkSource source, int mediaId);
    // Detaches, then waits until no read or send of this client is under way
    // on another thread.
    ~C_TRTPSequencerClient() override;

    // --- I_TSequencerClient ------------------------------------------------
    void ReceiveMessage(S_TMessage* message) override;
    bool IsUpdatedByLink() override { return true; }
    unsigned int GetFrameID(unsigned int& msSinceFrame) override;
    long long GetEllapsedMsec() override;
    bool UpdateFrame(bool byLink) override;
    void Reconnect() override {}
    void Stop() override;
    void SetOffline() override;
    QString GetStringID() override { return QStringLiteral("C_TRTPSequencerClient") + Name(); }

    // The caller keeps the record. False without link, for a TCP media
    // record sent while the round trip is high, and after more than ten
    // datagrams in a row failed.
    bool TSendMessage(S_TMessage* message) override;

    QString Name() const;
    static QString SourceName(int source);
    // Back to the user's choice of media over TCP (may return to UDP).
    void UpdateTCPFromSettings();

    // --- State, for the network panel and the tests (any thread) -----------
    bool IsTcpMode() const { return m_tcpMode; }
    bool IsUdpAcknowledged() const { return m_udpAcknowledged; }
    unsigned int GetUdpFailures() const { return m_udpFailures; }
    unsigned int GetMediaCounter() const { return m_mediaCounter; }
    unsigned int GetReportTolerance() const { return m_reportTolerance; }
    // Bytes of incomplete datagram records dropped since construction.
    int DroppedUdpBytes() const { return m_droppedUdpBytes; }
    bool IsBusy() const { return m_busy; }

public slots:
    void sendUdpKeepAlive();

protected:
    // The one datagram write: answers the bytes written or -1 with the
    // socket error (QAbstractSocket::SocketError value) and its text. A test
    // subclass may refuse datagrams.
    virtual qint64 WriteDatagram(const QByteArray& bytes, int& error, QString& errorText);

private:
    enum class ePath
    {
        Udp,
        Tcp,
    };

    ePath ChoosePath(S_TMessage* message);
    bool SendUdp(S_TMessage* message);
    bool SendTcpMedia(S_TMessage* message);
    bool ProcessMessages(C_TByteArray& buffer, bool datagrams);
    void Dispatch(S_TMessage* message);
    void ReceiveVAD(S_TSoundBuffer* message);
    void RtcpRcvInfo(S_TRtcpStat* report);
    void UdpKeepAliveAck(S_TUdpAck* ack);
    void ReceiveLimit(S_TMessage* message);
    void ResetVAD();
    void SwitchToTcp(const QString& logText, const QString& infoText);
    bool UserTcpChoice() const;
    bool HasDatagramPath() const { return m_datagramLink != nullptr; }

    // Recursive: a handler run under it may stop the client on the same thread.
    QRecursiveMutex m_mutex;
    unsigned int m_frameID = 0;
    std::atomic<unsigned long long> m_frameOrigin{0};
    C_TByteArray m_tcpBuffer;
    C_TByteArray m_udpBuffer;
    // The link's datagram side (not owned); null after Stop.
    C_TThreadedNetworkClientTCP* m_datagramLink = nullptr;
    // The link that pumps this client on its thread, kept after Stop: its
    // thread may still be about to call in when this client is destroyed.
    QPointer<C_TThreadedNetworkClientTCP> m_pumpLink;
    unsigned int m_sendFailures = 0;
    std::atomic<unsigned int> m_udpFailures{0};
    bool m_udpMediaSent = false;
    std::atomic<bool> m_tcpMode{false};
    std::atomic<bool> m_udpAcknowledged{false};
    const unsigned int m_mediaId;
    std::atomic<bool> m_busy{false};
    int m_highLatencyCount = 0;
    int m_stopBurstCount = 0;
    bool m_highLatency = false;
    int m_latencyLogCount = 0;
    unsigned long long m_lastSpeakingReset = 0;
    std::unique_ptr<S_TUdpKeepAlive> m_keepAlive;
    QTimer* m_keepAliveTimer = nullptr;
    const C_TBandwitdthManager::e_TNetworkSource m_source;
    std::unique_ptr<C_TRtcpStat> m_rtcpStat;
    std::unique_ptr<C_TRtpReceiver> m_receiver;
    const unsigned int m_reportTolerance;
    std::atomic<unsigned int> m_mediaCounter{0};
    int m_rttStartDrop = 2500;
    int m_rttStop = 3500;
    int m_stopDuration = 500;
    int m_resetPeriod = 5000;
    int m_udpMaxLossUp = 15;
    std::atomic<int> m_droppedUdpBytes{0};
    C_TWarningLimiter m_incompleteDatagrams;
};
