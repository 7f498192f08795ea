#pragma once

#include <QString>

// Leaves a report behind when the process dies of a fatal signal (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT): "corvale-<seconds since 1970>-<pid>.crash"
// in the folder given to Install, holding the signal, the application version
// and a backtrace. The handler makes only async-signal-safe calls: everything
// it needs (the folder as bytes, the unwinder) is prepared by Install. It runs
// on a stack of its own, so a stack overflow is reported too, and then raises
// the signal again with its default action, so the process ends as it would
// have (core dump, exit status).
class C_TCrashHandler
{
public:
    // folder: created when missing; "/" is appended when it lacks one. An
    // empty folder, or one whose path does not fit the handler's buffer,
    // installs nothing.
    // Answers whether the handler is installed. GUI thread, once at start;
    // a second call only changes the folder.
    static bool Install(const QString& folder, const QString& version);
};
