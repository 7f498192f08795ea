#pragma once

#include <QString>
#include <QStringList>

// The process-wide log as every subsystem sees it. Messages begin with
// "Class::Method > "; locations are "<source path>#<line>" (see CORVALE_LOC).
// The level operations always answer true; callers ignore the result.
class I_TLog
{
public:
    virtual ~I_TLog() = default;

    virtual bool Log1(const QString& message, const QString& location) = 0;
    virtual bool Log2(const QString& message, const QString& location) = 0;
    virtual bool Log3(const QString& message, const QString& location) = 0;
    virtual bool MajorLog(const QString& message, const QString& location) = 0;
    virtual bool Warning(const QString& message, const QString& location) = 0;
    virtual bool Error(const QString& message, const QString& location) = 0;
    virtual bool LogScript(const QString& message) = 0;
    virtual bool ErrorScript(const QString& message) = 0;
    virtual bool WarningScript(const QString& message) = 0;
    virtual bool LogWebrtc(const QString& message) = 0;
    virtual void SetLog1(bool on) = 0;
    virtual void SetLog2(bool on) = 0;
    virtual void SetLog3(bool on) = 0;
    // Whether Log1, Log2 or Log3 (level 1 to 3) would write at all; every
    // other level answers true. Lets hot paths skip building their texts.
    virtual bool IsLevelOn(int level) const = 0;
    virtual bool Dump(const QString& archivePath, const QString& userInformation) = 0;
    virtual void SetFlush(bool on) = 0;
    virtual void FlushOnce() = 0;
    virtual QStringList TakeLastMessages() = 0;
};

// The process-wide log, built on first use; null once DeleteLogInterface() ran,
// until ReopenLogInterface().
I_TLog* GetLogInterface();
// Destroys the log at the very end of the process; no thread may be logging then.
void DeleteLogInterface();
// Lets the next GetLogInterface() build a fresh, empty log after
// DeleteLogInterface(): a test process that ran the program's end goes on to
// other tests. No thread may be logging then.
void ReopenLogInterface();
