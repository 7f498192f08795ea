// C_TMain: the configuration store, its start-up and the site's overrides.
#include "manager/C_TMain.h"

#include "audio/C_TAudioManager.h"
#include "core_specific/C_TAppInterface.h"
#include "file/C_TDropfile.h"
#include "global/CoreMessageIds.h"
#include "global/I_TMessageEmitter.h"
#include "global/S_TSessionAllowUser.h"
#include "items/C_TItemManager.h"
#include "manager/C_TDataHolder.h"
#include "manager/C_TPathManager.h"
#include "manager/C_TRoom.h"
#include "manager/CoreWiring.h"
#include "manager/I_TAdminGUI.h"
#include "network/C_TBESwitch.h"
#include "network/C_TBandwitdthManager.h"
#include "network/C_TLoginManager.h"
#include "network/C_TNetworkManager.h"
#include "network/C_TNetworkState.h"
#include "network/C_TProxyManager.h"
#include "network/C_TVorlBE.h"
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
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "utils/MachineInfo.h"
#include "utils/SecretMask.h"
#include "utils/WholeFile.h"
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
#include <QHostAddress>
#include <QHostInfo>
#include <QMetaObject>
#include <QMutexLocker>
#include <QProcess>
#include <QScreen>
#include <QSplashScreen>
#include <QSslCertificate>
#include <QThread>
#include <QUrl>

#include <cjson/cJSON.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <sys/utsname.h>
#include <unistd.h>

namespace {

// Keeps settings as text pairs in two stores, the user's m_conf and the machine-wide m_commonConf,
// both under m_confMutex. Integer settings share m_conf with named ones: the integer SetConf
// applies the side effect, then passes the value to the text SetConf, which stores it and mirrors
// shared keys. InitConf builds the stores in a fixed order: defaults, user file, machine-wide
// values, replay of stored values, migration, then the site's JSON overrides, so a later step wins
// over an earlier one. The remaining code sets a damaged file aside, fills the machine-wide folder
// and empties cache folders.
const QString kUnknownKey = QStringLiteral("!Error_Unknwon_Key!");
const QString kClientConf = QStringLiteral("vorl.client.conf");
const QString kCommonConf = QStringLiteral("vorl.common.conf");
// MigrateConf compares this text with the stored "MigrationConf" for equality only, not for older
// or newer, so any change to it makes the migration run once more for each user.
const QString kMigrationVersion = QStringLiteral("1.6.8.5680");

// Names of the integer keys 1 to 52, for the log only; key 19 has none.
const char* const kKeyNames[] = {"MICRO_ENABLE",
                                 "MICRO_VOLUME",
                                 "SOUND_ENABLE",
                                 "SOUND_VOLUME",
                                 "WEBCAM_ENABLE",
                                 "AUTO_JOIN",
                                 "FEED_BACK_COUNT",
                                 "REMEMBER_PASSWD",
                                 "CLOSE_PROPERLY",
                                 "ONGOING_SESSION",
                                 "CONTACT_NUMBER",
                                 "MICRO_DEVICE",
                                 "SOUND_DEVICE",
                                 "LANGUAGE",
                                 "PROXY_ENABLE",
                                 "PROXY_PORT",
                                 "PROXY_TYPE",
                                 "DEV_MODE",
                                 nullptr,
                                 "THEME_CUSTOM",
                                 "AUTHORIZE_SENDCRASH",
                                 "ALREADY_CREATE_EMPTY_MEETING",
                                 "SOUND_ENABLE_START",
                                 "SOUND_ENABLE_INVITE",
                                 "SOUND_ENABLE_MESSAGE",
                                 "MAXIMISED_AT_STARTUP",
                                 "NB_MEETINGS",
                                 "NB_FAILED_PORT",
                                 "GUI_SCALE",
                                 "SERVER_PORT",
                                 "NOBETAPOPUP",
                                 "TCP_FOR_MEDIA",
                                 "SOUND_ENABLE_ENTERLEAVE",
                                 "PACKAGE_CUSTOM",
                                 "WEBCAM_RENDERER_FPS",
                                 "ENABLE_AGC",
                                 "LOCK_ROOM",
                                 "REMEBER_HELP_VISIO",
                                 "MAGNET_ON_TABLE",
                                 "CONFIDENTIAL_ROOM",
                                 "SHOW_CONTACT_EMAIL",
                                 "USE_COMMON_CONF",
                                 "LOCK_ROOM_PWD",
                                 "ROOM_PASWD_KEEP",
                                 "CRYPT_SESSION",
                                 "START_SESSION_MIC",
                                 "START_SESSION_CAM",
                                 "START_TCONF_MICRO_DEVICE_COUNTESSION_MIC",
                                 "TCONF_SOUND_DEVICE_COUNT",
                                 "TCONF_DEFAULT_DEVICE",
                                 "TCONF_LOG_SESSION_ID",
                                 "TCONF_ENABLE_VAD"};
// ConfKeyInString indexes the table with key - 1, so the position of a name is its meaning. A key
// without a name still needs its nullptr entry, or every later name would shift by one.
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == 52, "one name per key 1..52");

bool IsProxyCredentialKey(const QString& key)
{
    // AddProxyConf builds these keys as host, colon, port and suffix, so only the ending is known
    // in advance and an exact match in a list is not possible.
    return key.endsWith(QLatin1String("ask_proxy_credentials_login"))
           || key.endsWith(QLatin1String("ask_proxy_credentials_pwd"));
}

// Settings kept out of the start-up's dump of the store.
bool IsUnloggedConfKey(const QString& key)
{
    // Holds every name listed in IsSecretConfKey, plus addresses and logins that are private but
    // not secret. A new secret setting has to be added to both lists, since neither function
    // consults the other.
    static const QStringList unlogged = {QStringLiteral("Pswd"),           QStringLiteral("PswdTmp"),
                                         QStringLiteral("CrashReportUrl"), QStringLiteral("CrashReportLogin"),
                                         QStringLiteral("CrashReportPWD"), QStringLiteral("ProxyPswd"),
                                         QStringLiteral("PackageFtpUrl"),  QStringLiteral("PackageFtpLogin"),
                                         QStringLiteral("PackageFtpPWD"),  QStringLiteral("RoomPswd")};
    return unlogged.contains(key) || IsProxyCredentialKey(key) || key.startsWith(QLatin1String("CONTACT_PSEUDO_"));
}

// Settings whose values are secrets: never copied to the machine-wide folder,
// which every user of the machine can read.
bool IsSecretConfKey(const QString& key)
{
    static const QStringList secrets = {QStringLiteral("Pswd"),           QStringLiteral("PswdTmp"),
                                        QStringLiteral("ProxyPswd"),      QStringLiteral("RoomPswd"),
                                        QStringLiteral("CrashReportPWD"), QStringLiteral("PackageFtpPWD")};
    // This one test serves three places: SetConf's copy to the machine-wide store, the purge in
    // InitCommonConf and the stripping in SwitchCommonConfUsage.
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
        // Compares with the ASCII digits rather than using QChar::isDigit, which also accepts the
        // digits of other scripts.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        const unsigned int digit = static_cast<unsigned int>(c.unicode() - '0');
        // Tests before multiplying, because unsigned arithmetic would wrap silently. With
        // 1844674407370955161 read so far, a next digit 5 gives exactly the largest 64-bit value
        // and passes; a next digit 6 lowers the limit to 1844674407370955160, so the whole text
        // counts as 0.
        if (value > (~0ULL - digit) / 10ULL)
            return 0;
        value = value * 10ULL + digit;
    }
    // Only the low half is kept: "4294967298" is 2 to the power 32 plus 2 and comes out as 2.
    return static_cast<int>(static_cast<unsigned int>(value & 0xFFFFFFFFULL));
}

// A decimal integer (sign allowed) or 0.
int ParseDecimal(const QString& text)
{
    bool ok = false;
    // Unlike ParseConfInteger, a number beyond the range of int is not cut but gives 0, the same
    // result as text that is no number.
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

bool IsIntegerKeyText(const QString& key)
{
    // Checks the shape alone, not that digits stand between the signs: "#abc#" passes, and the
    // callers' parsers then turn its middle into 0. The size test keeps a lone "#", which both
    // starts and ends with the sign, from passing.
    return key.size() >= 2 && key.startsWith('#') && key.endsWith('#');
}

} // namespace

// ---------------------------------------------------------------------------
// Configuration store

QString C_TMain::ConfValue(int key)
{
    // Key 15 becomes "#15#". The signs keep integer settings apart from named ones in the same
    // store, and InitConf relies on them to turn the text back into a number.
    return QStringLiteral("#") + QString::number(key) + QStringLiteral("#");
}

QString C_TMain::ConfKeyInString(int key) const
{
    // The range test has to come before the lookup, as it guards the array index. Keys 53 and 54,
    // which the integer SetConf can store, lie outside the table and get the unknown-key text, as
    // does key 19.
    if (key < 1 || key > 52 || kKeyNames[key - 1] == nullptr)
        return kUnknownKey;
    return QString::fromLatin1(kKeyNames[key - 1]);
}

bool C_TMain::IsCommonConf(const QString& key) const
{
    // Built once, at the first call. "ProxyPswd" is in the list, yet SetConf also asks
    // IsSecretConfKey, so the password never goes into the machine-wide store from there.
    static const QStringList common = {ConfValue(PROXY_ENABLE),     ConfValue(PROXY_PORT),
                                       ConfValue(PROXY_TYPE),       ConfValue(SERVER_PORT),
                                       ConfValue(USE_COMMON_CONF),  QStringLiteral("ProxyHost"),
                                       QStringLiteral("ProxyUser"), QStringLiteral("ProxyPswd")};
    return common.contains(key);
}

int C_TMain::GetConf(int key) const
{
    // A missing setting reads as empty text and so as 0. A caller that must tell a stored 0 from
    // no setting at all has to ask ConfExists.
    return ParseConfInteger(GetConf(ConfValue(key)));
}

QString C_TMain::GetConf(const QString& name) const
{
    // The remembered password is fetched by its own method, before the lock is taken, and not read
    // from m_conf here. The text SetConf has the matching branch for writing.
    if (name == QLatin1String("Pswd"))
        return RememberedPassword();
    QMutexLocker lock(&m_confMutex);
    // Asked first so that reading an unknown name never reaches operator[], which is the non-const
    // access used for writing as well, hence the cast below.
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
    // The result is a list of its own, taken under the lock. InitConf depends on that: it walks
    // the keys while calling SetConf, which takes the lock again and changes the store.
    QMutexLocker lock(&m_confMutex);
    return m_conf.GetKeys();
}

void C_TMain::SaveConf()
{
    // Writes the user's store only. The machine-wide file is written by the text SetConf when it
    // is asked to save, and by the purge in InitCommonConf.
    QMutexLocker lock(&m_confMutex);
    m_conf.Save(true);
}

QString C_TMain::ScriptConfRefusal(const QString& name, const QString& value) const
{
    // Returns the reason for a refusal, or an empty string when the pair may be stored; it stores
    // nothing itself. The two length tests need no store and so come before the lock.
    if (name.size() > kScriptConfKeyMax)
        return QStringLiteral("key longer than %1 characters").arg(kScriptConfKeyMax);
    if (value.size() > kScriptConfValueMax)
        return QStringLiteral("value longer than %1 characters").arg(kScriptConfValueMax);
    QMutexLocker lock(&m_confMutex);
    const bool known = m_conf.Exists(name);
    // The limit on the number of keys concerns new names only: a full store still accepts a new
    // value for a key it already holds.
    if (!known && m_conf.Count() >= kScriptConfKeysMax)
        return QStringLiteral("the settings already hold %1 keys").arg(kScriptConfKeysMax);
    // What the new pair replaces is taken off before the total is checked. With 1000 characters
    // stored, a name of 5 and an old value of 10 make 15; a new value of 20 then gives 1000 - 15 +
    // 5 + 20 = 1010.
    const qint64 replaced = known ? name.size() + m_conf.Value(name).size() : 0;
    if (m_conf.TextLength() - replaced + name.size() + value.size() > kScriptConfTextMax)
        return QStringLiteral("the settings would pass %1 characters").arg(kScriptConfTextMax);
    return QString();
}

void C_TMain::ResetConf()
{
    // Empties the user's store in memory and does not save, so the file is left as it is until a
    // later save. The machine-wide store is not touched.
    QMutexLocker lock(&m_confMutex);
    m_conf.Clear();
}

void C_TMain::SetConf(const QString& name, const QString& value, bool save)
{
    // When StoreRememberedPassword reports true the work ends here and the password does not enter
    // m_conf. When it reports false the password is stored like any other setting.
    if (name == QLatin1String("Pswd") && StoreRememberedPassword(value, save))
        return;
    {
        // The lock covers the store alone and is released at the end of this block. The calls
        // below reach into other objects, and code there that asked for a setting would need the
        // same mutex.
        QMutexLocker lock(&m_confMutex);
        m_conf[name] = value;
        if (save)
            m_conf.Save(true);
    }

    // The account on the server is updated only for a logged-in user, while the module libraries
    // hear of the change whether or not anyone is logged in. Before m_online is set, as long as
    // start-up is still filling the store, neither happens.
    if (m_online && name == QLatin1String("Language")) {
        const C_TLoginManager* login = C_TLoginManager::getInstance();
        C_TVorlBE* backend = C_TVorlBE::getInstance();
        if (login != nullptr && login->IsLogged() && backend != nullptr)
            backend->UpdateAccount(QString(), QString(), value, QString(), QString(), QString(), QString());
        // Module libraries hear the stored language.
        if (m_appInterface != nullptr)
            m_appInterface->LanguageChanged(value);
    }

    if (name.startsWith(QLatin1String("Video_Type"))) {
        // The source number follows the ten characters of the prefix: "Video_Type3" with value "1"
        // raises SourceConfigured for source 3. A name with no number after the prefix means
        // source 0.
        const unsigned int source = static_cast<unsigned int>(ParseDecimal(name.mid(10)));
        const int type = ParseDecimal(value);
        // Types other than 0 and 1 are stored but raise no event. Text that is no number parses as
        // 0 and so counts as disabled.
        if (type == 0 || type == 1)
            AddScriptEvent(type == 1 ? S_TEvent::SourceConfigured : S_TEvent::SourceDisabled, source);
    }

    // Every user of the machine reads the machine-wide file: no secret there.
    if (IsCommonConf(name) && !IsSecretConfKey(name)) {
        // A second, separate locked block: the user's store was already updated and released
        // above. Both stores therefore hold the shared value, and InitCommonConf lets the
        // machine-wide one win at the next start.
        QMutexLocker lock(&m_confMutex);
        m_commonConf[name] = value;
        if (save)
            m_commonConf.Save(true);
    }
}

void C_TMain::SetConf(int key, int value, bool save)
{
    // The key the value will be stored under. It differs from key only when a device is held,
    // which lets the request be recorded without changing the setting itself.
    int stored = key;
    const bool on = value != 0;
    switch (key) {
    case MICRO_ENABLE:
        // Before the table is started there is no recording to steer, so the value is only stored.
        // While the microphone is held, the value goes to key 54: MICRO_ENABLE keeps its former
        // value, the recorder is left alone and no status message follows.
        if (m_tableStarted) {
            if (m_hooks.microphoneHeld && m_hooks.microphoneHeld())
                stored = 54;
            else if (m_audioManager != nullptr)
                m_audioManager->StartPauseRecorder(on);
        }
        break;
    case MICRO_VOLUME:
        if (m_audioManager != nullptr)
            m_audioManager->SetRecorderVolume(static_cast<unsigned int>(value));
        break;
    case SOUND_ENABLE:
        if (m_tableStarted && m_audioManager != nullptr)
            m_audioManager->StartPausePlayer(on);
        break;
    case SOUND_VOLUME:
        if (m_audioManager != nullptr)
            m_audioManager->SetPlayerVolume(static_cast<unsigned int>(value));
        break;
    case WEBCAM_ENABLE:
        // Follows the same scheme as the microphone, with key 53 for a value that arrives while
        // the bandwidth manager holds the webcam. Without a bandwidth manager the webcam counts as
        // not held.
        if (m_tableStarted) {
            if (const C_TBandwitdthManager* bandwidth = C_TBandwitdthManager::getInstance();
                bandwidth != nullptr && bandwidth->WebcamHeld())
                stored = 53;
            else
                ShareWebcam(on, 0, 0, 0);
        }
        break;
    case REMEMBER_PASSWD:
        // Turning the option off blanks the password at once. This side effect is the reason
        // InitConf leaves REMEMBER_PASSWD out of its replay.
        if (!on)
            SetConf(QStringLiteral("Pswd"), QString(), false);
        break;
    case MICRO_DEVICE:
        if (m_audioManager != nullptr)
            m_audioManager->SetRecorderDevice(value);
        break;
    case SOUND_DEVICE:
        if (m_audioManager != nullptr)
            m_audioManager->SetPlayDevice(value);
        break;
    case GUI_SCALE: SetGuiScale(value); break;
    case ENABLE_AGC:
        if (m_audioManager != nullptr)
            m_audioManager->EnableAGC(on);
        break;
    case TCONF_ENABLE_VAD:
        if (m_audioManager != nullptr)
            m_audioManager->EnableVAD(on);
        break;
    default: break;
    }

    // Runs after the side effect for every key, including those without a case above. The text
    // overload takes the lock itself, so none may be held here.
    SetConf(ConfValue(stored), QString::number(value), save);

    // Tests stored, not key, so a value put aside under 53 or 54 is not announced. It comes after
    // the store so that a listener that reads the setting finds the new value.
    if (stored == MICRO_ENABLE || stored == SOUND_ENABLE || stored == WEBCAM_ENABLE)
        CoreCallToGUI(CORE_MSG_MEDIA_STATUS_CHANGED, 0, QString());
}

QString DateTimeToString(const QDateTime& dateTime, bool withMilliseconds)
{
    // Every part has a fixed width with the largest unit first, so for four-digit years these
    // texts sort in order of time. No time zone is written.
    return dateTime.toString(withMilliseconds ? QStringLiteral("yyyy.MM.dd hh:mm:ss.zzz")
                                              : QStringLiteral("yyyy.MM.dd hh:mm:ss"));
}

QDateTime StringToDateTime(const QString& text, bool withMilliseconds)
{
    // The text must match the chosen pattern exactly: with milliseconds requested, a text without
    // them gives an invalid QDateTime. As no zone is stored, the result is read as local time.
    return QDateTime::fromString(text, withMilliseconds ? QStringLiteral("yyyy.MM.dd hh:mm:ss.zzz")
                                                        : QStringLiteral("yyyy.MM.dd hh:mm:ss"));
}

// ---------------------------------------------------------------------------
// Configuration start-up

void C_TMain::CheckConfAskToRemoveConf()
{
    const QString path = C_TPathManager::getInstance()->GetUserPath() + kClientConf;
    // Uses a store of its own rather than m_conf, since this looks at the file before the real
    // settings are read. It has an effect on a start only if it runs before InitConf.
    C_TConfFile conf;
    conf.SetFile(path);
    conf.Load(true);
    // Any non-empty value triggers the removal, even "0" or "false". The flag lives in the file it
    // condemns, so it disappears with it and works once.
    if (conf.Exists(QStringLiteral("RESET_CONF_ON_NEXT_INIT_CONF"))
        && !conf[QStringLiteral("RESET_CONF_ON_NEXT_INIT_CONF")].isEmpty())
        QFile::remove(path);
}

QString C_TMain::DefaultLanguage(const QLocale& locale)
{
    // Only the language counts, not the country: Canadian and Belgian French give "fr" too, and
    // every other language falls back to "en".
    return locale.language() == QLocale::French ? QStringLiteral("fr") : QStringLiteral("en");
}

void C_TMain::DefaultConf()
{
    C_TPathManager* paths = C_TPathManager::getInstance();
    {
        // The file name is set before any value, but nothing is saved in this method: each SetConf
        // below passes false. A save here would replace the user's file before InitConf has read
        // it.
        QMutexLocker lock(&m_confMutex);
        m_conf.SetFile(paths->GetUserPath() + kClientConf);
        // It may hold the remembered password and the proxy's: the user's
        // own file is readable by the user alone (the machine-wide folder,
        // when it stands in for the user's, stays readable by all).
        m_conf.SetOwnerOnly(paths->GetUserPath() != paths->GetCommonPath());
    }

    // Pairs of key and value, with the keys numbered as in kKeyNames: {35, 30} sets
    // WEBCAM_RENDERER_FPS to 30 and {2, 70} sets MICRO_VOLUME to 70. They go through SetConf, so
    // the side effects run as well.
    const int first[][2] = {{1, 1}, {3, 1}, {5, 1},   {2, 70}, {4, 70}, {35, 30},
                            {7, 0}, {8, 0}, {17, 10}, {15, 1}, {21, 1}};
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

    // The one default that respects an existing value; the settings above are overwritten whenever
    // this method runs. The folder is created only together with the setting.
    if (!ConfExists(QStringLiteral("CUSTOM_DEV_PATH"))) {
        ForceDirectory(paths->GetExportPath() + "Customization");
        SetConf(QStringLiteral("CUSTOM_DEV_PATH"), paths->GetExportPath() + "Customization/", false);
    }
}

void C_TMain::InitCommonConf()
{
    const QString folder = C_TPathManager::getInstance()->GetCommonPath();
    // Without a machine-wide folder the second store gets no file name, and the user's own values
    // stay in force.
    if (folder.isEmpty())
        return;
    ForceDirectory(folder);
    QStringList present;
    QStringList values;
    {
        QMutexLocker lock(&m_confMutex);
        m_commonConf.SetFile(folder + kCommonConf);
        m_commonConf.Load(true);
        // A secret an older client left in the machine-wide file leaves it.
        bool purged = false;
        for (const QString& key : m_commonConf.GetKeys()) {
            if (IsSecretConfKey(key)) {
                m_commonConf.Delete(key);
                purged = true;
            }
        }
        // The file is rewritten only if something was removed, and the log line appears only if
        // that write succeeded.
        if (purged && m_commonConf.Save(true))
            LOG_MAJOR(CORVALE_FUNC + QStringLiteral(" > secrets removed from ") + m_commonConf.GetFileName());
        // The shared keys of IsCommonConf without "ProxyPswd", which this file must not hold, and
        // without USE_COMMON_CONF, which is therefore not taken over from the machine-wide file.
        const QStringList keys = {ConfValue(PROXY_ENABLE), ConfValue(PROXY_PORT),       ConfValue(PROXY_TYPE),
                                  ConfValue(SERVER_PORT),  QStringLiteral("ProxyUser"), QStringLiteral("ProxyHost")};
        for (const QString& key : keys) {
            if (m_commonConf.Exists(key)) {
                present.append(key);
                values.append(m_commonConf[key]);
            }
        }
    }
    // The values were gathered first because SetConf locks m_confMutex itself; calling it inside
    // the block above would ask for a mutex this thread already holds. Keys absent from the file
    // leave the user's value as it is.
    for (int i = 0; i < present.size(); ++i)
        SetConf(present.at(i), values.at(i), false);
}

void C_TMain::MigrateConf()
{
    // Three cases: the same version returns with nothing done, another version records the time in
    // "LastUpgrade", and a store without the mark, as on a first start, is marked without counting
    // as an upgrade.
    if (ConfExists(QStringLiteral("MigrationConf"))) {
        if (GetConf(QStringLiteral("MigrationConf")) == kMigrationVersion)
            return;
        SetConf(QStringLiteral("LastUpgrade"), DateTimeToString(QDateTime::currentDateTime(), false), true);
    }
    RemoveConf(QStringLiteral("PswdTmp"));
    // Written last, after the removal, so that the mark and the migrated store reach the file in
    // one save. In InitConf this can be the first save of all, which is why a damaged file must be
    // set aside before it.
    SetConf(QStringLiteral("MigrationConf"), kMigrationVersion, true);
}

namespace {

const QString kOverrideFolder = QStringLiteral("CustomConf/");

// Absent and Unusable are kept apart for application.conf: with no file three settings return to
// their defaults, while a broken file leaves the current values alone.
enum class e_TOverrideRead
{
    Absent,   // no such file: the caller applies its absent-file rule
    Unusable, // unreadable or not JSON: nothing changes
    Read,     // map holds the flattened document
};

// Reads and flattens one override file of the user folder's "CustomConf/".
// caller names the operation in the log lines ("OverwriteConfNetwork").
e_TOverrideRead ReadOverrideFile(const QString& fileName, const QString& caller, C_TStringHash<QString>& map)
{
    const QString path = C_TPathManager::getInstance()->GetUserPath() + kOverrideFolder + fileName;
    QByteArray text;
    switch (ReadSettingsFile(path, &text)) {
    case e_TSettingsRead::Read: break;
    case e_TSettingsRead::Missing: return e_TOverrideRead::Absent;
    case e_TSettingsRead::Refused: return e_TOverrideRead::Unusable;
    }
    // The length is passed because the bytes come from a QByteArray and need not be treated as a C
    // string. The smart pointer frees the tree on every way out, and cJSON_Delete accepts the null
    // of a failed parse.
    const std::unique_ptr<cJSON, decltype(&cJSON_Delete)> root(cJSON_ParseWithLength(text.constData(), text.size()),
                                                               &cJSON_Delete);
    // An empty file ends up here as well, since cJSON finds no value in it, and so counts as
    // Unusable rather than Absent.
    if (!root) {
        LOG_ERROR(caller + QStringLiteral("() >  ") + fileName + QStringLiteral(" invalid JSON file."));
        return e_TOverrideRead::Unusable;
    }
    map = JsonToMap(root.get());

    // Sites put proxy passwords, tokens and keys in these files: those values
    // are masked.
    LOG1(QStringLiteral("C_TMain::") + caller + QStringLiteral("() > "));
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        LOG1(it.key() + QStringLiteral(" : ") + (NamesSecret(it.key()) ? MaskSecret(it.value()) : it.value()));
    return e_TOverrideRead::Read;
}

// An unsigned 16-bit decimal number, else 0.
unsigned short ParsePort(const QString& text)
{
    bool ok = false;
    // Text such as "70000" or "-1" does not fit and gives 0. Callers building the port list take 0
    // as "no port" and drop it.
    const unsigned short port = text.toUShort(&ok, 10);
    return ok ? port : 0;
}

// true, "1", or "true" in any letter case.
bool IsTrueText(const QString& text)
{
    return text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// "localhost", a loopback address, or this machine's own name when every
// address it resolves to is a loopback one. Loopback addresses go past any
// proxy, so a client that reaches a local deployment through a proxy names
// it by the machine's name.
bool IsThisMachine(const QString& name)
{
    // A name that is no numeric address gives a null QHostAddress, which is not a loopback one, so
    // it goes on to the comparison with the machine's name.
    if (name.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(name).isLoopback())
        return true;
    const QString machine = QHostInfo::localHostName();
    if (machine.isEmpty() || name.compare(machine, Qt::CaseInsensitive) != 0)
        return false;
    // The lookup blocks the calling thread until it is answered. It is made only once the name has
    // matched, so other hosts cost no lookup.
    const QList<QHostAddress> addresses = QHostInfo::fromName(machine).addresses();
    // The emptiness test matters: all_of is true for an empty range, so without it a failed lookup
    // would make the name count as local.
    return !addresses.isEmpty() && std::all_of(addresses.begin(), addresses.end(), [](const QHostAddress& address) {
        return address.isLoopback();
    });
}

// A local deployment's own authority ("local_authority": a PEM file, relative
// to "CustomConf/" unless absolute) is trusted for the listed hosts that are
// this machine, and for no other host.
void TrustLocalAuthority(const QString& file, const QStringList& hosts)
{
    // An absolute path is returned unchanged by absoluteFilePath; a relative one is resolved
    // against the override folder, not against the working directory.
    const QString path = QDir(C_TPathManager::getInstance()->GetUserPath() + kOverrideFolder).absoluteFilePath(file);
    const QList<QSslCertificate> authorities = QSslCertificate::fromPath(path, QSsl::Pem);
    if (authorities.isEmpty()) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > local_authority unreadable: ") + path);
        return;
    }
    for (const QString& host : hosts) {
        // Going through QUrl strips a port, so "box:8443" is checked and registered as "box". An
        // entry that cannot be parsed gives an empty name, which IsThisMachine rejects.
        const QString name = QUrl(QStringLiteral("https://") + host).host();
        if (!IsThisMachine(name)) {
            LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > local_authority not for ") + host);
            continue;
        }
        C_TNetworkManager::SetHostAuthorities(name, authorities);
        LOG1(CORVALE_FUNC + QStringLiteral(" > local_authority for ") + name);
    }
}

} // namespace

void C_TMain::OverwriteConfNetwork()
{
    // Absent and unusable files are treated alike here: ports, redirections, hosts and download
    // page all keep what they had.
    C_TStringHash<QString> map;
    if (ReadOverrideFile(QStringLiteral("network.conf"), QStringLiteral("OverwriteConfNetwork"), map)
        != e_TOverrideRead::Read)
        return;

    const QString proxy = map.value(QStringLiteral("proxy"));
    // In the flattened map an array reads "[]" and an object "{}". A list of proxies has elements
    // "_proxy#1_", "_proxy#2_" and so on, with members such as "_proxy#1_host"; a single proxy
    // object uses "_proxy_host".
    if (proxy == QLatin1String("[]")) {
        for (int i = 1;; ++i) {
            const QString prefix = QStringLiteral("_proxy#%1_").arg(i);
            // Numbering starts at 1 and the walk ends at the first number that is missing or is
            // not an object, so proxies listed after a stray value are not added.
            if (map.value(prefix) != QLatin1String("{}"))
                break;
            AddProxyConf(map, prefix);
        }
    } else if (proxy == QLatin1String("{}")) {
        AddProxyConf(map, QStringLiteral("_proxy_"));
    }

    QList<unsigned short> ports;
    // A single port may stand without an array. If "ports" is missing, its text is empty, parses
    // as 0 and leaves the list empty, and that empty list still replaces the former one below.
    if (map.value(QStringLiteral("ports")) != QLatin1String("[]")) {
        if (const unsigned short port = ParsePort(map.value(QStringLiteral("ports"))))
            ports.append(port);
    } else {
        for (int i = 1;; ++i) {
            const auto found = map.constFind(QStringLiteral("_ports#%1_").arg(i));
            // Only a missing number ends this loop. An element that is no valid port is skipped
            // and the ones after it still count: "443", "x", "8080" gives 443 and 8080.
            if (found == map.constEnd())
                break;
            if (const unsigned short port = ParsePort(*found))
                ports.append(port);
        }
    }
    if (C_TVorlBE* client = C_TVorlBE::getInstance())
        client->m_allowedPorts = ports;

    // Room-server addresses replaced by others ("src" to "dst"); an element
    // missing either side changes nothing.
    QHash<QString, QString> redirections;
    if (map.value(QStringLiteral("rt_redirection")) == QLatin1String("[]")) {
        for (int i = 1;; ++i) {
            const QString element = QStringLiteral("_rt_redirection#%1_").arg(i);
            const auto found = map.constFind(element);
            if (found == map.constEnd())
                break;
            const QString source = map.value(element + QStringLiteral("src"));
            const QString destination = map.value(element + QStringLiteral("dst"));
            // A faulty element is passed over without ending the walk. If two elements name the
            // same source, the later destination replaces the earlier one in the hash.
            if (*found == QLatin1String("{}") && !source.isEmpty() && !destination.isEmpty())
                redirections.insert(source, destination);
        }
    }
    if (C_TVorlBE* client = C_TVorlBE::getInstance()) {
        // Cleared first, so the file describes the full set: a redirection dropped from it is gone
        // after the next read, and a file without any removes them all.
        client->m_addressRedirections.clear();
        for (auto it = redirections.constBegin(); it != redirections.constEnd(); ++it)
            client->m_addressRedirections.insert(it.key(), it.value());
    }

    // An object is no host name: "{}" never reaches the host list.
    QStringList hosts;
    const QString host = map.value(QStringLiteral("hosts"));
    if (host != QLatin1String("[]")) {
        if (!host.isEmpty() && host != QLatin1String("{}"))
            hosts.append(host);
    } else {
        for (int i = 1;; ++i) {
            const QString item = map.value(QStringLiteral("_hosts#%1_").arg(i));
            // Here an empty or object item does end the walk, unlike in the loops for ports and
            // redirections.
            if (item.isEmpty() || item == QLatin1String("{}"))
                break;
            hosts.append(item);
        }
    }
    // With no host listed the present hosts stay in use. The same list fills both arguments of
    // InitHosts, and a refusal is logged without stopping the remaining overrides.
    if (!hosts.isEmpty() && !C_TBESwitch::InitHosts(hosts, hosts))
        LOG_WARNING(QStringLiteral("C_TMain::OverwriteConfNetwork() > hosts refused: %1").arg(hosts.size()));
    // Handled after the hosts because they are what the authority is matched against; with an
    // empty list it is registered for nobody.
    const QString authority = map.value(QStringLiteral("local_authority"));
    if (!authority.isEmpty())
        TrustLocalAuthority(authority, hosts);
    // Where an outdated client sends the user to install the new version.
    const QString downloadPage = map.value(QStringLiteral("download_page"));
    if (!downloadPage.isEmpty())
        m_downloadPage = downloadPage;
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
        // The stored login is bound to this host and port: "proxy.lan" and 3128 give the key
        // "proxy.lan:3128_ask_proxy_credentials_login". The suffixes must stay in step with
        // IsProxyCredentialKey, which keeps these values out of the log and the machine-wide
        // folder.
        const QString stem = record.host + QStringLiteral(":") + QString::number(record.port);
        const QString login = GetConf(stem + QStringLiteral("_ask_proxy_credentials_login"));
        const QString password = GetConf(stem + QStringLiteral("_ask_proxy_credentials_pwd"));
        // Both parts are needed. With only one of them the record is left without user and
        // password and marked so that the person is asked. The file's own "user" and "password"
        // are not read in this branch.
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

    // Names the proxy and its user; the password is left out of the line.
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
        // Site values are saved into the user's file with the rest of the store. Without this
        // reset, what a removed application.conf had set would live on from that file.
        SetConf(QStringLiteral("max_video_widget"), QStringLiteral("4"), false);
        SetConf(QStringLiteral("IS_MASTER"), QStringLiteral("false"), false);
        SetConf(QStringLiteral("ROTATE_WEBCAM_180"), QStringLiteral("false"), false);
        return;
    case e_TOverrideRead::Unusable: return;
    case e_TOverrideRead::Read: break;
    }

    const auto has = [&map](const char* key) { return map.contains(QLatin1String(key)); };
    const auto text = [&map](const char* key) { return map.value(QLatin1String(key)); };
    const auto number = [&map](const char* key) { return ParseDecimal(map.value(QLatin1String(key))); };

    if (has("interface_size")) {
        const QString size = text("interface_size");
        // Any text other than "big" and "medium", in exactly that spelling, gives scale 0.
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

    // May be null. applyRange calls through this pointer without a check of its own, so it may be
    // used only inside the two null-checked blocks below.
    C_TBandwitdthManager* bandwidth = C_TBandwitdthManager::getInstance();
    // A range from its two bounds, else from the single value as both bounds.
    const auto applyRange = [&](const char* minKey, const char* maxKey, const char* oneKey,
                                void (C_TBandwitdthManager::*configure)(int, int)) {
        // Bounds 16 and 32 are passed as (16, 32), a single value 24 as (24, 24). One bound alone
        // is ignored and the single value is tried instead; with neither, the manager's range is
        // not touched.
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
        applyRange("audio_min_bitrate", "audio_max_bitrate", "audio_bitrate",
                   &C_TBandwitdthManager::ConfigureAudioKbps);
        applyRange("webcam_min_bitrate", "webcam_max_bitrate", "webcam_bitrate",
                   &C_TBandwitdthManager::ConfigureWebcamKbps);
    }
    if (has("webcam_fps"))
        SetConf(WEBCAM_RENDERER_FPS, number("webcam_fps"), false);
    if (bandwidth != nullptr) {
        applyRange("video_hd_min_bitrate", "video_hd_max_bitrate", "video_hd_bitrate",
                   &C_TBandwitdthManager::ConfigureHDVideoKbps);
        // Comes after all the Configure calls, so that the rates are set up from the site's
        // limits. It runs even if the file sets no rate at all.
        bandwidth->InitRates();
    }
}

void C_TMain::LoadLocalOverwriteConf()
{
    // Applies the site's files again outside start-up. Most overrides are set without saving, so
    // the save at the end is what puts them in the user's file.
    OverwriteConfNetwork();
    OverwriteConfApplication();
    SaveConf();
}

void C_TMain::InitConf()
{
    // Has to come before the read, so that the user's values land on top of the defaults and not
    // the other way round.
    DefaultConf();
    C_TConfFile::e_TRead read = C_TConfFile::e_TRead::Missing;
    {
        QMutexLocker lock(&m_confMutex);
        read = m_conf.Read(true);
    }
    // The defaults are written over it below: what it held is set aside
    // first, and the person is told once the window shows.
    if (read == C_TConfFile::e_TRead::Damaged || read == C_TConfFile::e_TRead::Empty)
        KeepDamagedConf();
    InitCommonConf();

    // On a first start the missing counter reads as 0 and the session becomes 1; a stored 41
    // becomes 42. The cast gives null when the log is not a C_TLogFile, and then only the setting
    // is updated.
    const int session = GetConf(TCONF_LOG_SESSION_ID) + 1;
    SetConf(TCONF_LOG_SESSION_ID, session, false);
    if (C_TLogFile* log = dynamic_cast<C_TLogFile*>(GetLogInterface()))
        log->SetLogSessionId(session);

    // These three are forced at each start, whatever the user's file holds. They come before the
    // replay below, which then carries the forced AGC and VAD values to the audio manager.
    SetConf(QStringLiteral("RateMeeting"), QStringLiteral("false"), false);
    SetConf(ENABLE_AGC, 0, false);
    SetConf(TCONF_ENABLE_VAD, 1, false);

    // Every stored setting is written again so that its side effect runs.
    for (const QString& key : ConfKeys()) {
        if (IsIntegerKeyText(key)) {
            const int number = ParseConfInteger(key.mid(1, key.size() - 2));
            // Replaying a stored 0 for this key would run SetConf's case for it and blank the
            // password.
            if (number != REMEMBER_PASSWD)
                SetConf(number, ParseConfInteger(GetConf(key)), false);
        } else if (key.startsWith(QLatin1String("Video_DID"))) {
            // The source number follows the nine characters of the prefix: "Video_DID2" means
            // source 2. The device is handed over only if both hooks are set and the source is of
            // type 1.
            const unsigned int source = static_cast<unsigned int>(ParseDecimal(key.mid(9)));
            if (m_hooks.getVideoSourceType && m_hooks.setVideoSourceDevice && m_hooks.getVideoSourceType(source) == 1) {
                QString device = GetConf(key);
                m_hooks.setVideoSourceDevice(source, device);
            }
        }
    }

    MigrateConf();

    // A flag for one start: "true" lets AUTO_JOIN survive this time, and the line after it sets
    // the flag back to "false", so the next start clears AUTO_JOIN unless the flag is set again.
    if (GetConf(QStringLiteral("PreserveLastParam")) != QLatin1String("true"))
        SetConf(AUTO_JOIN, 0, false);
    SetConf(QStringLiteral("PreserveLastParam"), QStringLiteral("false"), false);

    if (C_TVorlBE* client = C_TVorlBE::getInstance())
        client->m_forcedPort = static_cast<unsigned short>(GetConf(SERVER_PORT) & 0xFFFF);

    C_TPathManager::getInstance()->ChangeOpenFilePath(GetConf(QStringLiteral("OpenFilePath")));

    // The overrides come after the store is complete, both to win over it and because AddProxyConf
    // looks up stored proxy logins in it.
    OverwriteConfNetwork();
    OverwriteConfApplication();

    SaveConf();
    SetConf(CLOSE_PROPERLY, 0, false);
    CleanTmpfolder();

    for (const QString& key : ConfKeys()) {
        if (IsUnloggedConfKey(key))
            continue;
        // Integer keys are logged by name, "#2#" as MICRO_VOLUME. Those without a name, such as
        // "#54#", all appear with the same unknown-key text.
        const QString name = IsIntegerKeyText(key) ? ConfKeyInString(ParseDecimal(key.mid(1, key.size() - 2))) : key;
        // A value a script set may hold line feeds: one setting, one line.
        LOG1(QStringLiteral("<CONF> C_TMain::InitConf() > CONF ") + C_TConfFile::OneLine(name) + QStringLiteral(" : ")
             + C_TConfFile::OneLine(GetConf(key)));
    }
    LOG1(QStringLiteral("C_TMain::InitConf() > OK"));
}

void C_TMain::KeepDamagedConf()
{
    const QString path = C_TPathManager::getInstance()->GetUserPath() + kClientConf;
    const QString copy = path + QStringLiteral(".damaged");
    // One copy, the last damaged file's: an earlier copy gives way, unless
    // it is a folder with something in it.
    const QFileInfo previous(copy);
    // A file cannot be renamed onto a folder, so an empty one is removed first; rmdir fails on a
    // folder with content, and the rename below then fails and is reported. A link to a folder is
    // not treated as a folder here.
    if (previous.isDir() && !previous.isSymLink())
        QDir().rmdir(copy);
    else if (previous.exists() || previous.isSymLink())
        QFile::remove(copy);
    const bool kept = ::rename(QFile::encodeName(path).constData(), QFile::encodeName(copy).constData()) == 0;
    if (kept)
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > ") + path
                    + QStringLiteral(" could not be read: the settings start from their defaults, the file is kept as ")
                    + copy);
    else
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > ") + path
                  + QStringLiteral(" could not be read and cannot be kept aside: ")
                  + QString::fromLocal8Bit(std::strerror(errno)));

    // The lambda captures by value because it runs after this method has returned. The path of the
    // copy is mentioned only if the rename succeeded.
    AddStartNotice([kept, copy] {
        QString text = QCoreApplication::translate(
            "VorlCore", "Your settings could not be read, so corvale starts with its default "
                        "settings: you may have to sign in again and set your choices anew.");
        if (kept)
            text += QStringLiteral("\n\n")
                    + QCoreApplication::translate("VorlCore", "The file that held them is kept as:\n%1")
                          .arg(QDir::toNativeSeparators(copy));
        return S_TNotice{QCoreApplication::translate("VorlCore", "Settings not read"), text};
    });
}

void C_TMain::SwitchCommonConfUsage(bool on)
{
    // USE_COMMON_CONF is itself a shared key, so this writes both the user's file and the
    // machine-wide one. Switching off changes only the setting and leaves the copied files in
    // place.
    SetConf(USE_COMMON_CONF, on ? 1 : 0, true);
    if (!on)
        return;
    C_TPathManager* paths = C_TPathManager::getInstance();
    const QString common = paths->GetCommonPath();
    // A client file already in the machine-wide folder is kept, so the first user to switch
    // provides the copy and later ones do not overwrite it.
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
    // Works on the copy through a store of its own; m_conf and the user's file keep their secrets.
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
    // Goes one level deep: files directly in the folder, then files in each of its subfolders. A
    // folder that does not exist is skipped.
    for (const QString& folder : {paths->GetCacheForSessionPath(), paths->GetGeneratedPath()}) {
        const QDir dir(folder);
        if (!dir.exists())
            continue;
        removeFiles(dir);
        // Linked folders are left alone: cleaning never reaches outside the cache.
        for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
            const QDir subDir(dir.filePath(sub));
            removeFiles(subDir);
            // rmdir removes empty folders only, so a subfolder that still holds a folder of its
            // own or a file with a leading dot stays.
            dir.rmdir(sub);
        }
    }
    QFile::remove(paths->GetCachePath() + "vrinfo.dat");
    QFile::remove(paths->GetCachePath() + "vrpackage.dat");
}

bool C_TMain::IsInDevModeForPackage(const QString& name) const
{
    // All conditions must hold: both settings non-zero, the stored custom package equal to name in
    // exact spelling, and a current room of kind 0. The settings are tested first, so the room is
    // asked for only when they agree.
    if (GetConf(DEV_MODE) == 0 || GetConf(PACKAGE_CUSTOM) == 0)
        return false;
    // The key's unusual spelling is the one under which the setting is looked up; changing it here
    // alone would make the lookup return empty text.
    if (GetConf(QStringLiteral("CurrentPackagECustom")) != name)
        return false;
    return CurrentRoomKind() == 0;
}
