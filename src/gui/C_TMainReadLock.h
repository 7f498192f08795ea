#pragma once

class C_TMain;

// The core's main mutex around one reading of a developer panel. The lock is
// tried, never waited for (C_TMain::MutexLock warns "MAIN MUTEX LOCKED !!"
// when it is busy); a reading that did not get it is skipped, and only a
// mutex this guard took is released.
class C_TMainReadLock
{
public:
    explicit C_TMainReadLock(C_TMain* core);
    ~C_TMainReadLock();
    C_TMainReadLock(const C_TMainReadLock&) = delete;
    C_TMainReadLock& operator=(const C_TMainReadLock&) = delete;

    bool Held() const { return m_held; }

private:
    C_TMain* m_core = nullptr;
    bool m_held = false;
};
