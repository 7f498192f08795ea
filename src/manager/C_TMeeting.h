#pragma once

// The meeting in progress. Nothing in the client creates one, so every
// caller of GetCurrentMeeting takes its no-meeting path; the pointer is only
// read after start-up and needs no lock.
class C_TMeeting
{
public:
    virtual ~C_TMeeting() = default;

    // Always null: no meeting object is ever made.
    static C_TMeeting* GetCurrentMeeting() { return m_currentMeeting; }
    // Destroys the meeting in progress, if any.
    static void EndMeeting();

    virtual bool IsCurrentUserOwner() { return false; }
    virtual bool Disconnect() { return false; }

private:
    static C_TMeeting* m_currentMeeting;
};
