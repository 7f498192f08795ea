#pragma once

#include "network/C_TWarningLimiter.h"
#include "network/I_TNetworkServer.h"
#include "utils/C_TByteArray.h"
#include "utils/C_TCryptoAES.h"

#include <QAbstractSocket>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

class C_TNetworkState;
class C_TRtt;
class I_TSequencerClient;
class QTcpSocket;
class QUdpSocket;

// The link to one room server: a TCP socket (and a UDP socket for the audio
// and video servers) living on the link's own thread, a status machine, the
// choice among the configured ports, an idle check and the session log-in.
//
// Threads and locks (the order is always send, then TCP, then UDP; the state
// lock and the datagram-write lock are leaves taken alone):
// - the core thread configures, starts, connects, logs in, frames records
//   into the send buffer, asks for sends and drains the TCP receive buffer;
// - the link's thread owns the sockets: socket events, status actions,
//   writes and the media client's reads run there; it reads the UDP socket
//   with no lock held, at most 64 datagrams a turn;
// - send lock: the send buffer; TCP lock: the TCP socket pointer, every use
//   of it and the TCP receive buffer; UDP lock: changes of the UDP socket
//   pointer and the UDP receive buffer; state lock: ports, failed ports,
//   login texts and the identifier cache; datagram-write lock: the UDP
//   socket's descriptor, which media threads write to through WriteDatagram
//   and the link's thread clears before the socket closes;
// - the status, flags and times are atomics.
// Work for the core (end of table, table start, script events, remote log,
// network re-check) goes through the core hooks and runs on the core thread.
//
// What a server sends is framed here as it arrives, header by header, before
// anything is buffered: the receive buffer holds only records whose header
// the reader takes, so it never holds more than the records not yet drained
// and one partial record, itself within S_TMessage::MaxRecordSize(). Bytes
// that are no record (a header without the protocol marker, or with a length
// the protocol refuses) are dropped as the reader would drop them, counted
// and logged at most once a minute. A link that drops kMaxRejectedBytes, or
// goes kMaxRejectedMs from the first byte it dropped, without one record
// between is closed as a lost connection (the table ends, reason 4): a server
// speaking garbage is no server.
class C_TThreadedNetworkClientTCP : public QObject, public I_TNetworkServer
{
    Q_OBJECT

public:
    // Calls into the core and its components, installed at start-up; an empty
    // hook is skipped. They run on the core's (GUI) thread.
    struct S_TCoreHooks
    {
        // Ask the core to end the table with a reason, not forced.
        std::function<void(int reason)> setEndTable;
        // Unplugged mode: the logical link starts the table locally.
        std::function<void()> startTableLocally;
        // Queue a script event: type, 32-bit id and the integer after it.
        std::function<void(int type, unsigned int id32, int value)> addEvent;
        // Ask the connectivity checker for an immediate re-check.
        std::function<void()> networkRecheck;
        // A line of the backend's remote log.
        std::function<void(const QString& key, const QString& value)> remoteLog;
    };
    static void SetCoreHooks(const S_TCoreHooks& hooks);
    static S_TCoreHooks GetCoreHooks();

    // What the link reads of the core, called on any of its threads (the
    // targets are atomics and the thread-safe configuration store); an empty
    // hook answers false, null or the open room.
    struct S_TCoreQueries
    {
        std::function<bool()> unplugged;          // the backend is marked unreachable
        std::function<bool()> endTableInProgress; // an end of table is being carried out
        std::function<bool()> inAMeeting;
        // The host list of the network state; null when there is none.
        std::function<C_TNetworkState*()> networkState;
        // The room's lock settings sent with the login: open, password lock, password.
        std::function<void(bool& open, bool& passwordLock, QString& password)> roomLock;
    };
    static void SetCoreQueries(const S_TCoreQueries& queries);
    static S_TCoreQueries GetCoreQueries();

    static constexpr long long kMaxRejectedBytes = 1024 * 1024;
    static constexpr unsigned long long kMaxRejectedMs = 10000;

    explicit C_TThreadedNetworkClientTCP(QObject* parent = nullptr);
    ~C_TThreadedNetworkClientTCP() override;

    // Before Start. Reconfiguring a connected link to another address or
    // other ports aborts its TCP connection on the link's thread and waits
    // (bounded by the connect timeout) until that is done.
    void Configure(unsigned int ip, const C_TList<unsigned short>& ports, e_serverType type);
    // Creates the sockets, the idle timer and the thread.
    void Start();

    // --- I_TNetwork ----------------------------------------------------------
    // Waits (processing the caller's events) until connected or timed out.
    bool Connect(bool wait) override;
    bool Disconnect() override;
    eStatus GetStatus() override;
    void SetStatus(eStatus status) override;
    void Flush() override {}
    int GetPendingCount() override { return 0; }
    int GetServerType() const override { return m_serverType; }
    void SetServerType(int type) override { m_serverType = type; }

    // --- I_TNetworkMessaging -------------------------------------------------
    bool AddMessage(S_TMessage* message) override;
    bool AddData(const C_TByteArray& bytes) override;
    bool SendAll() override;
    void SetBufferHint(int bytes) override { m_bufferHint = bytes; }
    void SetCryptKey(const QByteArray& hexKey) override;
    C_TCryptoAES* GetCrypto() override { return &m_aes; }
    QString GetStringID() override;
    // Created by the first Configure with the observer of the link's source.
    C_TRtt* GetRtt() override { return m_rtt.get(); }

    // --- I_TNetworkServer ----------------------------------------------------
    bool Reconnect() override;
    bool LogToSession(const QString& token, const QString& authorization) override;
    bool DisconnectFromSession() override;

    // --- I_TMessageSender / I_TMessageReader ---------------------------------
    bool TSendMessage(S_TMessage* message) override { return AddMessage(message); }
    bool ReadMessageTCP(C_TByteArray& out) override;
    // Whether received bytes wait for ReadMessageTCP, without its lock: a
    // pump on an idle link asks this alone. A false answer may be late by
    // the bytes being stored at that moment, which the next pump takes.
    bool HasTcpReceived() const { return m_tcpReceived.load(std::memory_order_acquire); }
    bool ReadMessageUDP(C_TByteArray& out) override;
    void ClearMessage() override;

    // --- Send path -----------------------------------------------------------
    // Waits (bounded, about 1.2 s) for the write SendAll asked for; false when
    // it did not complete.
    bool WaitForSend();
    bool HasDataToSend();
    // A media thread's datagram to the link's server from the link's UDP
    // socket (its source port stays the same); -1 without a UDP socket.
    qint64 WriteDatagram(const QByteArray& bytes);
    // Datagrams dropped because they came from another address or port.
    int DroppedDatagrams() const { return m_strangerDatagrams.Total(); }
    // TCP bytes dropped because they were no record, over the link's life.
    long long RejectedBytes() const { return m_rejectedBytes; }
    // The most the TCP receive buffer held at once, over the link's life.
    int LargestReceiveBuffer() const { return m_largestReceive; }

    // --- Ports ---------------------------------------------------------------
    // Picks the first configured port that has not failed; false when only one
    // port is configured or when every port had failed (the failures are then
    // forgotten and the first port taken again).
    bool ChooseAPort();
    void SetPortError();
    bool HasPortError() const { return m_portError; }
    C_TList<unsigned short> GetFailedPorts() const;

    // Arms the idle check: the link closes after more than limitMs without receiving.
    void StartCheckingIdle(int limitMs);
    // Test hooks for the time rules.
    void SetConnectTimeout(int ms) { m_connectTimeoutMs = ms; }
    void SetIdleCheckInterval(int ms) { m_idleCheckIntervalMs = ms; }

    // The media sequencer client reads the link on the link's thread; the
    // link forgets it on Disconnect and on shut-down.
    void SetSequencerClient(I_TSequencerClient* client) { m_sequencer = client; }
    I_TSequencerClient* GetSequencerClient() const { return m_sequencer; }

    QString GetPassword() const;
    void SetPassword(const QString& password);
    // "a.b.c.d:port" of the server as the logs and the network state name it.
    QString AddressText() const;

    // --- I_TClient -----------------------------------------------------------
    void SetClientID(int id) override;
    int GetClientID() const override { return m_clientID; }
    void SetUserID(unsigned long long id) override { m_userID = id; }
    unsigned long long GetUserID() const override { return m_userID; }
    void SetSlotID(signed char slot) override { m_slotID = slot; }
    signed char GetSlotID() const override { return m_slotID; }
    void SetSessionID(unsigned long long id) override { m_sessionID = id; }
    unsigned long long GetSessionID() const override { return m_sessionID; }
    void SetServerIP(unsigned int ip) override { m_serverIP = ip; }
    unsigned int GetServerIP() const override { return m_serverIP; }
    void SetServerPort(unsigned short port) override { m_currentPort = port; }
    unsigned short GetServerPort() const override { return m_currentPort; }
    void SetServerPorts(const C_TList<unsigned short>& ports) override;
    C_TList<unsigned short> GetServerPorts() const override;
    void SetStatusValue(int status) override { m_status = status; }
    int GetStatusValue() const override { return m_status; }
    void SetLogin(const QString& token) override;
    QString GetLogin() const override;
    void SetListenZone(int zone, unsigned char value) override { SetZoneByte(m_listenZones, zone, value); }
    unsigned int GetListenZones() const override { return m_listenZones; }
    void SetTalkZone(int zone, unsigned char value) override { SetZoneByte(m_talkZones, zone, value); }
    unsigned int GetTalkZones() const override { return m_talkZones; }
    void SetVideoZone(unsigned char zone) override;
    unsigned char GetVideoZone() const override;
    void SetVideoShowZone(unsigned char zone) override { m_videoShowZone = zone; }
    unsigned char GetVideoShowZone() const override { return m_videoShowZone; }
    void SetVideoReceiveZone(unsigned char zone) override { m_videoReceiveZone = zone; }
    unsigned char GetVideoReceiveZone() const override { return m_videoReceiveZone; }

    static QString GetStringID(int type, bool* known = nullptr);

signals:
    void StatusChanged();
    void DataAdded();
    void DataReaded();
    void Ended();

public slots:
    void Error(QAbstractSocket::SocketError code);
    void Connected();
    void Disconnected();
    void TcpSocketDestroyed();
    void UdpSocketDestroyed();
    void readTcpData();
    void readUdpData();
    void DoActionOnStatus();
    void SendData();
    void Stop();
    void CheckIdle();
    void ProcessData();

protected:
    // The one write of the send buffer; a test subclass may accept fewer bytes.
    virtual qint64 WriteToSocket(QTcpSocket* socket, const C_TByteArray& bytes);

private:
    void Init();
    void Shut();
    QString Prefix();
    bool IsUnplugged() const;
    void ReportHost(bool connected);
    void PostToCore(std::function<void(const S_TCoreHooks&)> call);
    static S_TCoreQueries CoreQueries();
    static void SetZoneByte(std::atomic<unsigned int>& zones, int zone, unsigned char value);
    void AbortTcp();
    void AbortTcpAndWait();
    // Under the TCP lock: appends to the receive buffer the records in bytes
    // (whole or begun), drops what is no record; true when a record began.
    bool TakeFrames(const QByteArray& bytes);
    // Under the TCP lock: the framing starts again, for a new connection.
    void ResetFraming();
    // Under the TCP lock: the rejected bytes passed their bound.
    bool RejectedPastBound() const;
    // Closes a link that speaks no protocol, as a lost connection.
    void DropForGarbage(const char* where);

    QMutex m_sendMutex;
    QMutex m_tcpMutex;
    QMutex m_udpMutex;
    mutable QMutex m_stateMutex;
    QMutex m_datagramWriteMutex;

    QThread m_thread;
    QThread* m_ownerThread = nullptr;
    std::atomic<bool> m_started{false};
    bool m_threadStarted = false;
    std::atomic<I_TSequencerClient*> m_sequencer{nullptr};
    std::atomic<int> m_serverType{SERVER_LOGICAL};

    std::atomic<int> m_clientID{0};
    std::atomic<unsigned long long> m_sessionID{0};
    std::atomic<unsigned long long> m_userID{0};
    std::atomic<signed char> m_slotID{0};

    QString m_login;
    QString m_password;
    std::atomic<unsigned int> m_serverIP{0};
    std::atomic<unsigned short> m_currentPort{0};
    C_TList<unsigned short> m_ports;
    C_TList<unsigned short> m_failedPorts;
    std::atomic<int> m_status{eDisconnected};

    QTcpSocket* m_tcpSocket = nullptr;
    QUdpSocket* m_udpSocket = nullptr;
    // The bound UDP socket's descriptor, -1 when there is none.
    qintptr m_datagramDescriptor = -1;
    C_TByteArray m_sendBuffer;

    std::atomic<unsigned int> m_listenZones{1};
    std::atomic<unsigned int> m_talkZones{1};
    std::atomic<unsigned char> m_videoShowZone{1};
    std::atomic<unsigned char> m_videoReceiveZone{1};

    std::atomic<bool> m_portError{false};
    // Counts the resets of the failed ports: a failing-port probe queued
    // before a reset no longer records its port.
    int m_bufferHint = -1;
    std::atomic<bool> m_sendPending{false};
    std::atomic<bool> m_sendComplete{false};
    C_TByteArray m_tcpReceive;
    // The framing of what arrives, under the TCP lock: the bytes still to
    // come of the record begun, the header bytes of the next one, and the
    // bytes dropped since the last record began, the first at that stamp.
    long long m_frameLeft = 0;
    QByteArray m_headerPart;
    long long m_rejectedSinceFrame = 0;
    unsigned long long m_firstRejectedAt = 0;
    std::atomic<long long> m_rejectedBytes{0};
    std::atomic<int> m_largestReceive{0};
    C_TWarningLimiter m_rejectedChunks;
    // m_tcpReceive holds bytes; set and cleared under m_tcpMutex.
    std::atomic<bool> m_tcpReceived{false};
    // Received datagrams, oldest first, each kept whole.
    QList<C_TByteArray> m_udpReceive;

    QTimer m_idleTimer;
    std::atomic<bool> m_badStatusStarted{false};
    std::atomic<bool> m_badStatusReported{false};
    std::atomic<unsigned long long> m_badStatusSince{0};

    std::atomic<unsigned long long> m_connectedAt{0};
    std::atomic<unsigned long long> m_lastReceive{0};
    std::atomic<unsigned long long> m_lastSend{0};
    std::atomic<int> m_idleLimit{0};
    C_TWarningLimiter m_strangerDatagrams;

    C_TCryptoAES m_aes;
    std::unique_ptr<C_TRtt> m_rtt;
    QString m_idCache;

    int m_connectTimeoutMs = 10000;
    int m_idleCheckIntervalMs = 5000;
};
