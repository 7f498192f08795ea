#pragma once

#include <QMap>
#include <QString>

// The one registry through which resource packages (files in Qt's binary
// resource format) are mounted into the ":/" tree and taken out again. It
// remembers, per path text exactly as given, whether it holds that file
// mounted, so a second Register costs nothing and an Unregister of a file it
// never mounted leaves the resource tree alone. GUI thread only, no lock.
class C_TRccManager
{
public:
    C_TRccManager() = delete;

    // Mounts the file unless this registry already holds it mounted; true
    // when it is mounted. A file that fails C_TRccCheck is refused with an
    // error line and never reaches Qt. A refusal is remembered, so a later
    // call tries again.
    static bool Register(const QString& path);
    // Unmounts a file this registry mounted (one retry when Qt refuses); the
    // registry forgets the mount either way and answers the first outcome.
    // True when it held nothing for the path.
    static bool Unregister(const QString& path);
    // "/" + the file's base name: text after the last "/" or "\" up to the last ".".
    static QString RegistrationRoot(const QString& path);
    // Whether the registry holds the path mounted.
    static bool IsRegistered(const QString& path);

private:
    static QMap<QString, bool> m_isRegister;
};
