#pragma once

#include "global/I_TMessageReceiver.h"
#include "network/I_TClient.h"
#include "network/I_TMessageSender.h"
#include "network/I_TNetwork.h"

#include <QByteArray>
#include <QList>
#include <QString>

class I_TNetworkServer;
class I_TSequencerClient;
class S_TMessage;
class S_TNewUserDescription;
class S_TSessionDescription;
class S_TUserInformations;
class S_TUserRights;

// The session side of the server manager: the record of the session the
// user is in (name, owner, users, duration, flags) and its user slots.
class I_TSessionManager : public I_TMessageSender
{
public:
    // A room's user slots: 0 to SlotCount - 1.
    static constexpr int SlotCount = 120;

    ~I_TSessionManager() override = default;

    virtual bool IsSessionOpen() const { return false; }
    virtual void SetSessionOpen(bool /*open*/) {}
    virtual bool IsSessionConfidential() const { return false; }
    virtual void SetSessionConfidential(bool /*on*/) {}
    virtual QByteArray& GetSessionData() { return m_sessionData; }
    virtual void UpdateSession() {}
    virtual bool IsSessionPasswordLocked() const { return false; }
    virtual void SetSessionPasswordLocked(bool /*on*/) {}
    virtual void SetSessionSecrecy(unsigned char /*value*/) {}
    virtual unsigned char GetSessionSecrecy() const { return 0; }
    virtual bool IsSessionPermanent() const { return false; }
    virtual void SetSessionPermanent(bool /*on*/) {}
    virtual void UpdateSessionRights() {}
    virtual int GetSessionRights() const { return 0; }
    virtual void SetSessionValue(int /*value*/) {}
    virtual int GetSessionValue() const { return 0; }
    // Users of the last session description, at most 120.
    virtual unsigned int GetConnectedUsers() const { return 0; }
    virtual unsigned int GetOccupiedSlotCount() const { return 0; }
    virtual unsigned long long GetSessionConnectedClientID(unsigned int /*index*/) { return 0; }
    virtual unsigned long long GetSessionConnectedUserID(unsigned int /*index*/) { return 0; }
    virtual bool GetSessionConnectedClient(unsigned int /*index*/, I_TClient* /*client*/) { return false; }
    // The logical link's session id; 0 without a logical link.
    virtual unsigned long long GetSessionIDValue() const { return 0; }
    virtual void SetSessionIDValue(unsigned long long /*id*/) {}
    virtual const QString& GetSessionName() const { return m_emptyText; }
    virtual void SetSessionName(const QString& /*name*/) {}
    virtual unsigned int GetSessionMaxClient() const { return 1; }
    virtual void SetSessionMaxClient(unsigned int /*count*/) {}
    virtual void SetSessionOwnerID(unsigned long long /*id*/) {}
    virtual unsigned long long GetSessionOwnerID() const { return ~0ULL; }
    virtual void SetViewFollowID(unsigned long long /*id*/) {}
    virtual unsigned long long GetViewFollowID() const { return 0; }
    virtual void SetMediaFollowID(unsigned long long /*id*/) {}
    virtual unsigned long long GetMediaFollowID() const { return 0; }
    virtual void UpdateFollow() {}
    virtual int GetFollowState() const { return 0; }
    virtual void SetSessionCreatedTime(unsigned long long /*ms*/) {}
    virtual unsigned long long GetSessionCreatedTime() const { return 0; }
    // Seconds.
    virtual void SetSessionDuration(unsigned int /*seconds*/) {}
    virtual unsigned int GetSessionDuration() const { return 86400; }
    virtual QList<unsigned char> GetReservedSlots() const { return {}; }
    // The slot last described for the user; -1 for a user never described.
    virtual int GetSlot(unsigned long long /*userId*/) const { return -1; }
    virtual void SetAuthorization(const QString& /*text*/) {}
    virtual QString GetAuthorization() const { return QString(); }
    // Remaining time of the session, once per core tick.
    virtual void UpdateSessionDescription() {}
    virtual void NewUserDescription(unsigned long long /*user*/, unsigned long long /*session*/) {}
    virtual void UpdateUserInformations(unsigned long long /*user*/, unsigned long long /*session*/) {}
    virtual void UpdateUserRights(unsigned long long /*user*/, unsigned long long /*session*/) {}
    virtual void SetSessionBytes(const QByteArray& bytes) { m_sessionBytes = bytes; }
    virtual QByteArray GetSessionBytes() const { return m_sessionBytes; }

    // The session records of the logical link (60, 67, 68, 69).
    virtual void SessionDescription(S_TSessionDescription* /*record*/) {}
    virtual void NewUserDescription(S_TNewUserDescription* /*record*/) {}
    virtual void UserInformation(S_TUserInformations* /*record*/) {}
    virtual void UserRights(S_TUserRights* /*record*/) {}

    bool TSendMessage(S_TMessage* /*message*/) override { return false; }

private:
    QByteArray m_sessionData;
    QByteArray m_sessionBytes;
    QString m_emptyText;
};

// The process-wide server manager of the room session: one link and one
// sequencer client per server kind (0 logical to 4 file), the routing of every
// outgoing record, the session record, and the local participant through
// I_TClient (the logical link's values). Reached through getInstance(); null
// before the core creates it and after Destroy. The defaults are the answers
// of a manager without links, so a test stand-in overrides only what it needs.
class I_TServersManager : public I_TSessionManager, public I_TClient, public I_TMessageReceiver
{
public:
    // The sequencer client's state: 13 once the session is over.
    static constexpr int SessionEndedState = 13;

    ~I_TServersManager() override = default;

    // Creates the real manager when none exists.
    static void Create();
    static I_TServersManager* getInstance() { return _instance; }
    // Deletes the instance, if any.
    static void Destroy();
    // "Logical", "Audio", "Video", "Application", "File"; "Unknown" otherwise.
    static QString ServerToString(int kind);

    void ReceiveMessage(S_TMessage* /*message*/) override {}

    // Puts the session's items (the room item 20, the user items 100 + slot)
    // into the core's item table while it builds its system items.
    virtual void CreateItems() {}
    // Forgets the session's items (room item, user items) after a save.
    virtual void ClearItems() {}
    virtual bool ConnectAll(bool /*unplugged*/) { return false; }
    virtual bool DisconnectAll() { return true; }
    virtual bool ReconnectAll() { return false; }
    virtual bool IsReconnecting() const { return false; }
    virtual int GetConnectionState() const { return 1; }
    virtual void SetConnectionState(int /*state*/) {}
    virtual void SetSessionEnded() {}
    virtual int GetSessionState() const { return 0; }
    virtual void ClearMessages() {}
    virtual bool AllServerTabled() { return true; }
    virtual bool LogAllToServer(const QString& /*token*/) { return true; }
    virtual void Start() {}
    virtual bool DestroySession() { return true; }
    virtual void SetServerConfiguration(e_serverType /*kind*/, const QString& /*host*/,
                                        const C_TList<unsigned short>& /*ports*/)
    {
    }
    // The link or sequencer client of a kind; null for a kind above 4. The
    // objects stay the manager's: a thread other than the GUI thread sends
    // through SendThroughSequencer instead of keeping the pointer.
    virtual I_TNetworkServer* GetServer(e_serverType /*kind*/) { return nullptr; }
    virtual I_TSequencerClient* GetSequencerClient(e_serverType /*kind*/) { return nullptr; }
    // Sends through the kind's sequencer client under the manager's client
    // lock, so the client cannot be destroyed meanwhile; false without one.
    virtual bool SendThroughSequencer(e_serverType /*kind*/, S_TMessage* /*message*/) { return false; }
    virtual void Reset() {}
    virtual void UpdateStatus() {}
    virtual bool UpdateRead(bool /*frame*/) { return true; }
    virtual bool UpdateSend(bool /*frame*/) { return true; }

    // I_TClient: the session id as the interface names it.
    unsigned long long GetSessionID() const override { return GetSessionIDValue(); }
    void SetSessionID(unsigned long long id) override { SetSessionIDValue(id); }

protected:
    // The concrete manager (or a test stand-in) installs itself here; the
    // installed object is owned by the class and deleted by Destroy().
    static void SetInstance(I_TServersManager* instance);

private:
    static I_TServersManager* _instance;
};
