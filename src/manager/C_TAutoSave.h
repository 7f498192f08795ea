#pragma once

// The auto-save worker of a project table: built with its period, started
// when the room starts, stopped before it is deleted. The table's copies it
// would write come through the save-and-export path; this worker only keeps
// its period and whether it runs. GUI thread only.
class C_TAutoSave
{
public:
    explicit C_TAutoSave(int periodSeconds)
        : m_periodSeconds(periodSeconds)
    {
    }
    C_TAutoSave(const C_TAutoSave&) = delete;
    C_TAutoSave& operator=(const C_TAutoSave&) = delete;

    void Start() { m_running = true; }
    void Stop() { m_running = false; }
    bool IsRunning() const { return m_running; }
    // Whether it waits for a copy of the table: never, nothing is written.
    bool NeedToSave() const { return false; }
    int GetPeriodSeconds() const { return m_periodSeconds; }

private:
    int m_periodSeconds;
    bool m_running = false;
};
