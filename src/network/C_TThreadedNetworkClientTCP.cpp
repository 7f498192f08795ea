/*
 * Runs one server link, a TCP socket plus a UDP socket for audio and video, on its own thread.
 * Init builds the sockets and moves the object with them to m_thread; callers then set m_status or
 * fill m_sendBuffer and emit StatusChanged or DataAdded, whose slots connect, close and write
 * there. Arriving bytes wait in m_tcpReceive and m_udpReceive until ReadMessageTCP and
 * ReadMessageUDP fetch them. The core is told of events through posted hooks and asked for its
 * state through queries called in place. Nested locks are taken in the order send, TCP, UDP.
 */
#include "network/C_TThreadedNetworkClientTCP.h"

#include "global/S_TMessage.h"
#include "global/S_TServerAskConnect.h"
#include "global/S_TSessionAskDisconnect.h"
#include "global/S_TSessionUpdateFromToken.h"
#include "global/ScriptEventTypes.h"
#include "network/C_TBandwitdthManager.h"
#include "network/C_TNetworkManager.h"
#include "network/C_TNetworkState.h"
#include "network/C_TRtt.h"
#include "network/NetworkMessageLog.h"
#include "synch/I_TSequencerClient.h"
#include "utils/C_TDatetime.h"
#include "utils/C_TMessageLogger.h"
#include "utils/C_Utils.h"
#include "utils/InstanceCounters.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QMutexLocker>
#include <QNetworkProxy>
#include <QSemaphore>
#include <QTcpSocket>
#include <QUdpSocket>

#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace {

// Guards both g_coreHooks and g_queries. It is held just to copy them, and the copies are called
// after its release, so a hook or query may itself read or replace them without a deadlock.
QMutex g_coreHooksMutex;
C_TThreadedNetworkClientTCP::S_TCoreHooks g_coreHooks;
C_TThreadedNetworkClientTCP::S_TCoreQueries g_queries;

constexpr int EndReasonDisconnect = 4;
constexpr unsigned long long BadStatusLimitMs = 5001;
constexpr unsigned long long IdleGraceMs = 20000;
constexpr unsigned long long ReceiveTroubleMs = 10001;
constexpr int RttTroubleMs = 1501;
// Together with WaitForSendSteps this bounds WaitForSend to about 100 * 12 ms = 1.2 s.
constexpr int WaitForSendStepMs = 12;
constexpr int WaitForSendSteps = 100;
constexpr unsigned long destructorWaitMs = 5000;
// A talk spurt brings a datagram every 20 ms per speaker: a turn of 64 takes
// any real backlog at once and stays short under a flood.
constexpr int UdpDatagramsPerTurn = 64;

// NTP-epoch milliseconds as the logs show them.
QString TimeText(unsigned long long ms)
{
    constexpr unsigned long long unixOffsetMs = 2208988800000ULL;
    const QString format = QStringLiteral("yyyy.MM.dd hh:mm:ss.zzz");
    // A time before 1970, above all the 0 of a link that has sent or received nothing yet, would
    // wrap in the unsigned subtraction below; it is shown as the start of 1970 instead.
    if (ms < unixOffsetMs)
        return QDateTime::fromMSecsSinceEpoch(0).toString(format);
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms - unixOffsetMs)).toString(format);
}

unsigned long long Now()
{
    return C_TDatetime::currentTimestamp();
}

// A clock set back gives 0. The plain unsigned difference would be huge and would trip the idle
// and garbage limits at once.
unsigned long long Since(unsigned long long then)
{
    const unsigned long long now = Now();
    return now > then ? now - then : 0;
}

} // namespace

void C_TThreadedNetworkClientTCP::SetCoreHooks(const S_TCoreHooks& hooks)
{
    QMutexLocker lock(&g_coreHooksMutex);
    g_coreHooks = hooks;
}

C_TThreadedNetworkClientTCP::S_TCoreHooks C_TThreadedNetworkClientTCP::GetCoreHooks()
{
    QMutexLocker lock(&g_coreHooksMutex);
    return g_coreHooks;
}

void C_TThreadedNetworkClientTCP::SetCoreQueries(const S_TCoreQueries& queries)
{
    QMutexLocker lock(&g_coreHooksMutex);
    g_queries = queries;
}

C_TThreadedNetworkClientTCP::S_TCoreQueries C_TThreadedNetworkClientTCP::GetCoreQueries()
{
    QMutexLocker lock(&g_coreHooksMutex);
    return g_queries;
}

C_TThreadedNetworkClientTCP::S_TCoreQueries C_TThreadedNetworkClientTCP::CoreQueries()
{
    QMutexLocker lock(&g_coreHooksMutex);
    return g_queries;
}

void C_TThreadedNetworkClientTCP::PostToCore(std::function<void(const S_TCoreHooks&)> call)
{
    // The hooks are copied when the call is posted, so a later SetCoreHooks does not change a call
    // already queued. On the application's thread, or with no application, the call runs before
    // PostToCore returns; elsewhere it is queued and the caller goes on without a result.
    S_TCoreHooks hooks;
    {
        QMutexLocker lock(&g_coreHooksMutex);
        hooks = g_coreHooks;
    }
    auto run = [hooks, call] { call(hooks); };
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() == app->thread())
        run();
    else
        QMetaObject::invokeMethod(app, run, Qt::QueuedConnection);
}

C_TThreadedNetworkClientTCP::C_TThreadedNetworkClientTCP(QObject* parent)
    : QObject(parent)
{
}

C_TThreadedNetworkClientTCP::~C_TThreadedNetworkClientTCP()
{
    // Shut asks for the end and Stop carries it out on the link's thread. The wait keeps the
    // members alive until that thread has left its event loop.
    Shut();
    if (m_threadStarted && !m_thread.wait(destructorWaitMs))
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > ") + GetStringID()
                  + QStringLiteral(" thread did not end within %1 ms").arg(destructorWaitMs));
}

// --- Identity ----------------------------------------------------------------

QString C_TThreadedNetworkClientTCP::GetStringID(int type, bool* known)
{
    // Indexed by the server type itself, so the order must follow the values from SERVER_LOGICAL
    // to SERVER_CONTACT. A type outside that range gives serverUnknown instead of a read past the
    // table.
    static const char* const ids[] = {"serverLogical",     "serverAudio", "serverVideo",
                                      "serverApplication", "serverFile",  "serverContact"};
    const bool inRange = type >= SERVER_LOGICAL && type <= SERVER_CONTACT;
    if (known != nullptr)
        *known = inRange;
    return QString::fromLatin1(inRange ? ids[type] : "serverUnknown");
}

QString C_TThreadedNetworkClientTCP::GetStringID()
{
    QMutexLocker lock(&m_stateMutex);
    if (!m_idCache.isEmpty())
        return m_idCache;
    bool known = false;
    const QString id = GetStringID(m_serverType, &known);
    // An unknown type is not cached, so a call made before Configure does not fix the name as
    // serverUnknown.
    if (known)
        m_idCache = id;
    return id;
}

QString C_TThreadedNetworkClientTCP::Prefix()
{
    return QStringLiteral("C_TThreadedNetworkClientTCP-") + GetStringID();
}

QString C_TThreadedNetworkClientTCP::AddressText() const
{
    return IPV4IntToString(m_serverIP) + QLatin1Char(':') + QString::number(m_currentPort);
}

bool C_TThreadedNetworkClientTCP::IsUnplugged() const
{
    const S_TCoreQueries queries = CoreQueries();
    // With no query set the link counts as plugged in and uses its sockets.
    return queries.unplugged && queries.unplugged();
}

void C_TThreadedNetworkClientTCP::ReportHost(bool connected)
{
    const S_TCoreQueries queries = CoreQueries();
    C_TNetworkState* state = queries.networkState ? queries.networkState() : nullptr;
    if (state == nullptr)
        return;
    C_TNetworkState::s_THosttatus status;
    status.text = AddressText();
    status.connected = connected;
    state->SetHostStatus(status);
}

// --- Configuration and start --------------------------------------------------

void C_TThreadedNetworkClientTCP::Configure(unsigned int ip, const C_TList<unsigned short>& ports, e_serverType type)
{
    m_serverType = type;
    {
        C_TBandwitdthManager* regulator = C_TBandwitdthManager::getInstance();
        I_TNetworkObserver* observer =
            regulator != nullptr ? regulator->GetObserver(C_TBandwitdthManager::ServerTypeToNetworkSource(type))
                                 : nullptr;
        // Created once: media threads may hold the meter while the core reconfigures.
        if (!m_rtt)
            m_rtt = std::make_unique<C_TRtt>(this, observer, C_TRtt::DefaultPingDelayMs);
        else
            m_rtt->SetObserver(observer);
    }
    bool abort = false;
    {
        QMutexLocker tcp(&m_tcpMutex);
        abort = m_tcpSocket != nullptr;
    }
    // The same address and ports leave a live connection alone; a change of either closes it.
    // GetStatus takes m_tcpMutex itself, which is why the block above has already released it.
    if (abort && GetStatus() != eDisconnected && (ip != m_serverIP || ports != GetServerPorts())) {
        LOG1(QStringLiteral("<NETWORK> ") + Prefix() + QStringLiteral("::Configure() Current ") + AddressText()
             + QStringLiteral(" attemp to reconfigure a connected socket new IPv4=") + IPV4IntToString(ip));
        // Must finish before m_serverIP changes below: the close runs Disconnected, which reports
        // the host by the address stored at that moment.
        AbortTcpAndWait();
    }
    m_serverIP = ip;
    {
        QMutexLocker lock(&m_stateMutex);
        m_ports = ports;
    }
    // Called for its effect: now that the type is known, the name enters the cache.
    GetStringID();
    // Fetched before m_stateMutex is taken, so the manager is not called under the link's lock.
    // The list replaces the link's own record of failed ports, and ChooseAPort starts from it.
    const C_TList<unsigned short> failing = C_TNetworkManager::GetNetworkBadPorts();
    QMutexLocker lock(&m_stateMutex);
    m_failedPorts = failing;
}

void C_TThreadedNetworkClientTCP::AbortTcp()
{
    QMutexLocker tcp(&m_tcpMutex);
    // On a connected socket abort() emits disconnected() at once, so Disconnected runs inside this
    // call with m_tcpMutex still held. Whatever is added to that slot must not depend on taking
    // the mutex.
    if (m_tcpSocket != nullptr)
        m_tcpSocket->abort();
}

void C_TThreadedNetworkClientTCP::AbortTcpAndWait()
{
    // On the link's own thread, waiting for a queued call would block the very loop that has to
    // run it; with no thread running, nobody would run it. Both cases abort in place.
    if (QThread::currentThread() == thread() || !m_thread.isRunning()) {
        AbortTcp();
        return;
    }
    // The socket belongs to the link's thread: the abort runs there, behind
    // the status actions already queued, and the caller (ConnectAll) must see
    // its effect (the socket closed, the status disconnected) before it
    // decides whether to connect.
    auto done = std::make_shared<QSemaphore>(0);
    // The queued call shares the semaphore, so a caller that gives up after the time-out leaves it
    // alive for the late release().
    QMetaObject::invokeMethod(
        this,
        [this, done] {
            AbortTcp();
            done->release();
        },
        Qt::QueuedConnection);
    if (!done->tryAcquire(1, m_connectTimeoutMs))
        LOG_ERROR(
            QStringLiteral("<NETWORK> ") + Prefix()
            + QStringLiteral("::Configure() > the link's thread did not abort within %1 ms").arg(m_connectTimeoutMs));
}

void C_TThreadedNetworkClientTCP::Start()
{
    LOG1(CORVALE_FUNC);
    if (m_threadStarted)
        return;
    // Set before the sockets are connected to their slots, because the read, close and error slots
    // return at once while it is false.
    m_started = true;
    Init();
}

void C_TThreadedNetworkClientTCP::Init()
{
    m_lastSend = Now();
    // Kept for Stop, which moves the object back to this thread before the link's thread ends.
    m_ownerThread = QThread::currentThread();
    const int type = m_serverType;

    if (type == SERVER_AUDIO || type == SERVER_VIDEO) {
        QMutexLocker udp(&m_udpMutex);
        m_udpSocket = new QUdpSocket(this);
        CountNew(QStringLiteral("QUdpSocket"));
        // A proxy that cannot tunnel UDP would make the socket unusable, so datagrams then go
        // directly, whatever the TCP connection uses.
        if (!QNetworkProxy::applicationProxy().capabilities().testFlag(QNetworkProxy::UdpTunnelingCapability))
            m_udpSocket->setProxy(QNetworkProxy::NoProxy);
        m_udpSocket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(m_udpSocket, &QObject::destroyed, this, &C_TThreadedNetworkClientTCP::UdpSocketDestroyed);
        connect(m_udpSocket, &QUdpSocket::readyRead, this, &C_TThreadedNetworkClientTCP::readUdpData);
        // Connected for audio and video alone: there arriving data wakes the sequencer at once
        // through ProcessData.
        connect(this, &C_TThreadedNetworkClientTCP::DataReaded, this, &C_TThreadedNetworkClientTCP::ProcessData);
        // Port 0 lets the system choose a free local port. The descriptor is then kept apart under
        // m_datagramWriteMutex, so WriteDatagram can send from other threads without touching the
        // socket object.
        if (!m_udpSocket->bind(QHostAddress(QHostAddress::AnyIPv4), 0)) {
            LOG_WARNING(CORVALE_FUNC + QStringLiteral(" >  UDP SOCKET NOT CREATED"));
        } else {
            QMutexLocker write(&m_datagramWriteMutex);
            m_datagramDescriptor = m_udpSocket->socketDescriptor();
        }
    }
    {
        QMutexLocker tcp(&m_tcpMutex);
        m_tcpSocket = new QTcpSocket(this);
        CountNew(QStringLiteral("C_TTcpSocket"));
        if (type != SERVER_FILE) {
            m_tcpSocket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            m_tcpSocket->setSocketOption(QAbstractSocket::TypeOfServiceOption, 160);
        }
        m_tcpSocket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    }
    {
        // Shut takes the three locks in this same order, and Error and SendData take two of them
        // in it. A path that took them the other way round could deadlock with these.
        QMutexLocker send(&m_sendMutex);
        QMutexLocker tcp(&m_tcpMutex);
        QMutexLocker udp(&m_udpMutex);
        m_sendBuffer.clear();
        m_tcpReceive.clear();
        ResetFraming();
        m_tcpReceived.store(false, std::memory_order_release);
        m_udpReceive.clear();
    }
    connect(m_tcpSocket, &QTcpSocket::connected, this, &C_TThreadedNetworkClientTCP::Connected);
    connect(m_tcpSocket, &QTcpSocket::disconnected, this, &C_TThreadedNetworkClientTCP::Disconnected);
    connect(m_tcpSocket, &QObject::destroyed, this, &C_TThreadedNetworkClientTCP::TcpSocketDestroyed);
    connect(m_tcpSocket, &QTcpSocket::readyRead, this, &C_TThreadedNetworkClientTCP::readTcpData);
    // Automatic connections choose at each emit: once the object lives in m_thread, an emit from
    // another thread queues the slot there, and an emit from the link's own thread runs it
    // directly.
    connect(this, &C_TThreadedNetworkClientTCP::StatusChanged, this, &C_TThreadedNetworkClientTCP::DoActionOnStatus);
    connect(this, &C_TThreadedNetworkClientTCP::DataAdded, this, &C_TThreadedNetworkClientTCP::SendData);
    // Queued because a write or a connect can raise the error while m_tcpMutex is held, and Error
    // takes that mutex and aborts the socket. Run later, it finds the lock free and the socket out
    // of its own signal.
    connect(m_tcpSocket, &QAbstractSocket::errorOccurred, this, &C_TThreadedNetworkClientTCP::Error,
            Qt::QueuedConnection);
    connect(this, &C_TThreadedNetworkClientTCP::Ended, this, &C_TThreadedNetworkClientTCP::Stop);

    // 0 switches the silence check off until StartCheckingIdle gives a limit; the check for
    // garbage in CheckIdle runs regardless.
    m_idleLimit = 0;
    m_lastReceive = 0;
    m_lastSend = Now();
    m_idleTimer.setInterval(m_idleCheckIntervalMs);
    connect(&m_idleTimer, &QTimer::timeout, this, &C_TThreadedNetworkClientTCP::CheckIdle);
    m_idleTimer.start();

    // The sockets have this object as parent and move with it. Everything above must be in place
    // before the thread starts, since from then on their slots may run at any moment.
    moveToThread(&m_thread);
    m_thread.start(QThread::InheritPriority);
    m_threadStarted = true;
    LOG1(QStringLiteral("C_TThreadedNetworkClientTCP m_thread start"));
}

// --- Ports --------------------------------------------------------------------

bool C_TThreadedNetworkClientTCP::ChooseAPort()
{
    bool result = true;
    bool reset = false;
    unsigned short chosen = 0;
    {
        QMutexLocker lock(&m_stateMutex);
        if (m_ports.isEmpty())
            return false;
        // A single port is used again whatever its history, so no failure is looked up; the false
        // result says that there was no choice.
        if (m_ports.size() == 1) {
            m_currentPort = m_ports.first();
            return false;
        }
        C_TList<unsigned short> candidates;
        for (unsigned short port : m_ports) {
            if (!m_failedPorts.contains(port))
                candidates.append(port);
        }
        // With ports 5000 and 5001 and 5000 failed, 5001 is taken. Once both have failed, the
        // record is cleared and 5000 comes round again, with false telling that the list was used
        // up.
        if (candidates.isEmpty()) {
            reset = true;
            m_failedPorts.clear();
            candidates = m_ports;
            result = false;
        }
        chosen = candidates.first();
        m_currentPort = chosen;
    }
    // Done after the block, so that the manager is not called with m_stateMutex held.
    if (reset)
        C_TNetworkManager::ResetFailedPorts();
    LOG1(QStringLiteral("<NETWORK> C_TThreadedNetworkClientTCP::ChooseAPort() ") + GetStringID()
         + QStringLiteral(" choose port %1").arg(chosen));
    return result;
}

void C_TThreadedNetworkClientTCP::SetPortError()
{
    // The host is reported as down in each case. With a single port it ends there, as ChooseAPort
    // would have nothing else to offer; otherwise the port joins the failed ones and the network
    // manager is told.
    m_portError = true;
    ReportHost(false);
    const unsigned short port = m_currentPort;
    bool single = false;
    bool added = false;
    bool allFailed = false;
    {
        QMutexLocker lock(&m_stateMutex);
        single = m_ports.size() == 1;
        if (!single) {
            // A port listed twice would make the size comparison below claim that all ports failed
            // while one was still untried.
            if (!m_failedPorts.contains(port)) {
                m_failedPorts.append(port);
                added = true;
            }
            allFailed = m_failedPorts.size() >= m_ports.size();
        }
    }
    if (single)
        return;
    if (added)
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" port %1 failed.").arg(port));
    // The checker first probes HTTPS, blocking for as long as the backend
    // takes to answer: it runs on a worker, outside the link's locks (Error, a
    // synchronous disconnected() in an abort) and off the link's thread, which
    // goes on to the next port meanwhile.
    C_TNetworkManager::SetNetworkFailingPort(port, C_TNetworkManager::FailedPortsGeneration());
    if (allFailed)
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" All ports failed."));
}

C_TList<unsigned short> C_TThreadedNetworkClientTCP::GetFailedPorts() const
{
    QMutexLocker lock(&m_stateMutex);
    return m_failedPorts;
}

void C_TThreadedNetworkClientTCP::SetServerPorts(const C_TList<unsigned short>& ports)
{
    QMutexLocker lock(&m_stateMutex);
    m_ports = ports;
}

C_TList<unsigned short> C_TThreadedNetworkClientTCP::GetServerPorts() const
{
    QMutexLocker lock(&m_stateMutex);
    return m_ports;
}

// --- Status machine -------------------------------------------------------------

I_TNetwork::eStatus C_TThreadedNetworkClientTCP::GetStatus()
{
    // The socket overrules the stored status: while it is not connected the result is
    // eDisconnected, even during eConnecting. Connect therefore watches m_status itself. The call
    // takes m_tcpMutex, so the callers here release that lock first. An unplugged client has no
    // connection, and the stored status stands.
    if (!IsUnplugged()) {
        QMutexLocker tcp(&m_tcpMutex);
        if (m_tcpSocket == nullptr || m_tcpSocket->state() != QAbstractSocket::ConnectedState)
            return eDisconnected;
    }
    return static_cast<eStatus>(m_status.load());
}

void C_TThreadedNetworkClientTCP::SetStatus(eStatus status)
{
    const int current = m_status;
    // A link that drops while connecting, connected or logging in counts as a failure of its port,
    // so the next attempt tries another. A close that was asked for, or the loss of a link already
    // logged or tabbled, does not. The old status must be read before it is overwritten.
    if (status == eDisconnected && current != eDisconnecting && current != eLogged && current != eTabbled)
        SetPortError();
    m_status = status;
    LOG1(QStringLiteral("C_TThreadedNetworkClientTCP::") + GetStringID() + QStringLiteral(" SetStatus ")
         + GetStatusString(status));
}

bool C_TThreadedNetworkClientTCP::Connect(bool /*wait*/)
{
    m_portError = false;
    if (IsUnplugged()) {
        // No socket is opened when unplugged: the status alone says connected, and user 1 stands
        // in for the identity a server would give.
        SetStatus(eConnected);
        m_userID = 1;
        return true;
    }
    // The status comes before the signal, because DoActionOnStatus receives no argument and acts
    // on what m_status holds when it runs.
    SetStatus(eConnecting);
    emit StatusChanged();
    QElapsedTimer clock;
    clock.start();
    // Connected, Disconnected or Error changes the status from the link's thread and so ends the
    // wait. processEvents keeps the calling thread's events moving, which means that other slots
    // of that thread may run in the middle of Connect.
    while (m_status == eConnecting && clock.elapsed() < m_connectTimeoutMs) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    const bool connected = m_status == eConnected;
    ReportHost(connected);
    // Just a status still at eConnecting is a time-out; a refused or broken attempt has already
    // become eDisconnected. Setting eDisconnected from here also records the port as failed.
    if (m_status == eConnecting) {
        LOG_ERROR(Prefix() + QStringLiteral("::Connect() >  TIMEOUT for ") + AddressText());
        SetStatus(eDisconnected);
        emit StatusChanged();
        // Let the link's thread abort a pending attempt; bounded like the connection itself.
        clock.restart();
        // Waits until the old attempt is gone. A new Connect that found the socket still
        // connecting would start nothing, and the next port would not be tried.
        while (clock.elapsed() < m_connectTimeoutMs) {
            {
                QMutexLocker tcp(&m_tcpMutex);
                if (m_tcpSocket == nullptr
                    || (m_tcpSocket->state() != QAbstractSocket::HostLookupState
                        && m_tcpSocket->state() != QAbstractSocket::ConnectingState))
                    break;
            }
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
    }
    return connected;
}

bool C_TThreadedNetworkClientTCP::Reconnect()
{
    if (!Connect(false))
        return false;
    QString login;
    QString password;
    {
        // Copied in a block of their own because LogToSession takes the same mutex to store them.
        QMutexLocker lock(&m_stateMutex);
        login = m_login;
        password = m_password;
    }
    return LogToSession(login, password);
}

bool C_TThreadedNetworkClientTCP::Disconnect()
{
    // exchange hands the sequencer to one caller and leaves null, so the eDisconnecting action on
    // the link's thread does not stop it a second time.
    if (I_TSequencerClient* sequencer = m_sequencer.exchange(nullptr))
        sequencer->Stop();
    // This asks for the close and does not wait for it: true means requested. The status also
    // tells Disconnected and Error that the loss is intended, so they raise no alarm.
    SetStatus(eDisconnecting);
    emit StatusChanged();
    return true;
}

void C_TThreadedNetworkClientTCP::DoActionOnStatus()
{
    // The action follows the status at this moment, not the one at the emit. When Disconnect
    // follows Connect before the queued slot ran, both queued calls see eDisconnecting and no
    // connection is begun.
    switch (m_status.load()) {
    case eDisconnecting: {
        {
            // Records not yet handed to the socket are dropped, so they cannot go out at the head
            // of the next connection, before its login.
            QMutexLocker send(&m_sendMutex);
            m_sendBuffer.clear();
        }
        {
            QMutexLocker tcp(&m_tcpMutex);
            // Unlike abort(), this lets the socket send what it has already taken before it
            // closes.
            if (m_tcpSocket != nullptr)
                m_tcpSocket->disconnectFromHost();
        }
        // The UDP socket stays bound: its source port is the link's for its whole life.
        if (I_TSequencerClient* sequencer = m_sequencer.load()) {
            LOG_ERROR(CORVALE_FUNC
                      + QStringLiteral(" disconnecting, sequencer not "
                                       "NULL, stop it"));
            sequencer->Stop();
        }
        break;
    }
    case eDisconnected: AbortTcp(); break;
    case eConnecting: {
        bool socket = false;
        {
            QMutexLocker tcp(&m_tcpMutex);
            socket = m_tcpSocket != nullptr;
        }
        if (m_serverIP == 0 || !socket || GetServerPorts().isEmpty()) {
            LOG_ERROR(QStringLiteral("<NETWORK> ") + Prefix() + QStringLiteral("::Connect() not configured ")
                      + AddressText());
            // Written directly, not through SetStatus, which would charge a port with a failure
            // although none was tried. It also ends the wait in Connect.
            m_status = eDisconnected;
            return;
        }
        QAbstractSocket::SocketState state;
        {
            QMutexLocker tcp(&m_tcpMutex);
            state = m_tcpSocket->state();
        }
        if (state == QAbstractSocket::ConnectedState) {
            LOG1(QStringLiteral("<NETWORK> ") + Prefix() + QStringLiteral("::Connect() > already connected ")
                 + AddressText());
            // No connected() signal comes from a socket that is already connected, so the status
            // is set here; without it Connect would wait until its time-out.
            SetStatus(eConnected);
        } else if (state == QAbstractSocket::ConnectingState) {
            LOG1(QStringLiteral("<NETWORK> ") + Prefix() + QStringLiteral("::Connect() > already connecting ")
                 + AddressText());
        } else if (state == QAbstractSocket::HostLookupState) {
            LOG1(QStringLiteral("<NETWORK> ") + Prefix() + QStringLiteral("::Connect() > HostLookupState ")
                 + AddressText());
        } else {
            // The result is ignored: even when all ports have failed, the first is set as current
            // and tried. The port list was checked above, so some port has been chosen.
            ChooseAPort();
            LOG1(QStringLiteral("<NETWORK> ") + Prefix() + QStringLiteral("::Connect() >  Try to connect to ")
                 + AddressText() + QStringLiteral("  with a timeout of %1 ms").arg(m_connectTimeoutMs));
            QMutexLocker tcp(&m_tcpMutex);
            if (m_tcpSocket != nullptr)
                m_tcpSocket->connectToHost(QHostAddress(m_serverIP.load()), m_currentPort, QIODevice::ReadWrite);
        }
        break;
    }
    default: break;
    }
}

void C_TThreadedNetworkClientTCP::Connected()
{
    LOG1(QStringLiteral("<NETWORK> ") + Prefix() + QStringLiteral("::Connect() >  Connected to ") + AddressText());
    // Before the status: whoever sees the link connected also sees when it connected.
    m_connectedAt = Now();
    {
        // Half a header or record left by the previous connection must not be joined to the first
        // bytes of this one. Bytes already in m_tcpReceive stay for the reader.
        QMutexLocker tcp(&m_tcpMutex);
        ResetFraming();
    }
    SetStatus(eConnected);
}

void C_TThreadedNetworkClientTCP::Disconnected()
{
    if (!m_started)
        return; // shutting down: the link closes its own socket
    // Read before SetStatus overwrites it: it is the one sign of whether the close was asked for.
    const int previous = m_status;
    SetStatus(eDisconnected);
    // An unexpected loss ends the table, except on the contact link. After Disconnect the status
    // was eDisconnecting, and nothing is posted.
    if (previous != eDisconnecting && m_serverType != SERVER_CONTACT)
        PostToCore([](const S_TCoreHooks& hooks) {
            if (hooks.setEndTable)
                hooks.setEndTable(EndReasonDisconnect);
        });
}

void C_TThreadedNetworkClientTCP::Error(QAbstractSocket::SocketError code)
{
    // The slot is queued, so an error may arrive after the link began to close or stop; it is then
    // no news.
    if (m_status == eDisconnecting || !m_started)
        return;
    QString text;
    {
        QMutexLocker tcp(&m_tcpMutex);
        QMutexLocker udp(&m_udpMutex);
        if (m_tcpSocket == nullptr)
            return;
        // A refusal speaks against the port itself. Other errors are not charged to it here.
        if (code == QAbstractSocket::ConnectionRefusedError)
            SetPortError();
        // Built before abort(), while the socket still holds the text of this error.
        const QString detail = QStringLiteral("::Error(%1) > ").arg(static_cast<int>(code)) + AddressText()
                               + QLatin1Char(' ') + m_tcpSocket->errorString();
        LOG_MAJOR(QStringLiteral("<NETWORK> ") + Prefix() + detail);
        text = GetStringID() + detail + QLatin1Char(' ') + C_TMessageLogger::LogEndRTT(this)
               + QStringLiteral(" Last packet send ") + TimeText(m_lastSend) + QStringLiteral(" Last packet receive ")
               + TimeText(m_lastReceive);
        // Closing a connection that was up runs Disconnected inside this call, with both locks
        // held, and posts the end of the table from there.
        m_tcpSocket->abort();
    }
    PostToCore([text](const S_TCoreHooks& hooks) {
        if (hooks.remoteLog)
            hooks.remoteLog(QStringLiteral("CONNECTION_CLOSED"), text);
    });
    if (I_TSequencerClient* sequencer = m_sequencer.load())
        sequencer->Stop();
    // Direct, because SetStatus would charge the port for each error met while connecting, not
    // just for a refusal. The change also releases a Connect that is still waiting.
    m_status = eDisconnected;
}

// --- Idle check ---------------------------------------------------------------------

void C_TThreadedNetworkClientTCP::StartCheckingIdle(int limitMs)
{
    LOG1(Prefix() + QStringLiteral("::StartCheckingIdle()"));
    // The silence is counted from this call, not from the last packet before it, so a long quiet
    // time beforehand cannot end the link at the first check.
    m_idleLimit = limitMs;
    m_lastReceive = Now();
}

void C_TThreadedNetworkClientTCP::CheckIdle()
{
    bool garbage = false;
    {
        // Also checked on the timer: a peer that sends a few bad bytes and then falls silent
        // causes no further read in which the time limit could be noticed.
        QMutexLocker tcp(&m_tcpMutex);
        garbage = m_tcpSocket != nullptr && RejectedPastBound();
    }
    if (garbage)
        DropForGarbage("CheckIdle");
    // Silence matters just for a tabbled session whose limit is set and whose times are known. A
    // link dropped for garbage a moment ago ends here too, as its socket is no longer connected.
    if (m_idleLimit == 0 || m_lastReceive == 0 || IsUnplugged() || m_connectedAt == 0 || GetStatus() != eTabbled)
        return;
    // The first 20 s after the connection are exempt.
    if (Since(m_connectedAt) < IdleGraceMs)
        return;
    const unsigned long long silent = Since(m_lastReceive);
    // Trouble is either no data for 10001 ms or a round trip of at least 1501 ms. It is a warning
    // for the user, separate from the idle limit that closes the link.
    bool trouble = silent >= ReceiveTroubleMs;
    if (!trouble) {
        C_TBandwitdthManager* regulator = C_TBandwitdthManager::getInstance();
        trouble = regulator != nullptr
                  && regulator->GetRoundTripTime(C_TBandwitdthManager::ServerTypeToNetworkSource(m_serverType))
                         >= RttTroubleMs;
    }
    const int type = m_serverType;
    // Posted at each check that gets this far, with 0 when all is well, so the message goes away
    // once the link recovers.
    PostToCore([trouble, type](const S_TCoreHooks& hooks) {
        if (hooks.addEvent)
            hooks.addEvent(S_TEventTypes::SetNetworkPbMessage, trouble ? 1u : 0u, type);
    });
    if (silent <= static_cast<unsigned long long>(m_idleLimit.load()))
        return;
    const S_TCoreQueries queries = CoreQueries();
    const bool ending = queries.endTableInProgress && queries.endTableInProgress();
    // Disconnect below makes the close an intended one, for which Disconnected posts nothing, so
    // the end of the table has to be posted here. Outside a meeting, or while the table is already
    // ending, the link closes without it.
    if (!ending && queries.inAMeeting && queries.inAMeeting()) {
        LOG1(QStringLiteral("<NETWORK> ") + Prefix()
             + QStringLiteral("::CheckIdle() detect a to long inanctivity > close socket"));
        PostToCore([](const S_TCoreHooks& hooks) {
            if (hooks.networkRecheck)
                hooks.networkRecheck();
            if (hooks.setEndTable)
                hooks.setEndTable(EndReasonDisconnect);
        });
    }
    Disconnect();
}

// --- Session ------------------------------------------------------------------------

bool C_TThreadedNetworkClientTCP::LogToSession(const QString& token, const QString& authorization)
{
    {
        // Stored before the status is looked at, so Reconnect uses the latest credentials even
        // when this attempt fails.
        QMutexLocker lock(&m_stateMutex);
        m_login = token;
        m_password = authorization;
    }
    const eStatus status = GetStatus();
    // A session that is already open is not logged in again: it receives the new token in an
    // update record.
    if (status == eTabbled) {
        S_TSessionUpdateFromToken update;
        update.client_token = token;
        LOG1(QStringLiteral("<NETWORK> ") + Prefix() + QStringLiteral("::LogToSession() > ") + AddressText()
             + QStringLiteral(" Send ") + MessageToString(&update));
        return TSendMessage(&update);
    }
    // Without a network there is no server to ask. The logical link starts the table locally, and
    // the other links simply report success.
    if (status == eConnected && IsUnplugged()) {
        if (m_serverType == SERVER_LOGICAL)
            PostToCore([](const S_TCoreHooks& hooks) {
                if (hooks.startTableLocally)
                    hooks.startTableLocally();
            });
        return true;
    }
    if (status == eConnected) {
        SetStatus(eLogging);
        const S_TCoreQueries queries = CoreQueries();
        // These defaults, an open room without a password, stand when no query is set.
        bool roomOpen = true;
        bool roomPwdLock = false;
        QString roomPwd;
        if (queries.roomLock)
            queries.roomLock(roomOpen, roomPwdLock, roomPwd);
        S_TServerAskConnect ask;
        ask.m_tokenBO = token;
        ask.m_authorization = authorization;
        ask.m_roomOpen = roomOpen;
        ask.m_roomPwdLock = roomPwdLock;
        ask.m_roomPwd = C_TByteArray(roomPwd.toUtf8());
        LOG_MAJOR(QStringLiteral("Loging to ") + GetStringID());
        LOG1(QStringLiteral("<NETWORK> ") + Prefix() + QStringLiteral("::LogToSession() > ") + AddressText()
             + QStringLiteral(" Send ") + MessageToString(&ask));
        TSendMessage(&ask);
        SendAll();
        // Gives the link's thread up to about 1.2 s to write the request. The result is not passed
        // on: true means that the login was asked for, not that the server accepted it.
        WaitForSend();
        return true;
    }
    LOG_ERROR(QStringLiteral("<NETWORK> ") + Prefix() + QStringLiteral("::LogToSession() > ") + AddressText()
              + QStringLiteral(" network not in connected state"));
    SetStatus(eDisconnected);
    return false;
}

bool C_TThreadedNetworkClientTCP::DisconnectFromSession()
{
    const eStatus status = GetStatus();
    if (status == eConnected || status == eTabbled) {
        S_TSessionAskDisconnect ask;
        ask.session_id = m_sessionID;
        ask.info = 0;
        LOG1(QStringLiteral("C_TProcotolServerManager-") + GetStringID()
             + QStringLiteral("::DisconnectFromSession() > ") + AddressText() + QStringLiteral("Send ")
             + MessageToString(&ask));
        return TSendMessage(&ask);
    }
    LOG1(QStringLiteral("<NETWORK> C_TProcotolServerManager::AskSessionDisconnect() > ") + AddressText()
         + QStringLiteral(" network not connected"));
    return false;
}

void C_TThreadedNetworkClientTCP::SetCryptKey(const QByteArray& hexKey)
{
    // Applies to records serialised from now on; what already lies in m_sendBuffer is finished
    // bytes and keeps the key it was made with.
    m_aes.SetAesSessionKey(hexKey);
}

// --- Send path ------------------------------------------------------------------------

bool C_TThreadedNetworkClientTCP::AddMessage(S_TMessage* message)
{
    if (message == nullptr) {
        LOG_ERROR(Prefix() + QStringLiteral("::AddMessage() > ") + AddressText()
                  + QStringLiteral("user ID=0x%1 data null").arg(m_userID.load(), 0, 16));
        return false;
    }
    // Must come before ToByte, which is where the record becomes bytes and can make use of the
    // key.
    message->SetAesCrypto(&m_aes);
    // A sender already set is kept, so a record can be sent in another's name; 0 means that none
    // was given.
    if (message->m_sender == 0)
        message->m_sender = m_userID;
    const C_TByteArray bytes = message->ToByte();
    // A record that gives no bytes is refused here, before it is logged, queued or counted.
    if (bytes.isEmpty())
        return false;
    LogLinkMessage(this, GetStringID(), message, false);
    {
        // Queued, not written: the flags describe the write SendAll asks for.
        QMutexLocker send(&m_sendMutex);
        // Appended whole under the lock, so records from several threads follow one another and do
        // not mix their bytes.
        m_sendBuffer.append(bytes);
    }
    if (m_rtt)
        m_rtt->addPacketSize(
            static_cast<int>(C_TBandwitdthManager::GetTCPSize(static_cast<unsigned int>(bytes.size()))));
    return true;
}

bool C_TThreadedNetworkClientTCP::AddData(const C_TByteArray& bytes)
{
    // Raw bytes skip what AddMessage does: no sender, no key, no log line and no count in the
    // round-trip meter.
    QMutexLocker send(&m_sendMutex);
    m_sendBuffer.append(bytes);
    return true;
}

bool C_TThreadedNetworkClientTCP::HasDataToSend()
{
    QMutexLocker send(&m_sendMutex);
    return !m_sendBuffer.isEmpty();
}

void C_TThreadedNetworkClientTCP::ClearMessage()
{
    QMutexLocker send(&m_sendMutex);
    m_sendBuffer.clear();
}

bool C_TThreadedNetworkClientTCP::SendAll()
{
    if (!HasDataToSend())
        return true;
    if (IsUnplugged()) {
        // Unplugged, the records have nowhere to go; they are dropped and reported as sent, so
        // callers carry on as usual.
        ClearMessage();
        return true;
    }
    if (CanSend(GetStatus())) {
        // WaitForSend waits for this very write, whatever an earlier one left.
        m_sendComplete = false;
        // Set before the emit: SendData may run at once on the link's thread and clear it, and
        // setting it afterwards would leave WaitForSend waiting for a write already done.
        m_sendPending = true;
        emit DataAdded();
        return true;
    }
    const S_TCoreQueries queries = CoreQueries();
    // While the table is ending, a link that cannot send is expected: the call fails without a log
    // line and without asking for the end again.
    if (queries.endTableInProgress && queries.endTableInProgress()) {
        m_sendPending = false;
        m_sendComplete = false;
        return false;
    }
    LOG1(QStringLiteral("<NETWORK> ") + Prefix() + QStringLiteral("::SendAll() > ") + AddressText()
         + QStringLiteral("user ID=0x%1 bad status to send data").arg(m_userID.load(), 0, 16));
    // The first refusal starts the clock. A refusal at least 5001 ms later ends the table, and
    // m_badStatusReported keeps that to a single request. The queued bytes are left in the buffer.
    if (!m_badStatusStarted) {
        m_badStatusSince = Now();
        m_badStatusStarted = true;
    } else if (Since(m_badStatusSince) >= BadStatusLimitMs && !m_badStatusReported) {
        m_badStatusReported = true;
        PostToCore([](const S_TCoreHooks& hooks) {
            if (hooks.setEndTable)
                hooks.setEndTable(EndReasonDisconnect);
        });
    }
    m_sendPending = false;
    m_sendComplete = false;
    return false;
}

qint64 C_TThreadedNetworkClientTCP::WriteToSocket(QTcpSocket* socket, const C_TByteArray& bytes)
{
    return socket->write(bytes);
}

void C_TThreadedNetworkClientTCP::SendData()
{
    // An earlier write may have taken this one's bytes already.
    const bool empty = !HasDataToSend();
    m_sendComplete = empty;
    if (empty) {
        m_sendPending = false;
        return;
    }
    // The link may have closed between the emit and this slot. The bytes stay queued and
    // m_sendComplete stays false, so WaitForSend reports a failure.
    if (!CanSend(GetStatus())) {
        m_sendPending = false;
        return;
    }
    qint64 written = 0;
    int size = 0;
    {
        QMutexLocker send(&m_sendMutex);
        QMutexLocker tcp(&m_tcpMutex);
        // Taken under the same lock as the write, so it is the size of exactly what the socket was
        // offered.
        size = m_sendBuffer.size();
        if (m_tcpSocket != nullptr)
            written = WriteToSocket(m_tcpSocket, m_sendBuffer);
        // Taken off now: once the lock is released the core may clear the
        // buffer and queue new records, which must not lose their front.
        if (written > 0)
            m_sendBuffer.remove(0, static_cast<int>(written));
        // Other threads may queue records again while the flush runs; the TCP lock stays, so the
        // socket cannot be taken away meanwhile.
        send.unlock();
        const int type = m_serverType;
        // Media bytes leave at once instead of waiting for the event loop to come back to the
        // socket.
        if (m_tcpSocket != nullptr && (type == SERVER_AUDIO || type == SERVER_VIDEO))
            m_tcpSocket->flush();
    }
    LOG3(Prefix() + QStringLiteral("::SendAll() > ") + AddressText()
         + QStringLiteral("server %1 : %2 bytes sent").arg(m_serverType.load()).arg(written));
    m_lastSend = Now();

    bool outcome = false;
    // Success needs the whole buffer taken and a link still able to send. If 600 of 1000 bytes
    // were taken, the other 400 stay at the front of the buffer for the next SendAll, and the send
    // counts as incomplete.
    if (written == size) {
        outcome = CanSend(GetStatus());
    } else {
        bool connected = false;
        {
            QMutexLocker tcp(&m_tcpMutex);
            connected = m_tcpSocket != nullptr && m_tcpSocket->state() == QAbstractSocket::ConnectedState;
        }
        const QString line = QStringLiteral("<NETWORK> ") + Prefix() + QStringLiteral("::SendAll() > ") + AddressText();
        const QString sizes = QStringLiteral("%1 try to write size=%2 and wrote size=%3")
                                  .arg(m_userID.load(), 0, 16)
                                  .arg(size)
                                  .arg(written);
        if (connected)
            LOG_ERROR(line + QStringLiteral("user ID=0x") + sizes);
        else
            LOG1(line + QStringLiteral("write on closed socket, user ID=0x") + sizes);
        // -1 is a write error, not a partial write: the link is marked as lost. m_sendComplete was
        // set to false at the start, so a waiting caller sees the failure.
        if (written == -1) {
            LOG_ERROR(line + QStringLiteral("write -1"));
            SetStatus(eDisconnected);
            m_sendPending = false;
            return;
        }
    }
    m_sendComplete = outcome;
    m_sendPending = false;
}

bool C_TThreadedNetworkClientTCP::WaitForSend()
{
    if (IsUnplugged())
        return true;
    // Polls until SendData clears the flag on the link's thread. Called on that thread itself, it
    // finds the write already done, because DataAdded ran the slot directly.
    for (int step = 0; step < WaitForSendSteps && m_sendPending; ++step)
        QThread::msleep(WaitForSendStepMs);
    if (m_sendComplete)
        return true;
    LOG_ERROR(Prefix() + QStringLiteral("::WaitForSend() send failed"));
    return false;
}

qint64 C_TThreadedNetworkClientTCP::WriteDatagram(const QByteArray& bytes)
{
    sockaddr_in to{};
    // Port and address are stored in host order, as QHostAddress takes them, and are turned to
    // network order here.
    to.sin_family = AF_INET;
    to.sin_port = htons(m_currentPort.load());
    to.sin_addr.s_addr = htonl(m_serverIP.load());
    // Straight to the socket's descriptor, so a write never waits for the
    // link's thread and its reads; the write lock only keeps the descriptor
    // open for the length of the call (the socket is non-blocking).
    QMutexLocker write(&m_datagramWriteMutex);
    if (m_datagramDescriptor < 0)
        return -1;
    ssize_t sent = -1;
    // A call interrupted by a signal is repeated. Other failures, a full send buffer among them,
    // return -1 and the datagram is not kept: nothing here sends it again.
    do {
        sent = ::sendto(static_cast<int>(m_datagramDescriptor), bytes.constData(), static_cast<size_t>(bytes.size()),
                        MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    } while (sent < 0 && errno == EINTR);
    return static_cast<qint64>(sent);
}

// --- Receive path ---------------------------------------------------------------------

void C_TThreadedNetworkClientTCP::readTcpData()
{
    if (!m_started)
        return;
    bool records = false;
    bool garbage = false;
    {
        QMutexLocker tcp(&m_tcpMutex);
        if (m_tcpSocket == nullptr)
            return;
        // Growth of the buffer is the test for useful data. Part of a record's body counts too,
        // since TakeFrames passes body bytes on as they arrive.
        const int before = m_tcpReceive.size();
        TakeFrames(m_tcpSocket->readAll());
        records = m_tcpReceive.size() > before;
        // A header begun counts too: a close that cuts it hands its bytes over.
        m_tcpReceived.store(!m_tcpReceive.isEmpty() || !m_headerPart.isEmpty(), std::memory_order_release);
        // Garbage keeps no link alive: the idle check hears records only.
        if (records)
            m_lastReceive = Now();
        garbage = RejectedPastBound();
    }
    // Handled outside the block because DropForGarbage takes m_tcpMutex itself.
    if (garbage) {
        DropForGarbage("readTcpData");
        return;
    }
    const int status = m_status;
    // A link that is closing no longer wakes its reader, but the bytes remain in m_tcpReceive.
    if (records && status != eDisconnecting && status != eDisconnected)
        emit DataReaded();
}

bool C_TThreadedNetworkClientTCP::TakeFrames(const QByteArray& bytes)
{
    bool began = false;
    long long rejected = 0;
    const char* data = bytes.constData();
    const int size = bytes.size();
    int position = 0;
    while (position < size) {
        // There are two states: inside a record with m_frameLeft bytes to come, or gathering a
        // header in m_headerPart. Both outlive the call, so a record may be cut anywhere between
        // two reads.
        if (m_frameLeft > 0) {
            // Compared as long long because a record may announce more bytes than an int holds;
            // the result is at most what this read brought.
            const int take = static_cast<int>(std::min<long long>(m_frameLeft, size - position));
            m_tcpReceive.append(data + position, take);
            m_frameLeft -= take;
            position += take;
            continue;
        }
        const int take = std::min(static_cast<int>(S_TMessage::HeaderSize) - m_headerPart.size(), size - position);
        m_headerPart.append(data + position, take);
        position += take;
        // The read ended inside a header; its first bytes wait for the next read.
        if (m_headerPart.size() < static_cast<int>(S_TMessage::HeaderSize))
            break;
        unsigned int total = 0;
        const S_TMessage::eHeader header = S_TMessage::CheckHeader(m_headerPart.constData(), total);
        if (header == S_TMessage::eHeader::Frame) {
            m_tcpReceive.append(m_headerPart);
            // The announced total includes the header. If that were 16 bytes long, a total of 100
            // would leave 84 to pass through; a record of a header alone leaves 0, and the next
            // byte begins a new header.
            m_frameLeft = static_cast<long long>(total) - m_headerPart.size();
            m_headerPart.clear();
            // One good header clears the count, so the limits measure garbage since the last
            // record and not over the life of the link.
            m_rejectedSinceFrame = 0;
            m_firstRejectedAt = 0;
            began = true;
            continue;
        }
        // As the reader does: a header too short for any record is all there
        // is of it; after any other bad header nothing of what came is a
        // record boundary, and the stream starts again with the next bytes.
        rejected += m_headerPart.size();
        m_headerPart.clear();
        if (header != S_TMessage::eHeader::TooShort) {
            // The rest of this read is thrown away with the header. If a header of 16 bytes proves
            // bad at the start of a 500-byte read, 16 + 484 = 500 bytes are counted as rejected.
            rejected += size - position;
            break;
        }
    }
    m_largestReceive = std::max(m_largestReceive.load(), m_tcpReceive.size());
    if (rejected > 0) {
        // The time is taken at the first rejected bytes after a record and then kept, so a steady
        // trickle of garbage still reaches the time limit.
        if (m_rejectedSinceFrame == 0)
            m_firstRejectedAt = Now();
        m_rejectedSinceFrame += rejected;
        m_rejectedBytes += rejected;
        int unlogged = 0;
        if (m_rejectedChunks.Count(unlogged))
            LOG_WARNING(Prefix() + QStringLiteral("::readTcpData() > ") + AddressText()
                        + QStringLiteral(" dropped %1 read(s) holding no record, %2 bytes since the last record "
                                         "(%3 bytes in all)")
                              .arg(unlogged)
                              .arg(m_rejectedSinceFrame)
                              .arg(m_rejectedBytes.load()));
    }
    return began;
}

void C_TThreadedNetworkClientTCP::ResetFraming()
{
    m_frameLeft = 0;
    m_headerPart.clear();
    m_rejectedSinceFrame = 0;
    m_firstRejectedAt = 0;
}

bool C_TThreadedNetworkClientTCP::RejectedPastBound() const
{
    // Too many bytes or too long a time is enough. The test for more than 0 is needed because
    // m_firstRejectedAt is 0 when nothing was rejected, and the time since 0 would exceed any such
    // limit. The callers hold m_tcpMutex.
    return m_rejectedSinceFrame >= kMaxRejectedBytes
           || (m_rejectedSinceFrame > 0 && Since(m_firstRejectedAt) >= kMaxRejectedMs);
}

void C_TThreadedNetworkClientTCP::DropForGarbage(const char* where)
{
    long long rejected = 0;
    unsigned long long firstAt = 0;
    {
        // The figures are saved for the log and then cleared, so the next idle check does not drop
        // the link a second time. The lock ends with the block because AbortTcp takes it again.
        QMutexLocker tcp(&m_tcpMutex);
        rejected = m_rejectedSinceFrame;
        firstAt = m_firstRejectedAt;
        ResetFraming();
    }
    LOG_ERROR(Prefix() + QStringLiteral("::") + QLatin1String(where) + QStringLiteral("() > ") + AddressText()
              + QStringLiteral(" speaks no protocol: %1 bytes in %2 ms without one record, connection closed")
                    .arg(rejected)
                    .arg(Since(firstAt)));
    // The abort tells the link's loss as the server's close does (Disconnected).
    AbortTcp();
}

void C_TThreadedNetworkClientTCP::readUdpData()
{
    // The socket is the link's thread's alone: it is read with no lock held.
    // One turn takes a bounded number, so a flood cannot keep the thread from
    // its TCP socket and its timers; each read re-arms the socket's read
    // notifier, so what is left brings the next turn on its own.
    if (!m_started || m_udpSocket == nullptr)
        return;
    QList<C_TByteArray> taken;
    for (int count = 0; count < UdpDatagramsPerTurn && m_udpSocket->hasPendingDatagrams(); ++count) {
        const qint64 pending = m_udpSocket->pendingDatagramSize();
        // pendingDatagramSize() gives -1 when nothing is there, which must not become the size of
        // an array.
        QByteArray datagram(static_cast<int>(qMax<qint64>(pending, 0)), Qt::Uninitialized);
        QHostAddress sender;
        quint16 senderPort = 0;
        const qint64 read = m_udpSocket->readDatagram(datagram.data(), datagram.size(), &sender, &senderPort);
        if (read < 0)
            break;
        bool ipv4 = false;
        // The socket is bound to all addresses and so hears anyone; what does not come from the
        // server's address and port is dropped and does not count as a sign of life. The order of
        // the tests matters: toIPv4Address() fills ipv4 before it is read.
        if (sender.toIPv4Address(&ipv4) != m_serverIP || !ipv4 || senderPort != m_currentPort) {
            int unlogged = 0;
            if (m_strangerDatagrams.Count(unlogged))
                LOG_WARNING(
                    Prefix() + QStringLiteral("::readUdpData() > dropped %1 datagram(s) not from ").arg(unlogged)
                    + AddressText() + QStringLiteral(", last from ") + sender.toString() + QLatin1Char(':')
                    + QString::number(senderPort) + QStringLiteral(" (%1 in all)").arg(m_strangerDatagrams.Total()));
            continue;
        }
        // An empty datagram brings no record and is left out before the time of the last receipt
        // is renewed.
        if (read == 0)
            continue;
        datagram.truncate(static_cast<int>(read));
        taken.append(C_TByteArray(std::move(datagram)));
    }
    if (taken.isEmpty())
        return;
    {
        // The whole turn is handed over under one short lock, so a reader using tryLock seldom
        // finds it taken.
        QMutexLocker udp(&m_udpMutex);
        m_udpReceive.append(taken);
        m_lastReceive = Now();
    }
    const int status = m_status;
    if (status != eDisconnecting && status != eDisconnected)
        emit DataReaded();
}

void C_TThreadedNetworkClientTCP::ProcessData()
{
    // Read once into a local, because Disconnect or Shut may clear m_sequencer between a test and
    // a second read.
    if (I_TSequencerClient* sequencer = m_sequencer.load())
        sequencer->UpdateFrame(true);
}

bool C_TThreadedNetworkClientTCP::ReadMessageTCP(C_TByteArray& out)
{
    // A reader does not wait for the link's thread. False means nothing to read or the lock taken;
    // in the second case the bytes are still there at the next call.
    if (!m_tcpMutex.tryLock())
        return false;
    if (!m_headerPart.isEmpty()
        && (m_tcpSocket == nullptr || m_tcpSocket->state() != QAbstractSocket::ConnectedState)) {
        // Nothing completes a header the close cut: its bytes go to the
        // reader as those of any record cut short do.
        m_tcpReceive.append(m_headerPart);
        m_headerPart.clear();
    }
    const bool any = !m_tcpReceive.isEmpty();
    if (any) {
        // Appended to what the caller already holds, and all at once: it may be several records
        // and the beginning of another, which the caller must keep for the next call.
        out.append(m_tcpReceive);
        m_tcpReceive.clear();
        // A header still being gathered keeps the flag set although the buffer is now empty, so
        // that a close which cuts it is noticed by the reader.
        m_tcpReceived.store(!m_headerPart.isEmpty(), std::memory_order_release);
    }
    m_tcpMutex.unlock();
    return any;
}

bool C_TThreadedNetworkClientTCP::ReadMessageUDP(C_TByteArray& out)
{
    if (!m_udpMutex.tryLock())
        return false;
    // One datagram per call, so their limits are kept and the caller repeats until false. As with
    // TCP, false can also mean that the lock was taken.
    const bool any = !m_udpReceive.isEmpty();
    if (any)
        out.append(m_udpReceive.takeFirst());
    m_udpMutex.unlock();
    return any;
}

// --- Shut-down --------------------------------------------------------------------------

void C_TThreadedNetworkClientTCP::Shut()
{
    QMutexLocker send(&m_sendMutex);
    QMutexLocker tcp(&m_tcpMutex);
    QMutexLocker udp(&m_udpMutex);
    C_TMessageLogger::LogEndStatus(this, GetStringID());
    LOG1(GetStringID() + QStringLiteral(" Last packet send ") + TimeText(m_lastSend)
         + QStringLiteral(" Last packet receive ") + TimeText(m_lastReceive));
    // Cleared first, so a ProcessData still waiting in the queue finds no sequencer to call.
    m_sequencer = nullptr;
    m_idleTimer.stop();
    m_idleTimer.disconnect();
    // Called from another thread, this queues Stop on the link's thread. Stop needs the TCP and
    // UDP locks held here, so it can go on once this function has returned.
    emit Ended();
    m_tcpReceive.clear();
    m_tcpReceived.store(false, std::memory_order_release);
    m_udpReceive.clear();
    m_sendBuffer.clear();
}

void C_TThreadedNetworkClientTCP::Stop()
{
    LOG1(CORVALE_FUNC);
    // Set before the sockets are aborted, so the disconnected() that follows is not taken for a
    // lost connection.
    m_started = false;
    QTcpSocket* tcpSocket = nullptr;
    QUdpSocket* udpSocket = nullptr;
    {
        // The pointers are taken out under the locks, but the sockets are closed and deleted after
        // their release: deleting them runs TcpSocketDestroyed and UdpSocketDestroyed, which take
        // the same locks. Other threads see null from here on.
        QMutexLocker tcp(&m_tcpMutex);
        tcpSocket = m_tcpSocket;
        m_tcpSocket = nullptr;
    }
    {
        QMutexLocker udp(&m_udpMutex);
        udpSocket = m_udpSocket;
        m_udpSocket = nullptr;
    }
    {
        // No datagram write may use the descriptor once the socket closes it.
        QMutexLocker write(&m_datagramWriteMutex);
        m_datagramDescriptor = -1;
    }
    // We are on the sockets' thread and outside their signals: delete them now.
    if (tcpSocket != nullptr) {
        tcpSocket->abort();
        delete tcpSocket;
        CountDelete(QStringLiteral("C_TTcpSocket"));
    }
    if (udpSocket != nullptr) {
        udpSocket->abort();
        delete udpSocket;
        CountDelete(QStringLiteral("QUdpSocket"));
    }
    // Back to the owner's thread, so the owner destroys a link of its own thread.
    if (m_ownerThread != nullptr)
        moveToThread(m_ownerThread);
    // Comes after the move, because an object can be moved only from the thread it lives in. It
    // ends the event loop, for which the destructor waits.
    m_thread.quit();
    LOG1(QStringLiteral("C_TThreadedNetworkClientTCP m_thread quit"));
}

void C_TThreadedNetworkClientTCP::TcpSocketDestroyed()
{
    // Covers a socket deleted by some other road than Stop, so that no dangling pointer stays
    // behind.
    QMutexLocker tcp(&m_tcpMutex);
    m_tcpSocket = nullptr;
}

void C_TThreadedNetworkClientTCP::UdpSocketDestroyed()
{
    {
        // The descriptor goes first, since its number may be given to another file once the socket
        // is closed. The two locks are taken one after the other, not nested.
        QMutexLocker write(&m_datagramWriteMutex);
        m_datagramDescriptor = -1;
    }
    QMutexLocker udp(&m_udpMutex);
    m_udpSocket = nullptr;
}

// --- I_TClient ------------------------------------------------------------------------------

void C_TThreadedNetworkClientTCP::SetClientID(int id)
{
    m_clientID = id;
    LOG2(QStringLiteral("C_TNetworkClientTCP::SetClientID() > user ID=0x%1").arg(m_userID.load(), 0, 16));
}

void C_TThreadedNetworkClientTCP::SetLogin(const QString& token)
{
    QMutexLocker lock(&m_stateMutex);
    m_login = token;
}

QString C_TThreadedNetworkClientTCP::GetLogin() const
{
    QMutexLocker lock(&m_stateMutex);
    return m_login;
}

QString C_TThreadedNetworkClientTCP::GetPassword() const
{
    QMutexLocker lock(&m_stateMutex);
    return m_password;
}

void C_TThreadedNetworkClientTCP::SetPassword(const QString& password)
{
    QMutexLocker lock(&m_stateMutex);
    m_password = password;
}

void C_TThreadedNetworkClientTCP::SetZoneByte(std::atomic<unsigned int>& zones, int zone, unsigned char value)
{
    // The cast turns a negative zone into a very large number, so one comparison refuses both ends
    // of the range.
    if (static_cast<unsigned int>(zone) > 3)
        return;
    // Four zones share one integer, one byte each. For zone 1 the shift is 8: 0x11223344 with the
    // value 0xAB becomes 0x1122AB44.
    const unsigned int shift = static_cast<unsigned int>(zone) * 8;
    zones = (zones & ~(0xFFu << shift)) | (static_cast<unsigned int>(value) << shift);
}

void C_TThreadedNetworkClientTCP::SetVideoZone(unsigned char zone)
{
    m_videoShowZone = zone;
    m_videoReceiveZone = zone;
}

unsigned char C_TThreadedNetworkClientTCP::GetVideoZone() const
{
    // One zone can be told just while the shown and the received one agree; when they differ, or
    // when read between the two stores of SetVideoZone, the answer is 0.
    const unsigned char show = m_videoShowZone;
    return show == m_videoReceiveZone ? show : 0;
}
