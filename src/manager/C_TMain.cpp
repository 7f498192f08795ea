#include "manager/C_TMain.h"

#include "file/C_TDropfile.h"
#include "global/S_TSessionAllowUser.h"
#include "items/C_TItemManager.h"
#include "manager/C_TDataHolder.h"
#include "manager/C_TPathManager.h"
#include "manager/C_TRoom.h"
#include "manager/CoreWiring.h"
#include "manager/I_TAdminGUI.h"
#include "manager/I_TMessageEmitter.h"
#include "network/C_TBandwitdthManager.h"
#include "network/C_TNetworkManager.h"
#include "network/C_TNetworkState.h"
#include "network/C_TProxyManager.h"
#include "network/I_TNetworkServer.h"
#include "network/I_TServersManager.h"
#include "renderer/C_TRendererView2DM.h"
#include "synch/C_TClientSynchItem.h"
#include "utils/C_TDatetime.h"
#include "utils/C_TLogFile.h"
#include "utils/C_Utils.h"
#include "utils/Crc24.h"
#include "utils/FileUtils.h"
#include "utils/InstanceCounters.h"
#include "utils/LogMacros.h"
#include "utils/MachineInfo.h"
#include "utils/SecretMask.h"
#include "video/C_TVideoManager.h"
#include "zek/C_TEventManager.h"
#include "zek/I_TPackageManager.h"

#include <QAbstractSocket>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMetaObject>
#include <QMutexLocker>
#include <QProcess>
#include <QScreen>
#include <QSplashScreen>
#include <QThread>

#include <cjson/cJSON.h>

#include <csignal>
#include <cstdlib>
#include <memory>

#include <sys/utsname.h>
#include <unistd.h>

C_TMain* C_TMain::_instance = nullptr;
bool C_TMain::openGLOK = false;
QString C_TMain::m_confFolder;
QHash<QString, QString> C_TMain::m_packagesInfo;

namespace {

const QString kUnknownKey = QStringLiteral("!Error_Unknwon_Key!");
const QString kClientConf = QStringLiteral("vorl.client.conf");
const QString kCommonConf = QStringLiteral("vorl.common.conf");
const QString kMigrationVersion = QStringLiteral("1.6.8.5680");

// Names of the integer keys 1 to 52, for the log only; key 19 has none.
const char* const kKeyNames[] = {
    "MICRO_ENABLE", "MICRO_VOLUME", "SOUND_ENABLE", "SOUND_VOLUME", "WEBCAM_ENABLE", "AUTO_JOIN",
    "FEED_BACK_COUNT", "REMEMBER_PASSWD", "CLOSE_PROPERLY", "ONGOING_SESSION", "CONTACT_NUMBER",
    "MICRO_DEVICE", "SOUND_DEVICE", "LANGUAGE", "PROXY_ENABLE", "PROXY_PORT", "PROXY_TYPE", "DEV_MODE",
    nullptr, "THEME_CUSTOM", "AUTHORIZE_SENDCRASH", "ALREADY_CREATE_EMPTY_MEETING", "SOUND_ENABLE_START",
    "SOUND_ENABLE_INVITE", "SOUND_ENABLE_MESSAGE", "MAXIMISED_AT_STARTUP", "NB_MEETINGS", "NB_FAILED_PORT",
    "GUI_SCALE", "SERVER_PORT", "NOBETAPOPUP", "TCP_FOR_MEDIA", "SOUND_ENABLE_ENTERLEAVE", "PACKAGE_CUSTOM",
    "WEBCAM_RENDERER_FPS", "ENABLE_AGC", "LOCK_ROOM", "REMEBER_HELP_VISIO", "MAGNET_ON_TABLE",
    "CONFIDENTIAL_ROOM", "SHOW_CONTACT_EMAIL", "USE_COMMON_CONF", "LOCK_ROOM_PWD", "ROOM_PASWD_KEEP",
    "CRYPT_SESSION", "START_SESSION_MIC", "START_SESSION_CAM", "START_TCONF_MICRO_DEVICE_COUNTESSION_MIC",
    "TCONF_SOUND_DEVICE_COUNT", "TCONF_DEFAULT_DEVICE", "TCONF_LOG_SESSION_ID", "TCONF_ENABLE_VAD"};
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == 52, "one name per key 1..52");

bool IsProxyCredentialKey(const QString& key)
{
    return key.endsWith(QLatin1String("ask_proxy_credentials_login"))
           || key.endsWith(QLatin1String("ask_proxy_credentials_pwd"));
}

// Settings kept out of the start-up's dump of the store.
bool IsUnloggedConfKey(const QString& key)
{
    static const QStringList unlogged = {
        QStringLiteral("Pswd"),          QStringLiteral("PswdTmp"),         QStringLiteral("CrashReportUrl"),
        QStringLiteral("CrashReportLogin"), QStringLiteral("CrashReportPWD"), QStringLiteral("ProxyPswd"),
        QStringLiteral("PackageFtpUrl"), QStringLiteral("PackageFtpLogin"), QStringLiteral("PackageFtpPWD"),
        QStringLiteral("RoomPswd")};
    return unlogged.contains(key) || IsProxyCredentialKey(key) || key.startsWith(QLatin1String("CONTACT_PSEUDO_"));
}

// Settings whose values are secrets: never copied to the machine-wide folder,
// which every user of the machine can read.
bool IsSecretConfKey(const QString& key)
{
    static const QStringList secrets = {QStringLiteral("Pswd"),          QStringLiteral("PswdTmp"),
                                        QStringLiteral("ProxyPswd"),     QStringLiteral("RoomPswd"),
                                        QStringLiteral("CrashReportPWD"), QStringLiteral("PackageFtpPWD")};
    return secrets.contains(key) || IsProxyCredentialKey(key);
}

// A stored integer: the text as an unsigned 64-bit decimal number, cut to
// its low 32 bits; anything else (empty, signed, spaced, too long) is 0.
int ParseConfInteger(const QString& text)
{
    if (text.isEmpty())
        return 0;
    unsigned long long value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        const unsigned int digit = static_cast<unsigned int>(c.unicode() - '0');
        if (value > (~0ULL - digit) / 10ULL)
            return 0;
        value = value * 10ULL + digit;
    }
    return static_cast<int>(static_cast<unsigned int>(value & 0xFFFFFFFFULL));
}

// A decimal integer (sign allowed) or 0.
int ParseDecimal(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

bool IsIntegerKeyText(const QString& key)
{
    return key.size() >= 2 && key.startsWith('#') && key.endsWith('#');
}

} // namespace

namespace {

C_TMain::S_TProcessControl& ProcessControl()
{
    static C_TMain::S_TProcessControl control = C_TMain::DefaultProcessControl();
    return control;
}

// One relaunch per process, whichever of Shut and DeleteComponents asks first.
std::atomic<bool> g_relaunched{false};

constexpr int kAliveMs = 86400000;
constexpr long long kOfflineRecheckMs = 3600000;
constexpr long long kWriteTickMs = 40;
constexpr long long kDelayedDisconnectMs = 2000;
constexpr int kUpgradeCheckMs = 900000;
constexpr int kAccountRefreshMs = 100000;
constexpr int kMaintenanceRenewMs = 900000;
constexpr int kEndReasonDisconnect = 4;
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

// The payload of a UI action, read from position 2 on; a field that runs past
// the end marks the action short and reads as zero or empty.
class ActionReader
{
public:
    explicit ActionReader(const C_TByteArray& action) : m_action(action) {}

    bool Ok() const { return m_ok; }

    template <typename T>
    T Read()
    {
        T value{};
        const unsigned int next = m_action.GetData(m_position, value);
        if (next == m_position)
            m_ok = false;
        m_position = next;
        return value;
    }

    QString ReadString() { return QString::fromUtf8(ReadBytes()); }

    QByteArray ReadBytes()
    {
        unsigned short length = 0;
        if (!m_action.Fits(m_position, 2) || !m_action.Fits(m_position + 2, ReadLength(length))) {
            m_ok = false;
            return QByteArray();
        }
        const QByteArray bytes = m_action.mid(static_cast<int>(m_position) + 2, length);
        m_position += 2U + length;
        return bytes;
    }

private:
    unsigned int ReadLength(unsigned short& length) const
    {
        m_action.GetData(m_position, length);
        return length;
    }

    const C_TByteArray& m_action;
    unsigned int m_position = 2;
    bool m_ok = true;
};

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

bool OnGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app == nullptr || QThread::currentThread() == app->thread();
}

} // namespace

// ---------------------------------------------------------------------------
// Singleton

void C_TMain::Create()
{
    if (_instance == nullptr)
        _instance = new C_TMain();
}

void C_TMain::Destroy()
{
    if (_instance == nullptr)
        return;
    C_TMain* core = _instance;
    _instance = nullptr;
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
// Configuration store

QString C_TMain::ConfValue(int key)
{
    return QStringLiteral("#") + QString::number(key) + QStringLiteral("#");
}

QString C_TMain::ConfKeyInString(int key) const
{
    if (key < 1 || key > 52 || kKeyNames[key - 1] == nullptr)
        return kUnknownKey;
    return QString::fromLatin1(kKeyNames[key - 1]);
}

bool C_TMain::IsCommonConf(const QString& key) const
{
    static const QStringList common = {ConfValue(PROXY_ENABLE), ConfValue(PROXY_PORT), ConfValue(PROXY_TYPE),
                                       ConfValue(SERVER_PORT),  ConfValue(USE_COMMON_CONF), QStringLiteral("ProxyHost"),
                                       QStringLiteral("ProxyUser"), QStringLiteral("ProxyPswd")};
    return common.contains(key);
}

int C_TMain::GetConf(int key) const
{
    return ParseConfInteger(GetConf(ConfValue(key)));
}

QString C_TMain::GetConf(const QString& name) const
{
    QMutexLocker lock(&m_confMutex);
    if (!m_conf.Exists(name))
        return QString();
    return const_cast<C_TConfFile&>(m_conf)[name];
}

bool C_TMain::ConfExists(int key) const
{
    return ConfExists(ConfValue(key));
}

bool C_TMain::ConfExists(const QString& name) const
{
    QMutexLocker lock(&m_confMutex);
    return m_conf.Exists(name);
}

void C_TMain::RemoveConf(int key)
{
    RemoveConf(ConfValue(key));
}

void C_TMain::RemoveConf(const QString& name)
{
    QMutexLocker lock(&m_confMutex);
    m_conf.Delete(name);
}

QStringList C_TMain::ConfKeys() const
{
    QMutexLocker lock(&m_confMutex);
    return m_conf.GetKeys();
}

void C_TMain::SaveConf()
{
    QMutexLocker lock(&m_confMutex);
    m_conf.Save(true);
}

void C_TMain::ResetConf()
{
    QMutexLocker lock(&m_confMutex);
    m_conf.Clear();
}

void C_TMain::SetConf(const QString& name, const QString& value, bool save)
{
    {
        QMutexLocker lock(&m_confMutex);
        m_conf[name] = value;
        if (save)
            m_conf.Save(true);
    }

    if (m_online && name == QLatin1String("Language")) {
        if (m_hooks.isLogged && m_hooks.isLogged() && m_hooks.updateAccountLanguage)
            m_hooks.updateAccountLanguage(value);
        if (m_hooks.languageChanged)
            m_hooks.languageChanged(value);
    }

    if (name.startsWith(QLatin1String("Video_Type"))) {
        const unsigned int source = static_cast<unsigned int>(ParseDecimal(name.mid(10)));
        const int type = ParseDecimal(value);
        if ((type == 0 || type == 1) && m_hooks.addEvent)
            m_hooks.addEvent(type == 1 ? 57 : 58, source);
    }

    if (IsCommonConf(name)) {
        QMutexLocker lock(&m_confMutex);
        m_commonConf[name] = value;
        if (save)
            m_commonConf.Save(true);
    }
}

void C_TMain::SetConf(int key, int value, bool save)
{
    int stored = key;
    const bool on = value != 0;
    switch (key) {
    case MICRO_ENABLE:
        if (m_tableStarted) {
            if (m_hooks.microphoneHeld && m_hooks.microphoneHeld())
                stored = 54;
            else if (m_hooks.startPauseRecorder)
                m_hooks.startPauseRecorder(on);
        }
        break;
    case MICRO_VOLUME:
        if (m_hooks.setRecorderVolume)
            m_hooks.setRecorderVolume(static_cast<unsigned int>(value));
        break;
    case SOUND_ENABLE:
        if (m_tableStarted && m_hooks.startPausePlayer)
            m_hooks.startPausePlayer(on);
        break;
    case SOUND_VOLUME:
        if (m_hooks.setPlayerVolume)
            m_hooks.setPlayerVolume(static_cast<unsigned int>(value));
        break;
    case WEBCAM_ENABLE:
        if (m_tableStarted) {
            if (m_hooks.webcamHeld && m_hooks.webcamHeld())
                stored = 53;
            else if (m_hooks.shareWebcam)
                m_hooks.shareWebcam(on);
        }
        break;
    case REMEMBER_PASSWD:
        if (!on)
            SetConf(QStringLiteral("Pswd"), QString(), false);
        break;
    case MICRO_DEVICE:
        if (m_hooks.setRecorderDevice)
            m_hooks.setRecorderDevice(value);
        break;
    case SOUND_DEVICE:
        if (m_hooks.setPlayDevice)
            m_hooks.setPlayDevice(value);
        break;
    case GUI_SCALE:
        if (m_hooks.setGuiScale)
            m_hooks.setGuiScale(value);
        break;
    case ENABLE_AGC:
        if (m_hooks.enableAGC)
            m_hooks.enableAGC(on);
        break;
    case TCONF_ENABLE_VAD:
        if (m_hooks.enableVAD)
            m_hooks.enableVAD(on);
        break;
    default:
        break;
    }

    SetConf(ConfValue(stored), QString::number(value), save);

    if (stored == MICRO_ENABLE || stored == SOUND_ENABLE || stored == WEBCAM_ENABLE)
        CoreCallToGUI(71, 0, QString());
}

unsigned long long ImageMemoryLimit(unsigned long long physicalMemory)
{
    return physicalMemory > 0 ? physicalMemory / 24ULL : 536870912ULL;
}

QString DateTimeToString(const QDateTime& dateTime, bool withMilliseconds)
{
    return dateTime.toString(withMilliseconds ? QStringLiteral("yyyy.MM.dd hh:mm:ss.zzz")
                                              : QStringLiteral("yyyy.MM.dd hh:mm:ss"));
}

QDateTime StringToDateTime(const QString& text, bool withMilliseconds)
{
    return QDateTime::fromString(text, withMilliseconds ? QStringLiteral("yyyy.MM.dd hh:mm:ss.zzz")
                                                        : QStringLiteral("yyyy.MM.dd hh:mm:ss"));
}

// ---------------------------------------------------------------------------
// Configuration start-up

void C_TMain::CheckConfAskToRemoveConf()
{
    const QString path = C_TPathManager::getInstance()->GetUserPath() + kClientConf;
    C_TConfFile conf;
    conf.SetFile(path);
    conf.Load(true);
    if (conf.Exists(QStringLiteral("RESET_CONF_ON_NEXT_INIT_CONF"))
        && !conf[QStringLiteral("RESET_CONF_ON_NEXT_INIT_CONF")].isEmpty())
        QFile::remove(path);
}

QString C_TMain::DefaultLanguage(const QLocale& locale)
{
    return locale.language() == QLocale::French ? QStringLiteral("fr") : QStringLiteral("en");
}

void C_TMain::DefaultConf()
{
    C_TPathManager* paths = C_TPathManager::getInstance();
    {
        QMutexLocker lock(&m_confMutex);
        m_conf.SetFile(paths->GetUserPath() + kClientConf);
    }

    const int first[][2] = {{1, 1}, {3, 1}, {5, 1}, {2, 70}, {4, 70}, {35, 30}, {7, 0}, {8, 1}, {17, 10}, {15, 1}, {21, 1}};
    for (const auto& entry : first)
        SetConf(entry[0], entry[1], false);

    SetConf(QStringLiteral("OpenFilePath"), paths->GetOpenFilePath(), false);

    const int second[][2] = {{23, 1}, {24, 1}, {25, 1}, {33, 1}, {36, 0}, {52, 1}, {37, 0}, {43, 0},
                             {40, 0}, {41, 0}, {9, 1},  {44, 1}, {45, 1}, {46, 2}, {47, 2}, {50, 0}};
    for (const auto& entry : second)
        SetConf(entry[0], entry[1], false);

    SetConf(QStringLiteral("Language"), DefaultLanguage(QLocale::system()), false);
    SetConf(QStringLiteral("ImageBankFolder"), GetUserImagesPath(), false);
    SetConf(QStringLiteral("fade_cords"), QStringLiteral("true"), false);
    SetConf(QStringLiteral("max_video_widget"), QStringLiteral("4"), false);
    SetConf(QStringLiteral("SaveChecked"), QStringLiteral("true"), false);
    SetConf(QStringLiteral("ExportChecked"), QStringLiteral("true"), false);

    if (!ConfExists(QStringLiteral("CUSTOM_DEV_PATH"))) {
        ForceDirectory(paths->GetExportPath() + "Customization");
        SetConf(QStringLiteral("CUSTOM_DEV_PATH"), paths->GetExportPath() + "Customization/", false);
    }
}

void C_TMain::InitCommonConf()
{
    const QString folder = C_TPathManager::getInstance()->GetCommonPath();
    if (folder.isEmpty())
        return;
    ForceDirectory(folder);
    QStringList present;
    QStringList values;
    {
        QMutexLocker lock(&m_confMutex);
        m_commonConf.SetFile(folder + kCommonConf);
        m_commonConf.Load(true);
        const QStringList keys = {ConfValue(PROXY_ENABLE), ConfValue(PROXY_PORT), ConfValue(PROXY_TYPE),
                                  ConfValue(SERVER_PORT),  QStringLiteral("ProxyUser"), QStringLiteral("ProxyPswd"),
                                  QStringLiteral("ProxyHost")};
        for (const QString& key : keys) {
            if (m_commonConf.Exists(key)) {
                present.append(key);
                values.append(m_commonConf[key]);
            }
        }
    }
    for (int i = 0; i < present.size(); ++i)
        SetConf(present.at(i), values.at(i), false);
}

void C_TMain::MigrateConf()
{
    if (ConfExists(QStringLiteral("MigrationConf"))) {
        if (GetConf(QStringLiteral("MigrationConf")) == kMigrationVersion)
            return;
        SetConf(QStringLiteral("LastUpgrade"), DateTimeToString(QDateTime::currentDateTime(), false), true);
    }
    RemoveConf(QStringLiteral("PswdTmp"));
    SetConf(QStringLiteral("MigrationConf"), kMigrationVersion, true);
}

namespace {

const QString kOverrideFolder = QStringLiteral("CustomConf/");

enum class e_TOverrideRead
{
    Absent,    // no such file: the caller applies its absent-file rule
    Unusable,  // unreadable or not JSON: nothing changes
    Read,      // map holds the flattened document
};

// Reads and flattens one override file of the user folder's "CustomConf/".
// caller names the operation in the log lines ("OverwriteConfNetwork").
e_TOverrideRead ReadOverrideFile(const QString& fileName, const QString& caller, C_TStringHash<QString>& map)
{
    const QString path = C_TPathManager::getInstance()->GetUserPath() + kOverrideFolder + fileName;
    if (!FileExists(path))
        return e_TOverrideRead::Absent;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return e_TOverrideRead::Unusable;
    const QByteArray text = file.readAll();
    const std::unique_ptr<cJSON, decltype(&cJSON_Delete)> root(cJSON_ParseWithLength(text.constData(), text.size()),
                                                               &cJSON_Delete);
    if (!root) {
        LOG_ERROR(caller + QStringLiteral("() >  ") + fileName + QStringLiteral(" invalid JSON file."));
        return e_TOverrideRead::Unusable;
    }
    map = JsonToMap(root.get());

    // Sites put proxy passwords in these files: those values are masked.
    LOG1(QStringLiteral("C_TMain::") + caller + QStringLiteral("() > "));
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const bool secret = it.key().endsWith(QLatin1String("password"), Qt::CaseInsensitive)
                            || it.key().endsWith(QLatin1String("pwd"), Qt::CaseInsensitive);
        LOG1(it.key() + QStringLiteral(" : ") + (secret ? MaskSecret(it.value()) : it.value()));
    }
    return e_TOverrideRead::Read;
}

// An unsigned 16-bit decimal number, else 0.
unsigned short ParsePort(const QString& text)
{
    bool ok = false;
    const unsigned short port = text.toUShort(&ok, 10);
    return ok ? port : 0;
}

// true, "1", or "true" in any letter case.
bool IsTrueText(const QString& text)
{
    return text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

} // namespace

void C_TMain::OverwriteConfNetwork()
{
    C_TStringHash<QString> map;
    if (ReadOverrideFile(QStringLiteral("network.conf"), QStringLiteral("OverwriteConfNetwork"), map)
        != e_TOverrideRead::Read)
        return;

    const QString proxy = map.value(QStringLiteral("proxy"));
    if (proxy == QLatin1String("[]")) {
        for (int i = 1;; ++i) {
            const QString prefix = QStringLiteral("_proxy#%1_").arg(i);
            if (map.value(prefix) != QLatin1String("{}"))
                break;
            AddProxyConf(map, prefix);
        }
    } else if (proxy == QLatin1String("{}")) {
        AddProxyConf(map, QStringLiteral("_proxy_"));
    }

    QList<unsigned short> ports;
    if (map.value(QStringLiteral("ports")) != QLatin1String("[]")) {
        if (const unsigned short port = ParsePort(map.value(QStringLiteral("ports"))))
            ports.append(port);
    } else {
        for (int i = 1;; ++i) {
            const auto found = map.constFind(QStringLiteral("_ports#%1_").arg(i));
            if (found == map.constEnd())
                break;
            if (const unsigned short port = ParsePort(*found))
                ports.append(port);
        }
    }
    if (m_hooks.setAllowedPorts)
        m_hooks.setAllowedPorts(ports);

    // An object is no host name: "{}" never reaches the host list.
    QStringList hosts;
    const QString host = map.value(QStringLiteral("hosts"));
    if (host != QLatin1String("[]")) {
        if (!host.isEmpty() && host != QLatin1String("{}"))
            hosts.append(host);
    } else {
        for (int i = 1;; ++i) {
            const QString item = map.value(QStringLiteral("_hosts#%1_").arg(i));
            if (item.isEmpty() || item == QLatin1String("{}"))
                break;
            hosts.append(item);
        }
    }
    if (!hosts.isEmpty() && m_hooks.initBackendHosts && !m_hooks.initBackendHosts(hosts, hosts))
        LOG_WARNING(QStringLiteral("C_TMain::OverwriteConfNetwork() > hosts refused: %1").arg(hosts.size()));
}

void C_TMain::AddProxyConf(C_TStringHash<QString>& map, const QString& prefix)
{
    C_TProxyManager::S_TProxy record;
    record.type = 0;
    record.host = map.value(prefix + QStringLiteral("host"));
    record.port = ParsePort(map.value(prefix + QStringLiteral("port")));
    record.askCredentials = false;

    if (IsTrueText(map.value(prefix + QStringLiteral("ask_proxy_credentials")))) {
        LOG1(QStringLiteral("C_TMain::AddProxyConf() > ask_proxy_credentials detected"));
        const QString stem = record.host + QStringLiteral(":") + QString::number(record.port);
        const QString login = GetConf(stem + QStringLiteral("_ask_proxy_credentials_login"));
        const QString password = GetConf(stem + QStringLiteral("_ask_proxy_credentials_pwd"));
        if (!login.isEmpty() && !password.isEmpty()) {
            record.user = login;
            record.password = password;
        } else {
            record.askCredentials = true;
        }
    } else {
        record.user = map.value(prefix + QStringLiteral("user"));
        record.password = map.value(prefix + QStringLiteral("password"));
    }

    LOG1(QStringLiteral("C_TProxyManager::AddProxyConf() > ") + record.host + QStringLiteral(":")
         + QString::number(record.port) + QStringLiteral(" ") + record.user);
    if (m_proxyManager != nullptr)
        m_proxyManager->AddAProxyToRandomList(record);
}

void C_TMain::OverwriteConfApplication()
{
    C_TStringHash<QString> map;
    switch (ReadOverrideFile(QStringLiteral("application.conf"), QStringLiteral("OverwriteConfApplication"), map)) {
    case e_TOverrideRead::Absent:
        SetConf(QStringLiteral("max_video_widget"), QStringLiteral("4"), false);
        SetConf(QStringLiteral("IS_MASTER"), QStringLiteral("false"), false);
        SetConf(QStringLiteral("ROTATE_WEBCAM_180"), QStringLiteral("false"), false);
        return;
    case e_TOverrideRead::Unusable:
        return;
    case e_TOverrideRead::Read:
        break;
    }

    const auto has = [&map](const char* key) { return map.contains(QLatin1String(key)); };
    const auto text = [&map](const char* key) { return map.value(QLatin1String(key)); };
    const auto number = [&map](const char* key) { return ParseDecimal(map.value(QLatin1String(key))); };

    if (has("interface_size")) {
        const QString size = text("interface_size");
        SetConf(GUI_SCALE, size == QLatin1String("big") ? 2 : size == QLatin1String("medium") ? 1 : 0, false);
    }
    if (has("max_video_widget"))
        SetConf(QStringLiteral("max_video_widget"), text("max_video_widget"), true);
    else
        SetConf(QStringLiteral("max_video_widget"), QStringLiteral("4"), false);
    SetConf(QStringLiteral("IS_MASTER"),
            has("master") && IsTrueText(text("master")) ? QStringLiteral("true") : QStringLiteral("false"), false);
    if (!has("flip_webcam_dedock_180"))
        SetConf(QStringLiteral("ROTATE_WEBCAM_180"), QStringLiteral("false"), false);
    else if (IsTrueText(text("flip_webcam_dedock_180")))
        SetConf(QStringLiteral("ROTATE_WEBCAM_180"), QStringLiteral("true"), false);

    C_TBandwitdthManager* bandwidth = C_TBandwitdthManager::getInstance();
    // A range from its two bounds, else from the single value as both bounds.
    const auto applyRange = [&](const char* minKey, const char* maxKey, const char* oneKey,
                                void (C_TBandwitdthManager::*configure)(int, int)) {
        if (has(minKey) && has(maxKey))
            (bandwidth->*configure)(number(minKey), number(maxKey));
        else if (has(oneKey))
            (bandwidth->*configure)(number(oneKey), number(oneKey));
    };

    if (bandwidth != nullptr) {
        if (has("document_format"))
            bandwidth->ConfigureDocumentFormat(text("document_format"));
        if (has("image_quality"))
            bandwidth->ConfigureImageCompression(number("image_quality"));
        if (has("screen_sharing_quality"))
            bandwidth->ConfigureScreenSharingCompression(number("screen_sharing_quality"));
        if (has("webcam_width") && has("webcam_height"))
            bandwidth->ConfigureWebcamResolution(number("webcam_width"), number("webcam_height"));
        applyRange("audio_min_bitrate", "audio_max_bitrate", "audio_bitrate", &C_TBandwitdthManager::ConfigureAudioKbps);
        applyRange("webcam_min_bitrate", "webcam_max_bitrate", "webcam_bitrate",
                   &C_TBandwitdthManager::ConfigureWebcamKbps);
    }
    if (has("webcam_fps"))
        SetConf(WEBCAM_RENDERER_FPS, number("webcam_fps"), false);
    if (bandwidth != nullptr) {
        applyRange("video_hd_min_bitrate", "video_hd_max_bitrate", "video_hd_bitrate",
                   &C_TBandwitdthManager::ConfigureHDVideoKbps);
        bandwidth->InitRates();
    }
}

void C_TMain::LoadLocalOverwriteConf()
{
    OverwriteConfNetwork();
    OverwriteConfApplication();
    SaveConf();
}

void C_TMain::InitConf()
{
    DefaultConf();
    {
        QMutexLocker lock(&m_confMutex);
        m_conf.Load(true);
    }
    InitCommonConf();

    const int session = GetConf(TCONF_LOG_SESSION_ID) + 1;
    SetConf(TCONF_LOG_SESSION_ID, session, false);
    if (C_TLogFile* log = dynamic_cast<C_TLogFile*>(GetLogInterface()))
        log->SetLogSessionId(session);

    SetConf(QStringLiteral("RateMeeting"), QStringLiteral("false"), false);
    SetConf(ENABLE_AGC, 0, false);
    SetConf(TCONF_ENABLE_VAD, 1, false);

    // Every stored setting is written again so that its side effect runs.
    for (const QString& key : ConfKeys()) {
        if (IsIntegerKeyText(key)) {
            const int number = ParseConfInteger(key.mid(1, key.size() - 2));
            if (number != REMEMBER_PASSWD)
                SetConf(number, ParseConfInteger(GetConf(key)), false);
        } else if (key.startsWith(QLatin1String("Video_DID"))) {
            const unsigned int source = static_cast<unsigned int>(ParseDecimal(key.mid(9)));
            if (m_hooks.getVideoSourceType && m_hooks.setVideoSourceDevice && m_hooks.getVideoSourceType(source) == 1) {
                QString device = GetConf(key);
                m_hooks.setVideoSourceDevice(source, device);
            }
        }
    }

    MigrateConf();

    if (GetConf(QStringLiteral("PreserveLastParam")) != QLatin1String("true"))
        SetConf(AUTO_JOIN, 0, false);
    SetConf(QStringLiteral("PreserveLastParam"), QStringLiteral("false"), false);

    if (m_hooks.setForcedServerPort)
        m_hooks.setForcedServerPort(static_cast<unsigned short>(GetConf(SERVER_PORT) & 0xFFFF));

    C_TPathManager::getInstance()->ChangeOpenFilePath(GetConf(QStringLiteral("OpenFilePath")));

    OverwriteConfNetwork();
    OverwriteConfApplication();

    SaveConf();
    SetConf(CLOSE_PROPERLY, 0, false);
    CleanTmpfolder();

    for (const QString& key : ConfKeys()) {
        if (IsUnloggedConfKey(key))
            continue;
        const QString name = IsIntegerKeyText(key) ? ConfKeyInString(ParseDecimal(key.mid(1, key.size() - 2))) : key;
        LOG1(QStringLiteral("<CONF> C_TMain::InitConf() > CONF ") + name + QStringLiteral(" : ") + GetConf(key));
    }
    LOG1(QStringLiteral("C_TMain::InitConf() > OK"));
}

void C_TMain::SwitchCommonConfUsage(bool on)
{
    SetConf(USE_COMMON_CONF, on ? 1 : 0, true);
    if (!on)
        return;
    C_TPathManager* paths = C_TPathManager::getInstance();
    const QString common = paths->GetCommonPath();
    if (common.isEmpty() || FileExists(common + kClientConf))
        return;
    CopyDirectory(paths->GetUserPath(), common, false, false, true);

    // Every user of the machine reads this folder: the copied user file keeps
    // no secret (the machine-wide file holds the proxy's own settings).
    C_TConfFile copy;
    copy.SetFile(common + kClientConf);
    if (!copy.Load(true))
        return;
    bool removed = false;
    for (const QString& key : copy.GetKeys()) {
        if (IsSecretConfKey(key)) {
            copy.Delete(key);
            removed = true;
        }
    }
    if (removed)
        copy.Save(true);
}

// ---------------------------------------------------------------------------
// Cache cleaning

void C_TMain::CleanTmpfolder()
{
    C_TPathManager* paths = C_TPathManager::getInstance();
    const auto removeFiles = [](const QDir& dir) {
        // Entries named with a leading "." are not listed, so they stay.
        for (const QString& file : dir.entryList(QDir::Files | QDir::System))
            QFile::remove(dir.filePath(file));
    };
    for (const QString& folder : {paths->GetCacheForSessionPath(), paths->GetGeneratedPath()}) {
        const QDir dir(folder);
        if (!dir.exists())
            continue;
        removeFiles(dir);
        // Linked folders are left alone: cleaning never reaches outside the cache.
        for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
            const QDir subDir(dir.filePath(sub));
            removeFiles(subDir);
            dir.rmdir(sub);
        }
    }
    QFile::remove(paths->GetCachePath() + "vrinfo.dat");
    QFile::remove(paths->GetCachePath() + "vrpackage.dat");
}

bool C_TMain::IsInDevModeForPackage(const QString& name) const
{
    if (GetConf(DEV_MODE) == 0 || GetConf(PACKAGE_CUSTOM) == 0)
        return false;
    if (GetConf(QStringLiteral("CurrentPackagECustom")) != name)
        return false;
    return m_hooks.currentRoomKind && m_hooks.currentRoomKind() == 0;
}

// ---------------------------------------------------------------------------
// Core-to-GUI and remote log

void C_TMain::CoreCallToGUI(int id, long long value, const QString& text)
{
    if (!OnGuiThread()) {
        // Queued to the GUI thread in the order sent; the window is looked up there.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [id, value, text] {
                if (C_TMain* core = C_TMain::getInstance())
                    core->CoreCallToGUI(id, value, text);
            },
            Qt::QueuedConnection);
        return;
    }
    if (m_adminGUI != nullptr)
        m_adminGUI->ReceiveCoreMessage(id, value, text);
}

int C_TMain::GetStatus() const
{
    I_TServersManager* servers = I_TServersManager::getInstance();
    I_TNetworkServer* logical = servers ? servers->GetServer(SERVER_LOGICAL) : nullptr;
    return logical ? static_cast<int>(logical->GetStatus()) : static_cast<int>(I_TNetwork::eDisconnected);
}

void C_TMain::CoreCallToGUIForceAsynch(int id, long long value, const QString& text)
{
    if (m_adminGUI != nullptr)
        m_adminGUI->ReceiveCoreMessageForceAsynch(id, value, text);
}

void C_TMain::LogInfo(const QString& key, const QString& value)
{
    QMutexLocker lock(&m_logInfosMutex);
    m_logInfos.insert(key, value);
}

void C_TMain::ManageLogInfos()
{
    QMap<QString, QString> entries;
    {
        // Swapped out under the lock; the backend is called without it, so a
        // producer (even one the backend call makes) never waits for the backend.
        QMutexLocker lock(&m_logInfosMutex);
        entries.swap(m_logInfos);
    }
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it)
        BackendLog(it.key(), it.value(), true, true, false);
}

void C_TMain::Notification(int id, const QString& text)
{
    CoreCallToGUI(id, 0, text);
}

void C_TMain::ShowVorlequinUI()
{
    if (m_adminGUI != nullptr)
        m_adminGUI->ShowVorlequinUI(m_maximizedAtStart);
    HideSplashScreen();
}

void C_TMain::HideVorlequinUI()
{
    if (m_adminGUI != nullptr)
        m_adminGUI->HideVorlequinUI();
}

void C_TMain::HideSplashScreen()
{
    if (m_splashScreen != nullptr) {
        m_splashScreen->setVisible(false);
        m_splashScreen->hide();
    }
}

void C_TMain::LogUI(const QString& text)
{
    LOG1(QStringLiteral("UI ") + text);
}

void C_TMain::SetupUI(I_TAdminGUI* gui, QSplashScreen* splash, bool showAtStart, bool maximizedAtStart,
                      bool freshStart)
{
    m_adminGUI = gui;
    m_splashScreen = splash;
    m_showAtStart = showAtStart;
    m_maximizedAtStart = maximizedAtStart;
    m_freshStart = freshStart;
    m_clock.start();
    m_uiReady = true;
    SendInit();
}

void C_TMain::SendInit()
{
    if (m_adminGUI == nullptr)
        return;
    const auto text = [this](const char* key) { return GetConf(QString::fromLatin1(key)); };
    const auto number = [this](int key) { return QString::number(GetConf(key)); };
    const QStringList fields = {text("Login"),
                                text("Pseudo"),
                                text("Phone"),
                                text("Pswd"),
                                QString(),
                                number(REMEMBER_PASSWD),
                                number(MICRO_VOLUME),
                                number(SOUND_VOLUME),
                                number(MICRO_DEVICE),
                                number(SOUND_DEVICE),
                                text("Language"),
                                number(AUTHORIZE_SENDCRASH),
                                number(PROXY_ENABLE),
                                number(PROXY_TYPE),
                                text("ProxyHost"),
                                number(PROXY_PORT),
                                text("ProxyUser"),
                                text("ProxyPswd"),
                                number(SOUND_ENABLE_START),
                                number(SOUND_ENABLE_INVITE),
                                number(SOUND_ENABLE_MESSAGE),
                                number(SOUND_ENABLE_ENTERLEAVE),
                                number(MAXIMISED_AT_STARTUP),
                                number(SERVER_PORT)};
    QString message;
    for (const QString& field : fields)
        message += field + kFieldSeparator;
    CoreCallToGUI(1, 0, message);
}

void C_TMain::resetPopups()
{
    LOG1(QStringLiteral("Deleting display of popups..."));
    {
        QMutexLocker lock(&m_confMutex);
        m_conf.Load(true);
        for (const QString& key : m_conf.GetKeys()) {
            if (key == QLatin1String("followMadiaReminder") || key == QLatin1String("followReminder")
                || key == QLatin1String("ShowCodeDialog") || key.startsWith(QLatin1String("Show_")))
                m_conf.Delete(key);
        }
    }
    LOG1(QStringLiteral("Deletion complete !"));
}

void C_TMain::AddUIAction(const C_TByteArray& action)
{
    m_uiActions.append(action);
}

void C_TMain::ManageUIActions()
{
    while (!m_uiActions.isEmpty()) {
        const C_TByteArray action = m_uiActions.takeFirst();
        unsigned short id = 0;
        if (action.GetData(0, id) == 0) {
            LOG_ERROR(QStringLiteral("C_TMain::ManageUIActions() > action without an id dropped"));
            continue;
        }
        if (!RunUIAction(id, action))
            LOG_ERROR(QStringLiteral("C_TMain::ManageUIActions() > action %1 shorter than its fields dropped").arg(id));
    }
}

bool C_TMain::RunUIAction(unsigned short id, const C_TByteArray& action)
{
    ActionReader in(action);
    // Reads every field of the action first: a short action changes nothing.
    const auto strings = [&in](int count) {
        QStringList values;
        for (int i = 0; i < count; ++i)
            values << in.ReadString();
        return values;
    };
    switch (id) {
    case 0:
        Exit();
        return true;
    case 1:
        SendInit();
        return true;
    case 5: {
        const QStringList login = strings(2);
        const bool remember = in.Read<bool>();
        if (!in.Ok())
            return false;
        SetConf(REMEMBER_PASSWD, remember ? 1 : 0, true);
        if (m_hooks.requestLogin)
            m_hooks.requestLogin(login.at(0), login.at(1));
        return true;
    }
    case 6: {
        const QStringList fields = strings(8);
        if (!in.Ok())
            return false;
        if (m_hooks.requestCreateAccount)
            m_hooks.requestCreateAccount(fields);
        return true;
    }
    case 10:
        if (m_hooks.runMainLua)
            m_hooks.runMainLua();
        return true;
    case 13: {
        const QStringList join = strings(2);
        if (!in.Ok())
            return false;
        if (m_hooks.joinAMeeting)
            m_hooks.joinAMeeting(join.at(0), join.at(1));
        return true;
    }
    case 19: {
        const unsigned long long user = in.Read<unsigned long long>();
        const bool answer = in.Read<bool>();
        if (!in.Ok())
            return false;
        if (I_TServersManager* servers = I_TServersManager::getInstance()) {
            S_TSessionAllowUser allow;
            allow.session_id = servers->GetSessionIDValue();
            allow.user_id = user;
            allow.answer = answer ? 1 : 0;
            servers->TSendMessage(&allow);
        }
        return true;
    }
    case 22: {
        const QString text = in.ReadString();
        if (!in.Ok())
            return false;
        if (m_hooks.sendLog)
            m_hooks.sendLog(text, false);
        return true;
    }
    case 24: {
        const unsigned short micro = in.Read<unsigned short>();
        const unsigned short sound = in.Read<unsigned short>();
        bool flags[7] = {};
        for (bool& flag : flags)
            flag = in.Read<bool>();
        in.ReadString();
        if (!in.Ok())
            return false;
        SetConf(MICRO_VOLUME, micro, false);
        SetConf(SOUND_VOLUME, sound, false);
        SetConf(AUTHORIZE_SENDCRASH, flags[1] ? 1 : 0, false);
        SetConf(REMEMBER_PASSWD, flags[0] ? 1 : 0, false);
        SetConf(SOUND_ENABLE_START, flags[2] ? 1 : 0, false);
        SetConf(SOUND_ENABLE_INVITE, flags[3] ? 1 : 0, false);
        SetConf(SOUND_ENABLE_MESSAGE, flags[4] ? 1 : 0, false);
        SetConf(SOUND_ENABLE_ENTERLEAVE, flags[5] ? 1 : 0, false);
        SetConf(MAXIMISED_AT_STARTUP, flags[6] ? 1 : 0, true);
        if (flags[0])
            SetConf(QStringLiteral("Pswd"), m_hooks.lastLoginPassword ? m_hooks.lastLoginPassword() : QString(), true);
        return true;
    }
    case 25: {
        C_TProxyManager::S_TProxy proxy;
        proxy.host = in.ReadString();
        proxy.port = in.Read<unsigned short>();
        proxy.user = in.ReadString();
        proxy.password = in.ReadString();
        proxy.type = in.Read<unsigned char>();
        const bool enabled = in.Read<bool>();
        const unsigned short serverPort = in.Read<unsigned short>();
        if (!in.Ok())
            return false;
        if (m_proxyManager != nullptr)
            m_proxyManager->ManageUserProxy(enabled, proxy);
        SetConf(PROXY_ENABLE, enabled ? 1 : 0, false);
        SetConf(PROXY_TYPE, proxy.type, false);
        SetConf(QStringLiteral("ProxyHost"), proxy.host, false);
        SetConf(PROXY_PORT, proxy.port, false);
        SetConf(QStringLiteral("ProxyUser"), proxy.user, false);
        SetConf(QStringLiteral("ProxyPswd"), proxy.password, false);
        CoreCallToGUI(58, 0, proxy.host + kFieldSeparator + QString::number(proxy.port));
        if (m_hooks.setForcedServerPort)
            m_hooks.setForcedServerPort(serverPort);
        SetConf(SERVER_PORT, serverPort, true);
        return true;
    }
    case 26: {
        const unsigned short rating = in.Read<unsigned short>();
        const QString suggestion = in.ReadString();
        if (!in.Ok())
            return false;
        BackendLog(QStringLiteral("FEEDBACK_GLOBAL"), QString::number(rating), true, true, false);
        if (!suggestion.isEmpty())
            BackendLog(QStringLiteral("FEEDBACK_SUGGEST"), suggestion, true, true, false);
        return true;
    }
    case 27: {
        const QString email = in.ReadString();
        if (!in.Ok())
            return false;
        if (m_hooks.resetPassword)
            m_hooks.resetPassword(email);
        return true;
    }
    case 28:
        if (m_hooks.resendConfirm)
            m_hooks.resendConfirm();
        return true;
    case 29:
    case 30: {
        const QString text = in.ReadString();
        if (!in.Ok())
            return false;
        const auto& call = id == 29 ? m_hooks.contactAdd : m_hooks.contactConfirm;
        if (!text.isEmpty() && call)
            call(text);
        return true;
    }
    case 33: {
        const QStringList names = strings(2);
        if (!in.Ok())
            return false;
        const QString& nick = names.at(0);
        const QString& contact = names.at(1);
        if (m_hooks.contactSetNick)
            m_hooks.contactSetNick(contact, nick);
        CoreCallToGUI(33, 0, contact + kFieldSeparator + nick);
        SetConf(QStringLiteral("CONTACT_PSEUDO_") + contact, nick, true);
        return true;
    }
    case 35: {
        const QStringList fields = strings(5);
        if (!in.Ok())
            return false;
        CoreCallToGUI(35, m_hooks.updateAccount ? m_hooks.updateAccount(fields) : 0, QString());
        return true;
    }
    case 36: {
        const QString contact = in.ReadString();
        if (!in.Ok())
            return false;
        if (contact.isEmpty())
            return true;
        if (m_hooks.contactDelete)
            m_hooks.contactDelete(contact);
        CoreCallToGUI(36, 0, contact);
        return true;
    }
    case 39: {
        const QStringList invite = strings(2);
        if (!in.Ok())
            return false;
        if (invite.at(0).isEmpty())
            return true;
        if (m_hooks.contactInvite)
            m_hooks.contactInvite(invite.at(0), invite.at(1));
        BackendLog(QStringLiteral("SEND_INVITE"), invite.at(0), true, true, false);
        return true;
    }
    case 51:
        if (m_networkManager != nullptr)
            m_networkManager->ResetOK();
        return true;
    case 53:
        if (m_hooks.screenShotValidate)
            m_hooks.screenShotValidate();
        return true;
    case 56: {
        const unsigned short width = in.Read<unsigned short>();
        const unsigned short height = in.Read<unsigned short>();
        const bool on = in.Read<bool>();
        if (!in.Ok())
            return false;
        // The platform's scale factor of the projector's screen is 100 %.
        if (m_hooks.projectorUpdate)
            m_hooks.projectorUpdate(width, height, on);
        return true;
    }
    case 61: {
        const bool send = in.Read<bool>();
        if (!in.Ok())
            return false;
        if (m_hooks.testCrash)
            m_hooks.testCrash(send, !send);
        return true;
    }
    case 64:
        if (m_hooks.reInitAudio)
            m_hooks.reInitAudio(true);
        return true;
    case 65:
        if (m_hooks.stopAudioTest)
            m_hooks.stopAudioTest();
        return true;
    case 72: {
        const bool present = in.Read<bool>();
        const unsigned long long user = present ? in.Read<unsigned long long>() : 0;
        if (!in.Ok())
            return false;
        CoreCallToGUI(72, present ? 1 : 0, present ? QString::number(user, 16) : QString());
        return true;
    }
    case 76: {
        const QString text = in.ReadString();
        if (!in.Ok())
            return false;
        if (m_hooks.editTextChanged)
            m_hooks.editTextChanged(text);
        return true;
    }
    case 78:
        if (m_hooks.endVirtualKeyboard)
            m_hooks.endVirtualKeyboard();
        return true;
    case 79: {
        const bool save = in.Read<bool>();
        const bool exportMeeting = in.Read<bool>();
        if (!in.Ok())
            return false;
        if (m_hooks.startSaveAndExport)
            m_hooks.startSaveAndExport(save, exportMeeting);
        return true;
    }
    case 90: {
        const QByteArray password = in.ReadBytes();
        if (!in.Ok())
            return false;
        if (I_TServersManager* servers = I_TServersManager::getInstance()) {
            S_TSessionAllowUser allow;
            allow.session_id = servers->GetSessionIDValue();
            allow.user_id = 0;
            allow.answer = 0;
            allow.extra_data = C_TByteArray(password.constData(), password.size());
            servers->TSendMessage(&allow);
        }
        return true;
    }
    default:
        // Not an action of the main window: dropped.
        return true;
    }
}

// ---------------------------------------------------------------------------
// Process control


C_TMain::S_TProcessControl C_TMain::DefaultProcessControl()
{
    S_TProcessControl control;
    control.exit = [](int code) { std::_Exit(code); };
    control.kill = [] { ::kill(::getpid(), SIGKILL); };
    control.startDetached = [](const QStringList& arguments) {
        return QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments);
    };
    return control;
}

void C_TMain::SetProcessControl(const S_TProcessControl& control)
{
    ProcessControl() = control;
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
    LOG_MAJOR(QStringLiteral("-----------------------------------    New launch   ----------------------------------------------"));
    LOG1(QString(98, QLatin1Char('-')));
    LOG1(QStringLiteral("corvale_Orbanique_MAC"));

    C_TPathManager* paths = C_TPathManager::getInstance();
    LOG1(QStringLiteral("C_TMain::Init() > Init"));
    LOG1(QStringLiteral("C_TMain::Init() > application dir = ") + paths->GetApplicationPath());
    LOG1(QStringLiteral("C_TMain::Init() > App version = 1.6.8.5680 protocol = 5.2"));
    LOG1(QStringLiteral("C_TMain::Init() > OS = ") + GetDeviceOSVersionString());
    LOG1(QStringLiteral("C_TMain::Init() > Renderer ") + (openGLOK ? QStringLiteral("OnpenGL") : QStringLiteral("Soft")));

    unsigned long long physicalMemory = 0;
    for (const QString& line : MachineDescription(physicalMemory))
        LOG1(QStringLiteral("C_TMain::Init() > ") + line);
    m_imageMemoryLimit = ImageMemoryLimit(physicalMemory);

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

    // The components, in their fixed order: constructors further down register
    // with the message emitter; the item table is given the drop handler.
    I_TMessageEmitter::Create();
    LOG2(QStringLiteral("C_TMain::Init() > I_TMessageEmitter::Create()"));
    C_TBandwitdthManager::Create();
    LOG2(QStringLiteral("C_TMain::Init() > C_TBandwitdthManager::Create()"));
    C_TDataHolder::Create();
    LOG2(QStringLiteral("C_TMain::Init() > C_TDataHolder::Create()"));
    I_TServersManager::Create();
    LOG2(QStringLiteral("C_TMain::Init() > I_TServersManager::Create()"));
    m_dropManager = new C_TDropfile;
    LOG2(QStringLiteral("C_TMain::Init() > new C_TDropfile()"));
    m_itemManager = new C_TItemManager(nullptr, m_dropManager);
    LOG2(QStringLiteral("C_TMain::Init() >I_TItemManager::Create()"));
    C_TRendererView2DM::Create();
    LOG2(QStringLiteral("C_TMain::Init() > C_TRendererView2DM::Create()"));
    C_TClientSynchItem::Create();
    LOG2(QStringLiteral("C_TMain::Init() > C_TClientSynchItem::Create()"));
    m_networkManager = new C_TNetworkManager;
    LOG2(QStringLiteral("C_TMain::Init() > new C_TNetworkManager()"));
    m_networkState = new C_TNetworkState;
    LOG2(QStringLiteral("C_TMain::Init() > new C_TNetworkState()"));
    m_proxyManager = new C_TProxyManager;
    LOG2(QStringLiteral("C_TMain::Init() > new C_TProxyManager()"));
    m_room = new C_TRoom;
    m_eventManager = new C_TEventManager;
    LOG2(QStringLiteral("C_TMain::Init() > new C_TEventManager()"));
    m_videoManager = new C_TVideoManager;
    LOG2(QStringLiteral("C_TMain::Init() > new C_TVideoManager()"));

    InstallCoreWiring();

    CheckConfAskToRemoveConf();
    InitConf();

    // The default application data of the application folder, copied over
    // the user folder's files of the same name.
    CopyDirectory(paths->GetApplicationPath() + QStringLiteral("AppData/"), paths->GetUserPath(), false, true, true);

    m_tick.lastAliveMs = WallClockMs();
    m_tick.offlineSinceMs = 0;
    LOG_MAJOR(QStringLiteral("C_TMain::Init() > end"));
    LOG1(QString());
}

void C_TMain::Start()
{
    if (m_stopAsked)
        return;
    LOG_MAJOR(QStringLiteral("---------------------------------C_TMain::Start() -----------------------------------------------"));
    LOG1(QStringLiteral("C_TMain::Init() > Creating renderer..."));
    if (m_proxyManager != nullptr)
        m_proxyManager->ChooseAValidProxy();
    if (m_networkManager != nullptr)
        m_networkManager->Start();
    if (m_hooks.runMainLua)
        m_hooks.runMainLua();
    OnlineStart();
    Update();
    if (m_stopAsked)
        return;
    if (m_hooks.startPauseRecorder)
        m_hooks.startPauseRecorder(true);
    m_scriptPaused = false;
    LOG1(QStringLiteral("--------------C_TMain::Start() End ------------------------"));
    LOG1(QString());
    CoreCallToGUI(2, m_freshStart ? 0 : 1, QString());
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
    if (m_hooks.startLogin)
        m_hooks.startLogin();
    BackendLog(QStringLiteral("DEVICEID"), GetConf(QStringLiteral("DeviceUID")), false, true, false);
    if (ConfExists(QStringLiteral("Touch_Enabled")))
        BackendLog(QStringLiteral("TOUCH_ENABLED"), GetConf(QStringLiteral("Touch_Enabled")), true, true, false);
    m_online = m_upgradeChecked && NetworkUp();
    CoreCallToGUI(2, 1, QString());
    return true;
}

bool C_TMain::TestUpgrade(bool /*automatic*/)
{
    // No update channel exists: the check is done as soon as the network is up.
    if (NetworkUp())
        m_upgradeChecked = true;
    return false;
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
    ++m_tickDepth;
    const bool nested = m_tickDepth > 1;
    struct DepthGuard
    {
        int& depth;
        ~DepthGuard() { --depth; }
    } guard{m_tickDepth};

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

    if (!nested)
        ManageUIActions();
    if (!m_uiReady)
        return;
    if (!nested) {
        ManageLogInfos();
        if (m_endTableReason != ENDTABLE_NONE) {
            // The table session's end is carried out by the session layer;
            // without a running table script the reason is dropped.
            if (!m_tableScriptStarted)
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
                if (m_hooks.renewLogin)
                    m_hooks.renewLogin();
                m_tick.maintenanceCountdownMs = kMaintenanceRenewMs;
            }
            const bool logged = m_hooks.isLogged && m_hooks.isLogged();
            if (!logged || !m_online)
                m_maintenanceMode = false;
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
        if (m_videoManager != nullptr && m_inAMeeting && !m_videoStoppedOffline)
            m_videoStoppedOffline = true;
    }

    if (!m_mainMutex.tryLock()) {
        LOG_ERROR(QStringLiteral("MAIN MUTEX LOCKED !!"));
        return;
    }
    if (m_hooks.packageLoaded && m_hooks.packageLoaded()) {
        if (!m_scriptPaused && m_eventManager != nullptr)
            m_eventManager->Update();
        if (m_hooks.updatePackage)
            m_hooks.updatePackage(false, m_scriptPaused);
    }
    m_mainMutex.unlock();
}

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
            const int days = m_hooks.daysLeftToConfirm ? m_hooks.daysLeftToConfirm() : 0;
            if (days > 0 && m_hooks.readAccount) {
                const int code = m_hooks.readAccount();
                const int after = m_hooks.daysLeftToConfirm();
                if (after != days)
                    CoreCallToGUI(5, code,
                                  (m_hooks.accountText ? m_hooks.accountText() : QString()) + kFieldSeparator
                                      + QString::number(after));
            }
        }

        m_tick.upgradeCheckCountdownMs -= m_tick.frameDeltaMs;
        if (m_tick.upgradeCheckCountdownMs < 0) {
            m_tick.upgradeCheckCountdownMs = kUpgradeCheckMs;
            if (!m_inAMeeting) {
                TestUpgrade(true);
                if (m_hooks.isLogged && m_hooks.isLogged() && m_hooks.readAccount)
                    m_hooks.readAccount();
            }
        }
    }

    if (!m_mainMutex.tryLock()) {
        LOG_ERROR(QStringLiteral("MAIN MUTEX LOCKED !!"));
        return false;
    }

    if (C_TBandwitdthManager* bandwidth = C_TBandwitdthManager::getInstance())
        bandwidth->Update();

    const bool packageLoaded = m_hooks.packageLoaded && m_hooks.packageLoaded();
    if (packageLoaded) {
        if (m_tick.showWindowCountdown >= 0 && m_hooks.inMainLua && m_hooks.inMainLua()) {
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
        if (m_scriptPaused && !m_pauseEventSent) {
            m_pauseEventSent = true;
            m_resumeEventSent = false;
        } else if (!m_scriptPaused && !m_resumeEventSent) {
            m_resumeEventSent = true;
            m_pauseEventSent = false;
        }
        if (!m_scriptPaused && m_eventManager != nullptr)
            m_eventManager->Update();
        if (m_hooks.updatePackage)
            m_hooks.updatePackage(writeTick, m_scriptPaused);
        if (servers != nullptr)
            servers->UpdateSend(writeTick);
    }
    m_mainMutex.unlock();
    return true;
}

void C_TMain::Repaint()
{
    // The renderer widgets schedule their own repaint of the dirty region;
    // the core asks for nothing more while none exists.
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
    if (C_TDataHolder* frames = C_TDataHolder::getInstance())
        frames->Update();
}

void C_TMain::RedrawAll()
{
}

void C_TMain::ForceNewrender()
{
    if (m_deleteAsked || !m_scriptRunning)
        return;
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
            CoreCallToGUI(20, 0, QString());
        return;
    }
    CoreCallToGUI(0, 0, QString());
}

void C_TMain::TryToquit(int reason)
{
    if (m_hooks.tryToQuit)
        m_hooks.tryToQuit(reason);
}

void C_TMain::Relaunch()
{
    if (!m_restartAsked || g_relaunched.exchange(true))
        return;
    if (!ProcessControl().startDetached({QStringLiteral("/restart")}))
        LOG_WARNING(QStringLiteral("C_TMain::Shut() > the restart could not be started"));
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
    if (m_hooks.prepareToQuit)
        m_hooks.prepareToQuit();
    if (m_hooks.startPauseRecorder)
        m_hooks.startPauseRecorder(false);
    if (m_hooks.startPausePlayer)
        m_hooks.startPausePlayer(false);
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

    // The hooks go first: nothing reaches a component while it is deleted.
    RemoveCoreWiring();
    delete m_networkState;
    m_networkState = nullptr;
    delete m_dropManager;
    m_dropManager = nullptr;
    delete m_videoManager;
    m_videoManager = nullptr;
    delete m_eventManager;
    m_eventManager = nullptr;
    C_TRendererView2DM::Destroy();
    delete m_itemManager;
    m_itemManager = nullptr;
    delete m_room;
    m_room = nullptr;
    delete m_proxyManager;
    m_proxyManager = nullptr;
    // Stopped by Stop; deleted here so that nothing outlives the core's parts.
    delete m_networkManager;
    m_networkManager = nullptr;
    I_TPackageManager::Destroy();
    I_TServersManager::Destroy();
    C_TClientSynchItem::Destroy();
    I_TMessageEmitter::Destroy();
    C_TBandwitdthManager::Destroy();
    C_TDataHolder::Destroy();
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
