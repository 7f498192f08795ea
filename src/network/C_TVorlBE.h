#pragma once

#include "network/S_TRooms.h"
#include "network/s_TBackendConf.h"
#include "network/s_TPackageInfo.h"
#include "network/s_TSessionServers.h"
#include "utils/C_TDatetime.h"
#include "utils/C_TStringHash.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

#include <QStringList>
#include <functional>

#include <atomic>
#include <functional>
#include <memory>

class C_THttp;
class C_TRestRequest;
class C_TRestResult;
class QObject;
struct cJSON;

// The REST client of the backend: one process-wide object whose endpoint
// calls share one HTTP transport, one translation of outcomes into result
// codes (TranslateErrorCode: 401 signs the user out, 402 renews the token,
// 502/503 switch to maintenance) and the state the calls leave behind
// (account tokens, join state, backend configuration, remote-log limiter).
//
// Threads: the client and its transport live on the GUI thread, where every
// endpoint call runs (a synchronous call keeps that thread's events flowing,
// so other calls may start inside it; the contact table's calls do not wait,
// their answers come back on that thread). RenewHttp may come from the
// connectivity checker's thread: m_httpMutex guards only the choice of the
// transport; a retired transport is stopped through its flag and deleted only
// once no call runs in it. LogInfo from another thread is queued to the
// client's thread and counted there, once.
class C_TVorlBE
{
public:
    // The endpoint family of a call, which TranslateErrorCode needs.
    enum e_TAPIRequest : int
    {
        ReqStats = 0,
        ReqLogin = 1,
        ReqCreateAccount = 2,
        ReqResetPassword = 3,
        ReqMeeting = 4,
        ReqResendConfirm = 5,
        ReqUpdateAccount = 6,
        ReqPackageVersion = 7,
        ReqReadAccount = 8,
        ReqMeetingInfo = 9,
        ReqList = 10,
        ReqRoomInfo = 11,
        ReqRoomLink = 12,
        ReqJoinByLink = 13,
        ReqJoin = 14,
        ReqContact = 15,
        ReqRemoveContact = 16,
        ReqCatalog = 21,
        ReqWatchDog = 22,
        ReqLog = 23,
        ReqSendEmail = 24,
        ReqSendLog = 25,
    };

    // Retired transports kept alive at most; the oldest goes past this.
    static constexpr int MaxRetiredHttp = 10;
    // The remote log admits this many caller lines per window.
    static constexpr int LogLinesPerWindow = 99;
    static constexpr unsigned int LogWindowMs = 86400001u;
    static constexpr int LogValueMaxLength = 255;
    static constexpr int LogTimeoutMs = 10000;

    static void Create();
    static C_TVorlBE* getInstance() { return _instance; }
    static void Destroy();

    virtual ~C_TVorlBE();
    // Forgets the join state when the core leaves a room; the tokens, the
    // remote-log limiter and the configuration stay.
    virtual void Reset();

    // --- Transport -------------------------------------------------------
    // The current transport, made on the calling thread when there is none;
    // null once quitting.
    C_THttp* GetHttp();
    // Stops the current transport and retires it (the next call gets a fresh
    // one); past MaxRetiredHttp the oldest retired one is released.
    void RenewHttp();
    // Final: no transport is handed out any more; a waiting call ends with ERR_INTERNAL_ERROR.
    void PrepareToQuit();
    int RetiredHttpCount() const;

    // --- Result codes ----------------------------------------------------
    int TranslateErrorCode(int code, e_TAPIRequest kind);
    static QString FormatRoomCode(const QString& code) { return code; }

    // --- Backend configuration -------------------------------------------
    // A configuration document from the login answer (room false) or a join
    // answer (room true: the user's values, overridden by the room's keys).
    // Text that is not JSON changes nothing.
    void ApplyBEConf(const QString& text, bool room);
    // The room's record while in a meeting, else the user's.
    s_TBackendConf GetConf() const;

    // --- Account --------------------------------------------------------
    // Each call answers a result code (0 success); the form checks answer
    // their own codes (102 nickname, 103 password, 104 confirmation, 107
    // phone) before anything is sent, and no transport answers ERR_INTERNAL_ERROR.
    // Signs in: fills the account, writes "uid", "Pseudo", "Login", the
    // names and "Pswd" (kept only when REMEMBER_PASSWD is 1).
    int Login(const QString& login, const QString& password);
    // Renews the authentication token with the kept login and password.
    int RenewLogin();
    virtual int ReadAccount();
    // Creates the account; no setting is written and nobody is signed in.
    int CreateAccount(const QString& email, const QString& nickname, const QString& firstName, const QString& lastName,
                      const QString& company, const QString& phone, const QString& password,
                      const QString& passwordConfirmation);
    // Sends only the non-empty fields.
    virtual int UpdateAccount(const QString& email, const QString& nickname, const QString& language,
                              const QString& phone, const QString& firstName, const QString& lastName,
                              const QString& company);
    // Sent without waiting: 0 whatever the backend answers.
    int ResetPassword(const QString& email);
    // Untranslated: 0 when an account owns the e-mail.
    int UserExists(const QString& email, QString& nickname, QString& userId);
    // Untranslated: a temporary token for the account web pages.
    int GetHalvernToken(QString& token);
    int ResendConfirm();
    int SendEmail(const QString& dest, const QString& emailType, const QString& message);
    // Untranslated: reports that the room's owner removed this user from the
    // room of that id (the room model's 64-bit id).
    int Banned(unsigned long long roomId);
    // Forgets the tokens: nobody is signed in.
    void Logout();
    // The device id: kept, else the "DeviceUID" setting, else a new one stored there.
    void GenerateDeviceID();
    // The account fields of core message 5, in their order, joined by the
    // field separator: contact room, login, nickname, first and last name,
    // company, phone.
    QString AccountFields() const;

    // --- Room directory ------------------------------------------------------
    int RoomsList();
    // Replaces m_roomsList from an answer holding the array "rooms"; anything
    // else keeps it.
    void GetRoomList(const cJSON* answer);
    // Fills the record from one room object; the user and catalogue lists are replaced.
    void ParseARoom(const cJSON* room, S_TRooms& record);
    int RoomInfo(const QString& roomId, S_TRooms& record);
    // Untranslated; an empty picture answers 404.
    int RoomLogo(const QString& roomId, QByteArray& image);
    int RoomLogoPDF(const QString& roomId, QByteArray& image);
    // Brings the cached avatar (and, in a meeting, webcam picture) of a
    // listed user up to the announced hashes.
    static void GetUserResources(unsigned long long userId, const QString& roomId, const QString& avatarHash,
                                 const QString& webcamHash);
    // A user's pictures as raw bytes; untranslated, 404 for an empty picture.
    // The avatar comes by room outside a meeting.
    int GetUserAvatar(unsigned long long userId, const QString& roomId, QByteArray& image);
    int GetUserWebcam(unsigned long long userId, QByteArray& image);

    // --- Contacts (friendships by e-mail) -------------------------------------
    // Where a contact list goes: the contact table, installed at start-up.
    struct S_TContactHooks
    {
        // One contact of the list: name, user id, nickname, pending, blacklisted.
        std::function<void(const QString&, unsigned long long, const QString&, bool, bool)> appendContact;
        // The list is complete.
        std::function<void()> contactsLoaded;
    };
    static void SetContactHooks(const S_TContactHooks& hooks);
    static const S_TContactHooks& GetContactHooks();
    // Hands the answer's "contacts" array to the contact table; an answer
    // whose list is no array is logged and loads nothing.
    static void GetContactsList(const cJSON* answer);
    // The owner of a meeting; both outputs unchanged on failure.
    int GetContactInfo(const QString& meetingId, QString& ownerNickname, QString& ownerId);
    // A friendship request (confirming or not) or a confirmation, without
    // waiting: the account check, then the request once the check answered.
    // answered gets the result and the nickname and hexadecimal user id of
    // the account owning the e-mail (a failed check: its untranslated code),
    // on this client's thread and never inside the call.
    using ContactAnswer = std::function<void(int result, const QString& nickname, const QString& userId)>;
    void AddContactThen(const QString& email, bool autoconfirm, ContactAnswer answered);
    void ConfirmContactThen(const QString& email, ContactAnswer answered);
    // The account check alone, without waiting: answered gets its untranslated
    // code and, on success, the nickname and hexadecimal user id.
    void UserExistsThen(const QString& email, ContactAnswer answered);
    // An invitation by e-mail and a friendship's end, without waiting:
    // answered gets the translated result on this client's thread, never
    // inside the call.
    void InviteContactThen(const QString& email, const QString& message, std::function<void(int)> answered);
    void RemoveContactThen(const QString& email, std::function<void(int)> answered);

    // --- Joins ---------------------------------------------------------------
    int RoomJoin(const QString& roomId, const QString& password, QString& packageKey, QString& roomName, int& kind,
                 QString& sessionKey);
    int RoomJoinByLink(const QString& link, const QString& password, QString& packageKey, QString& roomName, int& kind,
                       QString& sessionKey);
    int RoomJoinByCode(const QString& code, const QString& password, QString& packageKey, QString& roomName, int& kind,
                       QString& sessionKey);
    // Unplugged: the local servers on 127.0.0.1, nothing sent.
    int JoinMeeting(const QString& meetingId, const QString& packageVersion, bool crypt, bool rejoin, bool asMeeting);
    // begin and end are sent in UTC; beginNow sends "NOW" instead.
    int RoomCreateLink(const QString& roomId, const QString& comment, const QDateTime& begin, bool beginNow,
                       const QDateTime& end, QString& link);
    // The contact server's token, cipher key and address for the own contact
    // link; the answer's contact list reaches the contact table.
    int JoinContact(bool crypt);
    void ParseJoinResult(const C_TRestResult& result, QString& packageKey, QString& roomName, int& kind,
                         QString& sessionKey);
    // The address and ports text under prefix, redirected when
    // m_addressRedirections names address + ":" + ports.
    void GetBEIPPort(const C_TStringHash<QString>& answer, const QString& prefix, QString& address,
                     QString& ports) const;
    // Appends the offered ports ("@"-joined) the port policy lets through to target.
    void ApplyBEPort(QList<unsigned short>& target, const QString& ports);

    // --- Catalogues ----------------------------------------------------------
    // Rebuilds m_packages from the named catalogues: 0, or ERR_INTERNAL_ERROR when any failed.
    int ListCatalogs(const QStringList& names);
    int ListCatalog(const QString& name);
    // Appends the packages of one catalogue object; false when unusable.
    bool ListCatalog(const cJSON* catalog);
    // No table package, theme or main package a deployment offers comes near
    // this; a larger answer is refused rather than filling the disk.
    static constexpr qint64 kMaxPackageBytes = 512LL * 1024 * 1024;
    // The newest file of a package newer than version, written to filePath
    // as it arrives: 0 with the file, 0 without it when none is newer, 404
    // for an empty file or one past kMaxPackageBytes, ERR_WRITE_ERROR when
    // the file cannot be written, ERR_INTERNAL_ERROR without key, version or
    // transport. The file is left only when one was delivered. Signed out,
    // the device asks.
    int GetLastPackageVersion(const QString& packageKey, const QString& version, const QString& filePath);

    // --- Application and package updates ---------------------------------
    // Whether this application version is outdated, banned or under
    // validation, with the addresses of each case (m_upgrade*, m_url*). The
    // flags are cleared first; the addresses change only on an answer.
    virtual int WatchDog(const QString& applicationKey, const QString& version, const QString& protocolVersion);
    // Uploads filePath as version of the package: 3 when the file cannot be
    // read (no request), ERR_INTERNAL_ERROR without key, version or transport.
    int UpdatePackageVersion(const QString& packageKey, const QString& version, const QString& filePath);
    // An upgrade answer's address: kept when it begins with "http" (any
    // case), otherwise appended to "https://" + apiHost.
    static QString CompleteUpgradeUrl(const QString& text, const QString& apiHost);

    // --- Remote log ------------------------------------------------------
    // One key/value line to the backend, at most 99 caller lines per window
    // of about 24 hours (then one "LOG_LIMIT" notice); dropped lines answer
    // 0. Asynchronous lines are sent only while both configurations allow it.
    int LogInfo(const QString& key, const QString& value, bool asynchronous, bool writeLocalLog, bool thirdFlag);
    int LogDisconnect(const QString& value);

    // --- Uploads of log and crash archives -------------------------------
    // Files of this many bytes or more are refused before anything is sent.
    static constexpr qint64 UploadLimitBytes = 50000000;
    static constexpr int UploadTimeoutMs = 7000000;
    // The archive into the backend's crash folder (isCrashDump) or log
    // folder: 3 when it cannot be read or reaches UploadLimitBytes.
    int UploadCrashReport(bool isCrashDump, const QString& filePath);
    // Sends the file whole, Base64 in the JSON body, waiting for the answer,
    // and reports the outcome as a remote log line. An unreadable file is
    // sent empty.
    virtual int SendLogByHTTPAPI(const QString& filePath, const QString& remoteFolder, bool isCrashDump);
    // --- Meetings and room lists ----------------------------------------------
    // A meeting for a package (POST "meetings"): 104 when the confirmations
    // differ, 201 for a code past 254 characters, both without request. On
    // success the answer's code becomes the current meeting code, the first
    // "CONTACT" meeting the contact room, and a private one is appended to
    // m_privateMeetings.
    int CreateMeeting(const QString& code, const QString& packageKey, const C_TDatetime& start, int duration,
                      bool isPrivate, const QString& confirmation, const QString& confirmationRepeated);
    int UpdateMeeting(const QString& meetingId, const QString& code, const QString& packageKey, bool isPrivate);
    // Fills m_meetingPackageKey and m_sessionGuests, emptied first.
    int GetMeetingInfo(const QString& meetingId);
    // The active meetings of a package into m_meetingsList.
    int ListMeetings(const QString& packageKey);
    // The user's private rooms into m_privateMeetings; a malformed answer keeps them.
    int ListRarezizIdars();
    void GetRarezizIdarList(const cJSON* array);
    // The public rooms into m_publicRooms (and their JSON text), the domain's
    // into m_domainRooms.
    int ListPublicRooms();
    int ListDomainRooms();
    // Appends the rooms of an array to m_publicRooms or m_domainRooms.
    void GetRoomList(const cJSON* array, bool isPublic);

    // --- Seat statistics (the scripts' application object) ----------------------
    // The user sits down at a table, gets up, or deploys one; sent without
    // waiting for the answer. animator: "1" or "0".
    int SitDown(const QString& tableKey, const QString& roomId, const QString& packageKey, const QString& setupName,
                const QString& tableName, bool animator);
    int GetUp(const QString& tableKey, const QString& roomId, const QString& packageKey, const QString& setupName,
              const QString& tableName);
    int TableDeploy(const QString& tableKey, const QString& roomId, const QString& packageKey, const QString& setupName,
                    const QString& tableName);

private:
    int SendSeatStatistic(const QString& path, C_TStringHash<QString> body);

public:
    // --- State written by the endpoint calls ------------------------------
    // Account.
    QString m_authToken;
    QString m_deviceToken;
    QString m_deviceUid;
    QString m_userId;
    QString m_userKeyText;
    unsigned long long m_userKey = 0;
    QString m_login;
    QString m_password;
    QString m_nickname;
    QString m_firstName;
    QString m_lastName;
    QString m_company;
    QString m_phone;
    QString m_contactRoom;
    int m_devMode = 0;
    int m_userRights = 0;
    bool m_sendLog = false;
    QByteArray m_publicKey;
    QString m_deviceOwnerKey;
    QStringList m_updaterKeys;
    int m_daysToConfirm = -1;
    // Room directory and catalogues.
    QList<S_TRooms> m_roomsList;
    QList<s_TPackageInfo> m_packages;
    // The last update check's answer.
    bool m_upgradeOutdated = false;
    bool m_upgradeBanned = false;
    bool m_upgradeValidating = false;
    QString m_urlUpgrade;
    QString m_urlBanned;
    QString m_urlValidating;
    // What the answer says of each update file ("updater", "file_list.xml",
    // "app.zip"): its size in bytes and its SHA-256 in lower-case hex; a file
    // the answer does not describe is missing.
    struct S_TUpgradeFile
    {
        qint64 size = -1;
        QByteArray sha256;
    };
    QHash<QString, S_TUpgradeFile> m_upgradeFiles;
    // Join state.
    QString m_sessionToken;
    QString m_cryptKey;
    QString m_sessionKey;
    QString m_sessionCode;
    QString m_currentMeetingCode;
    QString m_meetingPackageKey;
    int m_sessionGuests = 0;
    s_TSessionServers m_sessionServers;
    QString m_contactToken;
    QString m_contactCryptKey;
    // Port policy of the room-server links: the ports the site's network
    // lets through (empty: all), the user's forced port (0: none), address
    // redirections ("address:ports" to "address:ports") and every port any
    // answer offered.
    QList<unsigned short> m_allowedPorts;
    unsigned short m_forcedPort = 0;
    C_TStringHash<QString> m_addressRedirections;
    QList<unsigned short> m_knownPorts;
    // Backend configuration.
    s_TBackendConf m_userConf;
    s_TBackendConf m_roomConf;
    // Remote-log limiter (on the client's thread only).
    int m_logCount = 0;
    long long m_logWindowStart = -1;
    bool m_logLimitReached = false;
    QString m_logId;
    // Meetings and room lists.
    QList<S_TRooms> m_privateMeetings;
    QList<S_TRooms> m_meetingsList;
    QList<S_TRooms> m_publicRooms;
    QList<S_TRooms> m_domainRooms;
    QString m_publicRoomsJson;

protected:
    C_TVorlBE();
    // Installs a subclass (tests); the class owns it and Destroy deletes it.
    static void SetInstance(C_TVorlBE* instance);

private:
    C_TVorlBE(const C_TVorlBE&) = delete;
    C_TVorlBE& operator=(const C_TVorlBE&) = delete;

    // One synchronous request through the transport; never null.
    static std::unique_ptr<C_TRestResult> Send(C_THttp& http, C_TRestRequest& request, bool binaryResult = false);
    // The account check and then the friendship request at path (with the
    // autoconfirm field when given) without waiting, as AddContactThen.
    void FriendshipThen(const QString& email, const QString& path, const QString& autoconfirm, ContactAnswer answered);
    // One POST without waiting; the answer (never null) comes on this
    // client's thread, never inside the call.
    void PostThen(const QString& path, const C_TStringHash<QString>& body,
                  std::function<void(std::unique_ptr<C_TRestResult>)> answered);
    // The account members every account answer carries.
    void ReadAccountFields(const C_TStringHash<QString>& answer);
    // The profile and rights that the sign-in and account answers carry.
    void ReadUserProfile(const C_TStringHash<QString>& answer);
    void ReadDaysToConfirm(const C_TStringHash<QString>& answer);
    void ReadUpdaterKeys(const C_TStringHash<QString>& answer);
    // The request and answer of the three room joins; meetingCode, when
    // given, becomes the current meeting code on success.
    int SendRoomJoin(const QString& api, C_TStringHash<QString>& body, e_TAPIRequest request, const QString& logKey,
                     const QString* meetingCode, QString& packageKey, QString& roomName, int& kind,
                     QString& sessionKey);
    // The six server entries of a join answer, in their order.
    void ReadSessionServers(const C_TStringHash<QString>& answer);
    int GetPicture(const QString& api, const QString& roomId, QByteArray& image);

    // The core's side, reached from the endpoint calls of every source file.
    static QString CoreText(const QString& name);
    static int CoreInt(int key);
    static void CoreStore(const QString& name, const QString& value, bool save);
    static bool CoreUnplugged();
    static bool CoreInAMeeting();
    static void CoreLeaveMaintenance();

    // Whether the calling thread is the client's; else the work is queued there.
    bool OnOwnThread(std::function<void()> work) const;

    static C_TVorlBE* _instance;

    QList<C_THttp*> m_retiredHttp; // under m_httpMutex, oldest first
    C_THttp* m_http = nullptr;     // under m_httpMutex
    mutable QMutex m_httpMutex;
    std::atomic<bool> m_quitting{false};
    // Lives on the client's thread: work from other threads is queued to it.
    std::unique_ptr<QObject> m_context;
};
