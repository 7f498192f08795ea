/*
 * Handles the session side of a client on one network link: login answer, session creation, entry
 * and end, the request for the table, and the round-trip probe. ReadRecords() cuts records out of
 * the received bytes and hands each to a callback, and DispatchSessionRecord() routes the session
 * records to their handlers. These move the link between logged and tabled and keep the client's
 * flags, while effects on the application go through PostToCore() to the thread of the application
 * object. The link pointer can be cleared at any moment by DetachLink(), so methods fetch it
 * through GetLink() and test it for null.
 */
#include "synch/C_TSequencerClientConnect.h"

#include "global/C_TRecordDrain.h"
#include "global/CoreMessageIds.h"
#include "global/I_TCore.h"
#include "global/S_TAskInitTable.h"
#include "global/S_TMessage.h"
#include "global/S_TRtt.h"
#include "global/S_TServerConnect.h"
#include "global/S_TSessionConnect.h"
#include "global/S_TSessionCreate.h"
#include "global/S_TSessionDescription.h"
#include "global/S_TSessionDisconnect.h"
#include "network/C_TRtt.h"
#include "network/C_TThreadedNetworkClientTCP.h"
#include "network/I_TNetworkMessaging.h"
#include "network/I_TNetworkServer.h"
#include "network/I_TServersManager.h"
#include "network/NetworkMessageLog.h"
#include "utils/C_TDatetime.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

#include <memory>

namespace {

// Guards g_hooks, which is replaced and copied as a whole.
QMutex g_hooksMutex;
C_TSequencerClientConnect::S_TSessionHooks g_hooks;

// Lower-case digits without a prefix: 255 gives "ff", which the log lines below print as "0x0ff".
QString HexId(unsigned long long value)
{
    return QString::number(value, 16);
}

QString CodeText(int code)
{
    // Called on the current thread rather than posted, because the text is needed for the log line
    // being built. Without the hook the plain number is logged.
    const C_TSequencerClientConnect::S_TSessionHooks hooks = C_TSequencerClientConnect::GetSessionHooks();
    return hooks.resultCodeText ? hooks.resultCodeText(code) : QString::number(code);
}

void CoreCall(int id, long long value)
{
    C_TSequencerClientConnect::PostToCore([id, value] {
        if (I_TCore* core = I_TCore::getInstance())
            core->CoreCallToGUI(id, value, QString());
    });
}

void Progress(int percent)
{
    // The hooks are fetched when the work runs, not when it is posted, so a queued call uses the
    // set installed by then.
    C_TSequencerClientConnect::PostToCore([percent] {
        const C_TSequencerClientConnect::S_TSessionHooks hooks = C_TSequencerClientConnect::GetSessionHooks();
        if (hooks.connectToRoomProgress)
            hooks.connectToRoomProgress(percent);
    });
}

} // namespace

void C_TSequencerClientConnect::SetSessionHooks(const S_TSessionHooks& hooks)
{
    QMutexLocker lock(&g_hooksMutex);
    g_hooks = hooks;
}

// Returns a copy, so callers run a hook after the mutex is released. A hook may therefore call
// SetSessionHooks() itself without a deadlock.
C_TSequencerClientConnect::S_TSessionHooks C_TSequencerClientConnect::GetSessionHooks()
{
    QMutexLocker lock(&g_hooksMutex);
    return g_hooks;
}

// Runs the work at once when already on the application's thread or when there is no application
// object; otherwise it is queued and this returns before it has run. Work must therefore capture
// values, never the record being handled, which ReadRecords() destroys once its handler returns,
// nor this client, which may be gone by then.
void C_TSequencerClientConnect::PostToCore(std::function<void()> work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() == app->thread())
        work();
    else
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

void C_TSequencerClientConnect::EndTable(int reason)
{
    PostToCore([reason] {
        const S_TSessionHooks hooks = GetSessionHooks();
        if (hooks.setEndTable)
            hooks.setEndTable(reason);
    });
}

C_TSequencerClientConnect::C_TSequencerClientConnect(I_TNetworkMessaging* link, bool logical)
    : m_link(link)
    , m_logical(logical)
{
}

C_TSequencerClientConnect::~C_TSequencerClientConnect()
{
    DetachLink();
}

// The mutex covers the read of the pointer, not its later use. The client never deletes the link,
// so whoever owns it must keep it alive while a fetched pointer is in use.
I_TNetworkMessaging* C_TSequencerClientConnect::GetLink() const
{
    QMutexLocker lock(&m_linkMutex);
    return m_link;
}

I_TNetwork::eStatus C_TSequencerClientConnect::GetLinkStatus()
{
    I_TNetworkMessaging* link = GetLink();
    return link != nullptr ? link->GetStatus() : I_TNetwork::eDisconnected;
}

void C_TSequencerClientConnect::DetachLink()
{
    // The pointer is taken out under the mutex, but the link is called after its release, so a
    // call back into GetLink() from there cannot deadlock. A second call finds null and does
    // nothing, which lets the destructor repeat an earlier detach.
    I_TNetworkMessaging* link = nullptr;
    {
        QMutexLocker lock(&m_linkMutex);
        link = m_link;
        m_link = nullptr;
    }
    // A link that pumps this client on its thread must forget it.
    if (auto* threaded = dynamic_cast<C_TThreadedNetworkClientTCP*>(link)) {
        // The link may already pump another client; that registration must stay.
        if (threaded->GetSequencerClient() == this)
            threaded->SetSequencerClient(nullptr);
    }
}

bool C_TSequencerClientConnect::SendOnLink(S_TMessage* message)
{
    I_TNetworkMessaging* link = GetLink();
    return link != nullptr && link->TSendMessage(message);
}

// Handles records until the buffer holds no further whole one. False means a malformed record; an
// incomplete record or a detached link is a normal end and gives true, with the unread bytes left
// for the next call.
bool C_TSequencerClientConnect::ReadRecords(C_TByteArray& buffer, const std::function<void(S_TMessage*)>& dispatch)
{
    // Cuts what was read once, at the end: linear in the records drained.
    C_TRecordDrain drain(buffer);
    for (;;) {
        // A record's handler may detach the link (socket status 2).
        I_TNetworkMessaging* link = GetLink();
        if (link == nullptr)
            return true;
        S_TMessage* raw = nullptr;
        const S_TMessage::eReadResult result = drain.Next(raw, link->GetCrypto());
        // Owns the record for this pass only: dispatch borrows it and must copy whatever it wants
        // to keep.
        std::unique_ptr<S_TMessage> record(raw);
        if (result == S_TMessage::eReadResult::NeedMore)
            return true;
        if (result == S_TMessage::eReadResult::Error || !record)
            return false;
        // Logged before dispatch, since the handler may detach the link this line still uses.
        LogLinkMessage(link, link->GetStringID(), record.get(), true);
        dispatch(record.get());
        if (result != S_TMessage::eReadResult::DoneMore)
            return true;
    }
}

void C_TSequencerClientConnect::SendRttProbe()
{
    I_TNetworkMessaging* link = GetLink();
    const I_TCore* core = I_TCore::getInstance();
    // No probe goes out before the core reports a started table.
    if (link == nullptr || core == nullptr || !core->IsTableStarted())
        return;
    if (C_TRtt* rtt = link->GetRtt())
        rtt->Send(0);
}

void C_TSequencerClientConnect::ReceiveRtt(S_TMessage* message)
{
    if (I_TNetworkMessaging* link = GetLink()) {
        if (C_TRtt* rtt = link->GetRtt())
            rtt->receive(static_cast<S_TRtt*>(message));
    }
}

// Only a participant on the logical link asks; the creator of the session does not request a table
// from others.
void C_TSequencerClientConnect::AskTable()
{
    if (!m_logical || m_sessionCreator)
        return;
    // Cleared before sending, so AskTableWhenDue() does not repeat the same ask on its next call.
    m_tableAskDueMs = 0;
    S_TAskInitTable ask;
    SendOnLink(&ask);
}

// Schedules another ask after an incomplete table. True means one is pending; false means that
// this client does not ask at all, or that it has used up its asks and left. Were the limit 3, the
// first three calls would schedule an ask and the fourth would disconnect. SessionConnect() sets
// the count back to zero.
bool C_TSequencerClientConnect::AskTableAgain()
{
    I_TNetworkMessaging* link = GetLink();
    if (!m_logical || m_sessionCreator || link == nullptr)
        return false;
    if (m_tableAsksAgain >= kTableAsksAgain) {
        // The table never came whole: the participant leaves the session, so
        // that the others no longer count it among them.
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > the table never came whole: leaving the session"));
        m_tableAskDueMs = 0;
        link->Disconnect();
        PostToCore([] {
            if (I_TServersManager* manager = I_TServersManager::getInstance())
                manager->SetSessionEnded();
        });
        return false;
    }
    ++m_tableAsksAgain;
    m_tableAskDueMs = C_TDatetime::currentTimestamp() + kTableAskPauseMs;
    LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > the table came incomplete: asking again in ")
                + QString::number(kTableAskPauseMs) + QStringLiteral(" ms (") + QString::number(m_tableAsksAgain)
                + QStringLiteral("/") + QString::number(kTableAsksAgain) + QStringLiteral(")"));
    return true;
}

// No timer is started: a pending ask goes out at the first call made at or after its due time, so
// this must be called repeatedly. Zero means nothing is pending.
void C_TSequencerClientConnect::AskTableWhenDue()
{
    if (m_tableAskDueMs != 0 && C_TDatetime::currentTimestamp() >= m_tableAskDueMs)
        AskTable();
}

// False leaves a record of another kind to the caller. The casts rely on m_id naming the record's
// real type.
bool C_TSequencerClientConnect::DispatchSessionRecord(S_TMessage* message)
{
    switch (message->m_id) {
    case MSG_SERVER_CONNECT: ServerConnect(static_cast<S_TServerConnect*>(message)); return true;
    case MSG_SESSION_CONNECT: SessionConnect(static_cast<S_TSessionConnect*>(message)); return true;
    case MSG_SESSION_DESCRIPTION: SessionDescription(static_cast<S_TSessionDescription*>(message)); return true;
    case MSG_SESSION_CREATE: SessionCreate(static_cast<S_TSessionCreate*>(message)); return true;
    case MSG_SESSION_DISCONNECT: SessionDisconnect(static_cast<S_TSessionDisconnect*>(message)); return true;
    default: return false;
    }
}

void C_TSequencerClientConnect::ServerConnect(S_TServerConnect* message)
{
    I_TNetworkMessaging* link = GetLink();
    if (message == nullptr || link == nullptr)
        return;
    link->SetStatus(I_TNetwork::eLogged);
    link->SetUserID(message->m_sender);
    const QString id = GetStringID();
    int reason = 0;
    // Codes 0, 28 and 29 return from inside the switch, because the login succeeded or still waits
    // for an approval or a password. The others choose a reason and fall out to EndTable(); code
    // 13, for example, ends with CANNOT_CONNECT_MAX_SESSION.
    switch (message->m_error_id) {
    case 0: {
        if (m_logical)
            LOG_MAJOR(QStringLiteral("Connected on logical server"));
        LOG1(id + QStringLiteral("::ServerConnect() > user 0x0") + HexId(message->m_sender)
             + QStringLiteral(" connected."));
        // Copied out of the record, which may be destroyed before the queued work runs.
        const QString authorization = message->m_authorization;
        PostToCore([authorization] {
            if (I_TServersManager* manager = I_TServersManager::getInstance())
                manager->SetAuthorization(authorization);
        });
        if (m_logical) {
            CoreCall(CORE_MSG_SERVER_CONNECT_STEP, 3);
            Progress(50);
        }
        return;
    }
    case 28:
        LOG1(id + QStringLiteral("::ServerConnect() > Waiting for owner authorisation"));
        if (m_logical)
            CoreCall(CORE_MSG_SERVER_CONNECT_STEP, 2);
        return;
    case 29:
        LOG1(id + QStringLiteral("::ServerConnect() > Waiting for password"));
        if (m_logical)
            CoreCall(CORE_MSG_ROOM_PASSWORD, 1);
        return;
    case 8:
        LOG_ERROR(id + QStringLiteral("::ServerConnect() > No valid session with this token"));
        reason = CANNOT_CONNECT;
        break;
    case 99:
        LOG1(id + QStringLiteral("::ServerConnect() > Session closed, user not allowed to enter"));
        reason = ROOM_CLOSE;
        break;
    case 13:
        LOG1(id + QStringLiteral("::ServerConnect() > max session reached"));
        reason = CANNOT_CONNECT_MAX_SESSION;
        break;
    case 15:
        LOG1(id + QStringLiteral("::ServerConnect() > server communation with contact failed - cannot allow"));
        reason = CANNOT_CONNECT;
        break;
    case 1:
    case 2: reason = ROOM_FULL; break;
    case 4: reason = CANNOT_CONNECT_OTHER; break;
    default: reason = CANNOT_CONNECT; break;
    }
    LOG2(id + QStringLiteral("::ServerConnect() > user 0x0") + HexId(message->m_sender)
         + QStringLiteral(" discconnected from server with error ") + CodeText(message->m_error_id));
    EndTable(reason);
}

void C_TSequencerClientConnect::SessionCreate(S_TSessionCreate* message)
{
    if (message == nullptr)
        return;
    if (message->session_id == 0) {
        LOG_ERROR(GetStringID() + QStringLiteral("::SessionCreate() > created bad session ID=0"));
        return;
    }
    // One session at a time: the flag stays set until SessionDisconnect(), and a second creation
    // before that is refused without touching the link.
    if (m_sessionCreator) {
        LOG_ERROR(GetStringID() + QStringLiteral("::SessionCreate() > m_sessionCreator not false ?"));
        return;
    }
    I_TNetworkMessaging* link = GetLink();
    if (link == nullptr)
        return;
    link->SetSessionID(message->session_id);
    // The creator takes slot 0.
    link->SetSlotID(0);
    link->SetStatus(I_TNetwork::eTabbled);
    m_sessionCreator = true;
    m_createTable = true;
}

// Enters a session. The checks come first, and the link gets its session, slot and status only
// when all of them pass, so a refused entry leaves these as they were. Each refusal ends the table
// with a reason.
void C_TSequencerClientConnect::SessionConnect(S_TSessionConnect* message)
{
    if (message == nullptr)
        return;
    I_TNetworkMessaging* link = GetLink();
    const QString id = GetStringID();
    if (link == nullptr) {
        EndTable(CANNOT_CONNECT);
        return;
    }
    const S_TSessionHooks hooks = GetSessionHooks();
    // Asked directly on this thread because the answer decides the next step. When the hook is not
    // set, the check is skipped.
    if (hooks.hasPackage && !hooks.hasPackage()) {
        LOG_ERROR(id + QStringLiteral("::SessionConnect() CRITICAL ERROR : no package load"));
        EndTable(CANNOT_CONNECT);
        return;
    }
    if (message->error_id != 0) {
        if (m_logical)
            LOG_MAJOR(id + QStringLiteral("::SessionConnect() > error ") + CodeText(message->error_id));
        int reason = CANNOT_CONNECT;
        if (message->error_id == 1 || message->error_id == 2)
            reason = ROOM_FULL;
        else if (message->error_id == 99)
            reason = ROOM_CLOSE;
        else if (message->error_id == 13)
            reason = CANNOT_CONNECT_MAX_SESSION;
        EndTable(reason);
        // A copy, so that the queued work does not need this client to exist any more.
        const bool logical = m_logical;
        PostToCore([logical] {
            I_TServersManager* manager = I_TServersManager::getInstance();
            if (manager == nullptr)
                return;
            // A refusal on another link also closes the logical one, so the participant does not
            // stay connected there without the rest of the room.
            if (!logical) {
                if (I_TNetworkServer* logicalLink = manager->GetServer(SERVER_LOGICAL))
                    logicalLink->Disconnect();
            }
            manager->SetSessionEnded();
        });
        return;
    }
    if (message->session_id == 0) {
        LOG_ERROR(id + QStringLiteral("::SessionConnect() > connect to bad session ID=0"));
        EndTable(CANNOT_CONNECT);
        return;
    }
    // The slot decides the user's id block: one outside the room would hand
    // out ids of the system items or of another user.
    const int slot = static_cast<signed char>(message->slot_id);
    if (slot < 0 || slot >= I_TSessionManager::SlotCount) {
        LOG_ERROR(id + QStringLiteral("::SessionConnect() > user slot ") + QString::number(slot)
                  + QStringLiteral(" outside the room"));
        EndTable(CANNOT_CONNECT);
        return;
    }
    link->SetSessionID(message->session_id);
    link->SetSlotID(static_cast<signed char>(message->slot_id));
    link->SetStatus(I_TNetwork::eTabbled);
    // A new session has its own asks for its table.
    m_tableAsksAgain = 0;
    // An ask still pending from an earlier session must not fire in this one.
    m_tableAskDueMs = 0;
    LOG1(id + QStringLiteral("::SessionConnect() > user slot ") + QString::number(message->slot_id)
         + QStringLiteral(" start session"));
    if (m_logical) {
        LOG_MAJOR(QStringLiteral("Server logical start session"));
        const unsigned long long sessionId = message->session_id;
        const auto slot = static_cast<signed char>(message->slot_id);
        PostToCore([sessionId, slot] {
            const S_TSessionHooks current = GetSessionHooks();
            if (current.sessionStarted)
                current.sessionStarted(sessionId);
            if (I_TServersManager* manager = I_TServersManager::getInstance())
                manager->SetSlotID(slot);
            if (current.connectToRoomProgress)
                current.connectToRoomProgress(55);
        });
    }
    // Comes last, when the link already carries the new session and slot. It does nothing on a
    // link that is not logical or for a creator.
    AskTable();
}

void C_TSequencerClientConnect::SessionDisconnect(S_TSessionDisconnect* message)
{
    if (message == nullptr)
        return;
    if (m_logical)
        LOG_MAJOR(QStringLiteral("Session logical disconnect"));
    // Lets the client create a session, or ask for a table as a participant, the next time.
    m_sessionCreator = false;
    m_tableAskDueMs = 0;
    I_TNetworkMessaging* link = GetLink();
    if (link == nullptr)
        return;
    link->SetSessionID(0);
    // Back to logged rather than disconnected: the server connection outlives the session. Only
    // the logical link goes on to end the table, so several links closing together do not each
    // report it.
    link->SetStatus(I_TNetwork::eLogged);
    if (!m_logical)
        return;
    // Info 16 gives SESSION_TIME_OVER and 4 gives KICK_BY_OWNER; other values count as an end by
    // the owner.
    const int reason = message->info == 16 ? SESSION_TIME_OVER : message->info == 4 ? KICK_BY_OWNER : END_BY_OWNER;
    PostToCore([reason] {
        const I_TCore* core = I_TCore::getInstance();
        // Tested inside the posted work, at the moment the table would end, so that an ending
        // already under way is not started again with another reason. EndTable() has no such test,
        // which is why it is not used here.
        if (core != nullptr && core->IsEndTableInProgress())
            return;
        const S_TSessionHooks hooks = GetSessionHooks();
        if (hooks.setEndTable)
            hooks.setEndTable(reason);
    });
}

// The record's content is not used; its arrival only prompts the check whether the servers are all
// connected.
void C_TSequencerClientConnect::SessionDescription(S_TSessionDescription* /*message*/)
{
    PostToCore([] {
        const S_TSessionHooks hooks = GetSessionHooks();
        if (hooks.testAllServerConnected)
            hooks.testAllServerConnected();
    });
}

// Gives the last frame number and, through msSinceFrame, the milliseconds since m_frameTime. A
// time of zero means no frame time is set and yields 0 instead of the whole clock value.
unsigned int C_TSequencerClientConnect::GetFrameID(unsigned int& msSinceFrame)
{
    msSinceFrame = m_frameTime != 0 ? static_cast<unsigned int>(C_TDatetime::currentTimestamp() - m_frameTime) : 0;
    return m_lastFrameID;
}

long long C_TSequencerClientConnect::GetEllapsedMsec()
{
    unsigned int ms = 0;
    const unsigned int frame = GetFrameID(ms);
    // Widened before multiplying, so a high frame number does not overflow 32 bits. With frames of
    // 100 ms, frame 12 and 30 ms since it would give 1230.
    return static_cast<long long>(frame) * FrameDurationMs + ms;
}

// Makes now the reference time, so GetEllapsedMsec() advances with the clock without a frame
// arriving. The last frame number is kept and still counts in the result.
void C_TSequencerClientConnect::SetOffline()
{
    m_frameTime = C_TDatetime::currentTimestamp();
}
