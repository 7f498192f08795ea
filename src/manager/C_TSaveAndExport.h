#pragma once

// The user's "save" and "export" request during a meeting (UI action 79).
// It keeps the request the core is asked to carry out; a new request replaces
// the waiting one. The tick hands it no copy of the tables: it writes
// nothing and is never busy. GUI thread only.
class C_TSaveAndExport
{
public:
    C_TSaveAndExport() = default;
    virtual ~C_TSaveAndExport() = default;
    C_TSaveAndExport(const C_TSaveAndExport&) = delete;
    C_TSaveAndExport& operator=(const C_TSaveAndExport&) = delete;

    virtual void Start(bool save, bool exportMeeting)
    {
        m_saveRequested = save;
        m_exportRequested = exportMeeting;
    }
    // Whether a request waits for the table's copies.
    bool NeedToWork() const { return !m_working && (m_saveRequested || m_exportRequested); }
    bool SaveRequested() const { return m_saveRequested; }
    bool ExportRequested() const { return m_exportRequested; }

private:
    bool m_working = false;
    bool m_saveRequested = false;
    bool m_exportRequested = false;
};
