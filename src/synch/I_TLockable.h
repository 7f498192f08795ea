#pragma once

#include <QList>

// Who owns an item and who holds locks on it. An owner of 0 means nobody;
// lockers block acquisition by others until they unlock (or a forced
// acquisition clears them). The item-protocol client sends the requests and
// applies the server's answers through these operations.
class I_TLockable
{
public:
    virtual bool CanAcquire(unsigned long long user, unsigned char zone) = 0;
    virtual bool Acquire(unsigned long long user) = 0;
    virtual bool AcquireNoCallBack(unsigned long long user) = 0;
    virtual void Release() = 0;
    virtual unsigned long long GetOwner() const = 0;
    virtual bool CanLock(unsigned long long user) = 0;
    virtual bool Lock(unsigned long long user) = 0;
    // True when an entry was removed.
    virtual bool Unlock(unsigned long long user) = 0;
    virtual void UnlockAll() = 0;
    virtual QList<unsigned long long> GetLockers() const = 0;
    virtual void ForceAcquire(unsigned long long user) = 0;
    virtual ~I_TLockable() = default;
};
