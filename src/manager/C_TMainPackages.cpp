// The core's resource packages: start-up checks of the shipped copies, the
// version texts and the package chosen for the next start.

#include "manager/C_TMain.h"

#include "file/C_TRccCheck.h"
#include "file/C_TRccMaker.h"
#include "file/C_TRccManager.h"
#include "global/CoreMessageIds.h"
#include "global/ResultCodes.h"
#include "manager/C_TPathManager.h"
#include "network/C_TVorlBE.h"
#include "utils/FileUtils.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "zek/C_TPackageManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QResource>

namespace {

struct S_TVersion
{
    unsigned int x = 0;
    unsigned int y = 0;
    unsigned int z = 0;

    // Compares x, then y, then z as numbers, so 1.10.0 is newer than 1.9.5, which a text
    // comparison would get wrong. Equal versions give false, which is why CheckRessources leaves a
    // working copy of the same version alone.
    bool NewerThan(const S_TVersion& other) const
    {
        if (x != other.x)
            return x > other.x;
        if (y != other.y)
            return y > other.y;
        return z > other.z;
    }
    QString Text() const
    {
        return QString::number(x) + QLatin1Char('.') + QString::number(y) + QLatin1Char('.') + QString::number(z);
    }
};

// The version of a package file, read while only that copy is mounted
// (it is unmounted again); 0.0.0 when no version file can be read.
S_TVersion ReadPackageVersion(const QString& file, const QString& versionPath)
{
    S_TVersion version;
    // The shipped and the working copy carry their version under the same resource path, so each
    // is mounted, read and unmounted in turn; with both mounted, one could answer for the other.
    C_TRccManager::Register(file);
    QFile resource(versionPath);
    if (resource.open(QIODevice::ReadOnly)) {
        C_TRccMaker::ParseVersion(QString::fromUtf8(resource.readLine()), version.x, version.y, version.z);
        resource.close();
    }
    C_TRccManager::Unregister(file);
    return version;
}

QString ApplicationFolder()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

// Writes a package file over the old one, which the caller unmounted where
// it could: a file that cannot be deleted is moved aside to the temporary
// name first. The new file ends mounted.
QStringList FileNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
}

} // namespace

// The result is joined directly with relative names, so it has to end with a slash. A setting that
// ends in a slash is taken as a whole path; another non-empty one becomes a subfolder, so "Test"
// gives the local data path followed by "Test/".
QString C_TMain::CheckUserFolder()
{
    if (m_confFolder.isEmpty())
        return GetLocalAppDataPath();
    if (m_confFolder.endsWith(QLatin1Char('/')))
        return m_confFolder;
    return GetLocalAppDataPath() + m_confFolder + QLatin1Char('/');
}

void C_TMain::CheckRessources(const QString& relativeName, const QString& versionPath, bool keepMounted)
{
    CheckRessources(ApplicationFolder(), CheckUserFolder(), relativeName, versionPath, keepMounted);
}

// Brings the working copy in the user folder up to the shipped one, then records its version and
// size under relativeName. A missing copy is created, an older one replaced, an equal or newer one
// kept. A shipped file whose version cannot be read counts as 0.0.0 and so replaces no existing
// copy.
void C_TMain::CheckRessources(const QString& appFolder, const QString& userFolder, const QString& relativeName,
                              const QString& versionPath, bool keepMounted)
{
    const QString shipped = appFolder + relativeName;
    const QString working = userFolder + relativeName;
    ForceDirectory(userFolder);

    const S_TVersion shippedVersion = ReadPackageVersion(shipped, versionPath);
    S_TVersion recorded = shippedVersion;
    if (QFile::exists(working)) {
        const S_TVersion workingVersion = ReadPackageVersion(working, versionPath);
        recorded = workingVersion;
        if (shippedVersion.NewerThan(workingVersion)) {
            // QFile::copy does not overwrite, so the old working file has to be unmounted and
            // deleted before the copy.
            C_TRccManager::Unregister(working);
            QFile::remove(working);
            QFile::copy(shipped, working);
            recorded = shippedVersion;
        }
    } else {
        QFile::copy(shipped, working);
    }
    if (keepMounted)
        C_TRccManager::Register(working);

    // The size is read from the disk after the copying, so a missing working file shows as 0
    // Bytes. A file of 4096 bytes at version 1.2.3 is recorded as "v 1.2.3 (4096 Bytes)".
    const QFileInfo copy(working);
    m_packagesInfo.insert(relativeName, QStringLiteral("v ") + recorded.Text() + QStringLiteral(" (")
                                            + QString::number(copy.exists() ? copy.size() : 0)
                                            + QStringLiteral(" Bytes)"));
}

void C_TMain::CheckPackageRessources()
{
    CheckPackageRessources(ApplicationFolder(), CheckUserFolder());
}

void C_TMain::CheckPackageRessources(const QString& appFolder, const QString& userFolder)
{
    const QString shippedFolder = appFolder + QStringLiteral("Packages/");
    const QString userPackages = userFolder + QStringLiteral("Packages/");
    // CheckRessources creates just the root of the user folder, so this subfolder must exist
    // before the first copy into it.
    ForceDirectory(userPackages);

    const QStringList shipped = FileNames(shippedFolder);
    QStringList userOnly = FileNames(userPackages);
    for (const QString& name : shipped)
        userOnly.removeAll(name);

    for (const QString& name : shipped) {
        if (!name.endsWith(QLatin1String(".dat")))
            continue;
        // "Chess_DESC.dat" gives the base name "Chess_DESC" and the version path
        // ":/QRCPackage/Chess_DESC/version.info". Because of its ending the description stays
        // mounted, while "Chess.dat" is mounted just long enough to read its version.
        const QString baseName = QFileInfo(name).completeBaseName();
        CheckRessources(appFolder, userFolder, QStringLiteral("Packages/") + name,
                        QStringLiteral(":/QRCPackage/") + baseName + QStringLiteral("/version.info"),
                        name.endsWith(QLatin1String("_DESC.dat")));
    }
    // Descriptions the user downloaded stay mounted for the whole run: they
    // are mounted outside the registry, so no unmount of it takes them away.
    for (const QString& name : userOnly) {
        if (!name.endsWith(QLatin1String("_DESC.dat")))
            continue;
        QString reason;
        if (C_TRccCheck::IsSoundFile(userPackages + name, &reason))
            QResource::registerResource(userPackages + name, C_TRccManager::RegistrationRoot(name));
        else
            LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > damaged package refused: ") + name + QStringLiteral(" (")
                      + reason + QLatin1Char(')'));
    }
}

void C_TMain::CheckThemesRessources()
{
    CheckThemesRessources(ApplicationFolder(), CheckUserFolder());
}

void C_TMain::CheckThemesRessources(const QString& appFolder, const QString& userFolder)
{
    ForceDirectory(userFolder + QStringLiteral("Themes/"));
    for (const QString& name : FileNames(appFolder + QStringLiteral("Themes/"))) {
        if (!name.endsWith(QLatin1String("_THEME.dat")))
            continue;
        // "Dark_THEME.dat" gives the theme "Dark" and the version path
        // ":/Vorlequin/Themes/Dark/version.info". The Default theme alone is left mounted by the
        // check.
        const QString theme = QFileInfo(name).completeBaseName().remove(QStringLiteral("_THEME"));
        CheckRessources(appFolder, userFolder, QStringLiteral("Themes/") + name,
                        QStringLiteral(":/Vorlequin/Themes/") + theme + QStringLiteral("/version.info"),
                        theme == QLatin1String("Default"));
    }
}

void C_TMain::CheckLangRessources()
{
    CheckLangRessources(CheckUserFolder());
}

// Clears the Languages folder and refills it from the main package on each call, so changes made
// there by hand do not last. The package is read from the user folder and must be there before
// this runs.
void C_TMain::CheckLangRessources(const QString& userFolder)
{
    const QString languages = userFolder + QStringLiteral("Languages/");
    DelDirectory(languages, false);
    if (!ForceDirectory(languages))
        ForceDirectory(languages);
    const QString mainPackage = userFolder + QStringLiteral("vrzek.dat");
    C_TRccManager::Register(mainPackage);
    const QString source = QStringLiteral(":/lang/");
    for (const QString& name : QDir(source).entryList(QDir::Files, QDir::Unsorted))
        QFile::copy(source + name, languages + name);
    C_TRccManager::Unregister(mainPackage);
}

// True means that the join can go on, not that something was installed: it is also the answer when
// no download arrives. False comes back when an update failed and no readable older copy exists;
// refusal then tells the cause.
bool C_TMain::TestUpgradePackage(const QString& package, bool& updated, C_TBoundedExtractor::e_TCause* refusal)
{
    updated = false;
    if (refusal != nullptr)
        *refusal = C_TBoundedExtractor::e_TCause::None;
    const C_TPathManager* paths = C_TPathManager::getInstance();
    C_TVorlBE* backend = C_TVorlBE::getInstance();
    // The name comes from the backend's join answer and names a file.
    if (paths == nullptr || backend == nullptr || !C_TPackageManager::IsSafePackageName(package))
        return true;
    const QString folder = paths->GetUserPath() + QStringLiteral("Packages/");
    const QString file = folder + package + QStringLiteral(".dat");
    QString installed = QStringLiteral("0.0.0");
    const QString versionPath = QStringLiteral(":/QRCPackage/") + package + QStringLiteral("/version.info");
    // GetRccVersion writes installed on success alone, so an absent or unreadable package is
    // reported to the backend as 0.0.0. A readable one stays mounted, ready for use if nothing
    // newer arrives.
    const bool readable = GetRccVersion(file, versionPath, true, installed);
    ForceDirectory(folder);
    const QString download = folder + QStringLiteral("tmp.dat");
    const int asked = backend->GetLastPackageVersion(package, installed, download);
    // A newer package this machine cannot keep is an update that failed.
    const bool unwritten = asked == ERR_WRITE_ERROR;
    if (!unwritten && (asked != 0 || !QFile::exists(download)))
        return true;
    bool restart = false;
    bool replaced = false;
    // This value stands when the download could not be written, since InstallPackage is then
    // skipped and sets no cause of its own.
    C_TBoundedExtractor::e_TCause cause = C_TBoundedExtractor::e_TCause::Unwritable;
    if (!unwritten) {
        // A copy still mounted keeps serving the old files until the next start.
        if (readable && !C_TRccManager::Unregister(file)) {
            LOG_WARNING(QStringLiteral("QResource::unregisterResource ") + package + QStringLiteral(" FAILED"));
            restart = true;
        }
        replaced = InstallPackage(file, download, versionPath, false, readable, &cause);
        // The old copy was unmounted for the exchange; after a failed one it is mounted again so
        // that the join can use it.
        if (!replaced && readable)
            C_TRccManager::Register(file);
    }
    updated = replaced;
    LOG1(CORVALE_FUNC + QStringLiteral(" ") + package + QStringLiteral(" from ") + installed
         + (replaced ? QStringLiteral(" replaced") : QStringLiteral(" not replaced")));
    if (restart)
        RestartNotice();
    // Refused bytes leave a working package in place, and the join goes on with it.
    if (replaced || readable)
        return true;
    if (refusal != nullptr)
        *refusal = cause;
    return false;
}

void C_TMain::UnloadPackageRessources()
{
    const C_TPathManager* paths = C_TPathManager::getInstance();
    if (paths == nullptr)
        return;
    // Both settings must be on for the files to survive; they are then just unmounted. Otherwise
    // the packages other than descriptions are deleted, including a "tmp.dat" left by a download.
    const bool packageDevelopment = GetConf(DEV_MODE) != 0 && GetConf(PACKAGE_CUSTOM) != 0;
    const QString folder = paths->GetUserPath() + QStringLiteral("Packages/");
    for (const QString& name : FileNames(folder)) {
        if (!name.endsWith(QLatin1String(".dat")) || name.endsWith(QLatin1String("_DESC.dat")))
            continue;
        C_TRccManager::Unregister(folder + name);
        if (!packageDevelopment)
            QFile::remove(folder + name);
    }
}

// The version is the trimmed text of the whole file, not parsed into numbers. On failure it keeps
// the caller's value, on which TestUpgradePackage relies.
bool C_TMain::GetRccVersion(const QString& file, const QString& versionPath, bool keepMounted, QString& version)
{
    const bool mounted = C_TRccManager::Register(file);
    auto read = [&]() {
        QFile resource(versionPath);
        if (!resource.open(QIODevice::ReadOnly))
            return false;
        version = QString::fromLocal8Bit(resource.readAll()).trimmed();
        return true;
    };
    bool valid = read();
    // A mount that was accepted but shows no version file is taken off and made once more before
    // giving up. When Register itself refused, the first read is the only try.
    if (mounted && !valid) {
        C_TRccManager::Unregister(file);
        C_TRccManager::Register(file);
        valid = read();
    }
    if (valid && !keepMounted)
        C_TRccManager::Unregister(file);
    return valid;
}

void C_TMain::SetMainVersion(const QString& version)
{
    // The message to the window carries no text, so the field is set before it is sent. The window
    // is told on each call, the backend only when the version differs from the last one logged.
    m_mainVersion = QStringLiteral("TLibraries v") + version;
    CoreCallToGUI(CORE_MSG_VERSIONS, 0, QString());
    if (version != m_loggedMainVersion) {
        BackendLog(QStringLiteral("VERSION_LIBRARIES"), QStringLiteral("v") + version, true, true, false);
        m_loggedMainVersion = version;
    }
}

void C_TMain::SetPackageVersion(const QString& name, const QString& version)
{
    m_packageVersion = name + QStringLiteral(" v") + version;
    CoreCallToGUI(CORE_MSG_VERSIONS, 0, QString());
    BackendLog(QStringLiteral("VERSION_PACKAGE"), name + QStringLiteral(" v") + version, true, true, false);
}
