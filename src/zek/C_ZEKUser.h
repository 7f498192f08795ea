#pragma once

#include <QString>

#include <atomic>
#include <functional>

class I_TResourceManager;
struct S_TEvent;

// One participant of the joined room: identity, roles, permissions, zones and
// media state. The room owns one record per occupied slot and fills it from
// the account and the room server's user records; scripts see it as "User".
//
// Setters raise one of three marks when the stored value changes (rights,
// information, speaking); the room's tick turns the marks into messages to the
// room servers, GUI signals and "UserChanged" events, and clears them.
//
// Threads: everything runs on the GUI thread except the speaking reports
// (the local participant's SetSpeaking(true) from the audio capture thread on
// each voiced frame, a talker's mark and the quiet reset from the media
// links) and the media links' look-ups by user id and webcam id. The speaking
// time and its mark, the user id and the webcam id are therefore atomics;
// every other field belongs to the GUI thread. Other threads reach a record
// only through the room's locked calls (C_TRoom's records lock), so the
// record outlives their use.
class C_ZEKUser
{
public:
    // What the record reaches above the script layer, installed at start-up.
    // An empty entry is a missing component: the call is skipped.
    struct S_TServices
    {
        // The local audio and video managers' permissions.
        std::function<void(bool)> allowMic;
        std::function<void(bool)> allowSpeaker;
        std::function<void(bool)> allowCam;
        std::function<I_TResourceManager*()> resourceManager;
        // A usage line to the backend's log (key, value).
        std::function<void(const QString&, const QString&)> usageRecord;
        // Queues a script event.
        std::function<void(const S_TEvent&)> postEvent;
        std::function<void(int id, long long value, const QString& text)> coreCallToGUI;
        // Opens the one-to-one chat of the contact panel.
        std::function<void(unsigned long long userId)> chatWithContact;
        std::function<void(unsigned long long userId, const QString& text)> sendSystemMessage;
        // The room: its media-follow ids, the local participant and the
        // media-follow commands (the room accepts them from a master only).
        std::function<unsigned long long()> mediaFollow;
        std::function<unsigned long long()> mediaFollowGiven;
        std::function<C_ZEKUser*()> me;
        std::function<void(unsigned long long userId)> forceMediaFollow;
        std::function<void(unsigned long long userId)> giveMediaFollow;
    };
    static void SetServices(const S_TServices& services);
    static const S_TServices& GetServices();

    // The resource type of video streams, whose provider frees a webcam's stream.
    static constexpr int kVideoStreamResourceType = 5;
    // The avatar and webcam resources of a participant sit at slot + these.
    static constexpr unsigned int kAvatarResourceBase = 10;
    static constexpr unsigned int kWebcamResourceBase = 200;
    // Silence must last this long after the last voice report to end speaking.
    static constexpr unsigned int kSpeakingHoldMs = 1000;

    C_ZEKUser() = default;
    C_ZEKUser(const C_ZEKUser&) = delete;
    C_ZEKUser& operator=(const C_ZEKUser&) = delete;
    virtual ~C_ZEKUser() = default;

    // Both video zones: the show zone when show and receive agree, else 0.
    virtual void SetVideoZone(unsigned char zone);
    virtual unsigned char GetVideoZone() const;
    virtual void SetVideoShowZone(unsigned char zone);
    virtual unsigned char GetVideoShowZone() const { return m_videoShowZone; }
    virtual void SetVideoReceiveZone(unsigned char zone);
    virtual unsigned char GetVideoReceiveZone() const { return m_videoReceiveZone; }
    virtual void SetActionZone(unsigned char zone);
    virtual unsigned char GetActionZone() const { return m_actionZone; }
    // Scripts may not change rights through the record: accepted, ignored.
    virtual void SetRights(int /*rights*/) {}

    // --- Identity ------------------------------------------------------------
    const QString& GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    const QString& GetContactRoom() const { return m_contactRoom; }
    void SetContactRoom(const QString& name) { m_contactRoom = name; }
    unsigned long long GetUserId() const { return m_userId.load(); }
    // Also rewrites the base-16 text of the id.
    void SetUserId(unsigned long long id);
    // The id as lower-case base-16 text; empty until SetUserId.
    const QString& GetId() const { return m_id; }
    // The text follows the numeric id only.
    void SetId(const QString& /*id*/) {}
    unsigned long long GetFollowingUId() const { return m_followingUId; }
    void SetFollowingUId(unsigned long long id) { m_followingUId = id; }
    // The room slot, 0 to 119; -1 for none.
    int GetSlot() const { return m_slot; }
    void SetSlot(int slot) { m_slot = slot; }

    // --- Roles -----------------------------------------------------------------
    bool IsOwner() const { return m_owner; }
    void setOwnerFlag(bool owner) { m_owner = owner; }
    bool IsMaster() const { return m_master; }
    // The owner stays master: clearing its flag is ignored.
    void setMasterFlag(bool master);
    unsigned char getRights() const { return m_rights; }
    void setRights(unsigned char rights) { m_rights = rights; }
    bool IsAnimator() const { return m_animator; }
    void SetAnimator(bool animator);
    bool IsBot() const { return m_bot; }
    void SetBot(bool bot) { m_bot = bot; }
    bool IsDevice() const { return m_device; }
    void SetDevice(bool device) { m_device = device; }
    bool IsGuest() const { return m_guest; }
    void SetGuest(bool guest) { m_guest = guest; }
    bool IsExternalGuest() const { return m_externalGuest; }

    // --- Permissions (rights mark) ------------------------------------------------
    // The three media permissions also switch the local media part on every
    // call, changed or not, when the record is the local participant.
    bool getMicEnabled() const { return m_micEnabled; }
    void setMicEnabled(bool enabled);
    bool getSpeakerEnabled() const { return m_speakerEnabled; }
    void setSpeakerEnabled(bool enabled);
    bool getWebcamEnabled() const { return m_webcamEnabled; }
    void setWebcamEnabled(bool enabled);
    bool getChatEnabled() const { return m_chatEnabled; }
    void setChatEnabled(bool enabled) { SetFlag(m_chatEnabled, enabled, m_rightsChanged); }
    bool getHandEnabled() const { return m_handEnabled; }
    void setHandEnabled(bool enabled) { SetFlag(m_handEnabled, enabled, m_rightsChanged); }
    bool getAvatarEnabled() const { return m_avatarEnabled; }
    void setAvatarEnabled(bool enabled) { SetFlag(m_avatarEnabled, enabled, m_rightsChanged); }

    // --- Zones (information mark) ---------------------------------------------
    // Entries 1 to 4; any other index reads 0 and is ignored by the setters.
    unsigned char GetListeningZone(int index) const;
    void SetListeningZone(int index, unsigned char zone);
    unsigned char GetSpeakingZone(int index) const;
    void SetSpeakingZone(int index, unsigned char zone);
    // The four entries packed, entry 1 in the lowest byte: the room server's packing.
    unsigned int GetListenZones() const { return Pack(m_listeningZones); }
    unsigned int GetSpeakingZones() const { return Pack(m_speakingZones); }

    // --- Media state -----------------------------------------------------------
    int GetWebcamID() const { return m_webcamID.load(); }
    // 0 also frees the previous stream's resource (0 included).
    void SetWebcamID(int id);
    bool GetHandUp() const { return m_handUp; }
    // Raising the hand sends a usage line to the backend.
    void SetHandUp(bool up);
    // The time of the last voice report, in ms since the process time origin; 0 when silent.
    unsigned int IsSpeaking() const { return m_speaking.load(); }
    // Voice starts speaking at once; silence ends it only once the last voice
    // report is more than kSpeakingHoldMs old. Any thread.
    void SetSpeaking(bool speaking);
    QString GetAvatarSHA() const { return m_avatarSHA; }
    void SetAvatarSHA(const QString& sha) { m_avatarSHA = sha; }
    QString GetWebcamSHA() const { return m_webcamSHA; }
    void SetWebcamSHA(const QString& sha) { m_webcamSHA = sha; }
    // The slot's avatar (slot + 10) and webcam (slot + 200) resources; 0 when absent.
    unsigned int GetAvatarResID() const;
    void SetAvatarResID(unsigned int /*id*/) {}
    unsigned int GetWebcamResID() const;
    void SetWebcamResID(unsigned int /*id*/) {}

    // --- Acting on the participant --------------------------------------------
    // Whether the record is the local participant (the session's logged-in user).
    bool IsMe() const;
    // Whether this participant hears other: media-follow users are heard by
    // everyone, else a shared zone among entries 1 to 3.
    bool IsListening(const C_ZEKUser* other) const;
    // Gives the room's microphone to this participant, or takes it back.
    void GiveMic(bool give);
    // Opens the one-to-one chat with the participant and tells the scripts.
    void TchatWith();
    // Asks the main window for the participant menu.
    void ShowMenu();
    void SendSystemMessage(const QString& text);

    // --- Change marks, read and cleared by the room's tick ------------------------
    bool IsRightsChanged() const { return m_rightsChanged; }
    void ClearRightsChanged() { m_rightsChanged = false; }
    bool IsInfoChanged() const { return m_infoChanged; }
    void ClearInfoChanged() { m_infoChanged = false; }
    bool IsSpeakingChanged() const { return m_speakingChanged.load(); }
    void ClearSpeakingChanged() { m_speakingChanged.store(false); }

    // Registers the script class "User".
    static void RegisterZEKClass();

private:
    static constexpr int kZoneCount = 4;
    using Zones = unsigned char[kZoneCount];

    static unsigned int Pack(const Zones& zones);
    static void SetFlag(bool& field, bool value, bool& mark);
    static bool ValidZoneIndex(int index) { return index >= 1 && index <= kZoneCount; }
    void SetZone(Zones& zones, int index, unsigned char zone);
    unsigned int ExistingResource(unsigned int id) const;

    QString m_name;
    QString m_contactRoom;
    QString m_id;
    QString m_avatarSHA;
    QString m_webcamSHA;
    // Read by the media links.
    std::atomic<int> m_webcamID{0};
    Zones m_listeningZones = {1, 0, 0, 0};
    Zones m_speakingZones = {1, 0, 0, 0};
    unsigned char m_videoShowZone = 1;
    unsigned char m_videoReceiveZone = 1;
    unsigned char m_actionZone = 1;
    // Read by the media links.
    std::atomic<unsigned long long> m_userId{0};
    int m_slot = -1;
    bool m_owner = false;
    bool m_master = false;
    bool m_animator = false;
    bool m_bot = false;
    bool m_device = false;
    bool m_guest = false;
    bool m_externalGuest = false;
    unsigned char m_rights = 0;
    bool m_handUp = false;
    bool m_micEnabled = true;
    bool m_speakerEnabled = true;
    bool m_webcamEnabled = true;
    bool m_chatEnabled = true;
    bool m_handEnabled = true;
    bool m_avatarEnabled = true;
    // Written by the audio capture thread for the local participant.
    std::atomic<unsigned int> m_speaking{0};
    unsigned long long m_followingUId = 0;
    bool m_rightsChanged = false;
    bool m_infoChanged = false;
    std::atomic<bool> m_speakingChanged{false};
};
