/*
 * Carries the audio or video records of one link, over UDP when the server has acknowledged it and
 * over TCP otherwise. UpdateFrame reads the TCP stream and then the waiting datagrams, and
 * Dispatch hands each record to the statistics, to the media hooks or, as a copy, to the GUI
 * thread. Sending chooses a path per record, and repeated failures, heavy loss or the user's
 * choice move the client to TCP. Reading, sending, keep-alives and Stop share m_mutex, which must
 * let its holder lock it again because a handler may call Stop during an update. Once the link is
 * detached, updates and sends return false.
 */
#include "network/C_TRTPSequencerClient.h"

#include "global/C_TRecordDrain.h"
#include "global/I_TCore.h"
#include "global/I_TMessageEmitter.h"
#include "global/S_TLimitBPEmiter.h"
#include "global/S_TMediaBuffer.h"
#include "global/S_TRtcpStat.h"
#include "global/S_TRtt.h"
#include "global/S_TServerConnect.h"
#include "global/S_TSessionConnect.h"
#include "global/S_TSessionCreate.h"
#include "global/S_TSessionDescription.h"
#include "global/S_TSessionDisconnect.h"
#include "global/S_TSoundBuffer.h"
#include "global/S_TUdpAck.h"
#include "global/S_TUdpKeepAlive.h"
#include "global/S_TVideoStream.h"
#include "network/C_TNetworkState.h"
#include "network/C_TRtcpStat.h"
#include "network/C_TRtpReceiver.h"
#include "network/C_TRtt.h"
#include "network/C_TThreadedNetworkClientTCP.h"
#include "network/I_TNetworkMessaging.h"
#include "network/I_TServersManager.h"
#include "utils/C_TDatetime.h"
#include "utils/C_TMessageLogger.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QAbstractSocket>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

namespace {

constexpr unsigned int SoundBufferId = MSG_SOUND_BUFFER;
constexpr unsigned int VideoBufferId = MSG_VIDEO_BUFFER;
// How long the destructor waits for the link's thread to finish a read it
// may have started before the client detached.
constexpr int LinkDrainWaitMs = 1000;
// How long the destructor waits for an update under way.
constexpr int BusyWaitMs = 1000;

// Guards the hook set, which is installed in one piece and read by the threads that pump the
// clients.
QMutex g_mediaHooksMutex;
C_TRTPSequencerClient::S_TMediaHooks g_mediaHooks;

unsigned long long Now()
{
    return C_TDatetime::currentTimestamp();
}

} // namespace

void C_TRTPSequencerClient::SetMediaHooks(const S_TMediaHooks& hooks)
{
    QMutexLocker lock(&g_mediaHooksMutex);
    g_mediaHooks = hooks;
}

// Returns a copy, so the hooks are called without this mutex held and a replacement during a call
// does no harm to the call under way.
C_TRTPSequencerClient::S_TMediaHooks C_TRTPSequencerClient::GetMediaHooks()
{
    QMutexLocker lock(&g_mediaHooksMutex);
    return g_mediaHooks;
}

// The table follows the order of the source enumeration and needs an entry for each value below
// SourceCount; a new source must be added in both places. Values outside the range, such as -1,
// give "error".
QString C_TRTPSequencerClient::SourceName(int source)
{
    static const char* const names[] = {"logical", "audio", "file", "video", "contact", "ping", "http"};
    if (source < 0 || source >= C_TBandwitdthManager::SourceCount)
        return QStringLiteral("error");
    return QString::fromLatin1(names[source]);
}

QString C_TRTPSequencerClient::Name() const
{
    return SourceName(m_source);
}

// Builds the whole receive side before the link learns of the client. The media id also sets how
// many records a report may lag before it counts as a failure: 75 for video, 250 for sound and 0
// for anything else.
C_TRTPSequencerClient::C_TRTPSequencerClient(I_TNetworkMessaging* link, C_TBandwitdthManager::e_TNetworkSource source,
                                             int mediaId)
    : C_TSequencerClientConnect(link, false)
    , m_mediaId(static_cast<unsigned int>(mediaId))
    , m_keepAlive(std::make_unique<S_TUdpKeepAlive>())
    , m_source(source)
    , m_reportTolerance(static_cast<unsigned int>(mediaId) == VideoBufferId   ? 75u
                        : static_cast<unsigned int>(mediaId) == SoundBufferId ? 250u
                                                                              : 0u)
{
    m_tcpMode = UserTcpChoice();
    // When the user wants TCP from the start, the network state is told at once, as it is on a
    // later switch.
    if (m_tcpMode) {
        const I_TCore* core = I_TCore::getInstance();
        if (core != nullptr && core->NetworkState() != nullptr)
            core->NetworkState()->SetUDPFail();
    }

    // Only a threaded link of the audio or video server offers a datagram path. For any other link
    // m_datagramLink stays unset and media records go by TCP.
    auto* threaded = dynamic_cast<C_TThreadedNetworkClientTCP*>(link);
    if (threaded != nullptr && (threaded->GetServerType() == SERVER_AUDIO || threaded->GetServerType() == SERVER_VIDEO))
        m_datagramLink = threaded;

    // The timer lives on the constructing thread and needs an event loop there. Its keep-alives
    // are what bring the first acknowledgement, without which ChoosePath never picks UDP.
    m_keepAliveTimer = new QTimer(this);
    connect(m_keepAliveTimer, &QTimer::timeout, this, &C_TRTPSequencerClient::sendUdpKeepAlive);
    m_keepAliveTimer->start(KeepAliveMs);

    C_TBandwitdthManager* regulator = C_TBandwitdthManager::getInstance();
    m_rtcpStat = std::make_unique<C_TRtcpStat>(link, regulator != nullptr ? regulator->GetObserver(source) : nullptr);
    // The receiver holds a plain pointer to the statistics, so it is created after them and must
    // be destroyed before them.
    m_receiver = std::make_unique<C_TRtpReceiver>(m_rtcpStat.get());
    if (regulator != nullptr) {
        // Fills the latency limits and periods that SendTcpMedia uses; without a regulator the
        // members keep their initial values.
        regulator->GetTCPDrop(m_rttStartDrop, m_rttStop, m_stopDuration, m_resetPeriod);
        m_udpMaxLossUp = regulator->GetUDPMaxLossUp();
    }

    // Last: from here on the link's thread may pump this client.
    if (threaded != nullptr) {
        // Remembered apart from the base's link, because the destructor must still find the
        // pumping thread after DetachLink has let the link go.
        m_pumpLink = threaded;
        threaded->SetSequencerClient(this);
    }
}

// Takes the client down in stages: silence the timer, detach the link, wait for the link's thread,
// then for a running update, and only then free the receiver and the statistics. Both waits are
// bounded, so destruction can take about two seconds at worst, apart from the lock itself and the
// events handled meanwhile.
C_TRTPSequencerClient::~C_TRTPSequencerClient()
{
    {
        // The lock ends with this block and must not be held during the waits below: an update on
        // the link's thread needs it to finish.
        QMutexLocker lock(&m_mutex);
        if (m_keepAliveTimer != nullptr) {
            m_keepAliveTimer->disconnect();
            if (m_keepAliveTimer->thread() == QThread::currentThread())
                m_keepAliveTimer->stop();
            delete m_keepAliveTimer;
            m_keepAliveTimer = nullptr;
        }
        DetachLink();
        m_datagramLink = nullptr;
    }
    // The link's thread may have taken this client's pointer just before it
    // detached (here or in an earlier Stop); a marker queued behind that read
    // tells when it is over.
    C_TThreadedNetworkClientTCP* threaded = m_pumpLink.data();
    if (threaded != nullptr && threaded->thread() != QThread::currentThread() && threaded->thread() != nullptr
        && threaded->thread()->isRunning()) {
        // Shared with the marker, because the wait may time out first and the marker would then
        // write to a flag whose stack frame is gone.
        auto drained = std::make_shared<std::atomic<bool>>(false);
        QMetaObject::invokeMethod(
            threaded, [drained] { *drained = true; }, Qt::QueuedConnection);
        QElapsedTimer clock;
        clock.start();
        while (!*drained && clock.elapsed() < LinkDrainWaitMs) {
            // This thread keeps handling its events while it waits, so other handlers can run in
            // the middle of the destruction.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
    }
    // Another thread's update ends before the lock above is ours, so the flag
    // can only be held here by an update further up this thread's stack: it
    // never clears while we wait, hence the bound.
    QElapsedTimer busyClock;
    busyClock.start();
    while (m_busy && busyClock.elapsed() < BusyWaitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    if (m_busy)
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" ") + Name() + QStringLiteral(" destroyed while its update runs"));
    m_receiver.reset();
    m_rtcpStat.reset();
}

// --- Receive side ---------------------------------------------------------------

void C_TRTPSequencerClient::ReceiveMessage(S_TMessage* message)
{
    LOG3(CORVALE_FUNC + QStringLiteral(" ") + Name() + QStringLiteral(" > Receive ") + MessageToString(message));
}

// Returns false only when the client has no link. The lock is held for the whole update, so a send
// from another thread waits until the records read here have been handled. The byLink flag matters
// only to sound clients, where it allows the speaking marks to be reset.
bool C_TRTPSequencerClient::UpdateFrame(bool byLink)
{
    QMutexLocker lock(&m_mutex);
    I_TNetworkMessaging* link = GetLink();
    if (link == nullptr)
        return false;
    // Read without the lock by the destructor, which waits for it to clear before it frees the
    // receiver and the statistics.
    m_busy = true;
    // The TCP buffer is not emptied between updates: a record cut off at the end of one read stays
    // there and is completed by a later one.
    link->ReadMessageTCP(m_tcpBuffer);
    ProcessMessages(m_tcpBuffer, false);
    // Datagram by datagram: what a bad one leaves behind is dropped with it.
    // Those that arrive meanwhile wait for the next update.
    for (int taken = 0; taken < MaxDatagramsPerUpdate && (link = GetLink()) != nullptr; ++taken) {
        // Each datagram starts from an empty buffer, so bytes of one can never be joined to the
        // next. The loop condition asks for the link again each time, since handling the previous
        // datagram may have stopped the client.
        m_udpBuffer.clear();
        if (!link->ReadMessageUDP(m_udpBuffer))
            break;
        ProcessMessages(m_udpBuffer, true);
    }
    m_udpBuffer.clear();
    if (m_rtcpStat)
        m_rtcpStat->ComputeRtcpStats();
    m_busy = false;
    if (m_mediaId == SoundBufferId && byLink)
        ResetVAD();
    return true;
}

// Drains the records that are complete and returns true in every case, also without a link. Called
// once for the TCP buffer and once per datagram, so an update with three datagrams also makes the
// round-trip Send(0) call up to four times.
bool C_TRTPSequencerClient::ProcessMessages(C_TByteArray& buffer, bool datagrams)
{
    I_TNetworkMessaging* link = GetLink();
    if (link == nullptr)
        return true;
    const I_TCore* core = I_TCore::getInstance();
    if (link->GetRtt() != nullptr && core != nullptr && core->IsTableStarted())
        link->GetRtt()->Send(0);

    // Cuts what was read once, at the end: linear in the records drained.
    C_TRecordDrain drain(buffer);
    // A handler may stop the client (on this thread): the loop ends with the link.
    while ((link = GetLink()) != nullptr) {
        S_TMessage* record = nullptr;
        const S_TMessage::eReadResult result = drain.Next(record, link->GetCrypto());
        if (result == S_TMessage::eReadResult::NeedMore || result == S_TMessage::eReadResult::Error) {
            // A TCP stream stops here and waits for more bytes. A datagram with bytes left is
            // treated by result: after an error the loop tries the next record, which relies on
            // Next having moved past the bad one, while an unfinished record is counted and
            // dropped.
            const int left = drain.Remaining();
            if (!datagrams || left == 0)
                break;
            // A datagram holds whole records: the rest of a bad one never completes.
            if (result == S_TMessage::eReadResult::Error)
                continue;
            m_droppedUdpBytes += left;
            // Count decides whether this drop is logged and fills in how many drops the line
            // stands for, which keeps a bad connection from flooding the log.
            int unlogged = 0;
            if (m_incompleteDatagrams.Count(unlogged))
                LOG_WARNING(CORVALE_FUNC + QStringLiteral(" ") + Name()
                            + QStringLiteral(
                                  " dropped %1 incomplete datagram record(s), the last of %2 bytes (%3 bytes in all)")
                                  .arg(unlogged)
                                  .arg(left)
                                  .arg(m_droppedUdpBytes.load()));
            // The drain still refers to the buffer, so it settles what it has read before the
            // buffer is emptied under it.
            drain.Compact();
            buffer.clear();
            break;
        }
        // The record is deleted at the end of this pass. Handlers and hooks that run inside
        // Dispatch must copy what they want to keep.
        const std::unique_ptr<S_TMessage> owned(record);
        C_TMessageLogger::LogMessage(link, link->GetStringID(), record->m_id, true,
                                     [record] { return record->ToString(); });
        Dispatch(record);
        if (result == S_TMessage::eReadResult::Done)
            break;
    }
    return true;
}

// Session records are offered to the base first and go no further when it takes them. Media,
// statistics and acknowledgement records are handled on the calling thread, with m_mutex held when
// UpdateFrame is the caller, so a slow hook delays sending too. What remains is passed to the
// message bus.
void C_TRTPSequencerClient::Dispatch(S_TMessage* message)
{
    if (DispatchSessionRecord(message))
        return;
    switch (message->m_id) {
    case MSG_DUMMY: LOG1(QStringLiteral("RECEIVE MEDIA FAKE MSG")); return;
    case MSG_RTT:
        if (I_TNetworkMessaging* link = GetLink()) {
            if (C_TRtt* rtt = link->GetRtt())
                rtt->receive(static_cast<S_TRtt*>(message));
        }
        return;
    case MSG_RTCP_STAT: RtcpRcvInfo(static_cast<S_TRtcpStat*>(message)); return;
    case MSG_LIMIT_BPEMITER: ReceiveLimit(message); return;
    // Sound marks its sender as speaking and then falls through, since the packet itself is
    // delivered the same way as video.
    case MSG_SOUND_BUFFER: ReceiveVAD(static_cast<S_TSoundBuffer*>(message)); [[fallthrough]];
    case MSG_VIDEO_BUFFER: {
        const S_TMediaHooks hooks = GetMediaHooks();
        if (hooks.receiveRtpPacket)
            hooks.receiveRtpPacket(static_cast<S_TMediaBuffer*>(message), *m_receiver);
        return;
    }
    case MSG_VIDEO_STREAM: {
        const S_TMediaHooks hooks = GetMediaHooks();
        if (hooks.videoStream)
            hooks.videoStream(static_cast<S_TVideoStream*>(message));
        return;
    }
    case MSG_UDP_ACK: UdpKeepAliveAck(static_cast<S_TUdpAck*>(message)); return;
    default: break;
    }
    // The message bus belongs to the GUI thread: a copy is delivered there.
    std::shared_ptr<S_TMessage> copy(message->Clone());
    if (!copy)
        return;
    // The shared copy keeps the record alive until the GUI thread runs this, long after the
    // original is deleted. The function does not capture the client, so it may also run once the
    // client is gone.
    PostToCore([copy] {
        if (I_TMessageEmitter* bus = I_TMessageEmitter::getInstance())
            bus->Emit(copy.get());
    });
}

// Only sets the mark for the sender of this packet; marks are taken back all at once by ResetVAD.
void C_TRTPSequencerClient::ReceiveVAD(S_TSoundBuffer* message)
{
    const S_TMediaHooks hooks = GetMediaHooks();
    if (hooks.setSpeaking)
        hooks.setSpeaking(message->m_sender);
}

// Compares the last counter the server reports with what was sent. For sound, 1000 sent and 700
// reported differ by 300, which exceeds 250 and adds a failure; 800 reported would not. A good
// report does not lower the count, which ChoosePath compares with its limit. Nothing is counted
// until a datagram has really been sent, but the statistics receive every report.
void C_TRTPSequencerClient::RtcpRcvInfo(S_TRtcpStat* report)
{
    if (report == nullptr)
        return;
    // Unsigned on purpose: a report ahead of what was sent is as wrong as one far behind.
    if (m_udpMediaSent && m_mediaCounter - report->m_maxCounter > m_reportTolerance)
        ++m_udpFailures;
    if (m_rtcpStat)
        m_rtcpStat->ReceiveStat(report);
}

// The count travels back to the server in the next keep-alive, and the first acknowledgement opens
// the UDP path. The content of the record is not used.
void C_TRTPSequencerClient::UdpKeepAliveAck(S_TUdpAck* /*ack*/)
{
    ++m_keepAlive->udp_flag;
    m_udpAcknowledged = true;
}

void C_TRTPSequencerClient::ReceiveLimit(S_TMessage* message)
{
    // The sender field names the medium (1 audio, anything else video),
    // whichever media link brought the record.
    if (C_TBandwitdthManager* regulator = C_TBandwitdthManager::getInstance())
        regulator->ReceiveServerLimitRate(static_cast<S_TLimitBPEmiter*>(message));
}

// Clears the speaking marks at most once per SpeakingResetMs. The first call always clears,
// because a last reset of 0 means that there was none; anyone still talking is marked again by
// their next sound packet.
void C_TRTPSequencerClient::ResetVAD()
{
    const unsigned long long now = Now();
    if (now <= m_lastSpeakingReset + SpeakingResetMs && m_lastSpeakingReset != 0)
        return;
    m_lastSpeakingReset = now;
    const S_TMediaHooks hooks = GetMediaHooks();
    if (hooks.clearSpeaking)
        hooks.clearSpeaking();
}

// --- Send side ---------------------------------------------------------------------

bool C_TRTPSequencerClient::UserTcpChoice() const
{
    // Without a regulator, or for a source other than audio and video, there is no user choice and
    // the answer is false.
    const C_TBandwitdthManager* regulator = C_TBandwitdthManager::getInstance();
    if (regulator == nullptr)
        return false;
    if (m_source == C_TBandwitdthManager::Audio)
        return regulator->m_tcp_for_audio;
    if (m_source == C_TBandwitdthManager::Video)
        return regulator->m_tcp_for_video;
    return false;
}

// Can set the mode back to UDP, which SwitchToTcp never does. The failure count is left as it is,
// so a client that had reached the limit switches to TCP again at its next send once UDP is
// acknowledged.
void C_TRTPSequencerClient::UpdateTCPFromSettings()
{
    if (m_source == C_TBandwitdthManager::Audio || m_source == C_TBandwitdthManager::Video)
        m_tcpMode = UserTcpChoice();
}

// Logs the reason, marks UDP as failed in the network state and then sets the mode. ChoosePath
// returns early once the mode is set, so the reason is not logged again for each record.
void C_TRTPSequencerClient::SwitchToTcp(const QString& logText, const QString& infoText)
{
    LOG_MAJOR(QStringLiteral("C_TRTPSequencerClient::TSendMessage() ") + Name() + logText);
    I_TCore* core = I_TCore::getInstance();
    if (core != nullptr) {
        core->LogInfo(QStringLiteral("TCP_SWITCH"), Name() + infoText);
        if (core->NetworkState() != nullptr)
            core->NetworkState()->SetUDPFail();
    }
    m_tcpMode = true;
}

// Decides for one record and may change the mode for those that follow. TCP is used until the
// first acknowledgement. After that the failure count, the average upward loss and the user's
// setting are tested in turn. Only records with this client's media id can leave by UDP; all
// others take TCP.
C_TRTPSequencerClient::ePath C_TRTPSequencerClient::ChoosePath(S_TMessage* message)
{
    if (m_tcpMode || !m_udpAcknowledged)
        return ePath::Tcp;
    if (m_udpFailures >= UdpFailuresForTcp)
        SwitchToTcp(QStringLiteral(" too many fails switch to TCP "), QStringLiteral(" udp failing"));
    C_TBandwitdthManager* regulator = C_TBandwitdthManager::getInstance();
    C_TNetworkObserver* observer = regulator != nullptr ? regulator->GetObserver(m_source) : nullptr;
    if (observer != nullptr && observer->GetAverageLossUp() > static_cast<float>(m_udpMaxLossUp)) {
        // Halves the round-trip estimate, so TCP does not start out throttled.
        for (int step = 0; step < 5; ++step)
            observer->SetRoundTripTime(0);
        SwitchToTcp(QStringLiteral(" to much loss switch to TCP"), QStringLiteral(" udp big loss"));
    }
    if (!m_tcpMode && UserTcpChoice())
        SwitchToTcp(QStringLiteral(" switch to TCP by user"), QStringLiteral(" user changed"));
    // The record in hand still leaves by UDP; the switch holds from the next one.
    if (message->m_id == m_mediaId && HasDatagramPath())
        return ePath::Udp;
    return ePath::Tcp;
}

// The one entry for outgoing records, serialised with updates by m_mutex. Records other than the
// client's own medium go straight to the link and are never thinned out; only media passes through
// the latency rules of SendTcpMedia.
bool C_TRTPSequencerClient::TSendMessage(S_TMessage* message)
{
    if (message == nullptr)
        return false;
    QMutexLocker lock(&m_mutex);
    I_TNetworkMessaging* link = GetLink();
    if (link == nullptr)
        return false;
    // Set before the path is chosen, because the UDP path turns the record into bytes itself
    // without going through the link's own send.
    message->SetAesCrypto(link->GetCrypto());
    if (ChoosePath(message) == ePath::Udp)
        return SendUdp(message);
    if (message->m_id != m_mediaId)
        return link->TSendMessage(message);
    return SendTcpMedia(message);
}

// Returns -1 with a reason that steers the caller: too large is pointless to repeat, no socket
// counts towards the move to TCP, and an unknown error is worth another try. On success the error
// arguments are left untouched.
qint64 C_TRTPSequencerClient::WriteDatagram(const QByteArray& bytes, int& error, QString& errorText)
{
    if (bytes.size() > MaxDatagramBytes) {
        error = QAbstractSocket::DatagramTooLargeError;
        errorText = QStringLiteral("Datagram was too large to send");
        return -1;
    }
    if (m_datagramLink == nullptr) {
        error = QAbstractSocket::UnsupportedSocketOperationError;
        errorText = QStringLiteral("no UDP socket");
        return -1;
    }
    const qint64 written = m_datagramLink->WriteDatagram(bytes);
    if (written == -1) {
        error = QAbstractSocket::UnknownSocketError;
        errorText = QStringLiteral("datagram not written");
    }
    return written;
}

// True does not prove that the datagram left: it is also returned when fewer than two users are
// connected and for isolated failures. False means that the record could not be turned into bytes,
// or that failures have gone on for too long.
bool C_TRTPSequencerClient::SendUdp(S_TMessage* message)
{
    const I_TServersManager* manager = I_TServersManager::getInstance();
    if (manager == nullptr || manager->GetConnectedUsers() < 2)
        return true; // nobody to hear it
    // Numbered only after the check for listeners, so records skipped for an empty room leave no
    // gap. A number is used up even if the write then fails: after 41 the next record carries 42
    // either way.
    if (message->m_id == SoundBufferId || message->m_id == VideoBufferId)
        static_cast<S_TMediaBuffer*>(message)->m_counter = m_mediaCounter++;

    m_busy = true;
    // The sender is part of the bytes, so it must be set before ToByte; whatever the caller had
    // put there is replaced.
    message->m_sender = manager->GetUserID();
    const C_TByteArray bytes = message->ToByte();
    if (bytes.isEmpty()) {
        m_busy = false;
        return false; // ToByte logged why
    }
    I_TNetworkMessaging* link = GetLink();
    // The size is booked once, before the first attempt and whatever its result; retries do not
    // add to it.
    if (link != nullptr && link->GetRtt() != nullptr)
        link->GetRtt()->addPacketSize(
            static_cast<int>(C_TBandwitdthManager::GetUDPSize(static_cast<unsigned int>(bytes.size()))));

    // The socket belongs to the link's thread: it is written through the
    // link's UDP lock, and a failed write is simply tried again.
    int attempts = 0;
    int error = QAbstractSocket::UnknownSocketError;
    QString errorText;
    bool sent = false;
    // Every attempt sends the same bytes, with a pause between attempts but none after the last.
    // The lock stays held during the pauses, so an update on the link's thread has to wait for
    // them.
    while (attempts < SendAttempts) {
        ++attempts;
        if (WriteDatagram(bytes, error, errorText) != -1) {
            sent = true;
            break;
        }
        if (error == QAbstractSocket::DatagramTooLargeError)
            break;
        if (error == QAbstractSocket::UnsupportedSocketOperationError) {
            ++m_udpFailures;
            break;
        }
        if (attempts < SendAttempts)
            QThread::msleep(TryPauseMs);
    }
    m_busy = false;

    if (sent) {
        C_TMessageLogger::LogMessage(link, link != nullptr ? link->GetStringID() : QString(), message->m_id, false,
                                     [message] { return message->ToString(); });
        // From now on the server's reports are compared with the counter in RtcpRcvInfo. The run
        // of failures ends with any success.
        m_udpMediaSent = true;
        m_sendFailures = 0;
        return true;
    }
    LOG_ERROR(QStringLiteral("C_TRTPSequencerClient::TSendMessage() ") + Name()
              + QStringLiteral(" UDP Socket send fails (%1 try). Error %2 : ").arg(attempts).arg(error) + errorText
              + QStringLiteral(" packet size : %1").arg(bytes.size()));
    ++m_sendFailures;
    if (C_TBandwitdthManager* regulator = C_TBandwitdthManager::getInstance())
        regulator->SetLossUp(m_source, FailedDatagramLoss);
    // Failures in a row are hidden from the caller until the limit is passed. With a limit of 3,
    // the first three would return true, the fourth false, and the count would start again from 0.
    if (m_sendFailures > MaxSendFailures) {
        m_sendFailures = 0;
        return false;
    }
    return true;
}

// Thins out media when the round trip grows, so that old packets do not pile up in the TCP stream.
// Dropped records return true, as if sent. A record that is sent while the high-latency mark is
// set returns false even if the link took it, which tells the caller of the congestion.
bool C_TRTPSequencerClient::SendTcpMedia(S_TMessage* message)
{
    C_TBandwitdthManager* regulator = C_TBandwitdthManager::getInstance();
    // Without a regulator both values are 0, so with limits above 0 nothing is dropped.
    const int rtt = regulator != nullptr ? regulator->GetRoundTripTime(m_source) : 0;
    const int pps = regulator != nullptr ? static_cast<int>(regulator->GetPacketPerSecondUp(m_source)) : 0;

    if (rtt > m_rttStartDrop) {
        m_highLatency = true;
        // Calls 3, 6, 9 up to 99 log a warning, 33 in all; then it stays quiet until the counter
        // passes 300 and returns to 0.
        const int logged = m_latencyLogCount++;
        if (logged < 99 && (logged + 1) % 3 == 0)
            LOG_WARNING(QStringLiteral("C_TRTPSequencerClient > ") + Name()
                        + QStringLiteral(" TCP Mode, high latency, skip 1/3 packets"));
        if (m_latencyLogCount > 300)
            m_latencyLogCount = 0;
        ++m_highLatencyCount;
    } else {
        // One reading at or below the start limit ends the episode: the next high one starts again
        // with a full pause.
        m_highLatencyCount = 0;
        m_stopBurstCount = 0;
    }
    // A complete pause whose length is counted in records. With a duration of 500 ms and 50
    // packets per second the limit is 25, so bursts 0 to 25 are dropped, 26 records, and the next
    // one goes on to the rules below.
    if (rtt >= m_rttStop && m_stopBurstCount <= (m_stopDuration * pps) / 1000) {
        if (m_stopBurstCount == 0)
            LOG_WARNING(QStringLiteral("C_TRTPSequencerClient > ") + Name()
                        + QStringLiteral(" TCP Mode, high latency, stop sending 500 ms packets"));
        ++m_stopBurstCount;
        return true;
    }
    // Allows another pause when the latency lasts. With a period of 2000 ms and 50 packets per
    // second, the 101st record in a row exceeds 100 and both counters restart.
    if (m_highLatencyCount > (pps * m_resetPeriod) / 1000) {
        m_highLatencyCount = 0;
        m_stopBurstCount = 0;
    }
    // Drops the records whose running count is a multiple of 3, such as 3, 6 and 9, and also the
    // one that has just reset the count to 0.
    if (rtt > m_rttStartDrop && m_highLatencyCount % 3 == 0)
        return true;

    I_TNetworkMessaging* link = GetLink();
    if (link == nullptr)
        return false;
    m_busy = true;
    bool result = link->TSendMessage(message);
    m_busy = false;
    // The mark can outlive its cause: if it was set by a dropped record, the next record sent
    // returns false even when the latency has fallen since.
    if (m_highLatency) {
        m_highLatency = false;
        result = false;
    }
    return result;
}

// Runs from the timer, also before the first acknowledgement, as it is this datagram that the
// server acknowledges. In TCP mode nothing is sent, although the timer keeps ticking.
void C_TRTPSequencerClient::sendUdpKeepAlive()
{
    if (m_tcpMode)
        return;
    const I_TServersManager* manager = I_TServersManager::getInstance();
    const unsigned long long sender = manager != nullptr ? manager->GetUserID() : 0;
    const unsigned long long session = manager != nullptr ? manager->GetSessionID() : ~0ULL;
    QMutexLocker lock(&m_mutex);
    if (!HasDatagramPath() || GetLink() == nullptr)
        return;
    // Built under the lock: the ack count changes on the link's thread.
    m_keepAlive->m_sender = sender;
    m_keepAlive->session_id = session;
    const C_TByteArray bytes = m_keepAlive->ToByte();
    if (bytes.isEmpty())
        return;
    // The result is ignored and no failure is counted: a lost keep-alive is made up for by the
    // next tick.
    int error = 0;
    QString errorText;
    WriteDatagram(bytes, error, errorText);
}

// Cuts the client off without destroying it. The timer is disconnected first, so no keep-alive
// starts even if its stop is only queued, and it is deleted later by the destructor. Detaching
// under the lock means that another thread's update or send has ended before the link goes.
void C_TRTPSequencerClient::Stop()
{
    QMutexLocker lock(&m_mutex);
    if (m_keepAliveTimer != nullptr) {
        m_keepAliveTimer->disconnect();
        // A timer is stopped on its own thread; Stop may come from the link's.
        if (m_keepAliveTimer->thread() == QThread::currentThread())
            m_keepAliveTimer->stop();
        else
            QMetaObject::invokeMethod(m_keepAliveTimer, &QTimer::stop, Qt::QueuedConnection);
    }
    DetachLink();
    m_datagramLink = nullptr;
}

// --- Clock -------------------------------------------------------------------------

unsigned int C_TRTPSequencerClient::GetFrameID(unsigned int& msSinceFrame)
{
    // Read once, so that the test for 0 and the subtraction use the same value even if the origin
    // changes meanwhile. An origin of 0 means that the clock has not started, and 0 ms is given.
    const unsigned long long origin = m_frameOrigin;
    msSinceFrame = origin == 0 ? 0u : static_cast<unsigned int>(Now() - origin);
    return m_frameID;
}

// Counts 60 ms per frame plus the time since the frame began: frame 10 with 25 ms gives 625. The
// frame is widened before multiplying, so long sessions do not overflow 32 bits.
long long C_TRTPSequencerClient::GetEllapsedMsec()
{
    unsigned int elapsed = 0;
    const unsigned int frame = GetFrameID(elapsed);
    return static_cast<long long>(frame) * 60 + elapsed;
}

// Starts the clock from the local time with the frame number left as it is, so GetEllapsedMsec
// advances without a frame having come from the server.
void C_TRTPSequencerClient::SetOffline()
{
    m_frameOrigin = Now();
}
