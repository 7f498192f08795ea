#pragma once

#include <QString>

#include <array>
#include <memory>

class C_ZEKUser;

// The room model of the current meeting: the local user's action zone and the
// plain values of the joined room that scripts read and set through "Room".
class C_TRoom
{
public:
    // The local user's action zone, passed to CanAcquire.
    inline static unsigned char MyActionZone = 1;

    static constexpr unsigned int kMaxClients = 120;
    static constexpr int kSlotCount = 120;

    C_TRoom();
    C_TRoom(const C_TRoom&) = delete;
    C_TRoom& operator=(const C_TRoom&) = delete;
    ~C_TRoom();

    // A permanent room counts one client fewer: the room keeps its own seat.
    unsigned int GetMaxClient() const { return m_permanent && m_maxClient > 0 ? m_maxClient - 1 : m_maxClient; }
    // Stored as at most kMaxClients.
    void SetMaxClient(unsigned int count) { m_maxClient = count < kMaxClients ? count : kMaxClients; }
    bool IsPermanent() const { return m_permanent; }
    bool GetSequentialSit() const { return m_sequentialSit; }
    void SetSequentialSit(bool on) { m_sequentialSit = on; }
    void AllowSelfCamRemove(bool allow) { m_selfCamRemove = allow; }
    bool IsSelfCamRemoveAllowed() const { return m_selfCamRemove; }
    // Milliseconds without input before the table ends.
    int GetInactivityBeforeEndSession() const { return m_inactivityBeforeEndSession; }
    void SetInactivityBeforeEndSession(int milliseconds) { m_inactivityBeforeEndSession = milliseconds; }
    int GetZoneSlotCount() const { return m_zoneSlotCount; }
    void SetZoneSlotCount(int count) { m_zoneSlotCount = count; }
    unsigned int GetDuration() const { return m_duration; }
    unsigned int GetRemainingSec() const { return m_remainingSec; }
    void SetRemainingSec(unsigned int seconds) { m_remainingSec = seconds; }
    const QString& GetKey() const { return m_key; }
    // The slot's status (0 to 3); 0 outside the slots.
    int LuaGetSlotStatus(int slot) const { return slot >= 0 && slot < kSlotCount ? m_slotStatus[slot] : 0; }

    // The local participant: the record in the session's local slot; null
    // without a server manager, outside the slots or in an empty slot.
    C_ZEKUser* GetMe() const;
    // The record of a slot; null outside 0 to 119.
    C_ZEKUser* GetUserBySlot(int slot) const;

    // Follow modes (0: nobody). The commands act only while the local
    // participant is master; nothing is sent before the next session update.
    unsigned long long GetUserIDViewFollow() const { return m_viewFollow; }
    unsigned long long GetUserIDMediaFollow() const { return m_mediaFollow; }
    unsigned long long GetUserIDMediaFollowGiven() const { return m_mediaFollowGiven; }
    void ForceViewFollow(unsigned long long userId);
    // Clearing media follow, or forcing it onto the lead holder, also withdraws the given lead.
    void ForceMediaFollow(unsigned long long userId);
    // Every view follows the lead; withdrawing it hands the view back to the
    // master when the view was forced onto that master.
    void GiveMediaFollow(unsigned long long userId);
    bool IsChangedByMaster() const { return m_changedByMaster; }

    // Binds the class "Room" (no constructor: scripts get the core's room).
    static void RegisterZEKClass();

private:
    bool IsMeMaster() const;
    static void LogBackend(const QString& key, const QString& value);

    std::array<std::unique_ptr<C_ZEKUser>, kSlotCount> m_slots;
    unsigned long long m_viewFollow = 0;
    unsigned long long m_mediaFollow = 0;
    unsigned long long m_mediaFollowGiven = 0;
    bool m_viewFollowOnMe = false;
    bool m_changedByMaster = false;
    unsigned int m_maxClient = kMaxClients;
    bool m_permanent = false;
    bool m_sequentialSit = false;
    bool m_selfCamRemove = true;
    int m_inactivityBeforeEndSession = 14400000;
    int m_zoneSlotCount = 12;
    unsigned int m_duration = 0;
    unsigned int m_remainingSec = 0;
    QString m_key;
    int m_slotStatus[kSlotCount] = {};
};
