#pragma once

#include "network/s_TBackendConf.h"

#include <QList>
#include <QMutex>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class C_THttp;
class QObject;

// The REST client of the backend: one process-wide object whose endpoint
// calls share one HTTP transport, one translation of outcomes into result
// codes (TranslateErrorCode: 401 signs the user out, 402 renews the token,
// 502/503 switch to maintenance) and the state the calls leave behind
// (account tokens, join state, backend configuration, remote-log limiter).
//
// Threads: the client and its transport live on the GUI thread, where every
// endpoint call runs (a synchronous call keeps that thread's events flowing,
// so other calls may start inside it). RenewHttp may come from the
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
    // Final: no transport is handed out any more; a waiting call ends with 666.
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

    // --- Account (the least the result codes need) -----------------------
    // Renews the authentication token with the kept login and password.
    int RenewLogin();
    // Forgets the tokens: nobody is signed in.
    void Logout();
    // The device id: kept, else the "DeviceUID" setting, else a new one stored there.
    void GenerateDeviceID();

    // --- Remote log ------------------------------------------------------
    // One key/value line to the backend, at most 99 caller lines per window
    // of about 24 hours (then one "LOG_LIMIT" notice); dropped lines answer
    // 0. Asynchronous lines are sent only while both configurations allow it.
    int LogInfo(const QString& key, const QString& value, bool asynchronous, bool writeLocalLog, bool thirdFlag);
    int LogDisconnect(const QString& value);

    // --- State written by the endpoint calls ------------------------------
    QString m_authToken;
    QString m_deviceToken;
    QString m_deviceUid;
    QString m_login;
    QString m_password;
    int m_daysToConfirm = -1;
    // Join state.
    QString m_sessionToken;
    QString m_currentMeetingCode;
    QString m_meetingPackageKey;
    int m_sessionGuests = 0;
    // Backend configuration.
    s_TBackendConf m_userConf;
    s_TBackendConf m_roomConf;
    // Remote-log limiter (on the client's thread only).
    int m_logCount = 0;
    long long m_logWindowStart = -1;
    bool m_logLimitReached = false;
    QString m_logId;

protected:
    C_TVorlBE();

private:
    C_TVorlBE(const C_TVorlBE&) = delete;
    C_TVorlBE& operator=(const C_TVorlBE&) = delete;

    // Whether the calling thread is the client's; else the work is queued there.
    bool OnOwnThread(std::function<void()> work) const;

    static C_TVorlBE* _instance;

    QList<C_THttp*> m_retiredHttp;  // under m_httpMutex, oldest first
    C_THttp* m_http = nullptr;      // under m_httpMutex
    mutable QMutex m_httpMutex;
    std::atomic<bool> m_quitting{false};
    // Lives on the client's thread: work from other threads is queued to it.
    std::unique_ptr<QObject> m_context;
};
