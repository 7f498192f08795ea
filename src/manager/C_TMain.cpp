#include "manager/C_TMain.h"

#include "audio/C_TAudioManager.h"
#include "contacts/C_TChatManager.h"
#include "contacts/C_TContactManager.h"
#include "contacts/C_TContactServer.h"
#include "core_specific/C_TAppInterface.h"
#include "core_specific/C_TModuleLoader.h"
#include "file/C_TDocumentTools.h"
#include "file/C_TDropfile.h"
#include "global/CoreMessageIds.h"
#include "global/I_TMessageEmitter.h"
#include "global/S_TSessionAllowUser.h"
#include "items/C_TItemManager.h"
#include "manager/C_TAutoSave.h"
#include "manager/C_TBandwidthStatusManager.h"
#include "manager/C_TCustoResMgr.h"
#include "manager/C_TDataHolder.h"
#include "manager/C_TPathManager.h"
#include "manager/C_TRoom.h"
#include "manager/C_TRoomConnector.h"
#include "manager/C_TSaveAndExport.h"
#include "manager/C_TSaveManager.h"
#include "manager/C_TTableChatManager.h"
#include "manager/C_TThemesManager.h"
#include "manager/CoreWiring.h"
#include "manager/I_TAdminGUI.h"
#include "manager/I_TDevTools.h"
#include "manager/ShippedRessources.h"
#include "network/C_TBandwitdthManager.h"
#include "network/C_TExternalHttp.h"
#include "network/C_TKessaCache.h"
#include "network/C_TLoginManager.h"
#include "network/C_TNetworkManager.h"
#include "network/C_TNetworkState.h"
#include "network/C_TProxyManager.h"
#include "network/C_TVorlBE.h"
#include "network/I_TNetworkServer.h"
#include "network/I_TServersManager.h"
#include "renderer/C_TInput.h"
#include "renderer/C_TRenderer2DQt.h"
#include "renderer/C_TRenderer2DQtSoft.h"
#include "renderer/C_TRendererDisplay.h"
#include "renderer/C_TRendererView2DM.h"
#include "resources/C_TResourceManager.h"
#include "synch/C_TClientSynchItem.h"
#include "utils/C_TConstants.h"
#include "utils/C_TDatetime.h"
#include "utils/C_TLogFile.h"
#include "utils/C_Utils.h"
#include "utils/Crc24.h"
#include "utils/FileUtils.h"
#include "utils/InstanceCounters.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "utils/MachineInfo.h"
#include "utils/OsServices.h"
#include "utils/SecretMask.h"
#include "video/C_TBitmapStreamManager.h"
#include "video/C_TVideoManager.h"
#include "zek/C_TEventManager.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageManager.h"
#include "zek/I_TScriptBridge.h"
#include "zek/S_TEvent.h"

#include <QAbstractSocket>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMetaObject>
#include <QMutexLocker>
#include <QScreen>
#include <QSplashScreen>
#include <QThread>

#include <cjson/cJSON.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <sys/utsname.h>
#include <unistd.h>

C_TMain* C_TMain::_instance = nullptr;
QString C_TMain::m_confFolder;
QHash<QString, QString> C_TMain::m_packagesInfo;

namespace {

C_TMain::S_TProcessControl& ProcessControl()
{
    static C_TMain::S_TProcessControl control = C_TMain::DefaultProcessControl();
    return control;
}

constexpr int kAliveMs = 86400000;
constexpr long long kOfflineRecheckMs = 3600000;
constexpr long long kWriteTickMs = 40;
constexpr long long kDelayedDisconnectMs = 2000;
constexpr int kUpgradeCheckMs = 900000;
constexpr int kAccountRefreshMs = 100000;
constexpr int kMaintenanceRenewMs = 900000;
// How long the start waits for the sound engine to open its devices.
constexpr int kAudioDevicesWaitMs = 2000;
constexpr int kEndReasonDisconnect = C_TMain::ENDTABLE_DISCONNECT;
const QString kFieldSeparator = QStringLiteral("#|:|~");

long long WallClockMs()
{
    return static_cast<long long>(C_TDatetime::currentTimestamp());
}

// Whole hours, minutes and seconds of the process's uptime, 64-bit throughout.
unsigned long long UptimeMs()
{
    const unsigned long long now = C_TDatetime::currentTimestamp();
    return now > C_TDatetime::m_startMs ? now - C_TDatetime::m_startMs : 0;
}

QString TwoDigits(unsigned long long value)
{
    return value < 10 ? QStringLiteral("0") + QString::number(value) : QString::number(value);
}

// The first value of a "name : value" line of /proc/cpuinfo.
QString CpuInfoValue(const QByteArray& cpuInfo, const char* name)
{
    for (const QByteArray& line : cpuInfo.split('\n')) {
        if (line.startsWith(name)) {
            const int colon = line.indexOf(':');
            return colon < 0 ? QString() : QString::fromUtf8(line.mid(colon + 1).trimmed());
        }
    }
    return QString();
}

// The machine's description for the start-up log (uname, /proc/cpuinfo,
// sysconf, the DMI product name); physicalMemory gets the bytes of RAM.
QStringList MachineDescription(unsigned long long& physicalMemory)
{
    struct utsname names = {};
    const bool named = ::uname(&names) == 0;
    QFile cpuFile(QStringLiteral("/proc/cpuinfo"));
    const QByteArray cpuInfo = cpuFile.open(QIODevice::ReadOnly) ? cpuFile.readAll() : QByteArray();
    QFile modelFile(QStringLiteral("/sys/class/dmi/id/product_name"));
    const QString model =
        modelFile.open(QIODevice::ReadOnly) ? QString::fromUtf8(modelFile.readAll().trimmed()) : QString();
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    physicalMemory = pages > 0 && pageSize > 0
                         ? static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(pageSize)
                         : 0;
    const long configured = ::sysconf(_SC_NPROCESSORS_CONF);
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    const double mhz = CpuInfoValue(cpuInfo, "cpu MHz").toDouble();
    const QString cores = CpuInfoValue(cpuInfo, "cpu cores");
    return {QStringLiteral("Model ") + model,
            QStringLiteral("MAC Kernel ") + (named ? QString::fromUtf8(names.release) : QString()),
            QStringLiteral("CPU ") + (named ? QString::fromUtf8(names.machine) : QString()) + QStringLiteral(" ")
                + CpuInfoValue(cpuInfo, "vendor_id"),
            QStringLiteral("CPU Model ") + CpuInfoValue(cpuInfo, "model name"),
            QStringLiteral("CPU frequency ") + QString::number(static_cast<unsigned long long>(mhz * 1000000.0)),
            QStringLiteral("max cpu ") + QString::number(configured > 0 ? configured : 0),
            QStringLiteral("avail cpu ") + QString::number(online > 0 ? online : 0),
            QStringLiteral("physical cpu ") + cores,
            QStringLiteral("physical cpu max ") + cores,
            QStringLiteral("logical cpu ") + QString::number(online > 0 ? online : 0),
            QStringLiteral("logical cpu max ") + QString::number(configured > 0 ? configured : 0),
            QStringLiteral("memory_size ") + QString::number(static_cast<unsigned int>(physicalMemory) >> 20)
                + QStringLiteral(" MB"),
            QStringLiteral("max_mem ") + QString::number(physicalMemory >> 20) + QStringLiteral(" MB"),
            QStringLiteral("page_size ") + QString::number(pageSize > 0 ? pageSize : 0) + QStringLiteral(" bytes")};
}
} // namespace

// ---------------------------------------------------------------------------
// Singleton

void C_TMain::Create()
{
    if (_instance == nullptr) {
        _instance = new C_TMain();
        SetInstance(_instance);
    }
}

void C_TMain::Destroy()
{
    if (_instance == nullptr)
        return;
    C_TMain* core = _instance;
    _instance = nullptr;
    SetInstance(nullptr);
    delete core;
}

C_TMain::C_TMain()
{
    if (C_TDatetime::m_startMs == 0)
        C_TDatetime::m_startMs = C_TDatetime::currentTimestamp();
    InitRandomSeed();
    m_userChosenExcelFile = QString("");
    C_TPathManager::Create();
    C_TPathManager::getInstance()->Init(m_confFolder);
}

C_TMain::~C_TMain() = default;

// ---------------------------------------------------------------------------
// Process control

C_TMain::S_TProcessControl C_TMain::DefaultProcessControl()
{
    S_TProcessControl control;
    control.exit = [](int code) { std::_Exit(code); };
    // The end by force skips destructors and saving, as a kill would, but
    // reports a normal end: whoever started the client sees status 0.
    control.kill = [] { std::_Exit(0); };
    control.startDetached = [](const QStringList& arguments) {
        return OsLaunchDetach(QCoreApplication::applicationFilePath(), arguments);
    };
    control.openUrl = [](const QUrl& url) { return OsOpenUrl(url); };
    control.launch = [](const QString& program, const QStringList& arguments) {
        return OsLaunchDetach(program, arguments);
    };
    return control;
}

void C_TMain::SetProcessControl(const S_TProcessControl& control)
{
    ProcessControl() = control;
}

const C_TMain::S_TProcessControl& C_TMain::GetProcessControl()
{
    return ProcessControl();
}

namespace {

std::function<long long()>& TickClockOverride()
{
    static std::function<long long()> clock;
    return clock;
}

} // namespace

void C_TMain::SetTickClockOverride(std::function<long long()> clock)
{
    TickClockOverride() = std::move(clock);
}

long long C_TMain::TickClockMs() const
{
    if (TickClockOverride())
        return TickClockOverride()();
    return m_clock.isValid() ? m_clock.elapsed() : 0;
}

// ---------------------------------------------------------------------------
// Start-up

void C_TMain::Init()
{
    F_CRC_InicializaTabla();
    qRegisterMetaType<QAbstractSocket::SocketError>("QAbstractSocket::SocketError");

    LOG1(QString());
    LOG1(QStringLiteral(">>") + QString(98, QLatin1Char('-')));
    LOG_MAJOR(QStringLiteral(
        "-----------------------------------    New launch   ----------------------------------------------"));
    LOG1(QString(98, QLatin1Char('-')));
    LOG1(QStringLiteral("corvale_Orbanique_MAC"));

    C_TPathManager* paths = C_TPathManager::getInstance();
    LOG1(QStringLiteral("C_TMain::Init() > Init"));
    C_TDocumentTools::RemoveLeftWorkFolders();
    LOG1(QStringLiteral("C_TMain::Init() > application dir = ") + paths->GetApplicationPath());
    LOG1(QStringLiteral("C_TMain::Init() > App version = 1.6.8.5680 protocol = 5.2"));
    LOG1(QStringLiteral("C_TMain::Init() > OS = ") + GetDeviceOSVersionString());
    LOG1(QStringLiteral("C_TMain::Init() > Renderer ")
         + (openGLOK ? QStringLiteral("OnpenGL") : QStringLiteral("Soft")));

    unsigned long long physicalMemory = 0;
    for (const QString& line : MachineDescription(physicalMemory))
        LOG1(QStringLiteral("C_TMain::Init() > ") + line);
    m_imageMemoryLimit = ImageMemoryLimit(physicalMemory);

    // Filled by the resource checks, which the entry point ran before.
    for (auto it = m_packagesInfo.constBegin(); it != m_packagesInfo.constEnd(); ++it)
        LOG1(QStringLiteral("C_TMain::Init() > PKG ") + it.key() + QStringLiteral(" ") + it.value());

    const QList<QScreen*> screens = QGuiApplication::screens();
    LOG1(QStringLiteral("C_TMain::Init() > Nb Screen = %1").arg(screens.size()));
    LOG1(QStringLiteral("C_TMain::Init() > Primary Screen Index = %1")
             .arg(screens.indexOf(QGuiApplication::primaryScreen())));
    for (int i = 0; i < screens.size(); ++i) {
        const QRect geometry = screens.at(i)->geometry();
        LOG1(QStringLiteral("C_TMain::Init() > Screen Index %1 width: %2 height: %3")
                 .arg(i)
                 .arg(geometry.width())
                 .arg(geometry.height()));
    }
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        LOG1(QStringLiteral("C_TMain::Init() > DPI X,Y : %1, %2")
                 .arg(primary->physicalDotsPerInchX())
                 .arg(primary->physicalDotsPerInchY()));

    // The backend's five API hosts, then its log host, as the host table starts.
    for (int i = 0; i < C_TConstants::kBackendHostCount; ++i)
        LOG1(QStringLiteral("C_TMain::Init() > BACKEND_API_HOST_%1 = %2")
                 .arg(i + 1)
                 .arg(QString::fromLatin1(C_TConstants::kBackendHosts[i])));

    // The components, in their fixed order: constructors further down register
    // with the message emitter; the item table is given the resource table and
    // the drop handler.
    I_TMessageEmitter::Create();
    LOG2(QStringLiteral("C_TMain::Init() > I_TMessageEmitter::Create()"));
    C_TBandwitdthManager::Create();
    LOG2(QStringLiteral("C_TMain::Init() > C_TBandwitdthManager::Create()"));
    C_TDataHolder::Create();
    LOG2(QStringLiteral("C_TMain::Init() > C_TDataHolder::Create()"));
    I_TServersManager::Create();
    LOG2(QStringLiteral("C_TMain::Init() > I_TServersManager::Create()"));
    I_TPackageManager::Create();
    LOG2(QStringLiteral("C_TMain::Init() > I_TPackageManager::Create()"));
    m_resourceManager = new C_TResourceManager;
    LOG2(QStringLiteral("C_TMain::Init() > I_TResourceManager::Create()"));
    m_dropManager = new C_TDropfile(m_resourceManager);
    m_dropManager->Init();
    LOG2(QStringLiteral("C_TMain::Init() > new C_TDropfile()"));
    LOG2(QStringLiteral("C_TMain::Init() > m_dropManager Init OK"));
    m_itemManager = new C_TItemManager(m_resourceManager, m_dropManager);
    LOG2(QStringLiteral("C_TMain::Init() >I_TItemManager::Create()"));
    C_TRendererView2DM::Create();
    LOG2(QStringLiteral("C_TMain::Init() > C_TRendererView2DM::Create()"));
    C_TInput::Create();
    C_TInput::getInstance()->Init();
    LOG2(QStringLiteral("C_TMain::Init() > C_TInput::Create()"));
    C_TClientSynchItem::Create();
    LOG2(QStringLiteral("C_TMain::Init() > C_TClientSynchItem::Create()"));
    C_TVorlBE::Create();
    LOG2(QStringLiteral("C_TMain::Init() > C_TVorlBE::Create()"));
    C_TLoginManager::Create();
    LOG2(QStringLiteral("C_TMain::Init() > C_TLoginManager::Create()"));
    m_bitmapStreamManager = new C_TBitmapStreamManager;
    LOG2(QStringLiteral("C_TMain::Init() > new C_TBitmapStreamManager()"));
    m_tableChatManager = new C_TTableChatManager;
    LOG2(QStringLiteral("C_TMain::Init() > new C_TTableChatManager()"));
    m_chatManager = new C_TChatManager;
    LOG2(QStringLiteral("C_TMain::Init() > new C_TChatManager()"));
    m_contactManager = new C_TContactManager;
    LOG2(QStringLiteral("C_TMain::Init() > new C_TContactManager()"));
    m_saveManager = new C_TSaveManager;
    LOG2(QStringLiteral("C_TMain::Init() > new C_TSaveManager()"));
    m_saveAndExport = new C_TSaveAndExport;
    LOG2(QStringLiteral("C_TMain::Init() > new C_TSaveAndExport()"));
    m_networkManager = new C_TNetworkManager;
    LOG2(QStringLiteral("C_TMain::Init() > new C_TNetworkManager()"));
    m_networkState = new C_TNetworkState;
    LOG2(QStringLiteral("C_TMain::Init() > new C_TNetworkState()"));
    m_proxyManager = new C_TProxyManager;
    LOG2(QStringLiteral("C_TMain::Init() > new C_TProxyManager()"));
    m_themesManager = new C_TThemesManager;
    LOG2(QStringLiteral("C_TMain::Init() > new C_TThemesManager()"));
    m_externalHttp = new C_TExternalHttp;
    LOG2(QStringLiteral("C_TMain::Init() > new C_TExternalHttp()"));
    m_room = new C_TRoom;
    m_eventManager = new C_TEventManager;
    LOG2(QStringLiteral("C_TMain::Init() > new C_TEventManager()"));
    m_custoManager = new C_TCustoResMgr;
    LOG2(QStringLiteral("C_TMain::Init() > new m_custoManager()"));
    m_bandwidthStatusManager = new C_TBandwidthStatusManager;
    m_audioManager = new C_TAudioManager;
    LOG2(QStringLiteral("C_TMain::Init() > new C_TAudioManager()"));
    m_videoManager = new C_TVideoManager;
    LOG2(QStringLiteral("C_TMain::Init() > new C_TVideoManager()"));
    m_appInterface = new C_TAppInterface;

    InstallCoreWiring();
    m_modules = new C_TModuleLoader;
    m_modules->Start(C_TModuleLoader::DefaultFolder(), m_appInterface);

    CheckConfAskToRemoveConf();
    InitConf();
    // The engine reads the settings when it is made.
    m_audioManager->Init();
    LOG2(QStringLiteral("C_TMain::Init() > m_audioManager Init OK"));
    // The engine opens its devices on its own thread, a few milliseconds
    // later: the lists are read once it has.
    m_audioManager->WaitForDevices(kAudioDevicesWaitMs);
    for (const QString& device : m_audioManager->GetRecordDevices())
        LOG1(QStringLiteral("Record Device : ") + device);
    for (const QString& device : m_audioManager->GetPlayDevices())
        LOG1(QStringLiteral("Play Device : ") + device);
    // The cameras present at start reach the log.
    m_videoManager->GetVideoDevices();

    // The logo cache reads the files it kept from the last run.
    C_TKessaCache::Create(paths->GetCachePath() + QStringLiteral("Kessa/"));
    LOG2(QStringLiteral("C_TMain::Init() > new C_TKessaCache()"));
    LOG2(QStringLiteral("C_TMain::Init() > C_TKessaCache Init OK"));

    // The default application data of the application folder, copied over
    // the user folder's files of the same name.
    CopyDirectory(paths->GetApplicationPath() + QStringLiteral("AppData/"), paths->GetUserPath(), false, true, true);

    // The shipped packages, themes and languages reach the user folder (the
    // entry point had them checked already), then the current theme is
    // mounted and its files indexed.
    CheckShippedRessources();
    m_themesManager->Init();
    m_custoManager->Initialize();
    ExtractCusto(false);

    m_tick.lastAliveMs = WallClockMs();
    m_tick.offlineSinceMs = 0;
    LOG_MAJOR(QStringLiteral("C_TMain::Init() > end"));
    LOG1(QString());
}

void C_TMain::Start()
{
    if (m_stopAsked)
        return;
    LOG_MAJOR(QStringLiteral(
        "---------------------------------C_TMain::Start() -----------------------------------------------"));
    LOG1(QStringLiteral("C_TMain::Init() > Creating renderer..."));
    // One board widget for the whole run: the OpenGL one lives in the main
    // window; the software one is placed by the window, which shows it.
    if (openGLOK) {
        C_TRenderer2DQt::Create(m_adminGUI != nullptr ? m_adminGUI->GetParentForRenderer() : nullptr);
        C_TRenderer2DQt::getInstance()->Init();
    } else {
        C_TRenderer2DQtSoft::Create();
        C_TRenderer2DQtSoft::getInstance()->Init();
    }
    if (C_TRendererView2DM* view = C_TRendererView2DM::getInstance())
        view->OpenRenderer();
    if (C_TInput* input = C_TInput::getInstance())
        input->Start();
    if (m_proxyManager != nullptr)
        m_proxyManager->ChooseAValidProxy();
    if (m_networkManager != nullptr)
        m_networkManager->Start();
    RunMainLua();
    OnlineStart();
    Update();
    if (m_stopAsked)
        return;
    if (m_audioManager != nullptr)
        m_audioManager->StartPauseRecorder(true);
    m_scriptPaused = false;
    LOG1(QStringLiteral("--------------C_TMain::Start() End ------------------------"));
    LOG1(QString());
    CoreCallToGUI(CORE_MSG_SHOW_HOME, m_freshStart ? 0 : 1, QString());
    // A window that shows tells them over itself; a hidden start tells them now.
    if (!m_showAtStart)
        TellStartNotices();
    if (I_TLog* log = GetLogInterface())
        log->SetFlush(false);
}

bool C_TMain::OnlineStart()
{
    BackendLog(QStringLiteral("VERSION"), QStringLiteral("corvale1.6.8.5680"), false, true, false);
    BackendLog(QStringLiteral("OS"), GetDeviceOSVersionString(), true, true, false);
    BackendLog(QStringLiteral("DEALER"), QStringLiteral("Orbanique"), true, true, false);
    BackendLog(QStringLiteral("RENDERER"), openGLOK ? QStringLiteral("OpenGL") : QStringLiteral("Soft"), true, true,
               false);
    BackendLog(QStringLiteral("USER"),
               (m_adminMode ? QStringLiteral("Admin ") : QStringLiteral("Not admin "))
                   + (m_boxMode ? QStringLiteral("box") : QStringLiteral("not box")),
               true, true, false);
    if (TestUpgrade(true))
        return true;
    if (C_TLoginManager* login = C_TLoginManager::getInstance())
        login->StartConnect(nullptr);
    BackendLog(QStringLiteral("DEVICEID"), GetConf(QStringLiteral("DeviceUID")), false, true, false);
    if (ConfExists(QStringLiteral("Touch_Enabled")))
        BackendLog(QStringLiteral("TOUCH_ENABLED"), GetConf(QStringLiteral("Touch_Enabled")), true, true, false);
    m_online = m_upgradeChecked && NetworkUp();
    CoreCallToGUI(CORE_MSG_SHOW_HOME, 1, QString());
    return true;
}

bool C_TMain::NetworkUp() const
{
    return m_networkManager != nullptr && m_networkManager->IsNetworkConnected();
}

void C_TMain::BackendLog(const QString& key, const QString& value, bool flag1, bool flag2, bool flag3)
{
    if (m_hooks.backendLogInfo)
        m_hooks.backendLogInfo(key, value, flag1, flag2, flag3);
}

// ---------------------------------------------------------------------------
// Core tick

void C_TMain::Update()
{
    const C_TTickDepth depth(m_tickDepth);
    const bool nested = m_tickDepth > 1;

    if (!nested) {
        if (m_componentsDeleted) {
            ProcessControl().exit(0);
            return;
        }
        if (m_deleteAsked) {
            DeleteComponents();
            return;
        }
        if (m_stopAsked) {
            Stop();
            return;
        }
    }

    const long long now = TickClockMs();
    if (m_tick.lastTickMs != 0)
        m_tick.frameDeltaMs = static_cast<int>(now - m_tick.lastTickMs);
    m_tick.lastTickMs = now;
    const bool writeTick = m_tick.lastSlowStepMs == 0 || now - m_tick.lastSlowStepMs > kWriteTickMs;
    if (writeTick) {
        m_tick.lastSlowStepMs = now;
        if (I_TLog* log = GetLogInterface())
            log->FlushOnce();
    }

    if (!nested) {
        if (m_confSaveAsked && (m_confSavedAtMs < 0 || now - m_confSavedAtMs >= kScriptConfSaveGapMs)) {
            m_confSaveAsked = false;
            m_confSavedAtMs = now;
            SaveConf();
        }
        ManageUIActions();
    }
    if (!m_uiReady)
        return;
    if (C_TInput* input = C_TInput::getInstance(); input != nullptr && !nested)
        input->Update();
    if (!nested) {
        ManageLogInfos();
        if (m_endTableReason != ENDTABLE_NONE) {
            // Without a table script to hear it the reason is dropped.
            if (m_tableScriptStarted)
                EndTable(!m_endTableInProgress);
            else
                m_endTableReason = ENDTABLE_NONE;
        }
        if (m_endTableAskedMs != 0 && m_tick.lastSlowStepMs - m_endTableAskedMs > kDelayedDisconnectMs) {
            m_endTableReason = static_cast<e_TEndTableReason>(kEndReasonDisconnect);
            m_endTableAskedMs = 0;
        }
    }

    const bool offline = (!NetworkUp() && !m_boUnplugged) || m_maintenanceMode;
    if (offline)
        OfflineTick(writeTick, nested);
    else if (!OnlineTick(writeTick, nested))
        return;

    // The tick's pointer positions become deltas before the board is painted.
    if (C_TInput* input = C_TInput::getInstance(); input != nullptr && !nested)
        input->Reset();
    Repaint();
    ReportAlive();
}

void C_TMain::OfflineTick(bool /*writeTick*/, bool nested)
{
    if (m_showAtStart) {
        if (m_adminGUI != nullptr)
            m_adminGUI->ShowVorlequinUI(m_maximizedAtStart);
        HideSplashScreen();
        m_tick.showWindowCountdown = 0;
        m_showAtStart = false;
    } else if (m_tick.showWindowCountdown == 3) {
        m_tick.showWindowCountdown = 0;
        if (m_adminGUI != nullptr)
            m_adminGUI->HideVorlequinUI();
    }
    m_contactServer.statusCountdown = 5;

    if (!nested && m_maintenanceMode) {
        m_tick.maintenanceCountdownMs -= m_tick.frameDeltaMs;
        if (m_tick.maintenanceCountdownMs < 0) {
            if (m_online) {
                if (C_TVorlBE* client = C_TVorlBE::getInstance())
                    client->RenewLogin();
                m_tick.maintenanceCountdownMs = kMaintenanceRenewMs;
            }
            // Leaving goes through SetMaintenanceMode so that the window
            // leaves its maintenance page and the update check comes soon.
            const C_TLoginManager* login = C_TLoginManager::getInstance();
            if (login == nullptr || !login->IsLogged() || !m_online)
                SetMaintenanceMode(false);
        }
    }

    if (!NetworkUp()) {
        const long long wall = WallClockMs();
        if (m_tick.offlineSinceMs == 0)
            m_tick.offlineSinceMs = wall;
        if (wall - m_tick.offlineSinceMs > kOfflineRecheckMs) {
            m_tick.offlineSinceMs = wall;
            if (m_networkManager != nullptr)
                m_networkManager->ErrorHappen_DoReCheck();
        }
        if (m_videoManager != nullptr && m_inAMeeting && !m_videoStoppedOffline) {
            m_videoManager->StopAll();
            m_videoStoppedOffline = true;
        }
    }

    if (!m_mainMutex.tryLock()) {
        LOG_ERROR(QStringLiteral("MAIN MUTEX LOCKED !!"));
        return;
    }
    if (IsPackageLoaded()) {
        const bool scriptHeld = m_scriptPaused || m_scriptHeldByEnd;
        if (!scriptHeld && m_eventManager != nullptr)
            m_eventManager->Update();
        UpdatePackage(false, scriptHeld);
        UpdateView();
    }
    m_mainMutex.unlock();
}

namespace {

// The table's script hears when its client pauses it (2) and resumes it (0).
void ReportInactivity(int level)
{
    I_TPackageManager* packages = I_TPackageManager::getInstance();
    I_TPackage* package = packages != nullptr ? packages->GetCurrentPackage() : nullptr;
    if (I_TScriptBridge* bridge = package != nullptr ? package->GetScriptBridge() : nullptr)
        bridge->PlateformCallBack(QStringLiteral("INACTIVITY"), QVariantList{level});
}

// Shows or hides the board widget; true when that changed, and the board
// then draws whole at its next frame.
bool ShowBoard(QWidget& board, bool shown)
{
    if (board.isHidden() != shown)
        return false;
    board.setVisible(shown);
    return true;
}

} // namespace

bool C_TMain::OnlineTick(bool writeTick, bool nested)
{
    if (!nested) {
        if (!m_online) {
            OnlineStart();
            return false;
        }
        m_videoStoppedOffline = false;
        m_tick.offlineSinceMs = 0;

        m_tick.accountRefreshCountdownMs -= m_tick.frameDeltaMs;
        if (m_tick.accountRefreshCountdownMs < 0) {
            // Periods of 100000 ms for the first three refreshes (the first
            // counted from the constructor's countdown), 200000 ms for the next three...
            const int done = ++m_tick.accountRefreshCount;
            m_tick.accountRefreshCountdownMs = (done / 3) * kAccountRefreshMs + kAccountRefreshMs;
            C_TVorlBE* backend = C_TVorlBE::getInstance();
            const int days = backend != nullptr ? backend->m_daysToConfirm : 0;
            if (days > 0) {
                const int code = backend->ReadAccount();
                const int after = backend->m_daysToConfirm;
                if (after != days)
                    CoreCallToGUI(CORE_MSG_LOGIN_RESULT, code,
                                  backend->AccountFields() + kFieldSeparator + QString::number(after));
            }
        }

        m_tick.upgradeCheckCountdownMs -= m_tick.frameDeltaMs;
        if (m_tick.upgradeCheckCountdownMs < 0) {
            m_tick.upgradeCheckCountdownMs = kUpgradeCheckMs;
            if (!m_inAMeeting) {
                TestUpgrade(true);
                TestUpgradeCusto();
                const C_TLoginManager* login = C_TLoginManager::getInstance();
                C_TVorlBE* backend = C_TVorlBE::getInstance();
                if (login != nullptr && login->IsLogged() && backend != nullptr)
                    backend->ReadAccount();
            }
        }
    }

    if (!nested)
        SessionTick(writeTick);

    if (!m_mainMutex.tryLock()) {
        LOG_ERROR(QStringLiteral("MAIN MUTEX LOCKED !!"));
        return false;
    }

    if (m_projectToLoad != 0)
        InternalLoadProject(m_projectToLoad);
    if (C_TBandwitdthManager* bandwidth = C_TBandwitdthManager::getInstance())
        bandwidth->Update();

    const bool packageLoaded = IsPackageLoaded();
    if (packageLoaded) {
        if (m_tick.showWindowCountdown >= 0 && IsInMainLua()) {
            --m_tick.showWindowCountdown;
            if (m_tick.showWindowCountdown == 0) {
                if (m_adminGUI != nullptr) {
                    if (m_showAtStart)
                        m_adminGUI->ShowVorlequinUI(m_maximizedAtStart);
                    else
                        m_adminGUI->HideVorlequinUI();
                }
                HideSplashScreen();
            }
        }
        I_TServersManager* servers = I_TServersManager::getInstance();
        if (servers != nullptr)
            servers->UpdateRead(writeTick);
        if (m_videoManager != nullptr)
            m_videoManager->Update();
        if (m_scriptPaused && !m_pauseEventSent) {
            m_pauseEventSent = true;
            m_resumeEventSent = false;
            ReportInactivity(2);
        } else if (!m_scriptPaused && !m_resumeEventSent) {
            m_resumeEventSent = true;
            m_pauseEventSent = false;
            ReportInactivity(0);
        }
        const bool scriptHeld = m_scriptPaused || m_scriptHeldByEnd;
        if (!scriptHeld && m_eventManager != nullptr)
            m_eventManager->Update();
        UpdatePackage(writeTick, scriptHeld);
        // The room's changes go out with this tick's write pass.
        if (m_room != nullptr)
            m_room->SynchTheRoom();
        UpdateView();
        if (m_dropManager != nullptr)
            m_dropManager->Update();
        if (servers != nullptr)
            servers->UpdateSend(writeTick);
        HandOverToSaveWorkers();
    }
    m_mainMutex.unlock();
    return true;
}

void C_TMain::UpdateView()
{
    // Scenes read this tick's pointer slots here, before the input resets
    // them, and place their objects on the board for the hit tests and the
    // next frame.
    if (C_TRendererView2DM* view = C_TRendererView2DM::getInstance())
        view->Update(static_cast<unsigned int>(std::max(0, m_tick.frameDeltaMs)));
}

QWidget* C_TMain::GetTableWidget() const
{
    if (openGLOK)
        return C_TRenderer2DQt::getInstance();
    return C_TRenderer2DQtSoft::getInstance();
}

void C_TMain::Repaint()
{
    // Only scheduled here: the widget's paint handler runs Render. A hidden
    // widget ignores the request. The sprites report their changes during
    // the view's update, which runs while a package is loaded.
    const bool viewUpdated = IsPackageLoaded();
    // Outside a table (and a home script's board) nothing is drawn: a frame
    // starts cleared and would hide the page's background, so the board
    // stands aside (the OpenGL one once its context exists).
    const bool drawn = m_scriptRunning && (!IsInMainLua() || m_homeScriptStarted);
    if (openGLOK) {
        if (C_TRenderer2DQt* board = C_TRenderer2DQt::getInstance()) {
            if (ShowBoard(*board, drawn || !board->isValid()))
                board->RequestRedraw();
            board->ScheduleFrame(viewUpdated);
        }
    } else if (C_TRenderer2DQtSoft* board = C_TRenderer2DQtSoft::getInstance()) {
        if (ShowBoard(*board, drawn))
            board->RequestRedraw();
        board->ScheduleFrame(viewUpdated);
    }
}

void C_TMain::ReportAlive()
{
    const long long now = WallClockMs();
    if (now - m_tick.lastAliveMs <= kAliveMs)
        return;
    m_tick.lastAliveMs = now;
    BackendLog(QStringLiteral("ALIVE"), QString::number(UptimeMs() / 3600000ULL) + QStringLiteral(" hours"), false,
               true, false);
}

bool C_TMain::MutexLock()
{
    if (m_mainMutex.tryLock())
        return true;
    LOG_WARNING(QStringLiteral("MAIN MUTEX LOCKED !!"));
    return false;
}

void C_TMain::MutexUnlock()
{
    m_mainMutex.unlock();
}

void C_TMain::Render()
{
    if (m_deleteAsked)
        return;
    C_TRendererView2DM* view = C_TRendererView2DM::getInstance();
    if (m_scriptRunning && view != nullptr)
        view->Render();
    if (C_TDataHolder* frames = C_TDataHolder::getInstance())
        frames->Update();
    if (QWidget* tools = m_devTools != nullptr ? m_devTools->Window() : nullptr)
        tools->update();
}

void C_TMain::RedrawAll()
{
    if (m_deleteAsked || !m_scriptRunning)
        return;
    if (openGLOK) {
        if (C_TRenderer2DQt* renderer = C_TRenderer2DQt::getInstance())
            renderer->RequestRedraw();
    } else if (C_TRenderer2DQtSoft* renderer = C_TRenderer2DQtSoft::getInstance()) {
        renderer->RequestRedraw();
    }
}

void C_TMain::ForceNewrender()
{
    if (m_deleteAsked || !m_scriptRunning)
        return;
    const C_TRendererView2DM* view = C_TRendererView2DM::getInstance();
    if (C_TRendererDisplay* display = view != nullptr ? view->GetDisplay() : nullptr)
        display->RefreshSize();
    RedrawAll();
    if (m_adminGUI != nullptr)
        m_adminGUI->RefreshTable();
}

// ---------------------------------------------------------------------------
// Stop, shut-down and exit

void C_TMain::Exit()
{
    if (I_TLog* log = GetLogInterface())
        log->SetFlush(true);
    LOG1(QStringLiteral("C_TMain::Exit()"));
    SetConf(CLOSE_PROPERLY, 1, true);
    if (m_tableStarted) {
        if (GetConf(DEV_MODE) <= 0)
            TryToquit(1);
        else
            CoreCallToGUI(CORE_MSG_QUIT_TABLE, 0, QString());
        return;
    }
    CoreCallToGUI(CORE_MSG_END_APPLICATION, 0, QString());
}

void C_TMain::TryToquit(int reason)
{
    // Inside a table the table's script decides whether and how the person leaves.
    I_TPackageManager* packages = I_TPackageManager::getInstance();
    I_TPackage* package = packages != nullptr ? packages->GetCurrentPackage() : nullptr;
    if (I_TScriptBridge* bridge = package != nullptr ? package->GetScriptBridge() : nullptr)
        bridge->TryToQuit(reason);
}

bool C_TMain::TableTakesEndOfTable(int reason)
{
    I_TPackageManager* packages = I_TPackageManager::getInstance();
    I_TPackage* package = packages != nullptr ? packages->GetCurrentPackage() : nullptr;
    I_TScriptBridge* bridge = package != nullptr ? package->GetScriptBridge() : nullptr;
    const bool taken = bridge != nullptr && bridge->TakeEndOfTable(reason);
    LOG1(CORVALE_FUNC
         + QStringLiteral(" > end %1 offered to the table: %2")
               .arg(reason)
               .arg(taken ? QStringLiteral("taken") : QStringLiteral("declined")));
    return taken;
}

void C_TMain::Relaunch()
{
    if (!m_restartAsked || m_relaunched.exchange(true))
        return;
    if (!ProcessControl().startDetached({QStringLiteral("/restart")}))
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > the restart could not be started"));
}

void C_TMain::Shut()
{
    m_stopAsked = true;
    Relaunch();
    LOG1(QStringLiteral("BEFORE KILL"));
    ProcessControl().kill();
    LOG1(QStringLiteral("AFTER KILL"));
}

void C_TMain::Stop()
{
    m_deleteAsked = true;
    LOG1(QStringLiteral("C_TMain::Stop() Called"));
    const unsigned long long uptime = UptimeMs();
    if (NetworkUp() && !m_maintenanceMode)
        BackendLog(QStringLiteral("STOP"), UptimeText(uptime), false, true, false);
    // No backend request starts once the client stops.
    if (C_TVorlBE* client = C_TVorlBE::getInstance())
        client->PrepareToQuit();
    if (m_devTools != nullptr)
        m_devTools->Stop();
    // The modules stop first, unheard of by the fan-outs from then on.
    if (m_appInterface != nullptr)
        m_appInterface->ClearCallBacks();
    if (m_modules != nullptr)
        m_modules->Stop();
    if (m_audioManager != nullptr) {
        m_audioManager->StartPauseRecorder(false);
        m_audioManager->StartPausePlayer(false);
    }
    if (I_TServersManager* servers = I_TServersManager::getInstance()) {
        servers->DestroySession();
        servers->DisconnectAll();
    }
    m_scriptRunning = false;
    if (m_networkManager != nullptr)
        m_networkManager->Stop();
}

void C_TMain::DeleteComponents()
{
    LOG1(QStringLiteral("C_TMain::DeleteComponents() Called"));
    if (m_adminGUI != nullptr)
        m_adminGUI->Stop();
    m_componentsDeleted = true;
    if (!m_uiReady)
        return;
    m_uiReady = false;
    SetConf(CLOSE_PROPERLY, 1, true);
    LOG_MAJOR(QStringLiteral("C_TMain::Shut() > Shut"));

    // The audio engine's threads call through the hooks: they end first.
    if (m_audioManager != nullptr)
        m_audioManager->Shut();
    // The hooks go first: nothing reaches a component while it is deleted.
    RemoveCoreWiring();
    // The session's objects and the parts the process would leave to its
    // end: the last join sequence, the auto-save worker, the bandwidth
    // status receiver, and the audio manager shut by Stop.
    delete m_roomConnector;
    m_roomConnector = nullptr;
    delete m_autoSave;
    m_autoSave = nullptr;
    delete m_bandwidthStatusManager;
    m_bandwidthStatusManager = nullptr;
    delete m_audioManager;
    m_audioManager = nullptr;

    // Modules stop using the interface before the components go.
    delete m_modules;
    m_modules = nullptr;
    delete m_appInterface;
    m_appInterface = nullptr;
    // Without a parent, the developer window goes with the core's parts.
    delete m_devTools;
    m_devTools = nullptr;
    delete m_networkState;
    m_networkState = nullptr;
    delete m_videoManager;
    m_videoManager = nullptr;
    delete m_bitmapStreamManager;
    m_bitmapStreamManager = nullptr;
    delete m_eventManager;
    m_eventManager = nullptr;
    delete m_chatManager;
    m_chatManager = nullptr;
    delete m_tableChatManager;
    m_tableChatManager = nullptr;
    C_TRendererView2DM::Destroy();
    if (C_TInput* input = C_TInput::getInstance())
        input->Release();
    C_TInput::Destroy();
    // The item table gives its resources back to the resource table.
    delete m_itemManager;
    m_itemManager = nullptr;
    delete m_resourceManager;
    m_resourceManager = nullptr;
    // Items tell the drop handler that their documents go: it outlives them.
    if (m_dropManager != nullptr)
        m_dropManager->Shut();
    delete m_dropManager;
    m_dropManager = nullptr;
    delete m_room;
    m_room = nullptr;
    delete m_proxyManager;
    m_proxyManager = nullptr;
    delete m_themesManager;
    m_themesManager = nullptr;
    delete m_saveAndExport;
    m_saveAndExport = nullptr;
    delete m_externalHttp;
    m_externalHttp = nullptr;
    // Stopped by Stop; deleted here so that nothing outlives the core's parts.
    delete m_networkManager;
    m_networkManager = nullptr;
    I_TPackageManager::Destroy();
    I_TServersManager::Destroy();
    C_TClientSynchItem::Destroy();
    I_TMessageEmitter::Destroy();
    // A backend call still waiting ends with ERR_INTERNAL_ERROR before its client goes.
    if (C_TVorlBE* backend = C_TVorlBE::getInstance())
        backend->PrepareToQuit();
    C_TLoginManager::Destroy();
    C_TKessaCache::Destroy();
    C_TVorlBE::Destroy();
    delete m_contactManager;
    m_contactManager = nullptr;
    C_TContactServer::DestroyAll();
    C_TBandwitdthManager::Destroy();
    C_TDataHolder::Destroy();
    delete m_saveManager;
    m_saveManager = nullptr;
    if (openGLOK) {
        if (C_TRenderer2DQt* renderer = C_TRenderer2DQt::getInstance())
            renderer->Release();
    } else if (C_TRenderer2DQtSoft* renderer = C_TRenderer2DQtSoft::getInstance()) {
        renderer->Release();
    }
    C_TRenderer2DQt::Destroy();
    C_TRenderer2DQtSoft::Destroy();
    delete m_custoManager;
    m_custoManager = nullptr;
    FreeC_TUtils();
    LOG1(QStringLiteral("-----------------------------------------------------------<<"));
    LOG1(QString());
    DumpNewCount();
    DeleteLogInterface();
    Relaunch();
}

QString C_TMain::UptimeText(unsigned long long ms)
{
    return TwoDigits(ms / 3600000ULL) + QStringLiteral("h") + TwoDigits((ms / 60000ULL) % 60ULL) + QStringLiteral("m")
           + TwoDigits((ms / 1000ULL) % 60ULL) + QStringLiteral("s");
}

bool C_TMain::Disconnect()
{
    I_TServersManager* servers = I_TServersManager::getInstance();
    return servers == nullptr || servers->DisconnectAll();
}

unsigned long long ImageMemoryLimit(unsigned long long physicalMemory)
{
    return physicalMemory > 0 ? physicalMemory / 24ULL : 536870912ULL;
}

void C_TMain::SetMemoryHighMode(bool on)
{
    if (on && !m_memoryHighMode)
        LOG_MAJOR(QStringLiteral("Entering High Memory mode (too much loaded textures)"));
    m_memoryHighMode = on;
}

// ---------------------------------------------------------------------------
// Backend client's reports

void C_TMain::SetMaintenanceMode(bool on)
{
    // Once the backend answers again, the update check it could not make
    // comes within nine seconds; the countdowns are drawn so that clients
    // leaving together do not all ask at once.
    if (m_maintenanceMode && !on)
        m_tick.upgradeCheckCountdownMs = static_cast<int>(DrawRandom() % 900) * 10;
    m_maintenanceMode = on;
    m_tick.maintenanceCountdownMs = static_cast<int>(DrawRandom() % 900) * 1000;
    CoreCallToGUI(CORE_MSG_MAINTENANCE, on ? 1 : 0, QString());
}

void C_TMain::UpgradeProgress(bool active, float fraction, int count)
{
    CoreCallToGUI(CORE_MSG_UPGRADE_PROGRESS, active ? 1 : 0,
                  QString::number(count) + QStringLiteral("#|:|~") + QString::number(fraction));
}

void C_TMain::UpLoadProgress(bool active, float fraction)
{
    CoreCallToGUI(CORE_MSG_UPLOAD_PROGRESS, active ? 1 : 0, QString::number(fraction));
}

void C_TMain::AddScriptEvent(int type, unsigned int value)
{
    if (m_eventManager == nullptr)
        return;
    S_TEvent event(static_cast<S_TEvent::eventsType>(type));
    event.m_ID32 = value;
    m_eventManager->AddEvent(event);
}

void C_TMain::SendScriptEvent(int type, unsigned int value)
{
    if (m_eventManager == nullptr)
        return;
    S_TEvent event(static_cast<S_TEvent::eventsType>(type));
    event.m_ID32 = value;
    m_eventManager->SendEvent(event);
}

bool C_TMain::IsPackageLoaded() const
{
    I_TPackageManager* packages = I_TPackageManager::getInstance();
    return packages != nullptr && packages->IsPackageLoaded();
}

void C_TMain::UpdatePackage(bool send, bool scriptPaused)
{
    if (I_TPackageManager* packages = I_TPackageManager::getInstance())
        packages->Update(send, scriptPaused);
}

int C_TMain::CurrentRoomKind() const
{
    // Without a room model no record is of any kind.
    return m_room != nullptr ? m_room->GetRoomInfo().m_room.m_kind : -1;
}

void C_TMain::TestUpgradePackagesThemes(const QList<s_TPackageInfo>& packages)
{
    TestUpgradePackagesDesc(packages);
    if (m_themesManager != nullptr)
        m_themesManager->TestUpgradePackagesThemes(packages);
}

void C_TMain::StartPauseRecorder(bool start)
{
    if (m_audioManager != nullptr)
        m_audioManager->StartPauseRecorder(start);
}

QString C_TMain::CustomResourcePath(const QString& name) const
{
    return m_custoManager != nullptr ? m_custoManager->GetResPath(name) : QString();
}

void C_TMain::AddFileHashToCurrentSave(const QString& path)
{
    if (m_saveManager != nullptr)
        m_saveManager->AddFileHashToCurrentSave(path);
}
