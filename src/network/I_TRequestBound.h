#pragma once

#include <QString>

// What the backend requests of a thread answer to while code that is not the
// program's own runs on it (a table package's call, which installs its bound
// with C_THttp::SetThreadBound): each request asks before it goes out, its
// waiting counts as the caller's time and is stopped once that time has
// passed. A wait that runs the thread's other events lifts the bound for as
// long as they run: the program's own requests made then are neither asked
// about nor stopped, and their waiting is told apart so that it is not
// charged. Called on the thread the bound is installed on.
class I_TRequestBound
{
public:
    virtual ~I_TRequestBound() = default;

    // Whether the request may go out now; false refuses it, nothing is sent.
    virtual bool Admit(const QString& uri) = 0;
    // A request of the caller's starts, and ends, waiting for its answer.
    virtual void WaitBegins() = 0;
    virtual void WaitEnds() = 0;
    // Asked between the passes of a wait: false stops the request.
    virtual bool MayWait() = 0;
    // The request was stopped by MayWait; it is aborted and its connection closed.
    virtual void Stopped(const QString& uri) = 0;
    // A request of the program's own, made while one of this bound's waits
    // ran other events, starts, and ends, waiting.
    virtual void OwnWaitBegins() = 0;
    virtual void OwnWaitEnds() = 0;
};
