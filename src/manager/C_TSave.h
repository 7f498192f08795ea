#pragma once

#include <QString>

// A save of a table: its process-wide root folder, which the
// path manager sets once at start (user data folder + "Save/"), and what the
// room records in the current save.
class C_TSave
{
public:
    static QString m_saveFolder;

    virtual ~C_TSave() = default;

    // Records a participant of the save.
    virtual void AddMember(unsigned long long /*userId*/, const QString& /*name*/, const QString& /*contactName*/) {}
    // Whether the save was loaded from disk (its stored settings apply).
    virtual bool HasBeenLoad() const { return false; }
    // The secrecy level stored with the save.
    virtual unsigned char GetSecrecy() const { return 0; }
};
