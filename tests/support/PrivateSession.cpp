#include "support/PrivateSession.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>

namespace {

// The session's variables that lead a program to the desktop's services.
const char* const kSessionVariables[] = {
    // The sound server's settings and cookie: the person's own.
    "PULSE_SINK", "PULSE_SOURCE", "PULSE_COOKIE", "PULSE_CLIENTCONFIG", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH",
    // The session manager and the accessibility bus.
    "SESSION_MANAGER", "AT_SPI_BUS_ADDRESS",
    // The desktop's own display server and looks: the tests draw on theirs,
    // in the plain style.
    "WAYLAND_DISPLAY", "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION"};

bool MakePrivateFolder(const QString& path)
{
    return QDir().mkpath(path)
           && QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The bus and the sound server a program of that runtime folder reaches:
// its own, never the session's, and none that starts by itself.
QString BusAddress(const QString& runtimeFolder)
{
    return QStringLiteral("unix:path=") + QDir(runtimeFolder).filePath(QStringLiteral("bus"));
}

QString SoundServer(const QString& runtimeFolder)
{
    return QStringLiteral("unix:") + QDir(runtimeFolder).filePath(QStringLiteral("pulse/native"));
}

} // namespace

void LeaveDesktopSession(const QString& runtimeFolder)
{
    for (const char* variable : kSessionVariables)
        qunsetenv(variable);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder));
    qputenv("DBUS_SESSION_BUS_ADDRESS", QFile::encodeName(BusAddress(runtimeFolder)));
    qputenv("PULSE_SERVER", QFile::encodeName(SoundServer(runtimeFolder)));
}

QString PrivateRuntimeFolder(const QString& home)
{
    return home + QStringLiteral("runtime");
}

QProcessEnvironment PrivateEnvironment(const QString& home)
{
    const QString runtime = PrivateRuntimeFolder(home);
    MakePrivateFolder(runtime);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : kSessionVariables)
        environment.remove(QString::fromLatin1(variable));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral(".local/share"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral(".config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral(".cache"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral(".local/state"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), BusAddress(runtime));
    environment.insert(QStringLiteral("PULSE_SERVER"), SoundServer(runtime));
    return environment;
}
