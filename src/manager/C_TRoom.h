#pragma once

#include "zek/C_ZEKRoomItem.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <mutex>

class C_ZEKUser;
class QDateTime;
class S_TMessage;
class S_TNewUserDescription;
class S_TSessionDescription;
class S_TUserInformations;
class S_TUserRights;

// The model of the room the user has joined: who sits in which of the 120
// user slots, the door, password, confidentiality and secrecy, the follow
// modes a master imposes, the zones of the table and the room's directory
// entry. One instance lives from the core's Init to its teardown; Reset
// empties it between sessions.
//
// Filled by the join, by the room servers' session records (handed over by
// the server manager) and by the owner's and masters' commands, which only
// change the model and raise the changed-by-master flag: the per-tick
// SynchTheRoom sends them. Signals and script events of the emit operations
// are held back until the room has started.
//
// Threads: GUI thread only (the core tick, widgets and scripts), except the
// calls under "Other threads" below: the media links and the audio capture
// thread reach the participant records only through them. The GUI thread is
// the only one that creates, replaces or destroys a record, and it does so
// under the records lock; those calls hold the same lock while they look a
// record up and use it, so Reset never frees a record under them.
class C_TRoom : public QObject
{
    Q_OBJECT

public:
    // The local user's action zone as last sent to the servers; CanAcquire reads it.
    inline static unsigned char MyActionZone = 1;

    static constexpr unsigned int kMaxClients = 120;
    static constexpr int kSlotCount = 120;
    // Slot statuses.
    static constexpr unsigned int kSlotNeverUsed = 0;
    static constexpr unsigned int kSlotFree = 1;
    static constexpr unsigned int kSlotMemberAway = 2;
    static constexpr unsigned int kSlotPresent = 3;
    static constexpr int kDefaultInactivityMs = 14400000;
    static constexpr int kPermanentInactivityMs = 36000000;
    static constexpr int kDefaultZoneSlotCount = 12;
    // How long the room's information asked from the backend stands for the
    // refresh a newcomer asks for: every client would otherwise ask it again
    // at every arrival (and a newcomer once per occupant), throwing the
    // answer away.
    static constexpr unsigned long long kRoomInfoLifetimeMs = 300000;

    // The room's calls to the backend, installed at start-up; an empty hook
    // is a missing backend client (the call fails with ERR_INTERNAL_ERROR, logs nothing).
    struct S_THooks
    {
        // One usage line of the backend's log (key, value).
        std::function<void(const QString&, const QString&)> backendLog;
        // The directory entry of a room (id in decimal); 0 on success.
        std::function<int(const QString& roomId, S_TRooms& room)> roomInfo;
        // A link to join the room between two times; 0 on success.
        std::function<int(const QString& roomId, const QString& name, const QDateTime& begin, const QDateTime& end,
                          QString& link)>
            createLink;
        // The web host of the link service: a deployment setting, empty when unset.
        std::function<QString()> linkHost;
    };
    static void SetHooks(const S_THooks& hooks);
    static const S_THooks& GetHooks();

    C_TRoom();
    ~C_TRoom() override;

    // Ends the session: records deleted, statuses 0, settings back to their
    // defaults; keeps the name, password, permanent flag, remaining seconds,
    // document references and directory entry.
    void Reset();

    // --- Records from the room servers ---------------------------------------------
    void SessionDescription(S_TSessionDescription* record);
    void NewUserDescription(S_TNewUserDescription* record);
    void UserInformations(S_TUserInformations* record);
    void UserRights(S_TUserRights* record);
    // The provisional local record in slot 0, until the server describes the user.
    void CreateMe();

    // --- Other threads -------------------------------------------------------------------
    // The media links: a sound from that participant marks them speaking;
    // the quiet reset ends the mark of every record whose talk is over.
    void MarkSpeaking(unsigned long long userId);
    void ClearQuietSpeakers();
    // The audio capture thread: the local participant speaks.
    void MarkLocalSpeaking();
    // The media links: whether that participant's webcam is the stream.
    bool ShowsWebcam(unsigned long long userId, int webcamId) const;

    // --- Look-ups ----------------------------------------------------------------------
    // The operations scripts reach keep the binding's signatures, const-ness included.
    // The local participant: the record in the session's local slot; null
    // without a server manager, outside the slots or in an empty slot.
    C_ZEKUser* GetMe();
    // Has no effect: the local participant is the session's.
    void SetMe(C_ZEKUser* /*user*/) {}
    // The record of a slot; null outside 0 to 119.
    C_ZEKUser* GetUserBySlot(int slot) const;
    C_ZEKUser* GetUserByID(unsigned long long userId) const;
    C_ZEKUser* LuaGetUserByID(const QString& hexId) const;
    // The slot of a participant; -1 when none has that id.
    int GetSlot(unsigned long long userId) const;
    int LuaGetSlot(const QString& hexId);
    // The slot whose participant shows that webcam stream; -1 when none.
    int GetSlotForWebCam(long long webcamId) const;
    unsigned int GetSlotStatus(int slot) const;
    int LuaGetSlotStatus(int slot) const { return static_cast<int>(GetSlotStatus(slot)); }
    // All ones outside the slots, 0 for an empty slot.
    unsigned long long GetUserID(int slot) const;
    QString LuaGetUserID(signed char slot) const;
    QString GetUserNickame(int slot) const;
    QString LuaGetUserOwnerID();
    unsigned long long GetOwnerID() const { return m_ownerId; }
    unsigned long long GetRoomID() const { return m_roomId; }
    const QString& GetRoomName() const { return m_roomName; }
    // Counts less one in a permanent room: the room keeps its own seat.
    unsigned int GetNbMemebers() const { return LessPermanentSeat(m_memberCount); }
    unsigned int GetNbConnectedUser() { return LessPermanentSeat(m_connectedCount); }
    unsigned int GetMaxClient() { return LessPermanentSeat(m_maxClient); }
    // Stored as at most kMaxClients; reaches the servers with the next session update.
    void SetMaxClient(unsigned int count);
    bool HasSpectator();

    bool IsStarted() { return m_started; }
    bool IsPermanent() { return m_permanent; }
    bool IsOpen() { return m_open; }
    bool IsPasswordLocked() const { return m_passwordLock; }
    bool IsConfidential() { return m_confidential; }
    unsigned char GetSecrecy() { return m_secrecy; }
    unsigned int GetDuration() { return m_duration; }
    const QString& GetKey() { return m_key; }
    void SetKey(const QString& key) { m_key = key; }
    unsigned int GetRemainingSec() { return m_remainingSec; }
    void SetRemainingSec(unsigned int seconds) { m_remainingSec = seconds; }
    // Milliseconds without input before the table ends.
    int GetInactivityBeforeEndSession() { return m_inactivityBeforeEndSession; }
    void SetInactivityBeforeEndSession(int milliseconds) { m_inactivityBeforeEndSession = milliseconds; }
    int GetZoneSlotCount() { return m_zoneSlotCount; }
    void SetZoneSlotCount(int count) { m_zoneSlotCount = count; }
    bool GetSequentialSit() { return m_sequentialSit; }
    void SetSequentialSit(bool on) { m_sequentialSit = on; }
    void AllowSelfCamRemove(bool allow) { m_selfCamRemove = allow; }
    bool IsSelfCamRemoveAllowed() const { return m_selfCamRemove; }
    bool GetMagnet() { return m_magnet; }
    bool IsChangedByMaster() const { return m_changedByMaster; }
    // Whether the local participant owns the room, or is one of its masters.
    bool IsMeOwner() const;
    bool IsMeMaster() const;
    C_ZEKRoomItem GetRoomInfo() { return m_roomInfo; }
    void SetRoomInfo(const C_ZEKRoomItem& info) { m_roomInfo = info; }
    QList<unsigned int> GetDocsRefs() const { return m_documents; }
    void AddDocumentRef(unsigned int id);
    void RemoveDocRef(unsigned int id) { m_documents.removeAll(id); }

    // --- Owner and master commands -------------------------------------------------
    void Confidential(bool on);
    void Secrecy(unsigned char level);
    void LockWithPassword(bool lock, const QString& password);
    // Opening or closing the door always drops the password lock.
    void OpenTheDoor(bool open);
    unsigned long long GetUserIDViewFollow() const { return m_viewFollow; }
    unsigned long long GetUserIDMediaFollow() const { return m_mediaFollow; }
    unsigned long long GetUserIDMediaFollowGiven() const { return m_mediaFollowGiven; }
    void ForceViewFollow(unsigned long long userId);
    // Clearing media follow, or forcing it onto the lead holder, also withdraws the given lead.
    void ForceMediaFollow(unsigned long long userId);
    // Every view follows the lead; withdrawing it hands the view back to the
    // master when the view was forced onto that master.
    void GiveMediaFollow(unsigned long long userId);
    void LuaViewForceFollow(C_ZEKUser* user);
    void LuaMediaForceFollow(C_ZEKUser* user);
    C_ZEKUser* LuaGetUserToViewFollow() const { return FollowedRecord(m_viewFollow); }
    C_ZEKUser* LuaGetUserToMediaFollow() const { return FollowedRecord(m_mediaFollow); }
    C_ZEKUser* LuaGetUserToMediaGiven() const { return FollowedRecord(m_mediaFollowGiven); }

    // --- Participants, zones, board and links -----------------------------------------
    // No rights test: the menus that offer it check them.
    void KickUSer(unsigned long long userId);
    void LuaKickUser(C_ZEKUser* user);
    // The microphones of everybody else in the local action zone.
    void ChangeAllOtherMic(bool on);
    void SetVideoReceive(bool receive);
    void SetZoneName(unsigned char zone, const QString& name);
    // The zone no longer counts among the table's zones; a dropped name emits
    // ZoneNameChange with an empty name.
    void RemoveZoneName(unsigned char zone);
    QString GetZoneName(unsigned char zone) const { return m_zoneNames.value(zone); }
    int GetZoneCount() const { return m_zoneNames.size(); }
    // Every zone's name by its number.
    const QMap<unsigned char, QString>& GetZoneNames() const { return m_zoneNames; }
    // The table's script decides: only an event is posted.
    void SetZoneOpenStatus(unsigned char zone, bool open);
    void emitZoneOpenStatus(unsigned char zone, bool open) { emit ZoneStatusChange(zone, open); }
    QStringList GetAllUsersFromZone(unsigned char zone) const { return m_metPerZone.value(zone); }
    // Everyone the room seated since it began, in their order of arrival,
    // named as the zones' lists name them; bots and devices are no one.
    QStringList GetAllUsersMet() const { return m_metInRoom; }
    // Asks the current package's script; true without package or script bridge.
    bool IsZoneOpened(unsigned char zone);
    // False before the start, outside a work zone of a zoned table, and
    // while the view follows someone.
    bool CanCreateObject();
    // The item of that id (null when none) becomes the event manager's drag
    // container of that pointer slot.
    void SetDragContainer(unsigned int itemId, int index);
    // The item of that id becomes the render view's camera synchronisation item.
    void SetCameraSynchObject(unsigned int itemId);
    void SetMagnet(bool on);
    // "https://" + host + "/weblink?link=" + link; empty after core message 93.
    QString CreateLink(const QString& start, int seconds, const QString& name);
    void Join(const QString& code);
    QString GetCode();
    void JoinByLink();
    void AskToSave();
    // The local webcam's view keeps its picture.
    void CreateWebcamSnapshot();

    // --- Start and per-tick synchronisation -----------------------------------------
    void _RoomStart();
    void SynchTheRoom();
    void EmitSessionChange();
    void EmitUserInfoChange();
    void EmitUserRightChange();
    void EmitNewUserChange();
    void AutoAddContacts();
    void AutoAddTableContacts(bool unused);

    // Binds the class "Room" (no constructor: scripts get the core's room).
    static void RegisterZEKClass();

signals:
    void slotChanged(unsigned char slot);
    void userChanged(unsigned long long userId);
    void meChanged();
    void zoneChanged(unsigned char zone);
    void roomStarted();
    void roomDoorChanged(bool open);
    void roomPwdChanged(bool locked);
    void confidentialChanged(bool confidential);
    void secrecyChanged(signed char level);
    void forceFollowChanged(unsigned long long viewFollow, unsigned long long mediaFollow);
    void GiveMediaFollowChanged(unsigned long long userId);
    void roomEnded();
    void magnetChanged(bool on);
    void UserNumberChanged();
    void ZoneNameChange(unsigned char zone, const QString& name);
    void ZoneStatusChange(unsigned char zone, bool open);
    void newDocument(unsigned int id);

private:
    // The local participant, for the const look-ups.
    C_ZEKUser* Me() const;
    bool IsLocal(const C_ZEKUser* user) const;
    unsigned int LessPermanentSeat(unsigned int count) const { return m_permanent && count > 0 ? count - 1 : count; }
    // The first record in slots 0 to max - 1 with that id.
    C_ZEKUser* FindRecord(unsigned long long userId) const;
    C_ZEKUser* FollowedRecord(unsigned long long userId) const;
    void QueueSlot(int slot);
    void AddMet(const C_ZEKUser& user, unsigned char zone);
    void AutoAdd(const C_ZEKUser& user);
    void UserEvent(int type, unsigned long long userId, unsigned int id32 = 0);
    void PostEvent(int type, unsigned long long id64, unsigned long long id64Second, bool flag, unsigned int id32);
    static void LogBackend(const QString& key, const QString& value);
    // Hands one record to each existing sequencer client of the kinds.
    static void SendToKinds(S_TMessage& record, std::initializer_list<int> kinds);
    void SendSelfChange(const C_ZEKUser& me);
    void SendRights(const C_ZEKUser& user);
    void SendSessionUpdate();
    static unsigned long long NowMs();

    // Guards the entries of m_slots (not the records' fields) against the
    // other threads' calls: taken by the GUI thread around every change of an
    // entry and by those calls around their look-up and use. Never held while
    // the room calls out.
    mutable std::mutex m_recordsMutex;
    std::array<std::unique_ptr<C_ZEKUser>, kSlotCount> m_slots;
    std::array<unsigned int, kSlotCount> m_slotStatus{};
    QList<unsigned char> m_pendingSlots;

    QString m_roomName;
    QString m_key;
    unsigned long long m_roomId = 0;
    unsigned long long m_ownerId = 0;
    unsigned long long m_createdTime = 0;
    unsigned int m_duration = 0;
    unsigned int m_remainingSec = 0;
    unsigned int m_memberCount = 0;
    unsigned int m_connectedCount = 0;
    unsigned int m_maxClient = kMaxClients;

    bool m_open = true;
    bool m_passwordLock = false;
    QString m_password;
    bool m_confidential = false;
    unsigned char m_secrecy = 0;
    bool m_permanent = false;
    bool m_sequentialSit = false;
    bool m_selfCamRemove = true;
    bool m_magnet = false;
    bool m_started = false;
    bool m_changedByMaster = false;
    bool m_firstDescription = true;
    // When the room's information was last asked (0: not in this session).
    unsigned long long m_roomInfoAskedMs = 0;
    unsigned long long m_viewFollow = 0;
    unsigned long long m_mediaFollow = 0;
    unsigned long long m_mediaFollowGiven = 0;
    unsigned long long m_publishedViewFollow = 0;
    unsigned long long m_publishedMediaFollow = 0;
    unsigned long long m_publishedMediaGiven = 0;
    bool m_viewFollowOnMe = false;
    int m_inactivityBeforeEndSession = kDefaultInactivityMs;
    unsigned long long m_zoneChangeMs = 0;

    int m_zoneSlotCount = kDefaultZoneSlotCount;
    QMap<unsigned char, QString> m_zoneNames;
    QMap<unsigned char, QStringList> m_metPerZone;
    QStringList m_metInRoom;
    QList<unsigned int> m_documents;
    C_ZEKRoomItem m_roomInfo;
};
