#include "network/C_TLoginManager.h"

#include "global/CoreMessageIds.h"
#include "global/I_TCore.h"
#include "global/ResultCodes.h"
#include "global/ScriptEventTypes.h"
#include "network/C_TKessaCache.h"
#include "network/C_TNetworkManager.h"
#include "network/C_TVorlBE.h"
#include "utils/LogMacros.h"

#include <QCoreApplication>

C_TLoginManager* C_TLoginManager::_instance = nullptr;

namespace {

const QString kFieldSeparator = QStringLiteral("#|:|~");
const QStringList kCatalogs{QStringLiteral("VorlFree")};

} // namespace

void C_TLoginManager::Create()
{
    if (_instance == nullptr)
        _instance = new C_TLoginManager();
}

void C_TLoginManager::SetInstance(C_TLoginManager* instance)
{
    if (_instance != instance)
        delete _instance;
    _instance = instance;
}

void C_TLoginManager::Destroy()
{
    C_TLoginManager* manager = _instance;
    _instance = nullptr;
    delete manager;
}

void C_TLoginManager::PostStatus(e_TLoginStatus status)
{
    I_TCore* core = I_TCore::getInstance();
    if (core != nullptr)
        core->AddScriptEvent(S_TEventTypes::OnLoginStatusChanged, status);
}

// A backend out of reach on a working network is no offline start: the
// person is offered the sign-in and sees its connection error.
bool C_TLoginManager::NetworkConnected()
{
    const I_TCore* core = I_TCore::getInstance();
    return core != nullptr && core->NetworkManager() != nullptr && core->NetworkManager()->IsNetworkUp();
}

void C_TLoginManager::StartConnect(I_TLoginCallBack* callback)
{
    m_callback = callback != nullptr ? callback : this;
    m_lastError = 0;
    I_TCore* core = I_TCore::getInstance();
    const QString login = core != nullptr ? core->GetConf(QStringLiteral("Login")) : QString();
    QString password = core != nullptr ? core->GetConf(QStringLiteral("Pswd")) : QString();
    if (password.isEmpty())
        if (const C_TVorlBE* backend = C_TVorlBE::getInstance())
            password = backend->m_password;
    if (!NetworkConnected()) {
        m_callback->LoginEnd(false);
        return;
    }
    if (core != nullptr)
        core->SetBOUnplugged(false);
    if (!login.isEmpty() && !password.isEmpty()) {
        RequestLogin(login, password);
        return;
    }
    if (core != nullptr)
        core->CoreCallToGUI(CORE_MSG_LOGIN_STARTED, 0, QStringLiteral(""));
    PostStatus(StatusNoCredentials);
}

void C_TLoginManager::RequestLogin(const QString& login, const QString& password)
{
    Progress(0);
    I_TCore* core = I_TCore::getInstance();
    if (core != nullptr)
        core->SendScriptEvent(S_TEventTypes::OnLoginStatusChanged, StatusStarting);
    C_TVorlBE* backend = C_TVorlBE::getInstance();
    m_lastError = backend != nullptr ? backend->Login(login, password) : ERR_INTERNAL_ERROR;
    m_logged = m_lastError == 0;
    Progress(12);
    // A first failure may be a passing fault: one more attempt. Credentials
    // the backend answered and refused are not sent again.
    if (!m_logged && backend != nullptr && IsPassingFault(m_lastError)) {
        m_lastError = backend->Login(login, password);
        m_logged = m_lastError == 0;
    }
    if (!m_logged) {
        LOG_ERROR(QStringLiteral("C_TLoginManager::RequestLogin() > Not logged because of credentials"));
    } else {
        if (LoadRooms()) {
            Progress(80);
            m_logged = backend->ListCatalogs(kCatalogs) == 0;
            Progress(85);
            if (!m_logged) {
                m_logged = backend->ListCatalogs(kCatalogs) == 0;
                if (!m_logged)
                    LOG_ERROR(QStringLiteral("C_TLoginManager::RequestLogin() > Not logged because of catalogs"));
            }
            Progress(90);
            if (core != nullptr)
                core->TestUpgradePackagesThemes(backend->m_packages);
            if (m_logged) {
                Progress(100);
                if (core != nullptr)
                    core->LoginOK();
            }
        }
        if (!m_logged)
            m_lastError = 2;
    }
    if (m_callback != nullptr)
        m_callback->LoginEnd(m_logged);
}

bool C_TLoginManager::LoadRooms()
{
    C_TVorlBE* backend = C_TVorlBE::getInstance();
    // The flag stays set during the first call: a 401 there signs the user out.
    const int progress[] = {25, 33, 41};
    bool first = true;
    for (const int percent : progress) {
        Progress(percent);
        if (first || !m_logged)
            m_logged = backend->RoomsList() == 0;
        first = false;
    }
    if (!m_logged)
        return false;
    Progress(50);
    LoadRoomLogos();
    return true;
}

void C_TLoginManager::LoadRoomLogos()
{
    C_TVorlBE* backend = C_TVorlBE::getInstance();
    // A copy: the list may be replaced by calls made while events are pumped.
    const QList<S_TRooms> rooms = backend->m_roomsList;
    const int count = rooms.size();
    for (int k = 1; k <= count; ++k) {
        const S_TRooms& room = rooms.at(k - 1);
        C_TKessaCache* cache = C_TKessaCache::getInstance();
        if (cache != nullptr && cache->GetRoomLogoHash(room.m_id) != room.m_logoSha) {
            QByteArray logo;
            if (backend->RoomLogo(room.m_id, logo) == 0)
                cache->AddRoomLogo(room.m_id, logo, room.m_logoSha);
        }
        Progress(50 + (30 * k) / count);
    }
}

void C_TLoginManager::Progress(int percent)
{
    if (I_TCore* core = I_TCore::getInstance())
        core->CoreCallToGUI(CORE_MSG_JOIN_PROGRESS, percent, QStringLiteral(""));
    QCoreApplication::processEvents();
}

void C_TLoginManager::LoginEnd(bool logged)
{
    PostStatus(logged ? StatusLogged : StatusNotLogged);
    I_TCore* core = I_TCore::getInstance();
    if (core == nullptr)
        return;
    if (!NetworkConnected()) {
        core->CoreCallToGUI(CORE_MSG_LOGIN_RESULT, NoNetworkCode, QStringLiteral(""));
        return;
    }
    const C_TVorlBE* backend = C_TVorlBE::getInstance();
    const QString summary = backend != nullptr
                                ? backend->AccountFields() + kFieldSeparator + QString::number(backend->m_daysToConfirm)
                                : QString();
    core->CoreCallToGUI(CORE_MSG_LOGIN_RESULT, m_lastError, summary);
}

void C_TLoginManager::Logout()
{
    if (C_TVorlBE* backend = C_TVorlBE::getInstance())
        backend->Logout();
    m_logged = false;
    PostStatus(StatusNotLogged);
}

void C_TLoginManager::SetLogged(bool logged)
{
    m_logged = logged;
    if (!logged)
        if (I_TCore* core = I_TCore::getInstance())
            core->LoginOK();
    if (m_callback != nullptr)
        m_callback->LoginEnd(logged);
}

void C_TLoginManager::ConnectSomewhereElse()
{
    if (!m_logged)
        return;
    m_logged = false;
    I_TCore* core = I_TCore::getInstance();
    if (core != nullptr && core->IsInAMeeting()) {
        core->SetEndTable(I_TCore::ENDTABLE_DISCONNECT, false);
        core->EndTable(true);
    }
    PostStatus(StatusElsewhere);
    if (core == nullptr) {
        Logout();
        return;
    }
    core->CoreCallToGUI(CORE_MSG_CONNECT_SOMEWHERE_ELSE, 0, QString());
    core->Logout(true);
}

void C_TLoginManager::RequestCreateAccount(const QString& email, const QString& nickname, const QString& firstName,
                                           const QString& lastName, const QString& company, const QString& phone,
                                           const QString& password, const QString& passwordConfirmation)
{
    C_TVorlBE* backend = C_TVorlBE::getInstance();
    const int code = backend != nullptr ? backend->CreateAccount(email, nickname, firstName, lastName, company, phone,
                                                                 password, passwordConfirmation)
                                        : ERR_INTERNAL_ERROR;
    if (code != 0)
        PostStatus(StatusCreateFailed);
    if (I_TCore* core = I_TCore::getInstance())
        core->CoreCallToGUI(CORE_MSG_ACCOUNT_CREATION_RESULT, code, QString());
}
