#pragma once

#include "global/I_TCore.h"
#include "network/S_TRooms.h"
#include "network/s_TPackageInfo.h"
#include "utils/C_TBoundedExtractor.h"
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
#include <QStringList>
#include <QTime>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>

class C_TAppInterface;
class C_TAudioManager;
class C_TAutoSave;
class C_TBandwidthStatusManager;
class C_TBitmapStreamManager;
class C_TChatManager;
class C_TContactManager;
class C_TCustoResMgr;
class I_TDevTools;
class C_TModuleLoader;
class QMainWindow;
class QPixmap;
class C_TDropfile;
class C_TEventManager;
class C_TExternalHttp;
class C_TItemManager;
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
class C_TUIActionReader;
class C_TVideoManager;
class I_TAdminGUI;
class I_TRenderer;
class I_TVideoRender;
class QSplashScreen;
class QWidget;
class S_TAllChat;

// The process-wide core: holds every long-lived component, the two
// configuration files, the queues from the main window, the tick's clock and
// the flags of where the user is. Lives on the GUI thread; the exceptions
// (the configuration readers, the remote-log queue, the main mutex) are noted
// at their members.
class C_TMain : public I_TCore
{
public:
    // What SetEndTable reports to the backend for a reason (empty: nothing)
    // and what EndTable writes to the log and the "END_TABLE" record.
    static QString EndTableReportText(int reason);
    static QString EndTableLogText(int reason);

    // Calls that writing or loading a setting makes into components reached
    // through the core. An empty hook means the component does not exist, and
    // the call is skipped, as for a null manager pointer.
    struct S_TComponentHooks
    {
        // Video manager: type and device of a video source.
        std::function<int(unsigned int)> getVideoSourceType;
        std::function<void(unsigned int, QString&)> setVideoSourceDevice;
        // Bandwidth manager hold: microphone shut down.
        std::function<bool()> microphoneHeld;

        // Backend client: one remote log record (key, value and its three
        // flags: only when logged, keep when offline, urgent).
        std::function<void(const QString&, const QString&, bool, bool, bool)> backendLogInfo;
        // Contact table.
        std::function<void(const QString&)> contactAdd;
        std::function<void(const QString&)> contactConfirm;
        std::function<void(const QString&)> contactRefuse;
        std::function<void(const QString&, const QString&)> contactSetNick; // contact, nickname
        std::function<void(const QString&)> contactDelete;
        std::function<void(const QString&, const QString&)> contactInvite; // e-mail, message
        // The projector size.
        std::function<void(int, int, bool)> projectorUpdate;
        // Input: the on-screen editor's text and its close.
        std::function<void(const QString&)> editTextChanged;
        std::function<void()> endVirtualKeyboard;
        // Crash report.
        std::function<void(bool, bool)> testCrash;
        // The user's error report (its text), sent with the logs.
        std::function<void(const QString&, bool)> sendLog;
        // Backend client: the user's private meetings (meeting code, package
        // key) and the creation of one for a package (its result code).
        std::function<QList<S_TRooms>()> privateMeetings;
        std::function<int(const QString&)> createMeeting;
    };

    // How the process ends and restarts; tests replace them.
    struct S_TProcessControl
    {
        std::function<void(int)> exit; // ends the process at once with that code
        std::function<void()> kill;    // ends the own process by force
        // Starts the own executable, detached, with these arguments.
        std::function<bool(const QStringList&)> startDetached;
        // Hands a web page to the desktop's opener (xdg-open, which honours BROWSER).
        std::function<bool(const QUrl&)> openUrl;
        // Starts another program, detached, with an argument list.
        std::function<bool(const QString&, const QStringList&)> launch;
    };
    static void SetProcessControl(const S_TProcessControl& control);
    static const S_TProcessControl& GetProcessControl();
    // Replaces the tick's clock (milliseconds since SetupUI) for tests; an
    // empty function restores m_clock.
    static void SetTickClockOverride(std::function<long long()> clock);
    static S_TProcessControl DefaultProcessControl();
    // Shows a modal critical message box without parent (title, text); tests
    // replace it, an empty function restores the box.
    static void SetCriticalBox(std::function<void(const QString&, const QString&)> box);
    // Updates and customisation ask the user: a Yes/No question (true: Yes)
    // and an information box with OK, both over the board (title, text);
    // tests replace them, an empty function restores the boxes.
    static void SetQuestionBox(std::function<bool(const QString&, const QString&)> box);
    static void SetInformationBox(std::function<void(const QString&, const QString&)> box);

    static void Create();
    static C_TMain* getInstance() { return _instance; }
    static void Destroy();

    virtual ~C_TMain();
    // Disconnects every room-server link; true without a server manager.
    virtual bool Disconnect();

    // --- Start-up, tick and shut-down (GUI thread) ------------------------------
    // Creates the components in their fixed order, installs every hook
    // (InstallCoreWiring) and reads the configuration; once, before the main window.
    void Init();
    // Called by the main window once it is up: starts the network, the home
    // script and the first tick. Does nothing after Shut.
    void Start();
    // Reports the client to the backend, checks for an update and starts the
    // login; retried by the tick until m_online is set. Always true.
    bool OnlineStart();
    // The tick, every 30 ms from the main window's timer.
    void Update();
    // The application's update check against the backend: a banned version
    // opens the backend's page and ends the application. An outdated one is
    // downloaded, checked against the backend's sizes and digests and handed
    // to the updater, and the application ends (true); a failed download or
    // updater answers false. The user is told instead, once per run, to
    // install the new version from the download page (true) when the
    // "noautoupdate" marker is present, when the installation is not the
    // user's to write, or after kMaxUpgradeAttempts attempts of this version.
    // Marks the check done (m_upgradeChecked) on an answer, or on a failure
    // while the network is up.
    bool TestUpgrade(bool showUi);
    // Installation attempts of one version before the download page is offered.
    static constexpr int kMaxUpgradeAttempts = 3;
    // The arguments the client was started with (without the program), handed
    // to the updater so that the new version starts as this one did.
    void SetLaunchArguments(const QStringList& arguments) { m_launchArguments = arguments; }
    // The main mutex for the developer watchers: tried, never waited for;
    // call MutexUnlock only after true.
    bool MutexLock();
    void MutexUnlock();
    // One painted frame (the renderers' paint handlers).
    void Render();
    void RedrawAll();
    void ForceNewrender();
    // The quit request: outside a table the main window ends the application
    // (core message 0); inside, the script or, in developer mode, the window decides.
    void Exit();
    void TryToquit(int reason);
    // An announced end that nobody can call off, offered to the table's
    // script: true when the script says it leads the person out by its own
    // road (the question and the save of its door).
    bool TableTakesEndOfTable(int reason);
    // The end: relaunches when a restart was asked, then ends the own process.
    void Shut();
    void Stop();
    void DeleteComponents();
    // An uptime as "01h02m05s" (hours take as many digits as they need).
    static QString UptimeText(unsigned long long ms);

    // --- Main window (GUI thread) -------------------------------------------------
    // What went wrong before the window showed, told once it does: each
    // notice a box over the window (a start that stays hidden tells them at
    // the end of Start). A notice makes its title and text when it is told,
    // in the window's language, which is not loaded before. GUI thread.
    struct S_TNotice
    {
        QString title;
        QString text;
    };
    using StartNotice = std::function<S_TNotice()>;
    void AddStartNotice(StartNotice notice);
    void SetupUI(I_TAdminGUI* gui, QSplashScreen* splash, bool showAtStart, bool maximizedAtStart, bool freshStart);
    // Core message 1: the 24 start-up fields.
    void SendInit();
    void AddUIAction(const C_TByteArray& action);
    void ManageUIActions();
    // Hands the queued backend log entries to the backend.
    void ManageLogInfos();
    void Notification(int id, const QString& text);
    void ShowVorlequinUI();
    void HideVorlequinUI();
    void HideSplashScreen();
    // Forgets the popups the user chose to no longer see.
    void resetPopups();
    // A level-1 line of the main window, prefixed "UI ".
    void LogUI(const QString& text);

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
    int GetConf(int key) const override;
    QString GetConf(const QString& name) const override;
    void SetConf(int key, int value, bool save) override;
    void SetConf(const QString& name, const QString& value, bool save) override;
    bool ConfExists(int key) const;
    bool ConfExists(const QString& name) const;
    void RemoveConf(int key) override;
    void RemoveConf(const QString& name) override;
    // The keys of the user map, in map order.
    QStringList ConfKeys() const;
    void SaveConf();
    // What a table script may store: a key of at most kScriptConfKeyMax
    // characters, a value of at most kScriptConfValueMax, a new key only
    // while the map holds fewer than kScriptConfKeysMax, and the whole map
    // within kScriptConfTextMax characters. Empty when the write fits, else
    // the reason it is refused.
    static constexpr int kScriptConfKeyMax = 256;
    static constexpr int kScriptConfValueMax = 64 * 1024;
    static constexpr int kScriptConfKeysMax = 1024;
    static constexpr qint64 kScriptConfTextMax = 1024 * 1024;
    QString ScriptConfRefusal(const QString& name, const QString& value) const;
    // Writes the user file at the start of a coming tick: any number of
    // writes cost one file, and a package changing settings every frame
    // gets the file written at most every kScriptConfSaveGapMs (the exit
    // writes what is left).
    static constexpr long long kScriptConfSaveGapMs = 5000;
    void SaveConfNextTick() { m_confSaveAsked = true; }
    void ResetConf();

    // --- Configuration start-up ------------------------------------------
    void CheckConfAskToRemoveConf();
    void InitConf();
    void DefaultConf();
    void InitCommonConf();
    // A user file that could not be read is moved aside as
    // "vorl.client.conf.damaged" (the one copy kept) before the defaults
    // replace it; the person is told by a start notice.
    void KeepDamagedConf();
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

    // --- Resource packages (C_TMainPackages.cpp) -------------------------------
    // The start-up checks run before the core exists: each brings a shipped
    // package of the application folder into the user data folder when the
    // user has none or an older one (never over a newer one), and records
    // its version and size in m_packagesInfo. The forms with two folders
    // name the application and user data folders ("/"-terminated) directly.
    static void CheckRessources(const QString& relativeName, const QString& versionPath, bool keepMounted);
    static void CheckRessources(const QString& appFolder, const QString& userFolder, const QString& relativeName,
                                const QString& versionPath, bool keepMounted);
    static void CheckPackageRessources();
    static void CheckPackageRessources(const QString& appFolder, const QString& userFolder);
    static void CheckThemesRessources();
    static void CheckThemesRessources(const QString& appFolder, const QString& userFolder);
    static void CheckLangRessources();
    static void CheckLangRessources(const QString& userFolder);
    // The user data folder as the path manager will compute it from m_confFolder.
    static QString CheckUserFolder();
    // Unmounts the table packages of the user data folder and, outside
    // package development, deletes them; descriptions stay.
    void UnloadPackageRessources();
    // Mounts file and reads the trimmed text at versionPath; unmounts again
    // after a read unless keepMounted. False (version unchanged) when unreadable.
    static bool GetRccVersion(const QString& file, const QString& versionPath, bool keepMounted, QString& version);
    void SetMainVersion(const QString& version);
    void SetPackageVersion(const QString& name, const QString& version);
    QString GetMainVersion() const { return m_mainVersion; }
    QString GetPackageVersion() const { return m_packageVersion; }
    // The package to open next (the join check creates a meeting for it)
    // and the text its TInitLocal receives; core message 17 with 5.
    void PackageChoosen(const QString& name, const QString& parameter);
    QString GetChosenPackage() const { return m_packageToOpen; }
    QString GetChosenPackageParameter() const { return m_scriptInitArgument; }
    // The board widget: the renderer in use (OpenGL or software, by
    // openGLOK); null before Start creates it and after DeleteComponents.
    // Message boxes of the table are shown over it, and its geometry is the
    // board's size in pixels.
    QWidget* GetTableWidget() const;

    // Takes the developer window beside the main window, with its two
    // application-wide shortcuts (Ctrl+D shows or hides it, F5).
    void SetupMainWindow(QMainWindow* window, std::unique_ptr<I_TDevTools> devTools);
    // Toggles the developer window (main window button, its own "Hide").
    void Show_hide_devtools();
    // Scripts publish debug values only while this is true.
    bool DevtoolsVisible() const;
    // A script's value (Sys.Debug, TSetDebug) for the watcher of the developer window.
    void TSetDebug(const QString& group, const QString& key, const QString& value);
    // Computes the interface scale for mode (0, 1, 2) on the screen showing the
    // main window and writes it for the next start; nothing without a window.
    void SetGuiScale(int mode);

    // --- The theme's style variables (written by the main window) ----------
    // Replaces the variables of the installed style sheet; any thread may read
    // one ("@NAME@"), which is empty when the theme does not define it.
    void SetCssDefinitions(const QMap<QString, QString>& definitions);
    QString GetCssDefined(const QString& name) const;

    // --- Core-to-GUI and remote log --------------------------------------
    void CoreCallToGUI(int id, long long value, const QString& text) override;
    void CoreCallToGUIForceAsynch(int id, long long value, const QString& text);
    // A picture for the main window (55: saved as an image file of the
    // export folder); GUI thread only, nothing without a main window.
    void CoreCallToGUI(int id, const QPixmap& picture);
    // The spreadsheet the user picked in the scripts' dialog: kept for the
    // scripts' workbooks and announced by script event 108.
    void SetUserChosenExcelFile(const QString& path);
    QString GetUserChosenExcelFile() const { return m_userChosenExcelFile; }
    // Status of the logical room-server link (I_TNetwork::eStatus; 8: in a
    // table session); 2 (disconnected) when there is none.
    int GetStatus() const override;
    bool IsBOUnplugged() const override { return m_boUnplugged; }
    // Any thread: queues a backend log entry for the tick (a later entry of
    // the same key replaces the waiting one). The queue lock is held only for
    // an insert or a swap, so waiting for it is short.
    void LogInfo(const QString& key, const QString& value) override;

    // The rest of what the layers below ask of the core (I_TCore).
    void AddScriptEvent(int type, unsigned int value) override;
    void SendScriptEvent(int type, unsigned int value) override;
    bool IsTableStarted() const override { return m_tableStarted; }
    bool IsEndTableInProgress() const override { return m_endTableInProgress; }
    bool IsStopAsked() const override { return m_stopAsked; }
    int CurrentRoomKind() const override;
    void TestUpgradePackagesThemes(const QList<s_TPackageInfo>& packages) override;
    void StartPauseRecorder(bool start) override;
    QString CustomResourcePath(const QString& name) const override;
    void AddFileHashToCurrentSave(const QString& path) override;
    C_TNetworkManager* NetworkManager() const override { return m_networkManager; }
    C_TProxyManager* ProxyManager() const override { return m_proxyManager; }
    C_TNetworkState* NetworkState() const override { return m_networkState; }
    C_TEventManager* EventManager() const override { return m_eventManager; }
    C_TItemManager* ItemManager() const override { return m_itemManager; }

    // --- Class-wide state set before the core exists ----------------------
    // (openGLOK is I_TCore's.)
    static QString m_confFolder;
    static QHash<QString, QString> m_packagesInfo;

    // --- Tick and contact-server bookkeeping --------------------------------
    // Clock values and countdowns of the core tick, in milliseconds of the
    // tick clock (m_clock) unless named as wall-clock time.
    struct S_TTickState
    {
        long long lastTickMs = 0;
        long long lastSlowStepMs = 0; // last write tick
        int frameDeltaMs = 0;         // between the two last ticks; 0 on the first
        int upgradeCheckCountdownMs = 900000;
        int accountRefreshCountdownMs = 100000;
        int accountRefreshCount = 0;
        int maintenanceCountdownMs = 0;
        int showWindowCountdown = 3;  // home-script ticks before the window shows
        long long lastAliveMs = 0;    // wall clock of the last "ALIVE" report
        long long offlineSinceMs = 0; // wall clock; 0 while the network is up
    };
    S_TTickState& Tick() { return m_tick; }
    const S_TTickState& Tick() const { return m_tick; }

    // The link to the user's contact server and its join attempts.
    struct S_TContactServerState
    {
        bool joined = false;
        bool rejoin = false;      // the next join first waits ten one-second steps
        bool firstConnect = true; // the first loss asks for no network re-check
        int statusCountdown = 5;  // write ticks before the own status is sent
        int joinDelay = 0;        // one-second steps before the next attempt
        int joinAttempts = 0;
        long long joinTimeMs = 0; // tick clock at the start of the current one-second step
    };
    S_TContactServerState& ContactServer() { return m_contactServer; }
    const S_TContactServerState& ContactServer() const { return m_contactServer; }

    // --- Components (owned from Init to DeleteComponents) -------------------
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
    // The module libraries of "Modules/" beside the executable, started with m_appInterface.
    C_TModuleLoader* m_modules = nullptr;
    C_TContactManager* m_contactManager = nullptr;
    C_TRoomConnector* m_roomConnector = nullptr;
    bool m_homeScriptStarted = false;
    I_TRenderer* m_rendererType1 = nullptr;
    I_TRenderer* m_rendererType2 = nullptr;

    // --- The main window's (referred to, never owned) ------------------------
    I_TVideoRender* m_myWebcamRenderer = nullptr;
    I_TVideoRender* m_my2ndWebcamRenderer = nullptr;
    // The webcam views of the remote participants, by room slot.
    QMap<unsigned char, I_TVideoRender*> m_userWebcamRenderers;
    I_TDevTools* m_devTools = nullptr; // owned
    I_TAdminGUI* m_adminGUI = nullptr;
    QSplashScreen* m_splashScreen = nullptr;
    bool m_showAtStart = false;
    bool m_maximizedAtStart = false;
    bool m_freshStart = false;
    bool m_uiReady = false;
    // UI actions posted by the main window, drained by the tick (GUI thread).
    QList<C_TByteArray> m_uiActions;
    // The style variables of the main window's theme, under their lock.
    mutable QMutex m_cssMutex;
    QMap<QString, QString> m_cssDefinitions;
    QElapsedTimer m_clock;

    // --- Where the user is ------------------------------------------------------
    // The atomics are read without a lock on other threads: the room-server
    // links, the server manager, the connectivity checker and the audio playout.
    std::atomic<bool> m_tableStarted{false};
    std::atomic<bool> m_endTableInProgress{false};
    // A disconnected table waits for the person's answer: its script hears
    // the end, then runs nothing more, neither frames nor events (GUI thread).
    bool m_scriptHeldByEnd = false;
    std::atomic<bool> m_inAMeeting{false};
    std::atomic<bool> m_boUnplugged{false};
    std::atomic<bool> m_stopAsked{false};
    bool m_online = false;
    bool m_upgradeChecked = false;
    bool m_meCreated = false;
    bool m_tableCreated = false;
    bool m_tableCreatedHandled = false;
    bool m_tableScriptStarted = false;
    bool m_loggedOut = false;
    bool m_logoutFlag = false;
    bool m_maintenanceMode = false;
    bool m_videoStoppedOffline = false;
    bool m_memoryHighMode = false;
    bool m_boxMode = false;
    bool m_adminMode = false;
    bool m_externalGuest = false;
    QString m_contactRoom;
    QString m_codeToJoin;
    // The pending device join: its session's code.
    QString m_deviceJoinCode;
    int m_lastJoinProgress = 0;
    int m_projectToLoad = 0;
    long long m_lastLinkNoticeMs = 0;

    // --- End of table and shut-down ---------------------------------------------
    e_TEndTableReason m_endTableReason = ENDTABLE_NONE;
    int m_lastEndTableReason = 0;
    int m_endReason4Count = 0;
    long long m_endTableAskedMs = 0;
    bool m_endTableArmed = true;
    bool m_restartAsked = false;
    // One relaunch per process (the process has one core), whichever of
    // Shut and DeleteComponents asks first.
    std::atomic<bool> m_relaunched{false};
    bool m_deleteAsked = false;
    bool m_componentsDeleted = false;

    // --- Package versions and choice ----------------------------------------------
    QString m_mainVersion;
    QString m_packageVersion;
    QString m_loggedMainVersion;

    // --- Script and table features ------------------------------------------------
    bool m_scriptRunning = false;
    bool m_scriptPaused = true;
    bool m_pauseEventSent = false;
    bool m_resumeEventSent = false;
    bool m_exportMeetingAllowed = false;
    bool m_saveMeetingEnabled = true;
    bool m_quitPopupEnabled = true;
    unsigned long long m_imageMemoryLimit = 536870912ULL;
    QString m_userChosenExcelFile;

    // --- Locks and queues ---------------------------------------------------------
    // Taken by the tick around the per-frame work, and by the developer
    // watchers; only ever tried, never waited for (every holder is on the GUI thread).
    QMutex m_mainMutex;
    // Backend log entries from any thread, drained by the tick.
    QMap<QString, QString> m_logInfos;
    QMutex m_logInfosMutex;
    // The user file ("vorl.client.conf") and the machine-wide mirror
    // ("vorl.common.conf"). Written on the GUI thread only, under m_confMutex.
    C_TConfFile m_conf;
    C_TConfFile m_commonConf;

private:
    C_TMain();
    // One UI action; false when its payload is shorter than its fields.
    bool RunUIAction(unsigned short id, const C_TByteArray& action);
    // The handlers RunUIAction dispatches to, one per action id
    // (global/UIActionIds.h). Each reads its whole payload before it acts and
    // returns false when the payload is short, so a short action changes nothing.
    using UIActionHandler = bool (C_TMain::*)(C_TUIActionReader&);
    bool UIActionExit(C_TUIActionReader& in);
    bool UIActionSendInit(C_TUIActionReader& in);
    bool UIActionLogin(C_TUIActionReader& in);
    bool UIActionCreateAccount(C_TUIActionReader& in);
    bool UIActionRunMainLua(C_TUIActionReader& in);
    bool UIActionJoinMeeting(C_TUIActionReader& in);
    bool UIActionAllowUser(C_TUIActionReader& in);
    bool UIActionSendLog(C_TUIActionReader& in);
    bool UIActionSettings(C_TUIActionReader& in);
    bool UIActionProxy(C_TUIActionReader& in);
    bool UIActionFeedback(C_TUIActionReader& in);
    bool UIActionResetPassword(C_TUIActionReader& in);
    bool UIActionResendConfirm(C_TUIActionReader& in);
    bool UIActionAddContact(C_TUIActionReader& in);
    bool UIActionConfirmContact(C_TUIActionReader& in);
    bool UIActionRefuseContact(C_TUIActionReader& in);
    bool UIActionContactNick(C_TUIActionReader& in);
    bool UIActionUpdateAccount(C_TUIActionReader& in);
    bool UIActionDeleteContact(C_TUIActionReader& in);
    bool UIActionInvite(C_TUIActionReader& in);
    bool UIActionNetworkReset(C_TUIActionReader& in);
    bool UIActionScreenShotValidate(C_TUIActionReader& in);
    bool UIActionProjectorUpdate(C_TUIActionReader& in);
    bool UIActionSendCrash(C_TUIActionReader& in);
    bool UIActionAudioReInit(C_TUIActionReader& in);
    bool UIActionAudioTestStop(C_TUIActionReader& in);
    bool UIActionEnsureChatVisible(C_TUIActionReader& in);
    bool UIActionEditTextChanged(C_TUIActionReader& in);
    bool UIActionEndKeyboardEdit(C_TUIActionReader& in);
    bool UIActionSaveAndExport(C_TUIActionReader& in);
    bool UIActionRoomPassword(C_TUIActionReader& in);
    void OfflineTick(bool writeTick, bool nested);
    // false when the main mutex was busy (the rest of the tick is skipped).
    bool OnlineTick(bool writeTick, bool nested);
    void Repaint();
    // The render view's update of this tick.
    void UpdateView();
    void ReportAlive();
    void Relaunch();
    void BackendLog(const QString& key, const QString& value, bool flag1, bool flag2, bool flag3);
    bool NetworkUp() const;
    long long TickClockMs() const;
    // The remembered password ("Pswd", C_TMainPassword.cpp): in the desktop's
    // secret service where one runs, else in the enciphered store. Store
    // answers false when the store of the configuration is to keep it.
    QString RememberedPassword() const;
    bool StoreRememberedPassword(const QString& value, bool save);
    C_TMain(const C_TMain&) = delete;
    C_TMain& operator=(const C_TMain&) = delete;

    static C_TMain* _instance;

    S_TComponentHooks m_hooks;
    // Ticks under way: above 1, a tick runs inside another's pumped events.
    int m_tickDepth = 0;
    // Counts as a tick under way for its lifetime: Update's own, and the
    // work the window starts outside any tick (a meeting's end, a package
    // load), whose backend waits and package extractions run the window's
    // events. A tick run by those events is then an inner one: a join, a UI
    // action or a shut-down never starts in the middle of that work.
    class C_TTickDepth
    {
    public:
        explicit C_TTickDepth(int& depth)
            : m_depth(depth)
        {
            ++m_depth;
        }
        ~C_TTickDepth() { --m_depth; }
        C_TTickDepth(const C_TTickDepth&) = delete;
        C_TTickDepth& operator=(const C_TTickDepth&) = delete;

    private:
        int& m_depth;
    };
    S_TTickState m_tick;
    S_TContactServerState m_contactServer;
    // Guards m_conf and m_commonConf: the GUI thread writes them, other
    // threads may read settings. Never held across a side effect.
    mutable QMutex m_confMutex;
    // A write of the user file asked for a coming tick, and the tick clock
    // of the last such write, -1 before the first (GUI thread).
    bool m_confSaveAsked = false;
    // The start notices not yet told (title, text), GUI thread.
    QList<StartNotice> m_startNotices;
    void TellStartNotices();
    long long m_confSavedAtMs = -1;
    // The remembered password as the secret service last gave or took it.
    mutable QString m_keptPassword;
    mutable bool m_passwordRead = false;

    // --- Backend client's reports --------------------------------------
public:
    // --- Login, logout and the contact server (C_TMainLogin.cpp) ------------------
    // The core's step after a login: crash check, account read again, its
    // contact room taken, the account's developer mode applied; drops a
    // pending end of table and a pending logout.
    void LoginOK() override;
    // Logs out now or, without keepLogin during a table, once the table has
    // ended (core message 20; Reset finishes it). Without keepLogin the
    // stored credentials are forgotten and the application restarts.
    void Logout(bool keepLogin) override;
    // One throttled attempt to join the user's own contact server; the tick
    // calls it with false, a failed attempt tries once more with true.
    void JoinMyContactServer(bool retried);
    // Drops the contact link so that the tick joins again (core message 9/0).
    void ReconnectToContactServer();
    void SetBOUnplugged(bool unplugged) override;
    QString GetCurrentRoomName() const;
    // --- Log and crash reports (C_TMainReports.cpp) ---------------------------------
    // The newest crash report of the client in CrashFolder(), packed with the
    // log files and sent (sendNow, or AUTHORIZE_SENDCRASH not 0; otherwise
    // core message 61 asks first), or deleted (discard); older reports of the
    // client go, other files stay. False only when an archive was made and
    // its upload failed: the report stays for the next sign-in.
    bool TestCrash(bool sendNow, bool discard);
    // Packs the four newest log files with the comment into the sendlog
    // folder and uploads the archive; the user's report (not automatic) is
    // answered by core message 22, and a failed one leaves its archive and
    // opens the folder. Nothing without network.
    void SendLog(const QString& comment, bool automatic);
    // Where the fatal-signal handler writes its reports: the user data
    // folder's "Crash/"; empty without a path manager.
    static QString CrashFolder();
    // name with every character a file name cannot hold replaced by "_" and
    // shortened, before its extension, to fit a file name.
    static QString SafeFileName(const QString& name, const QString& extension);

    // --- Join targets (C_TMainJoin.cpp) ----------------------------------------
    // Turns the pending targets into join sequences, in the order package,
    // room, link, code, device join; each target is forgotten before its
    // join runs.
    void CheckRoomToJoin();
    void SetLinkToJoin(const QString& link, const QString& password);
    // A session the person opened on another device: joined by its code,
    // with no password, once the core is outside a meeting; the parameter
    // replaces the one the table's TInitLocal receives. The owner's device
    // key is the link's; the join by code needs none of it.
    void SetDeviceJoinSession(const QString& code, const QString& deviceOwner, const QString& parameter);
    void SetRoomToJoin(const S_TRooms& room, const QString& package, const QString& password);
    void SetPrivatePackage(const QString& package);
    // A token from a link: taken only while nobody is signed in.
    void SetAuthToken(const QString& token);
    // Joins the first ordinary room the user owns with the package. Without
    // one the meeting cannot be held: the loaded save is let go, the window
    // is told with the join's end kJoinNoOwnRoom, and false is returned.
    bool CreateAMeeting(const QString& package);
    static constexpr int kJoinNoOwnRoom = 218;
    QString RarezizIdarForPackage(const QString& package);
    void JoinAMeeting(const QString& room, const QString& second);
    void SetArgsSaveToLoad(QString path);
    QString CheckLoadSaveAtHome();
    void PackageroomCode(const QString& code) { m_packageRoomCode = code; }
    QString PackageroomCode() const { return m_packageRoomCode; }
    void VisioModeChoosen();
    bool IsDeviceVisio() const { return false; }
    // The link a device scans to join the current session; never logged.
    void SetJoinDeviceLink(const QString& link) { m_joinDeviceQRText = link; }
    QString GetJoinDeviceLink() const { return m_joinDeviceQRText; }
    // Whether a session key or room id may name a folder: [A-Za-z0-9_-]+.
    static bool IsSafeFolderName(const QString& name);

    // --- Saves, exports and projects (C_TMainSave.cpp) ------------------------------
    // Writes the running table (items, resources, view, chat) into the
    // folder (ending in "/"), where the current save is being written whole;
    // true when items and resources were written.
    bool SaveTable(const QString& folder);
    // The session report and the room's summary PDFs into the folder (ending
    // in "/"), which is then shown in the file browser; false when the
    // summary could not be written.
    bool ExportTable(const QString& folder);
    // The name and note of the room's summary, written when the table ends.
    void ExportRoom(const QString& folderText, const QString& nameText);
    // At the end of a table: the summary the script asked for, in the dated
    // export folder, which is then opened.
    void ExportRoomAtEnd();
    // Marks a project for the next tick, or creates it with creationName.
    bool LoadProject(int id, const QString& creationName, QString packageId);
    // Opens the project now, falling back on its backups in turn.
    bool InternalLoadProject(int id);
    // Gives each save worker that asks for them fresh copies of the item and
    // resource tables (with the current save); one folder is never written by
    // both workers at once.
    void HandOverToSaveWorkers();
    // Saves by hand: every global resource is at full resolution, so a save
    // written now keeps the pictures whole (true without a resource manager).
    bool AllResFull();

    // --- Table session (C_TMainSession.cpp) ---------------------------------------
    bool IsInAMeeting() const override { return m_inAMeeting; }
    void ConnectToRoomProgress(int target);
    // The share of the join's bar that writing the table's package files
    // takes: from 30 to 40 as Load reports its thousandths (nothing outside a join).
    void PackageLoadProgress(int permille);
    static constexpr int kJoinPackageFilesFrom = 30;
    static constexpr int kJoinPackageFilesTo = 40;
    void TableStarted_TableCreated();
    void TableStarted_TestForallServerConnected();
    void TableStarted_MeCreated();
    void TableStarted();
    // The session's creator builds the table on the first session description:
    // the package's global resources and items (from the save when one was
    // loaded), the local participant, the end of the table's creation on the
    // logical and file servers, then the table-created step. Answers the room
    // chat restored from the save, for the logical server; null otherwise.
    std::unique_ptr<S_TAllChat> CreateTableAsCreator();
    void StartAutoSave();
    void RunMainLua();
    bool IsInMainLua() const;
    bool IsPackageLoaded() const;
    // The current package's per-frame update: its resources and items go
    // out on a write tick, and its script's frame runs unless paused.
    void UpdatePackage(bool send, bool scriptPaused);
    // Whether the home package's script started without error: a home
    // package whose script failed is current but drives nothing.
    bool HomeScriptStarted() const { return m_homeScriptStarted; }
    bool StartScript(const QString& name);
    void SetInAMeeting();
    void PauseScript(bool pause);
    // Records an end reason; a not immediate disconnection is deferred and
    // becomes due after 2000 ms without another one.
    void SetEndTable(e_TEndTableReason reason, bool immediate) override;
    // ask: announces the end to the script and the main window; otherwise
    // tears the table down (Reset then returns to the home script).
    void EndTable(bool ask) override;
    void CancelEndTable();
    void AllowExportMeeting() { m_exportMeetingAllowed = true; }
    void Reset();
    void ComputeNewMeetingRating();
    // The join sequence's calls into the core that no component carries.
    void EnableAudioStream(bool on);
    // The local webcam (video source 10) starts with that stream resource and
    // size unless the bandwidth regulator holds the webcams; otherwise it
    // stops. A negative width or height leaves the size to the device.
    void ShareWebcam(bool enable, int resourceId, short width, short height);
    // The local webcam's views, referred to and never owned: a view leaves
    // before its widget goes. Each change makes the sources bind them again.
    void SetMyWebCamRenderer(I_TVideoRender* render);
    void SetMy2ndWebCamRenderer(I_TVideoRender* render);
    void RemoveUserWebCamRender(I_TVideoRender* render);
    // The webcam panel's own view keeps its picture, else the header's.
    void WebcamSnapshot();
    // The webcam view of a room slot (one per slot: a second replaces the
    // first); the second view of a slot is never registered.
    void SetUserWebCamRenderer(unsigned char slot, I_TVideoRender* render);
    I_TVideoRender* GetUserWebCamRender(unsigned char slot) const { return m_userWebcamRenderers.value(slot); }
    I_TVideoRender* GetUserWebCamRender2(unsigned char /*slot*/) const { return nullptr; }
    // Video source n (not the webcam) starts with that resource and a
    // positive size, or stops; the bandwidth regulator's holds do not apply.
    void ShareCustomDevice(int sourceId, bool enable, int resourceId, short width, short height);
    // Hands the state to the screen share when it exists (0 resumes, -1
    // pauses until resumed, n > 0 pauses about n ms); with notify, a resume
    // or pause tells the scripts ("AppShareStatus" 1 or 2).
    void PauseShareScreen(int state, bool notify);
    // One board change of the table's history taken back or made again, for
    // every participant; false when there is none (or no table).
    bool Undo();
    bool Redo();
    // False when a newer package came that this machine cannot put in the
    // place of none working; refusal, when given, then says why (none when
    // the fault is of no kind a person is told of).
    bool TestUpgradePackage(const QString& package, bool& updated, C_TBoundedExtractor::e_TCause* refusal = nullptr);

    // --- Join targets and session state ------------------------------------------
    QString m_packageToOpen;
    S_TRooms m_roomToJoin;
    QString m_roomToJoinPackage;
    QString m_joinArgument;
    QString m_linkToJoin;
    QString m_scriptInitArgument;
    S_TRooms m_rarezizIdarForPackage;
    QString m_packageRoomCode;
    QString m_saveToLoad;
    int m_saveToLoadId = 0;
    QString m_exportPath;
    QString m_exportRoomFolder;
    QString m_exportRoomName;
    QString m_meetingReportHeader;
    QString m_meetingReportFrontPage;
    QString m_joinDeviceQRText;
    // The scripts' application object: the package names translated by the
    // packages (the saved-meetings list shows them) and the background of
    // exported table images (a full path; kept across tables).
    QHash<QString, QString> m_packageTranslatedNames;
    QString m_backgroundTile;
    // Ticks skip the join check while a join runs in their pumped events.
    bool m_joinRunning = false;
    // The room of the running table has been started by the tick.
    bool m_roomStartDone = false;
    // How long the meeting at the table has run: the session's clock as the
    // logical server counts it, carried on by this machine's clock from the
    // room's start once the link to that server is gone (the table's end,
    // when its summary is written, often comes after). 0 before any room
    // started.
    long long MeetingLengthMs() const;
    // The local clock and the session's clock when the room of the table
    // started; 0 before.
    unsigned long long m_roomStartedAtMs = 0;
    long long m_sessionMsAtRoomStart = 0;

private:
    // The tick's session steps: the contact join and the join check, the
    // room's start once the package owns its items, the watch of the
    // contact link and its pumping.
    void SessionTick(bool writeTick);
    void StartTheRoomWhenReady();
    void ContactLinkTick(bool writeTick);
    void StopTableMedia();

public:
    // Stores the maintenance flag, draws a new retry delay below 900 s into
    // the tick's maintenance countdown and sends core message 49 with the flag.
    void SetMaintenanceMode(bool on) override;
    // Core message 43: the flag, text count + "#|:|~" + fraction.
    void UpgradeProgress(bool active, float fraction, int count) override;
    // Core message 45: the flag, the fraction as text.
    void UpLoadProgress(bool active, float fraction) override;

    // --- Image memory ----------------------------------------------------------
public:
    // While on, full image contents stay in files and nothing is fetched in
    // the background; the image provider turns it on past the memory limit.
    void SetMemoryHighMode(bool on);
    bool IsMemoryHighMode() const { return m_memoryHighMode; }
    // Bytes of full image content allowed in memory.
    unsigned long long GetMemoryLimit() const { return m_imageMemoryLimit; }

    // --- Updates of the application, the main package and the package
    // descriptions; the developer's customisation (C_TMainUpgrade.cpp) ------------
public:
    // The main package "vrzek.dat" brought up to date from the backend; true
    // when it was replaced (a signed-in user then gets the login result again).
    bool TestUpgradeCusto();
    // Installs the catalogue's package descriptions newer than the installed
    // ones and extracts each into GetLuaMainPath() + "DESC/<key>". True when
    // every listed description is current.
    bool TestUpgradePackagesDesc(const QList<s_TPackageInfo>& packages);
    // Deletes the downloaded packages, the themes, the main package and the
    // cache, then restarts the application.
    void ResetAllPackages();
    // The version as X, Y, Z (0.0.0 when unreadable).
    static bool GetRccVersion(const QString& file, const QString& versionPath, bool keepMounted, unsigned int& x,
                              unsigned int& y, unsigned int& z);
    // Developer mode: copies the packaged interface and the package under
    // development into the customisation folder (never over an edited file).
    // inTable: called by the join sequence, which shows its own page.
    void ExtractCusto(bool inTable);
    // Developer mode: builds the edited main package or table package and
    // uploads it as a new version (core message 46 with the outcome).
    void BuildCusto();
    // The product's download page for a manual installation (a deployment
    // setting, network.conf's "download_page"); empty when none.
    QString m_downloadPage;
    // The user has been told of the outdated version in this run.
    bool m_manualUpgradeTold = false;

private:
    // The automatic road of TestUpgrade: the attempt, the three checked
    // downloads and the updater's start; true once the updater runs.
    bool InstallUpgrade();
    // Tells the user to install the new version from the download page.
    bool TellManualUpgrade();
    QStringList m_launchArguments;
    // Reads the version of the download at temporary and only then puts it
    // in place of file; the download is removed either way. A working
    // package (replacesWorking) is never replaced by a file that is no
    // resource package with a version: false, file untouched. wasMounted:
    // file is mounted now.
    // refusal, when given, says why an install failed: the download damaged
    // (no package, or none with a version), or the disk full or unwritable.
    static bool InstallPackage(const QString& file, const QString& temporary, const QString& versionPath,
                               bool wasMounted, bool replacesWorking, C_TBoundedExtractor::e_TCause* refusal = nullptr);
    // The restart notice after an update that could not take effect at once.
    void RestartNotice();
};

// The byte budget of decoded images: a 24th of the machine's memory; the
// constructor's 512 MiB when the memory size is unknown.
unsigned long long ImageMemoryLimit(unsigned long long physicalMemory);

// "yyyy.MM.dd hh:mm:ss" or, with milliseconds, "yyyy.MM.dd hh:mm:ss.zzz".
QString DateTimeToString(const QDateTime& dateTime, bool withMilliseconds);
// Parses local date-times of those formats; a mismatch gives an invalid value.
QDateTime StringToDateTime(const QString& text, bool withMilliseconds);
