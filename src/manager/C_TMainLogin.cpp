// The core's edges of the backend session: what follows a login, the logout,
// the user's own contact-server link with its throttled retries, and the
// unplugged mode.
#include "manager/C_TMain.h"

#include "contacts/C_TChatManager.h"
#include "contacts/C_TContactManager.h"
#include "contacts/C_TContactServer.h"
#include "global/CoreMessageIds.h"
#include "global/ResultCodes.h"
#include "manager/C_TRoom.h"
#include "manager/I_TAdminGUI.h"
#include "network/C_TLoginManager.h"
#include "network/C_TNetworkManager.h"
#include "network/C_TVorlBE.h"
#include "utils/LogMacros.h"
#include "utils/MachineInfo.h"
#include "zek/C_TEventManager.h"
#include "zek/S_TEvent.h"

#include <QHostAddress>
#include <QMessageBox>

namespace {

// 180000 ms is three minutes; JoinMyContactServer hands it to StartCheckingIdle once the link is
// logged in.
constexpr int kContactIdleLimitMs = 180000;
// Failed rounds are compared with > against this, so three rounds are allowed (joinAttempts 1, 2,
// 3), and each round is two tries in a row.
constexpr int kMaxContactAttempts = 2;

// Returned by reference, so SetCriticalBox writes the same function object that LoginOK calls. The
// static is built on first use and starts empty, which makes LoginOK fall back to QMessageBox.
std::function<void(const QString&, const QString&)>& CriticalBox()
{
    static std::function<void(const QString&, const QString&)> box;
    return box;
}

} // namespace

// Passing an empty function brings the QMessageBox fallback back.
void C_TMain::SetCriticalBox(std::function<void(const QString&, const QString&)> box)
{
    CriticalBox() = std::move(box);
}

// Takes over the account's contact room and developer mode, then opens the session flags. The
// flags at the end are set even without a backend, and also after the application was told to end.
void C_TMain::LoginOK()
{
    if (!TestCrash(false, false))
        LOG_ERROR(QStringLiteral("C_TMain::LoginOK() Crash detect but not send"));
    C_TVorlBE* backend = C_TVorlBE::getInstance();
    if (backend != nullptr) {
        backend->ReadAccount();
        // SessionTick joins the contact server only while this name is not empty, so this copy is
        // what sets the contact join going after a login.
        m_contactRoom = backend->m_contactRoom;
        const int devMode = backend->m_devMode;
        // The account's value wins over the stored setting. With 1 stored and 0 on the account, 0
        // is written back; the application is ended only if a custom theme or package is
        // configured as well.
        if (devMode != 0) {
            SetConf(DEV_MODE, devMode, true);
            ExtractCusto(false);
        } else if (GetConf(DEV_MODE) > 0) {
            SetConf(DEV_MODE, 0, true);
            if (GetConf(THEME_CUSTOM) != 0 || GetConf(PACKAGE_CUSTOM) != 0) {
                LOG_ERROR(QStringLiteral(
                    "/!\\ /!\\ /!\\ Exit Application because developer mode is not allowed on this account"));
                const QString title = QStringLiteral("Restarting application");
                const QString text =
                    QStringLiteral("Developer mod is not allowed on this account, application must be restarted.");
                // QMessageBox::critical blocks until it is answered, so the end message goes out
                // only after the user has closed the box.
                if (CriticalBox())
                    CriticalBox()(title, text);
                else
                    QMessageBox::critical(nullptr, title, text, QMessageBox::Ok);
                CoreCallToGUI(CORE_MSG_END_APPLICATION, 0, QString());
            }
        }
    }
    m_endTableReason = ENDTABLE_NONE;
    m_loggedOut = false;
}

// With keepLogin the backend session and the contact link are dropped, but the stored login and
// password stay and no logged-out message is sent. Without it the credentials are wiped too and
// the application restarts.
void C_TMain::Logout(bool keepLogin)
{
    // Set before the link is cut: ContactLinkTick skips its upkeep while this is true, so the cut
    // is not handled as a lost connection with a rejoin.
    m_loggedOut = true;
    m_logoutFlag = keepLogin;
    // A full logout during a table only asks the GUI to quit the table. Nothing below runs in this
    // call: session, contact link and credentials are still there when it returns.
    if (!keepLogin && m_tableStarted) {
        CoreCallToGUI(CORE_MSG_QUIT_TABLE, 0, QString());
        return;
    }
    if (C_TLoginManager* login = C_TLoginManager::getInstance())
        login->Logout();
    if (C_TContactServer* contact = C_TContactServer::m_myContactInstance) {
        contact->Disconnect();
        C_TContactServer::DestroyAll();
    }
    // With joined false, the empty room name is what keeps SessionTick from joining again until
    // LoginOK fills it.
    m_contactServer.joined = false;
    m_contactRoom.clear();
    if (m_contactManager != nullptr)
        m_contactManager->Reset();
    if (keepLogin)
        return;
    CoreCallToGUI(CORE_MSG_LOGGED_OUT, 0, QStringLiteral(""));
    // The password first: its entry in the secret service is found by the login.
    SetConf(QStringLiteral("Pswd"), QString(), false);
    SetConf(QStringLiteral("Login"), QString(), false);
    SetConf(REMEMBER_PASSWD, 0, true);
    if (m_adminGUI != nullptr)
        m_adminGUI->RestartApp();
}

// SessionTick calls this on its ticks while a user is signed in and the contact link is not
// joined, so each early return means "ask again on a later tick". The retried flag marks the
// second try of a round; callers from outside pass false.
void C_TMain::JoinMyContactServer(bool retried)
{
    if (!NetworkUp())
        return;
    S_TContactServerState& state = m_contactServer;
    const long long now = TickClockMs();
    // The delay counts steps, not milliseconds: one step goes per call that comes more than 1000
    // ms after the last step. A delay of 5 takes a little over five seconds, and the call that
    // reaches 0 still returns, so the join starts on the next one.
    if (state.joinDelay > 0) {
        if (now - state.joinTimeMs > 1000) {
            --state.joinDelay;
            state.joinTimeMs = now;
        }
        return;
    }
    if (state.joinAttempts > kMaxContactAttempts)
        return;
    // Unplugged mode counts as joined without a link, which stops SessionTick from calling again;
    // ContactLinkTick leaves the link alone in this mode.
    if (m_boUnplugged) {
        CoreCallToGUI(CORE_MSG_CONTACT_SERVER_STATE, 0, QStringLiteral(""));
        state.joinAttempts = 0;
        state.joined = true;
        return;
    }
    LogUI(QStringLiteral("JoinMyContactServer - GO"));
    C_TVorlBE* backend = C_TVorlBE::getInstance();
    // A missing backend becomes an error result and takes the ordinary failure path, so the block
    // for result 0 can use the pointer unchecked.
    int result = backend != nullptr ? backend->JoinContact(true) : ERR_INTERNAL_ERROR;
    if (result == 0) {
        // After a lost link the first successful answer only starts a wait of 10 steps. The flag
        // is cleared here, so the call after the wait asks the backend again and goes on to
        // connect.
        if (state.rejoin) {
            state.rejoin = false;
            state.joinDelay = 10;
            state.joinTimeMs = now;
            return;
        }
        const s_TServerEntry& server = backend->m_sessionServers.contact;
        const unsigned int address = GetIp(server.address).toIPv4Address();
        const C_TList<unsigned short> ports(server.ports);
        C_TContactServer* link = C_TContactServer::m_myContactInstance;
        // The signal is connected only when the link is created. Connecting again on a later join
        // would deliver each chat message twice.
        if (link == nullptr) {
            link = C_TContactServer::CreateMyContactServer(m_contactRoom, address, ports);
            // What contacts say in their chats reaches the chats. The link
            // lives in its socket thread but emits from the tick's read pump:
            // a direct call keeps the chats on the GUI thread.
            QObject::connect(
                link, &C_TContactServer::ContactChatReceived, link,
                [](unsigned long long chatId, unsigned long long owner, unsigned long long sender,
                   const QList<unsigned long long>& recipients, int action, const QString& text,
                   const QDateTime& sent) {
                    if (C_TChatManager* chats = C_TChatManager::getInstance())
                        chats->ContactMessage(chatId, owner, sender, recipients, action, text, sent);
                },
                Qt::DirectConnection);
        }
        // Done for a reused link as well, so that it connects with the owner, address, ports and
        // key the backend holds now.
        link->SetOwner(backend->m_sessionServers.ownerNickname, backend->m_sessionServers.ownerId);
        link->Configure(address, ports, backend->m_contactCryptKey);
        // The login is tried only on a link that connected; either failure falls through to the
        // retry below.
        if (link->Connect(false) && link->LogToSession(backend->m_contactToken, QString())) {
            // Read by ContactLinkTick, which lets a drop that finds this flag set pass without a
            // network recheck.
            state.firstConnect = true;
            state.joined = true;
            state.joinAttempts = 0;
            link->SetContactStatus(m_tableStarted ? 3 : 1);
            link->StartCheckingIdle(kContactIdleLimitMs);
            if (m_contactManager != nullptr)
                m_contactManager->SetEnabled(true);
            CoreCallToGUI(CORE_MSG_CONTACT_SERVER_STATE, 1, QStringLiteral(""));
            ForceNewrender();
            LogUI(QStringLiteral("JoinMyContactServer - END"));
            return;
        }
        // Another port is chosen before the second try, which follows at once.
        if (link->HasPortError())
            link->ChooseAPort();
        result = 0;
    }
    // The first failure of a round repeats the whole join and leaves the bookkeeping to that inner
    // call, so a round adds one attempt, not two.
    if (!retried) {
        JoinMyContactServer(true);
        return;
    }
    if (result == 205)
        CoreCallToGUI(CORE_MSG_CONTACT_SERVER_STATE, 3, QStringLiteral(""));
    ++state.joinAttempts;
    LOG_ERROR(QStringLiteral("C_TMain::JoinMyContactServer() Cannot join self contact room ")
              + (backend != nullptr ? backend->m_contactRoom : QString()));
    // The delay is 0 here, so this sets it. Results 203 and 503 wait 1000 steps, more than sixteen
    // minutes; other failures, a link that would not connect included, wait 5.
    state.joinDelay += result == 203 || result == 503 ? 1000 : 5;
    state.joinTimeMs = now;
    // True only for the third failed round, 2 + 1. From then on the check at the top returns
    // early, so the GUI gets this state once.
    if (state.joinAttempts == kMaxContactAttempts + 1)
        CoreCallToGUI(CORE_MSG_CONTACT_SERVER_STATE, 2, QStringLiteral(""));
}

// Clearing joined makes the next SessionTick of a signed-in user join again. ContactLinkTick skips
// a link that is not joined, so this cut does not set rejoin and adds no 10-step wait.
void C_TMain::ReconnectToContactServer()
{
    CoreCallToGUI(CORE_MSG_CONTACT_SERVER_STATE, 0, QStringLiteral(""));
    m_contactServer.joined = false;
    if (C_TContactServer* contact = C_TContactServer::m_myContactInstance)
        contact->Disconnect();
}

// Only the flag changes here; the join and the link upkeep read it on their next tick. Without an
// event manager the mode still switches, but no event is queued.
void C_TMain::SetBOUnplugged(bool unplugged)
{
    m_boUnplugged = unplugged;
    if (m_eventManager != nullptr) {
        S_TEvent event(static_cast<S_TEvent::eventsType>(S_TEvent::OnBOPluggedStatusChanged));
        event.m_ID32 = unplugged ? 1 : 0;
        m_eventManager->AddEvent(event);
    }
    LOG_MAJOR(unplugged ? QStringLiteral("UNPLUGGED MODE") : QStringLiteral("PLUGGED MODE"));
}

QString C_TMain::GetCurrentRoomName() const
{
    return m_room != nullptr ? m_room->GetRoomName() : QString();
}

// ---------------------------------------------------------------------------
// The tick's session steps

void C_TMain::SessionTick(bool writeTick)
{
    // The contact join and the pending room targets need a signed-in user; the room start and the
    // link pumping below run without one too.
    C_TLoginManager* login = C_TLoginManager::getInstance();
    if (login != nullptr && login->IsLogged()) {
        if (!m_contactServer.joined && !m_contactRoom.isEmpty())
            JoinMyContactServer(false);
        CheckRoomToJoin();
    }
    StartTheRoomWhenReady();
    ContactLinkTick(writeTick);
}

// Upkeep of the joined link, on write ticks only, followed by the pumping of all contact links,
// which happens on each call.
void C_TMain::ContactLinkTick(bool writeTick)
{
    C_TContactServer* link = C_TContactServer::m_myContactInstance;
    if (writeTick && m_contactServer.joined && link != nullptr && !m_boUnplugged && !m_loggedOut) {
        if (link->GetStatus() == I_TNetwork::eDisconnected) {
            // ChooseAPort is asked only after a port error. If it finds another port, the drop is
            // put down to the port and the network is not rechecked.
            const bool otherPort = link->HasPortError() && link->ChooseAPort();
            if (!otherPort) {
                if (m_contactServer.firstConnect)
                    m_contactServer.firstConnect = false;
                else if (m_networkManager != nullptr)
                    m_networkManager->ErrorHappen_DoReCheck();
            }
            // Clearing joined lets SessionTick join again, and rejoin makes that join wait first.
            m_contactServer.joined = false;
            m_contactServer.rejoin = true;
            // Counted down only on write ticks with the link logged in: from 5 it reaches 0 on the
            // fifth, and the status is then sent once more.
            m_contactServer.statusCountdown = 5;
            if (m_contactManager != nullptr)
                m_contactManager->ResetContactStatus();
            CoreCallToGUI(CORE_MSG_CONTACT_SERVER_STATE, 0, QStringLiteral(""));
        } else if (link->GetStatus() == I_TNetwork::eLogged) {
            if (m_contactManager != nullptr)
                m_contactManager->Update();
            if (m_contactServer.statusCountdown > 0 && --m_contactServer.statusCountdown == 0)
                link->SendContactStatus(m_tableStarted ? 3 : 1);
        }
    }
    // Outside the condition above, so reading and sending go on while the link is not joined or
    // the user is logged out.
    C_TContactServer::UpdateReadAll();
    C_TContactServer::UpdateSendAll();
}
