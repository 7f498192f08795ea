#pragma once

#include "synch/I_TSequencerClient.h"

#include <QMutex>
#include <QString>

#include <functional>

class C_TByteArray;
class I_TNetworkMessaging;
class S_TMessage;

// The session handshake shared by every sequencer client: server connect,
// session create, connect, description and disconnect, and the table request.
// Only the logical client (m_logical) drives the room session: GUI notices,
// join progress, end of table and the table request.
//
// Threads: the logical and file clients run on the GUI thread; a media client
// runs these handlers on its link's thread. Calls into the core (end of
// table, progress, table start) therefore go through PostToCore, which runs
// them at once on the GUI thread and queues them there from any other thread.
// The link pointer is guarded by m_linkMutex: Stop() may come from the GUI
// thread while the link's thread decodes.
class C_TSequencerClientConnect : public I_TSequencerClient
{
public:
    // End reasons handed to the core's end of table.
    enum e_TEndReason : int
    {
        END_BY_OWNER = 2,
        KICK_BY_OWNER = 3,
        DISCONNECT = 4,
        SESSION_TIME_OVER = 6,
        ROOM_FULL = 7,
        ROOM_CLOSE = 8,
        CANNOT_CONNECT = 9,
        CANNOT_CONNECT_MAX_SESSION = 11,
        CANNOT_CONNECT_OTHER = 12,
    };

    // Calls into components above or beside the session layer, installed at
    // start-up; an empty hook is skipped (the component does not exist).
    // They are called on the GUI thread.
    struct S_TSessionHooks
    {
        // C_TMain::SetEndTable(reason, false).
        std::function<void(int reason)> setEndTable;
        // C_TMain::ConnectToRoomProgress(percent).
        std::function<void(int percent)> connectToRoomProgress;
        // Whether a script package is loaded (a session cannot start without).
        std::function<bool()> hasPackage;
        // The logical session started: backend "SESSION" entry, script bridge flag.
        std::function<void(unsigned long long sessionId)> sessionStarted;
        // The creator initialises the table (resources, save, chat, scripts,
        // room, end of table creation); the chat record it yields, if any, is
        // returned for sending (the caller deletes it).
        std::function<S_TMessage*()> createTable;
        // C_TMain::TableStarted_TestForallServerConnected().
        std::function<void()> testAllServerConnected;
        // The contact nick for a session token; empty when unknown.
        std::function<QString(const QString& token)> contactNickByToken;
        // C_TRestResult::ServerRTResCodetoString.
        std::function<QString(int code)> resultCodeText;
    };
    static void SetSessionHooks(const S_TSessionHooks& hooks);
    static S_TSessionHooks GetSessionHooks();

    // Leaves the link: a media link no longer pumps a destroyed client.
    ~C_TSequencerClientConnect() override;

    void AskTable() override;
    bool AskTableAgain() override;
    // How many times a session asks again for a table that came incomplete,
    // and the pause before each: a room's server may answer while the
    // session's creator still builds it.
    static constexpr int kTableAsksAgain = 10;
    static constexpr unsigned long long kTableAskPauseMs = 1000;
    void ServerConnect(S_TServerConnect* message) override;
    void SessionCreate(S_TSessionCreate* message) override;
    void SessionConnect(S_TSessionConnect* message) override;
    void SessionDisconnect(S_TSessionDisconnect* message) override;
    void SessionDescription(S_TSessionDescription* message) override;

    bool IsLogical() const { return m_logical; }
    bool IsSessionCreator() const { return m_sessionCreator; }
    bool MustCreateTable() const { return m_createTable; }
    // The link, or null once detached.
    I_TNetworkMessaging* GetLink() const;
    I_TNetwork::eStatus GetLinkStatus() override;

    // Runs work on the GUI thread: at once when called there (or without an
    // application), else queued to it.
    static void PostToCore(std::function<void()> work);
    // The end of table through the hook, on the GUI thread.
    static void EndTable(int reason);

    static constexpr unsigned int FrameDurationMs = 60;
    // The session clock of the clients read on the GUI thread: the last
    // logical frame's id and the time since it arrived, or since SetOffline
    // for a client without frames; 0 before either.
    unsigned int GetFrameID(unsigned int& msSinceFrame) override;
    long long GetEllapsedMsec() override;
    void SetOffline() override;

protected:
    C_TSequencerClientConnect(I_TNetworkMessaging* link, bool logical);

    // Hands a server-connect or session record (connect, description,
    // create, disconnect) to its handler above; false for any other record.
    bool DispatchSessionRecord(S_TMessage* message);

    // Forgets the link (Stop, socket status 2) and unregisters from it.
    void DetachLink();
    // Sends through the link; false without one. The caller keeps the record.
    bool SendOnLink(S_TMessage* message);

    // The per-tick read of a GUI-thread client: cuts buffer into records,
    // logs each and hands it to dispatch (which does not keep it), in arrival
    // order. Stops at an incomplete record (kept for a later tick), when the
    // link is gone or after a bad record (whose bytes the reader dropped);
    // false only for the bad record.
    bool ReadRecords(C_TByteArray& buffer, const std::function<void(S_TMessage*)>& dispatch);
    // Sends the table request again once its pause has passed (the GUI
    // thread's tick).
    void AskTableWhenDue();
    // Sends a round-trip probe (when the meter's interval has passed) while
    // the table is started and the link has a meter.
    void SendRttProbe();
    // Hands a received round-trip record to the link's meter, if any.
    void ReceiveRtt(S_TMessage* message);

    unsigned int m_lastFrameID = 0;
    unsigned long long m_frameTime = 0;
    I_TNetworkMessaging* m_link = nullptr; // guarded by m_linkMutex
    mutable QMutex m_linkMutex;
    bool m_logical = false;
    bool m_sessionCreator = false;
    bool m_createTable = false;
    // The session's asks for a table that came incomplete, and when the
    // next one is due (0: none waits).
    int m_tableAsksAgain = 0;
    unsigned long long m_tableAskDueMs = 0;
};
