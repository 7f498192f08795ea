#pragma once

#include "network/I_TServersManager.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>

#include <array>
#include <functional>

class C_TThreadedNetworkClientTCP;
class I_TItem;
class I_TNetworkMessaging;
class I_TNetworkServer;
class I_TSequencerClient;
class S_TNewUserDescription;
class S_TSessionDescription;
class S_TUserInformations;
class S_TUserRights;

// The server manager of the room session. For each server kind (0 logical,
// 1 audio, 2 video, 3 application, 4 file) it owns one link and one sequencer
// client (none for the application server): it configures, connects and logs
// them in, pumps them from the core tick (a read pass over the logical and
// file clients, a write pass at most every 41 ms), routes every outgoing
// record by id, tears the session down, and keeps the session record and the
// 120 user slots mirrored into the session item (20) and slot items (100+).
//
// Threads: everything runs on the GUI thread except the media threads, which
// send through SendThroughSequencer / TSendMessage and read the getters.
// - m_linkMutex guards the five link pointers while links are created,
//   deleted or used by UpdateSend, AllServerTabled and DestroySession;
// - m_clientMutex guards the five sequencer-client pointers: every routed
//   send holds it, and a client is deleted only under it, after Stop() and
//   after its link (whose thread may be pumping it), so no thread reaches a
//   destroyed client;
// - order: m_linkMutex before m_clientMutex, never the reverse.
class C_TProcotolServerManager : public I_TServersManager
{
public:
    static constexpr int KindCount = 5;
    static constexpr unsigned long long SendPeriodMs = 41;
    static constexpr unsigned int SessionItemId = 20;
    static constexpr unsigned int FirstSlotItemId = 100;

    // Calls into components beside the manager, installed at start-up; an
    // empty hook is skipped (the component does not exist).
    struct S_TManagerHooks
    {
        // The backend client's session crypt key text.
        std::function<QString()> sessionCryptKey;
        // The contact nick of a user id.
        std::function<QString(unsigned long long userId)> contactNick;
        // The room model (C_TRoom).
        std::function<void(S_TSessionDescription*)> roomSessionDescription;
        std::function<void(S_TNewUserDescription*)> roomNewUserDescription;
        std::function<void(S_TUserInformations*)> roomUserInformations;
        std::function<void(S_TUserRights*)> roomUserRights;
        std::function<void(int seconds)> roomRemainingSeconds;
        // C_TMain::Notification(id, text).
        std::function<void(int id, const QString& text)> notification;
        // The item table's system items: creates an item with that id under
        // parent 1 and adds it to the table; null when it cannot.
        std::function<I_TItem*(unsigned int id)> createSystemItem;
        // The sequencer clients of the audio (1), video (2) and file (4)
        // links: the media client with its traffic source and record id, the
        // file client. Null: the kind gets no client.
        std::function<I_TSequencerClient*(int kind, I_TNetworkMessaging* link)> createSequencerClient;
    };
    static void SetManagerHooks(const S_TManagerHooks& hooks);
    static S_TManagerHooks GetManagerHooks();

    C_TProcotolServerManager();
    ~C_TProcotolServerManager() override;

    // --- Message receiver --------------------------------------------------
    void ReceiveMessage(S_TMessage* message) override;

    // --- Session record (I_TSessionManager) --------------------------------
    bool IsSessionOpen() const override { return m_sessionOpen; }
    void SetSessionOpen(bool open) override { m_sessionOpen = open; }
    bool IsSessionConfidential() const override { return m_sessionFlag1; }
    void SetSessionConfidential(bool on) override { m_sessionFlag1 = on; }
    bool IsSessionPasswordLocked() const override { return m_sessionFlag2; }
    void SetSessionPasswordLocked(bool on) override { m_sessionFlag2 = on; }
    void SetSessionSecrecy(unsigned char value) override { m_sessionByte = value; }
    unsigned char GetSessionSecrecy() const override { return m_sessionByte; }
    bool IsSessionPermanent() const override { return m_sessionPermanent; }
    void SetSessionPermanent(bool on) override { m_sessionPermanent = on; }
    void SetSessionValue(int value) override { m_sessionValue = value; }
    int GetSessionValue() const override { return m_sessionValue; }
    unsigned int GetConnectedUsers() const override { return m_connectedUsers; }
    unsigned int GetOccupiedSlotCount() const override { return m_occupiedSlots; }
    unsigned long long GetSessionConnectedClientID(unsigned int index) override;
    unsigned long long GetSessionConnectedUserID(unsigned int index) override;
    bool GetSessionConnectedClient(unsigned int index, I_TClient* client) override;
    unsigned long long GetSessionIDValue() const override;
    void SetSessionIDValue(unsigned long long id) override;
    const QString& GetSessionName() const override { return m_sessionName; }
    void SetSessionName(const QString& name) override;
    unsigned int GetSessionMaxClient() const override { return m_maxClients; }
    void SetSessionMaxClient(unsigned int count) override;
    void SetSessionOwnerID(unsigned long long id) override;
    unsigned long long GetSessionOwnerID() const override { return m_ownerID; }
    void SetViewFollowID(unsigned long long id) override { m_viewFollow = id; }
    unsigned long long GetViewFollowID() const override { return m_viewFollow; }
    void SetMediaFollowID(unsigned long long id) override { m_mediaFollow = id; }
    unsigned long long GetMediaFollowID() const override { return m_mediaFollow; }
    void SetSessionCreatedTime(unsigned long long ms) override { m_createdTime = ms; }
    unsigned long long GetSessionCreatedTime() const override { return m_createdTime; }
    void SetSessionDuration(unsigned int seconds) override;
    unsigned int GetSessionDuration() const override { return m_duration; }
    int GetSlot(unsigned long long userId) const override;
    void SetAuthorization(const QString& text) override { m_authorization = text; }
    QString GetAuthorization() const override { return m_authorization; }
    void UpdateSessionDescription() override;
    void NewUserDescription(unsigned long long /*user*/, unsigned long long /*session*/) override {}
    void SessionDescription(S_TSessionDescription* record) override;
    void NewUserDescription(S_TNewUserDescription* record) override;
    void UserInformation(S_TUserInformations* record) override;
    void UserRights(S_TUserRights* record) override;
    int GetSessionState() const override { return m_sessionState; }
    void SetSessionEnded() override { m_sessionState = SessionEndedState; }

    // The item table's system items.
    void CreateItems() override;
    void ClearItems() override;
    I_TItem* GetSessionItem() const { return m_sessionItem; }
    I_TItem* GetSlotItem(int slot) const;

    // --- Links and routing --------------------------------------------------
    bool TSendMessage(S_TMessage* message) override;
    bool ConnectAll(bool unplugged) override;
    bool DisconnectAll() override;
    bool ReconnectAll() override;
    bool IsReconnecting() const override { return m_reconnecting; }
    int GetConnectionState() const override { return m_connectionState; }
    void SetConnectionState(int state) override { m_connectionState = state; }
    void ClearMessages() override;
    bool AllServerTabled() override;
    bool LogAllToServer(const QString& token) override;
    void Start() override;
    bool DestroySession() override;
    void SetServerConfiguration(e_serverType kind, const QString& host, const C_TList<unsigned short>& ports) override;
    I_TNetworkServer* GetServer(e_serverType kind) override;
    I_TSequencerClient* GetSequencerClient(e_serverType kind) override;
    bool SendThroughSequencer(e_serverType kind, S_TMessage* message) override;
    void Reset() override;
    bool UpdateRead(bool frame) override;
    bool UpdateSend(bool frame) override;

    bool IsResetting() const { return m_resetting; }
    bool IsDisconnected() const { return m_disconnected; }

    // --- I_TClient: the logical link's values --------------------------------
    void SetClientID(int id) override;
    int GetClientID() const override;
    void SetUserID(unsigned long long id) override;
    unsigned long long GetUserID() const override;
    void SetSlotID(signed char slot) override;
    signed char GetSlotID() const override;
    void SetServerIP(unsigned int ip) override;
    unsigned int GetServerIP() const override;
    void SetServerPort(unsigned short port) override;
    unsigned short GetServerPort() const override;
    void SetServerPorts(const C_TList<unsigned short>& ports) override;
    C_TList<unsigned short> GetServerPorts() const override;
    void SetStatusValue(int status) override;
    int GetStatusValue() const override;
    void SetLogin(const QString& token) override;
    QString GetLogin() const override;
    void SetListenZone(int zone, unsigned char value) override;
    unsigned int GetListenZones() const override;
    void SetTalkZone(int zone, unsigned char value) override;
    unsigned int GetTalkZones() const override;
    void SetHandUp(unsigned char raised) override;
    void SetWebcamID(unsigned int id) override;
    void SetVideoZone(unsigned char zone) override;
    unsigned char GetVideoZone() const override;
    void SetVideoShowZone(unsigned char zone) override;
    unsigned char GetVideoShowZone() const override;
    void SetVideoReceiveZone(unsigned char zone) override;
    unsigned char GetVideoReceiveZone() const override;

protected:
    // Creates the kind's sequencer client when it has none (none for the
    // application server). A test may create other clients.
    virtual I_TSequencerClient* NewSequencerClient(int kind, I_TNetworkServer* link);

private:
    static bool ValidKind(int kind) { return kind >= 0 && kind < KindCount; }
    C_TThreadedNetworkClientTCP* Link(int kind) const { return ValidKind(kind) ? m_network[kind] : nullptr; }
    void CreateSequencer(int kind);
    void DeleteClient(int kind);
    void DeleteLink(int kind);
    long long LogicalElapsedMs();
    void Mark(I_TItem* item);

    std::array<C_TThreadedNetworkClientTCP*, KindCount> m_network{};
    std::array<unsigned int, KindCount> m_serverIP{};
    std::array<C_TList<unsigned short>, KindCount> m_serverPorts;
    std::array<I_TSequencerClient*, KindCount> m_clients{};

    int m_connectionState = 1;
    bool m_resetting = false;
    bool m_reconnecting = false;
    bool m_connecting = false;
    bool m_disconnected = true;
    QString m_authorization;
    unsigned long long m_lastSend = 0;
    mutable QMutex m_linkMutex;
    mutable QMutex m_clientMutex;

    // Session record.
    int m_sessionState = 0;
    bool m_sessionOpen = false;
    bool m_sessionFlag1 = false;
    bool m_sessionFlag2 = false;
    unsigned char m_sessionByte = 0;
    bool m_sessionPermanent = false;
    int m_sessionValue = 0;
    QString m_sessionName;
    unsigned int m_maxClients = 1;
    unsigned long long m_ownerID = ~0ULL;
    unsigned long long m_viewFollow = 0;
    unsigned long long m_mediaFollow = 0;
    unsigned long long m_createdTime = 0;
    unsigned int m_duration = 86400;
    QMap<unsigned long long, signed char> m_userSlots;
    QList<I_TItem*> m_slotItems;
    I_TItem* m_sessionItem = nullptr;
    unsigned int m_connectedUsers = 0;
    unsigned int m_occupiedSlots = 0;
    bool m_logOnce = true;
};
