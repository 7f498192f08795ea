#pragma once

#include "network/s_TSessionServers.h"
#include "utils/C_TBoundedExtractor.h"
#include "zek/C_ZEKRoomItem.h"

#include <QString>

#include <functional>

// The join sequence: takes the user from a room entry, an invitation link or
// a session code, through the backend, to a session whose room-server links
// are open and logged in. Runs synchronously on the GUI thread inside one
// core tick; its backend calls, progress reports and password dialog pump
// events meanwhile, and so does the writing of the package's files, done on
// a worker thread (C_TExtractionWorker) while the join page paints its
// progress. The core keeps the last connector for Rejoin,
// Disconnect and IsCurrentUserOwner. Takes no lock.
//
// Failures are integer codes: the backend client's result codes or 1 (no
// network, servers unreachable or refusing the login), 5 (a password was
// needed and none given), 214 (the table's package could not be updated or
// started), 215 (the room's package changed while it was updated), 217 (this
// machine does not hold the table's package). A 214 whose package was refused
// (too many files, too large, damaged) or could not be written (the disk
// full or unwritable) carries that cause in the text of its join end, as
// RefusalKey names it: the window tells it, since trying again mends none.
class C_TRoomConnector
{
public:
    static constexpr int kPackageMissing = 217;
    // What the password dialog asks for; tests answer it. An empty answer
    // cancels the join.
    using PasswordPrompt = std::function<QString()>;
    static void SetPasswordPrompt(PasswordPrompt prompt);
    // The join end's text for a refusal: "too-many-files", "too-large",
    // "damaged", "disk-full" or "unwritable"; empty for none.
    static QString RefusalKey(C_TBoundedExtractor::e_TCause cause);

    C_TRoomConnector(const S_TRooms& room, const QString& link, const QString& code, const QString& packageKey);
    C_TRoomConnector(const C_TRoomConnector&) = delete;
    C_TRoomConnector& operator=(const C_TRoomConnector&) = delete;

    static C_TRoomConnector* ConnectByRoom(const S_TRooms& room, const QString& packageKey);
    static C_TRoomConnector* ConnectByLink(const QString& link);
    static C_TRoomConnector* ConnectByCode(const QString& code);

    // Runs the whole sequence; true when the session's links are logged in.
    bool JoinTheRoom(const QString& password);
    // The same again for the room the user was in, keeping the core's table.
    bool Rejoin();
    bool Disconnect();
    bool IsCurrentUserOwner() const;
    void Progress(int percent);

    int GetErrorCode() const { return m_errorCode; }
    QString GetSessionKey() const { return m_sessionKey; }
    QString GetPackageKey() const { return m_packageKey; }
    // The session code it joins by; empty for a room or a link.
    QString GetCode() const { return m_code; }
    const C_ZEKRoomItem& GetRoom() const { return m_room; }
    const s_TSessionServers& GetServers() const { return m_servers; }

private:
    bool Step1_UpdateRoomInfo();
    bool _Step1_RoomInfoRequest();
    bool _Step1_LinkOrCodeInfoRequest();
    bool Step2_MakeJoinRequest();
    bool Step4_UpdateThePackage();
    bool Step5_SetupBeforeStartSession();
    bool Step6_ConnectToSession();
    bool Step7_AuthenticateToSession();
    void Step8_EndOK();
    bool ProcessFailed();
    void ApplyBackendConf();
    // The backend's join by link, then by code (a code call wins).
    void JoinByLinkOrCode();
    void CopyServers();
    bool AskPassword();

    s_TSessionServers m_servers;
    QString m_sessionToken;
    int m_errorCode = 0;
    // Why the package step failed, with 214.
    C_TBoundedExtractor::e_TCause m_refusal = C_TBoundedExtractor::e_TCause::None;
    QString m_packageKey;
    QString m_password;
    C_ZEKRoomItem m_room;
    QString m_code;
    bool m_joinAnswered = false;
    QString m_sessionKey;
    bool m_retried = false;
    bool m_rejoin = false;
};
