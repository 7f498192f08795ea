/*
 * Builds a small scripted package with Qt's rcc, and the room configuration that points at it. The
 * package name ties the parts together: it names the folder, the script and the .dat file, it is
 * the package the room asks for, and it starts the line the script logs once its session starts. A
 * caller can therefore wait for that line without knowing the script.
 */
#include "ProbePackage.h"

#include "support/TempFolder.h"

#include <QFile>
#include <QLibraryInfo>
#include <QProcess>

namespace {

QByteArray ProbeScript(const QString& package, const QString& purpose)
{
    // The purpose lands in a one-line Lua comment, so a line break in it would turn the rest into
    // code.
    return QStringLiteral(R"(-- %1: %2
PROBE_SCENE = 52

local function ShowTheTable()
    TSetPropertyValue(PROBE_SCENE, PROPERTY_SCENE_VISIBLE, 0, true)
    TSetPropertyValue(PROBE_SCENE, PROPERTY_SCENE_INTERACTIVE, 0, true)
end

function TInitLocal(parameter)
    ShowTheTable()
    return true
end

function TInitGlobal()
    return true
end

function TStartSession()
    ShowTheTable()
    TLog("%3")
    return true
end

function TFrameUpdate()
    return true
end
)")
        .arg(package, purpose, ProbeSessionLine(package))
        .toUtf8();
}

} // namespace

QString ProbeSessionLine(const QString& package)
{
    return package + QStringLiteral(" > session started");
}

QByteArray ProbeRooms(const QString& room, const QString& code, const QString& package)
{
    // The arguments go in unescaped: a quote or backslash in one would break the JSON. The owner
    // has to stay the email of the one account.
    return QStringLiteral(R"({
  "accounts": [ { "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" } ],
  "rooms": [ { "name": "%1", "code": "%2", "kind": "permanent", "owner": "ann@corvale.local",
               "package": "%3" } ]
})")
        .arg(room, code, package)
        .toUtf8();
}

// The reason is written only on failure, and a failure leaves the sources written so far in place.
bool MakeProbePackage(const TempFolder& work, const QString& package, const QString& purpose,
                      const QList<S_TProbeFile>& files, bool compress, QString* reason)
{
    const QString script = package + QLatin1Char('/') + package + QStringLiteral(".lua");
    const QString version = package + QStringLiteral("/version.info");
    // Paths are relative to the .qrc at the root of the work folder, so for package Probe the file
    // a/b.png becomes /QRCPackage/Probe/a/b.png.
    QByteArray list = "<RCC><qresource prefix=\"/QRCPackage\"><file>" + script.toUtf8() + "</file><file>"
                      + version.toUtf8() + "</file>";
    if (!work.Write(script, ProbeScript(package, purpose)) || !work.Write(version, "1.0.0\n")) {
        *reason = QStringLiteral("the package's script could not be written");
        return false;
    }
    QStringList written;
    for (const S_TProbeFile& file : files) {
        const QString path = package + QLatin1Char('/') + file.path;
        if (!work.Write(path, file.content)) {
            *reason = QStringLiteral("cannot write ") + path;
            return false;
        }
        written << path;
        list += "<file>" + path.toUtf8() + "</file>";
    }
    list += "</qresource></RCC>\n";
    const QString sources = package + QStringLiteral(".qrc");
    // The .keep file makes the packages folder exist, as rcc does not create its output's folder.
    if (!work.Write(sources, list) || !work.Write(QStringLiteral("packages/.keep"), "")) {
        *reason = QStringLiteral("the package's sources could not be written");
        return false;
    }
    QStringList arguments{QStringLiteral("-binary")};
    arguments << (compress ? QStringList{QStringLiteral("--compress-algo"), QStringLiteral("zlib")}
                           : QStringList{QStringLiteral("-no-compress")});
    arguments << work.File(sources) << QStringLiteral("-o")
              << work.File(QStringLiteral("packages/") + package + QStringLiteral(".dat"));
    QProcess rcc;
    rcc.start(QLibraryInfo::location(QLibraryInfo::BinariesPath) + QStringLiteral("/rcc"), arguments);
    // Also false when rcc could not start or ran past two minutes; the reason may then hold no
    // error text.
    if (!rcc.waitForFinished(120000) || rcc.exitStatus() != QProcess::NormalExit || rcc.exitCode() != 0) {
        *reason = QStringLiteral("rcc: ") + QString::fromLocal8Bit(rcc.readAllStandardError());
        return false;
    }
    // The .dat holds its own copy of these files by now; the script, version.info and .qrc stay.
    for (const QString& path : written)
        QFile::remove(work.File(path));
    return true;
}
