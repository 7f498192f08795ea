// The join targets: whoever wants the user to enter a room stores a target
// here; the tick's join check turns the pending targets into join sequences.
#include "manager/C_TMain.h"
#include "manager/SaveTextLine.h"

#include "global/CoreMessageIds.h"
#include "manager/C_TPathManager.h"
#include "manager/C_TRoomConnector.h"
#include "manager/C_TSaveManager.h"
#include "network/C_TLoginManager.h"
#include "network/C_TNetworkManager.h"
#include "network/C_TVorlBE.h"
#include "utils/C_TDatetime.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QFile>
#include <QRegularExpression>

namespace {

const QString kRoomReconnect = QStringLiteral("#room_reconnect#");
const QString kSaveExtension = QStringLiteral(".vrso");
const QString kLockFile = QStringLiteral("toLoad.lock");

QString LockFilePath()
{
    const C_TPathManager* paths = C_TPathManager::getInstance();
    return paths != nullptr ? paths->GetUserPath() + kLockFile : QString();
}

} // namespace

bool C_TMain::IsSafeFolderName(const QString& name)
{
    // \z, not $: "$" also matches before a final line feed.
    static const QRegularExpression pattern(QStringLiteral("\\A[A-Za-z0-9_-]+\\z"));
    return pattern.match(name).hasMatch();
}

void C_TMain::CheckRoomToJoin()
{
    // A join pumps events, so a tick may run inside it: the running join
    // sequence is never replaced from there.
    if (m_joinRunning)
        return;
    m_joinRunning = true;
    struct RunningGuard
    {
        bool& running;
        ~RunningGuard() { running = false; }
    } guard{m_joinRunning};

    if (!m_packageToOpen.isEmpty()) {
        const QString package = m_packageToOpen;
        m_packageToOpen.clear();
        CreateAMeeting(package);
    }
    // Each join forgets its target first, so a tick inside the join finds nothing to start again.
    const auto joinWith = [this](C_TRoomConnector* connector, const QString& password) {
        ShowVorlequinUI();
        delete m_roomConnector;
        m_roomConnector = connector;
        m_roomConnector->JoinTheRoom(password);
    };
    const auto join = [this, &joinWith](C_TRoomConnector* connector) {
        const QString password = m_joinArgument;
        m_joinArgument.clear();
        joinWith(connector, password);
    };
    if (!m_roomToJoin.m_id.isEmpty()) {
        const S_TRooms room = m_roomToJoin;
        const QString package = m_roomToJoinPackage;
        m_roomToJoin = S_TRooms();
        m_roomToJoinPackage.clear();
        join(C_TRoomConnector::ConnectByRoom(room, package));
    }
    if (!m_linkToJoin.isEmpty() && !m_inAMeeting) {
        const QString link = m_linkToJoin;
        m_linkToJoin.clear();
        join(C_TRoomConnector::ConnectByLink(link));
    }
    if (!m_codeToJoin.isEmpty() && !m_inAMeeting) {
        const QString code = m_codeToJoin;
        m_codeToJoin.clear();
        join(C_TRoomConnector::ConnectByCode(code));
    }
    if (!m_deviceJoinCode.isEmpty() && !m_inAMeeting) {
        const QString code = m_deviceJoinCode;
        m_deviceJoinCode.clear();
        // The other device's session asks for no password.
        joinWith(C_TRoomConnector::ConnectByCode(code), QString());
    }
}

void C_TMain::SetLinkToJoin(const QString& link, const QString& password)
{
    LOG1(QStringLiteral("C_TMain::SetLinkToJoin > ") + link);
    if (m_inAMeeting) {
        const long long now = static_cast<long long>(C_TDatetime::currentTimestamp());
        if (now - m_lastLinkNoticeMs > 1000)
            CoreCallToGUI(CORE_MSG_ALREADY_IN_ROOM, 0, QStringLiteral(""));
        m_lastLinkNoticeMs = now;
        return;
    }
    m_linkToJoin = link;
    m_joinArgument = password;
    m_scriptInitArgument.clear();
}

void C_TMain::SetDeviceJoinSession(const QString& code, const QString& /*deviceOwner*/, const QString& parameter)
{
    LOG1(QStringLiteral("C_TMain::SetDeviceJoinSession > ") + code);
    m_deviceJoinCode = code;
    m_scriptInitArgument = parameter;
}

void C_TMain::SetRoomToJoin(const S_TRooms& room, const QString& package, const QString& password)
{
    m_roomToJoin = room;
    if (room.m_kind == ROOM_KIND_ORDINARY && GetConf(DEV_MODE) > 0 && GetConf(PACKAGE_CUSTOM) != 0)
        m_roomToJoinPackage = ConfExists(QStringLiteral("CurrentPackagECustom"))
                                  ? GetConf(QStringLiteral("CurrentPackagECustom"))
                                  : QString();
    else
        m_roomToJoinPackage = package;
    m_joinArgument = password;
}

void C_TMain::SetPrivatePackage(const QString& package)
{
    LOG1(QStringLiteral("C_TMain::SetPrivatePackage > ") + package);
    m_packageToOpen = package;
}

void C_TMain::SetAuthToken(const QString& token)
{
    C_TLoginManager* login = C_TLoginManager::getInstance();
    if (login != nullptr && login->IsLogged()) {
        // A link must not sign a signed-in user in as somebody else.
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > a user is signed in: the link's token is ignored"));
        return;
    }
    if (C_TVorlBE* backend = C_TVorlBE::getInstance())
        backend->m_authToken = token;
    if (m_online && login != nullptr)
        login->StartConnect(nullptr);
}

bool C_TMain::CreateAMeeting(const QString& package)
{
    if (m_inAMeeting)
        return false;
    LOG1(QStringLiteral("C_TMain::CreateAMeeting() > ") + package);
    if (const C_TVorlBE* backend = C_TVorlBE::getInstance()) {
        for (const S_TRooms& room : backend->m_roomsList) {
            if (room.m_kind == ROOM_KIND_ORDINARY && room.m_owner) {
                SetRoomToJoin(room, package, QString());
                return true;
            }
        }
    }
    // The window waits on its loading page for this join: it is ended, and
    // a save opened for it is let go, its copy off the list, so that no later
    // join takes it into another room.
    LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > the user owns no ordinary room to hold the meeting of ") + package);
    if (m_saveManager != nullptr)
        m_saveManager->LetCurrentGo();
    CoreCallToGUI(CORE_MSG_JOIN_END, kJoinNoOwnRoom, QString());
    return false;
}

QString C_TMain::RarezizIdarForPackage(const QString& package)
{
    if (!m_hooks.privateMeetings)
        return QString();
    const auto find = [this, &package](bool samePackage) {
        for (const S_TRooms& meeting : m_hooks.privateMeetings()) {
            const bool match = samePackage
                                   ? meeting.m_packageKey.compare(package, Qt::CaseInsensitive) == 0
                                   : meeting.m_packageKey.compare(QStringLiteral("CONTACT"), Qt::CaseInsensitive) != 0;
            if (match) {
                m_rarezizIdarForPackage = meeting;
                return true;
            }
        }
        return false;
    };
    if (find(true) || find(false))
        return m_rarezizIdarForPackage.m_meetingCode;
    if (!m_hooks.createMeeting || m_hooks.createMeeting(package) != 0)
        return QString();
    // A record found before the creation would be stale: only the new list counts.
    if (find(false))
        return m_rarezizIdarForPackage.m_meetingCode;
    return QString();
}

void C_TMain::JoinAMeeting(const QString& room, const QString& /*second*/)
{
    if (m_inAMeeting || room != kRoomReconnect || m_roomConnector == nullptr || m_joinRunning)
        return;
    m_joinRunning = true;
    struct RunningGuard
    {
        bool& running;
        ~RunningGuard() { running = false; }
    } guard{m_joinRunning};
    if (m_roomConnector->Rejoin())
        return;
    if (NetworkUp() && m_roomConnector->Rejoin())
        return;
    RunMainLua();
}

void C_TMain::SetArgsSaveToLoad(QString path)
{
    LOG1(QStringLiteral("SetArgsSaveToLoad > ") + path);
    if (path.isEmpty() || !path.endsWith(kSaveExtension, Qt::CaseSensitive))
        return;
    m_saveToLoad = path;
    QFile lock(LockFilePath());
    if (lock.open(QIODevice::WriteOnly | QIODevice::Truncate))
        lock.write(path.toUtf8());
}

QString C_TMain::CheckLoadSaveAtHome()
{
    if (m_inAMeeting)
        return QString();
    if (m_saveToLoad.isEmpty()) {
        QFile lock(LockFilePath());
        // Any file may stand in its place: only a regular file is read, and
        // no more than a path's worth of it.
        if (IsRegularSaveFile(LockFilePath()) && lock.open(QIODevice::ReadOnly)) {
            QByteArray bytes = lock.read(kMaxSaveLineBytes);
            const int zero = bytes.indexOf('\0');
            if (zero >= 0)
                bytes.truncate(zero);
            m_saveToLoad = QString::fromUtf8(bytes);
            lock.close();
        }
        QFile::remove(LockFilePath());
    }
    QString room;
    if (!m_saveToLoad.isEmpty() && m_saveManager != nullptr) {
        if (m_saveToLoadId == 0)
            m_saveManager->AddCustomSaveToSaveList(m_saveToLoad, true);
        if (m_saveManager->LoadSave(static_cast<unsigned long long>(m_saveToLoadId), true)
            && !m_saveManager->NeedToJoin(room))
            RunMainLua();
    }
    m_saveToLoad.clear();
    m_saveToLoadId = 0;
    return room;
}

void C_TMain::VisioModeChoosen()
{
    CoreCallToGUI(CORE_MSG_VISIO_MODE, 5, QStringLiteral(""));
    SetConf(START_SESSION_MIC, 2, false);
    SetConf(START_SESSION_CAM, 2, false);
    SetConf(MICRO_ENABLE, 1, false);
    SetConf(SOUND_ENABLE, 1, false);
    SetConf(WEBCAM_ENABLE, 1, false);
}
