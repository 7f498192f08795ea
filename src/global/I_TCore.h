#pragma once

#include <QList>
#include <QString>

class C_TEventManager;
class C_TItemManager;
class C_TNetworkManager;
class C_TNetworkState;
class C_TProxyManager;
struct s_TPackageInfo;

// What the layers below the core (network, synch, resources, items) ask of
// it: its settings, its messages to the main window, the backend's remote
// log, script events, the flags of where the user is, the course of a
// session, and the components it owns. The core (C_TMain) implements it and
// is the instance from its creation to its destruction. Callers check for a
// null instance, as they would for a missing core.
class I_TCore
{
public:
    // Reason of an end of table; 0 means none.
    enum e_TEndTableReason : int
    {
        ENDTABLE_NONE = 0,
        ENDTABLE_SELF_QUIT = 1,
        ENDTABLE_END_BY_OWNER = 2,
        ENDTABLE_KICK_BY_OWNER = 3,
        ENDTABLE_DISCONNECT = 4,
        ENDTABLE_TIMEOUT = 5,
        ENDTABLE_SESSION_TIME_OVER = 6,
        ENDTABLE_ROOM_FULL = 7,
        ENDTABLE_ROOM_CLOSE = 8,
        ENDTABLE_CANNOT_CONNECT = 9,
        ENDTABLE_CANNOT_CONNECT_MAX_SESSION = 11,
        ENDTABLE_CANNOT_CONNECT_OTHER = 12,
    };

    // Integer settings by key number (the names are those of ConfKeyInString).
    enum e_TConfKey : int
    {
        MICRO_ENABLE = 1,
        MICRO_VOLUME = 2,
        SOUND_ENABLE = 3,
        SOUND_VOLUME = 4,
        WEBCAM_ENABLE = 5,
        AUTO_JOIN = 6,
        FEED_BACK_COUNT = 7,
        REMEMBER_PASSWD = 8,
        CLOSE_PROPERLY = 9,
        ONGOING_SESSION = 10,
        CONTACT_NUMBER = 11,
        MICRO_DEVICE = 12,
        SOUND_DEVICE = 13,
        LANGUAGE = 14,
        PROXY_ENABLE = 15,
        PROXY_PORT = 16,
        PROXY_TYPE = 17,
        DEV_MODE = 18,
        THEME_CUSTOM = 20,
        AUTHORIZE_SENDCRASH = 21,
        ALREADY_CREATE_EMPTY_MEETING = 22,
        SOUND_ENABLE_START = 23,
        SOUND_ENABLE_INVITE = 24,
        SOUND_ENABLE_MESSAGE = 25,
        MAXIMISED_AT_STARTUP = 26,
        NB_MEETINGS = 27,
        NB_FAILED_PORT = 28,
        GUI_SCALE = 29,
        SERVER_PORT = 30,
        NOBETAPOPUP = 31,
        TCP_FOR_MEDIA = 32,
        SOUND_ENABLE_ENTERLEAVE = 33,
        PACKAGE_CUSTOM = 34,
        WEBCAM_RENDERER_FPS = 35,
        ENABLE_AGC = 36,
        LOCK_ROOM = 37,
        REMEBER_HELP_VISIO = 38,
        MAGNET_ON_TABLE = 39,
        CONFIDENTIAL_ROOM = 40,
        SHOW_CONTACT_EMAIL = 41,
        USE_COMMON_CONF = 42,
        LOCK_ROOM_PWD = 43,
        ROOM_PASWD_KEEP = 44,
        CRYPT_SESSION = 45,
        START_SESSION_MIC = 46,
        START_SESSION_CAM = 47,
        START_TCONF_MICRO_DEVICE_COUNTESSION_MIC = 48,
        TCONF_SOUND_DEVICE_COUNT = 49,
        TCONF_DEFAULT_DEVICE = 50,
        TCONF_LOG_SESSION_ID = 51,
        TCONF_ENABLE_VAD = 52
    };

    // Whether the board draws with OpenGL (false: the software renderer);
    // set once by the core's start, before any texture is made.
    inline static bool openGLOK = false;

    static I_TCore* getInstance() { return _instance; }

    virtual ~I_TCore() = default;

    // Settings; the readers may be called from any thread.
    virtual int GetConf(int key) const = 0;
    virtual QString GetConf(const QString& name) const = 0;
    virtual void SetConf(int key, int value, bool save) = 0;
    virtual void SetConf(const QString& name, const QString& value, bool save) = 0;
    virtual void RemoveConf(int key) = 0;
    virtual void RemoveConf(const QString& name) = 0;

    // A core message to the main window (id, value, text).
    virtual void CoreCallToGUI(int id, long long value, const QString& text) = 0;
    // An entry of the backend's remote log, queued by the core.
    virtual void LogInfo(const QString& key, const QString& value) = 0;
    // A script event of a type with one value: queued, or delivered at once.
    virtual void AddScriptEvent(int type, unsigned int value) = 0;
    virtual void SendScriptEvent(int type, unsigned int value) = 0;

    // Where the user is; the flags may be read from any thread.
    virtual int GetStatus() const = 0;
    virtual bool IsBOUnplugged() const = 0;
    virtual bool IsInAMeeting() const = 0;
    virtual bool IsTableStarted() const = 0;
    virtual bool IsEndTableInProgress() const = 0;
    virtual bool IsStopAsked() const = 0;
    // The kind of the room entered (0: none).
    virtual int CurrentRoomKind() const = 0;

    // The course of a session: sign-in and out, the backend's reachability,
    // ends of table, maintenance, and the progress of transfers.
    virtual void LoginOK() = 0;
    virtual void Logout(bool keepLogin) = 0;
    virtual void SetBOUnplugged(bool unplugged) = 0;
    virtual void SetEndTable(e_TEndTableReason reason, bool immediate) = 0;
    virtual void EndTable(bool ask) = 0;
    virtual void SetMaintenanceMode(bool on) = 0;
    virtual void UpgradeProgress(bool active, float fraction, int count) = 0;
    virtual void UpLoadProgress(bool active, float fraction) = 0;
    // Checks the packages and themes the backend offers for upgrades.
    virtual void TestUpgradePackagesThemes(const QList<s_TPackageInfo>& packages) = 0;
    // Starts (true) or pauses the microphone's recording.
    virtual void StartPauseRecorder(bool start) = 0;

    // A customised resource's path ("tile.jpg"), empty when none.
    virtual QString CustomResourcePath(const QString& name) const = 0;
    // Notes a file written into the save being made.
    virtual void AddFileHashToCurrentSave(const QString& path) = 0;

    // The components the core owns; null before Init and after their deletion.
    virtual C_TNetworkManager* NetworkManager() const = 0;
    virtual C_TProxyManager* ProxyManager() const = 0;
    virtual C_TNetworkState* NetworkState() const = 0;
    virtual C_TEventManager* EventManager() const = 0;
    virtual C_TItemManager* ItemManager() const = 0;

protected:
    static void SetInstance(I_TCore* core) { _instance = core; }

private:
    inline static I_TCore* _instance = nullptr;
};
