#pragma once

#include "utils/C_TByteArray.h"
#include "utils/C_TConfFile.h"
#include "utils/C_TStringHash.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QTime>

#include <functional>

class C_TAppInterface;
class C_TAudioManager;
class C_TAutoSave;
class C_TBandwidthStatusManager;
class C_TBitmapStreamManager;
class C_TChatManager;
class C_TContactManager;
class C_TCustoResMgr;
class C_TDevTools;
class C_TDropfile;
class C_TEventManager;
class C_TExternalHttp;
class C_TItemManager;
class C_TLogFile;
class C_TNetworkManager;
class C_TNetworkState;
class C_TProxyManager;
class C_TResourceManager;
class C_TRoom;
class C_TRoomConnector;
class C_TSaveAndExport;
class C_TSaveManager;
class C_TTableChatManager;
class C_TThemesManager;
class C_TVideoManager;
class I_TAdminGUI;
class I_TRenderer;
class I_TVideoRender;
class QSplashScreen;

// The process-wide core: holds every long-lived component, the two
// configuration files, the queues from the main window, the tick's clock and
// the flags of where the user is. Lives on the GUI thread; the exceptions
// (the configuration readers, the remote-log queue, the main mutex) are noted
// at their members.
class C_TMain
{
public:
    // Reason of an end of table; 0 means none.
    enum e_TEndTableReason : int
    {
        ENDTABLE_NONE = 0
    };

    // Integer settings by key number (the names are those of ConfKeyInString).
    enum e_TConfKey : int
    {
        MICRO_ENABLE = 1, MICRO_VOLUME = 2, SOUND_ENABLE = 3, SOUND_VOLUME = 4, WEBCAM_ENABLE = 5,
        AUTO_JOIN = 6, FEED_BACK_COUNT = 7, REMEMBER_PASSWD = 8, CLOSE_PROPERLY = 9, ONGOING_SESSION = 10,
        CONTACT_NUMBER = 11, MICRO_DEVICE = 12, SOUND_DEVICE = 13, LANGUAGE = 14, PROXY_ENABLE = 15,
        PROXY_PORT = 16, PROXY_TYPE = 17, DEV_MODE = 18, THEME_CUSTOM = 20, AUTHORIZE_SENDCRASH = 21,
        ALREADY_CREATE_EMPTY_MEETING = 22, SOUND_ENABLE_START = 23, SOUND_ENABLE_INVITE = 24,
        SOUND_ENABLE_MESSAGE = 25, MAXIMISED_AT_STARTUP = 26, NB_MEETINGS = 27, NB_FAILED_PORT = 28,
        GUI_SCALE = 29, SERVER_PORT = 30, NOBETAPOPUP = 31, TCP_FOR_MEDIA = 32, SOUND_ENABLE_ENTERLEAVE = 33,
        PACKAGE_CUSTOM = 34, WEBCAM_RENDERER_FPS = 35, ENABLE_AGC = 36, LOCK_ROOM = 37, REMEBER_HELP_VISIO = 38,
        MAGNET_ON_TABLE = 39, CONFIDENTIAL_ROOM = 40, SHOW_CONTACT_EMAIL = 41, USE_COMMON_CONF = 42,
        LOCK_ROOM_PWD = 43, ROOM_PASWD_KEEP = 44, CRYPT_SESSION = 45, START_SESSION_MIC = 46,
        START_SESSION_CAM = 47, START_TCONF_MICRO_DEVICE_COUNTESSION_MIC = 48, TCONF_SOUND_DEVICE_COUNT = 49,
        TCONF_DEFAULT_DEVICE = 50, TCONF_LOG_SESSION_ID = 51, TCONF_ENABLE_VAD = 52
    };

    // Calls that writing or loading a setting makes into components reached
    // through the core. An empty hook means the component does not exist, and
    // the call is skipped, as for a null manager pointer.
    struct S_TComponentHooks
    {
        // Audio manager.
        std::function<void(bool)> startPauseRecorder;
        std::function<void(unsigned int)> setRecorderVolume;
        std::function<void(bool)> startPausePlayer;
        std::function<void(unsigned int)> setPlayerVolume;
        std::function<void(int)> setRecorderDevice;
        std::function<void(int)> setPlayDevice;
        std::function<void(bool)> enableAGC;
        std::function<void(bool)> enableVAD;
        // Video manager: share the own webcam; type and device of a video source.
        std::function<void(bool)> shareWebcam;
        std::function<int(unsigned int)> getVideoSourceType;
        std::function<void(unsigned int, QString&)> setVideoSourceDevice;
        // Interface scale (mode 0, 1 or 2).
        std::function<void(int)> setGuiScale;
        // Bandwidth manager holds: microphone shut down; webcam shut down or
        // stopped for machine resources.
        std::function<bool()> microphoneHeld;
        std::function<bool()> webcamHeld;
        // Login manager and backend client.
        std::function<bool()> isLogged;
        std::function<void(const QString&)> updateAccountLanguage;
        std::function<void(unsigned short)> setForcedServerPort;
        // Backend client: the room-server ports the site's network lets
        // through (empty: no restriction), and its API and log host lists
        // (refused, false, past 10 hosts or lists of different lengths).
        std::function<void(const QList<unsigned short>&)> setAllowedPorts;
        std::function<bool(const QStringList&, const QStringList&)> initBackendHosts;
        // Application interface offered to module libraries.
        std::function<void(const QString&)> languageChanged;
        // Script events: type and 32-bit id, every other field empty.
        std::function<void(int, unsigned int)> addEvent;
        // Kind of the current room record of the room model; empty: no room model.
        std::function<int()> currentRoomKind;
    };

    static void Create();
    static C_TMain* getInstance() { return _instance; }
    static void Destroy();

    virtual ~C_TMain();
    // Drops the room-server links; the shut-down sequence gives it its body.
    virtual void Disconnect() {}

    void SetComponentHooks(const S_TComponentHooks& hooks) { m_hooks = hooks; }
    const S_TComponentHooks& GetComponentHooks() const { return m_hooks; }

    // --- Configuration store ---------------------------------------------
    // Integer settings live under "#n#", string settings under their name,
    // in one map. GetConf and ConfExists may be called from any thread (the
    // video decoders read the webcam frame rate); everything else runs on the
    // GUI thread.
    static QString ConfValue(int key);
    QString ConfKeyInString(int key) const;
    bool IsCommonConf(const QString& key) const;
    int GetConf(int key) const;
    QString GetConf(const QString& name) const;
    void SetConf(int key, int value, bool save);
    void SetConf(const QString& name, const QString& value, bool save);
    bool ConfExists(int key) const;
    bool ConfExists(const QString& name) const;
    void RemoveConf(int key);
    void RemoveConf(const QString& name);
    // The keys of the user map, in map order.
    QStringList ConfKeys() const;
    void SaveConf();
    void ResetConf();

    // --- Configuration start-up ------------------------------------------
    void CheckConfAskToRemoveConf();
    void InitConf();
    void DefaultConf();
    void InitCommonConf();
    void MigrateConf();
    void SwitchCommonConfUsage(bool on);
    // The site's optional JSON overrides in the user folder's "CustomConf/":
    // "network.conf" (proxies, allowed ports, backend hosts) and
    // "application.conf" (interface and media settings). Read-only; a file
    // that is not JSON changes nothing. Values handed to components last for
    // the process; settings written here are saved with the store.
    void OverwriteConfNetwork();
    void OverwriteConfApplication();
    // One candidate of the proxy manager from the flattened members that
    // begin with prefix ("_proxy_", "_proxy#2_").
    void AddProxyConf(C_TStringHash<QString>& map, const QString& prefix);
    // Both overrides again, then the user file is written.
    void LoadLocalOverwriteConf();
    // "fr" for a French locale, "en" for any other.
    static QString DefaultLanguage(const QLocale& locale);

    // Empties the temporary parts of the cache (sessions, generated files).
    void CleanTmpfolder();

    // Whether a package is served from the developer's customisation folder.
    bool IsInDevModeForPackage(const QString& name) const;

    // --- Core-to-GUI and remote log --------------------------------------
    void CoreCallToGUI(int id, long long value, const QString& text);
    void CoreCallToGUIForceAsynch(int id, long long value, const QString& text);
    // Status of the logical room-server link (I_TNetwork::eStatus; 8: in a
    // table session); 2 (disconnected) when there is none.
    int GetStatus() const;
    void SetBOUnplugged(bool unplugged) { m_boUnplugged = unplugged; }
    bool IsBOUnplugged() const { return m_boUnplugged; }
    // Any thread: queues a backend log entry for the tick; dropped, never
    // waiting, while the queue is being drained.
    void LogInfo(const QString& key, const QString& value);
    // Lets the log hand its first errors to LogInfo (key "ERROR_LOG"), which
    // the tick forwards to the backend.
    static void InstallLogHooks(C_TLogFile* log);

    // --- Class-wide state set before the core exists ----------------------
    static bool openGLOK;
    static QString m_confFolder;
    static QHash<QString, QString> m_packagesInfo;

    // --- Members (declaration order matters to nobody but the reader) -----
    I_TVideoRender* m_myWebcamRenderer = nullptr;
    I_TVideoRender* m_my2ndWebcamRenderer = nullptr;
    QMap<unsigned char, I_TVideoRender*> m_userWebcamRenderers;
    C_TDevTools* m_devTools = nullptr;
    I_TAdminGUI* m_adminGUI = nullptr;
    QSplashScreen* m_splashScreen = nullptr;
    bool m_showAtStart = false;
    bool m_maximizedAtStart = false;
    QString m_contactRoom;
    QString m_packageRoomCode;
    QString m_packageToOpen;
    QString m_scriptInitArgument;
    QString m_saveToLoad;
    // m_rarezizIdarForPackage (S_TRooms) joins with the backend's room record.
    int m_saveToLoadId = 0;
    I_TRenderer* m_rendererType1 = nullptr;
    I_TRenderer* m_rendererType2 = nullptr;
    C_TTableChatManager* m_tableChatManager = nullptr;
    C_TSaveManager* m_saveManager = nullptr;
    C_TDropfile* m_dropManager = nullptr;
    C_TAudioManager* m_audioManager = nullptr;
    C_TVideoManager* m_videoManager = nullptr;
    C_TBitmapStreamManager* m_bitmapStreamManager = nullptr;
    C_TNetworkManager* m_networkManager = nullptr;
    C_TNetworkState* m_networkState = nullptr;
    C_TEventManager* m_eventManager = nullptr;
    C_TChatManager* m_chatManager = nullptr;
    C_TCustoResMgr* m_custoManager = nullptr;
    C_TAutoSave* m_autoSave = nullptr;
    C_TSaveAndExport* m_saveAndExport = nullptr;
    C_TItemManager* m_itemManager = nullptr;
    C_TResourceManager* m_resourceManager = nullptr;
    C_TThemesManager* m_themesManager = nullptr;
    C_TRoom* m_room = nullptr;
    C_TProxyManager* m_proxyManager = nullptr;
    C_TBandwidthStatusManager* m_bandwidthStatusManager = nullptr;
    C_TExternalHttp* m_externalHttp = nullptr;
    C_TAppInterface* m_appInterface = nullptr;
    int m_endReason4Count = 0;
    bool m_uiReady = false;
    bool m_restartAsked = false;
    bool m_scriptRunning = false;
    bool m_exportMeetingAllowed = false;
    bool m_saveMeetingEnabled = true;
    bool m_quitPopupEnabled = true;
    long long m_lastSlowStepMs = 0;
    long long m_lastTickMs = 0;
    long long m_endTableAskedMs = 0;
    int m_frameDeltaMs = 0;
    int m_upgradeCheckCountdownMs = 900000;
    int m_accountRefreshCountdownMs = 100000;
    int m_accountRefreshCount = 0;
    int m_maintenanceCountdownMs = 0;
    bool m_boxMode = false;
    int m_lastJoinProgress = 0;
    bool m_adminMode = false;
    bool m_externalGuest = false;
    bool m_online = false;
    bool m_upgradeChecked = false;
    // Read without a lock by the room-server links and the audio playout.
    bool m_tableStarted = false;
    bool m_meCreated = false;
    bool m_tableCreated = false;
    bool m_tableCreatedHandled = false;
    bool m_boUnplugged = false;
    bool m_loggedOut = false;
    bool m_logoutFlag = false;
    e_TEndTableReason m_endTableReason = ENDTABLE_NONE;
    int m_lastEndTableReason = 0;
    bool m_stopAsked = false;
    bool m_deleteAsked = false;
    bool m_componentsDeleted = false;
    bool m_scriptPaused = true;
    bool m_pauseEventSent = false;
    bool m_resumeEventSent = false;
    bool m_firstContactConnect = true;
    bool m_contactServerJoined = false;
    bool m_contactServerRejoin = false;
    bool m_inAMeeting = false;
    int m_contactStatusCountdown = 5;
    // Read without a lock by the room-server links and the server manager.
    bool m_endTableInProgress = false;
    bool m_tableScriptStarted = false;
    bool m_maintenanceMode = false;
    bool m_videoStoppedOffline = false;
    bool m_memoryHighMode = false;
    bool m_freshStart = false;
    bool m_endTableArmed = true;
    unsigned long long m_imageMemoryLimit = 536870912ULL;
    C_TContactManager* m_contactManager = nullptr;
    QMutex m_mainMutex;
    C_TRoomConnector* m_roomConnector = nullptr;
    // The user file ("vorl.client.conf") and the machine-wide mirror
    // ("vorl.common.conf"). Written on the GUI thread only, under m_confMutex.
    C_TConfFile m_conf;
    C_TConfFile m_commonConf;
    QList<C_TByteArray> m_uiActions;
    QElapsedTimer m_clock;
    int m_contactJoinDelay = 0;
    int m_contactJoinAttempts = 0;
    int m_projectToLoad = 0;
    int m_showWindowCountdown = 3;
    QTime m_contactJoinTime;
    QMap<QString, QString> m_logInfos;
    QMutex m_logInfosMutex;
    long long m_lastAliveMs = 0;
    long long m_offlineSinceMs = 0;
    QString m_exportPath;
    QString m_mainVersion;
    QString m_packageVersion;
    QString m_loggedMainVersion;
    QMap<QString, QString> m_cssDefinitions;
    QString m_userChosenExcelFile;
    QString m_meetingReportHeader;
    QString m_meetingReportFrontPage;
    QString m_backgroundTile;
    QHash<QString, QString> m_packageTranslatedNames;
    // m_roomToJoin (S_TRooms) joins with the backend's room record.
    QString m_roomToJoinPackage;
    QString m_joinArgument;
    QString m_linkToJoin;
    QString m_codeToJoin;
    QString m_exportRoomFolder;
    QString m_exportRoomName;
    long long m_lastLinkNoticeMs = 0;
    QString m_joinDeviceQRText;

private:
    C_TMain();
    C_TMain(const C_TMain&) = delete;
    C_TMain& operator=(const C_TMain&) = delete;

    // The map write of a setting and its machine-wide mirror, under the lock.
    void StoreConf(const QString& name, const QString& value, bool save);

    static C_TMain* _instance;

    S_TComponentHooks m_hooks;
    // Guards m_conf and m_commonConf: the GUI thread writes them, other
    // threads may read settings. Never held across a side effect.
    mutable QMutex m_confMutex;

    // --- Backend client's reports --------------------------------------
public:
    // Stores the maintenance flag, draws a new retry delay below 900 s into
    // m_maintenanceCountdownMs and sends core message 49 with the flag.
    void SetMaintenanceMode(bool on);
    // Core message 43: the flag, text count + "#|:|~" + fraction.
    void UpgradeProgress(bool active, float fraction, int count);
    // Core message 45: the flag, the fraction as text.
    void UpLoadProgress(bool active, float fraction);
};

// "yyyy.MM.dd hh:mm:ss" or, with milliseconds, "yyyy.MM.dd hh:mm:ss.zzz".
QString DateTimeToString(const QDateTime& dateTime, bool withMilliseconds);
// Parses local date-times of those formats; a mismatch gives an invalid value.
QDateTime StringToDateTime(const QString& text, bool withMilliseconds);
