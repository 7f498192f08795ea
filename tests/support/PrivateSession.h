#pragma once

#include <QProcessEnvironment>
#include <QString>

// What keeps a test's processes (the test itself, the clients, the local
// server, a sound server) away from the desktop session of the person who
// runs the tests, and from a second test run beside them. A desktop exports
// its message bus, its sound server and its session manager to every
// program it starts: a client reaching them would store its secrets in the
// person's keyring, play through the person's sound server and hold up on
// a busy one; a sound server of the test's own would leave at once, since
// the person's own holds the bus name it asks for. Each process here gets
// its own folders instead, a message bus address and a sound server address
// inside its own runtime folder (where nothing answers unless the test
// starts it), and none of the session's other variables.

// Applies that to this process's environment, with the runtime folder given
// (private, 0700), so that every program a test starts inherits it.
void LeaveDesktopSession(const QString& runtimeFolder);

// The environment of a program started in a home folder of its own (ending
// with '/'): the test's own, with HOME, the XDG folders and the runtime
// folder ("<home>runtime", made private here) inside that home.
QProcessEnvironment PrivateEnvironment(const QString& home);

// The runtime folder PrivateEnvironment gives a program of that home.
QString PrivateRuntimeFolder(const QString& home);
