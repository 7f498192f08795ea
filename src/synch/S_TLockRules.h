#pragma once

#include <QList>

// Who may take or lock an item, decided from its owner (0: nobody), its
// lockers and its zone. The plain synchronised item decides with these rules
// itself; the board item leaves the decision to the room, which answers with
// the outcome (see C_TItem). Both keep their lockers through AddLocker and
// RemoveLocker.
struct S_TLockRules
{
    // An item, or a caller acting, in this zone matches every zone.
    static constexpr unsigned char kAnyZone = 255;
    // The most lockers a list holds: item bytes count them in 16 bits.
    static constexpr int kMaxLockers = 65535;

    // Whether user may take the item: it owns it already, or nobody owns it
    // and nobody else holds a lock (no locker, or user alone).
    static bool MayTake(unsigned long long owner, const QList<unsigned long long>& lockers, unsigned long long user)
    {
        if (owner == user)
            return true;
        if (owner != 0 || lockers.size() > 1)
            return false;
        return lockers.isEmpty() || lockers.first() == user;
    }

    // MayTake for user acting in zone: an item user does not own yet must lie
    // in that zone (or either zone is kAnyZone).
    static bool MayAcquire(unsigned long long owner, const QList<unsigned long long>& lockers, unsigned char itemZone,
                           unsigned long long user, unsigned char zone)
    {
        if (owner == user)
            return true;
        if (itemZone != zone && itemZone != kAnyZone && zone != kAnyZone)
            return false;
        return MayTake(owner, lockers, user);
    }

    // A free item, or one user owns, may be locked by user.
    static bool MayLock(unsigned long long owner, unsigned long long user) { return owner == 0 || owner == user; }

    // Adds user once, in locking order. False (nothing added) when the list
    // is full; true when user is on the list afterwards.
    static bool AddLocker(QList<unsigned long long>& lockers, unsigned long long user)
    {
        if (lockers.contains(user))
            return true;
        if (lockers.size() >= kMaxLockers)
            return false;
        lockers.append(user);
        return true;
    }

    // Takes every entry of user off the list; whether there was one.
    static bool RemoveLocker(QList<unsigned long long>& lockers, unsigned long long user)
    {
        return lockers.removeAll(user) > 0;
    }
};
