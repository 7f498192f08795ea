/*
 * Builds the paths of the user, cache, export, theme and package folders, and creates the basic
 * layout at start-up. Create has to come first, then Init, before the getters that rest on the
 * sub-folder, the application path or the save folder. The cache paths are derived at each call by
 * appending to GetUserPath, so they follow the sub-folder Init stored. Developer settings are read
 * at call time and turn theme and script paths to the customisation folder.
 */
#include "manager/C_TPathManager.h"

#include "manager/C_TMain.h"
#include "manager/C_TSave.h"
#include "manager/C_TThemesManager.h"
#include "utils/C_TDatetime.h"
#include "utils/C_TLogFile.h"
#include "utils/FileUtils.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>

namespace {
const QString kAppFolder = QStringLiteral("corvale");
}

C_TPathManager* C_TPathManager::_instance = nullptr;

void C_TPathManager::Create()
{
    if (_instance == nullptr) {
        _instance = new C_TPathManager();
        SetInstance(_instance);
    }
}

void C_TPathManager::Destroy()
{
    // The registered instance is withdrawn before the delete, so the registration does not outlive
    // the object.
    SetInstance(nullptr);
    delete _instance;
    _instance = nullptr;
}

void C_TPathManager::Init(const QString& userSubFolder)
{
    m_userSubFolder = userSubFolder;
    // applicationDirPath needs an application object; without one the path stays empty until
    // SetApplicationPath gives it.
    m_applicationPath = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() + "/" : QString();

    const QString user = GetUserPath();
    ForceDirectory(user);
    // mkdir makes one level only, so the user folder has to exist first, and Log before its
    // sendlog.
    QDir userDir(user);
    userDir.mkdir(QStringLiteral("Log"));
    userDir.mkdir(QStringLiteral("cache"));
    QDir(user + "Log/").mkdir(QStringLiteral("sendlog"));
    // The log (the login address, the device id), the saves and the cache
    // are the person's alone. A machine-wide folder shared by the users
    // keeps the rights its administrator gave it.
    if (m_userSubFolder.isEmpty()) {
        // On Unix this is mode 0700; the execute bit is what lets the owner enter a folder.
        const QFileDevice::Permissions own = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
        for (const QString& folder : {user, user + "Log/", user + "Save/", user + "cache/"})
            QFile::setPermissions(folder, own);
    }

    // The cast gives null when there is no log or it is of another kind, and the log path is then
    // left alone.
    if (auto* log = dynamic_cast<C_TLogFile*>(GetLogInterface()))
        log->SetPath(user + "Log/");

    C_TSave::m_saveFolder = user + "Save/";

    QDir(GetUserDocumentPath()).mkdir(kAppFolder);

    {
        QMutexLocker lock(&m_openFileMutex);
        m_openFilePath = GetUserImagesPath();
    }

    ForceDirectory(GetCachePath());
    ForceDirectory(GetCacheForSessionPath());
    ForceDirectory(GetCacheForPermanentRoomPath());
    ForceDirectory(GetGeneratedPath());

    m_uniqueCounter = 0;
}

QString C_TPathManager::GetUserPath() const
{
    // With a per-user data folder of /d/, an empty sub-folder gives /d/, "/srv/x/" is used as it
    // is, and "test" gives /d/test/.
    if (m_userSubFolder.isEmpty())
        return GetLocalAppDataPath();
    if (m_userSubFolder.endsWith('/'))
        return m_userSubFolder;
    return GetLocalAppDataPath() + m_userSubFolder + "/";
}

QString C_TPathManager::GetCachePath() const
{
    return GetUserPath() + "cache/";
}

QString C_TPathManager::GetCacheForSessionPath() const
{
    return GetCachePath() + "Sessions/";
}

QString C_TPathManager::GetCacheForPermanentRoomPath() const
{
    return GetCachePath() + "Permanents/";
}

QString C_TPathManager::GetGeneratedPath() const
{
    return GetCachePath() + "Generated/";
}

QString C_TPathManager::GetExtractLuaPath() const
{
    return GetCachePath() + "ELFolder/";
}

QString C_TPathManager::GetApplicationPath() const
{
    return m_applicationPath;
}

QString C_TPathManager::GetUniqueCacheFilename(const QString& name)
{
    // The digest is 40 hexadecimal digits whatever the name holds, so separators or a great length
    // in it do not reach the file name.
    const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex();
    // fetch_add gives each caller its own number, even when two threads ask for the same name at
    // the same timestamp.
    const unsigned int counter = m_uniqueCounter.fetch_add(1);
    return GetGeneratedPath() + QString::number(C_TDatetime::currentTimestamp(), 16) + QString::fromLatin1(digest)
           + QString::number(counter);
}

QString C_TPathManager::GetCommonPath() const
{
    // Already this application's own machine-wide folder (its default names
    // the application; an administrator may point it elsewhere).
    return GetCommonAppDataPath();
}

QString C_TPathManager::GetExportPath() const
{
    return GetUserDocumentPath() + kAppFolder + "/";
}

QString C_TPathManager::GetExportDocumentPath() const
{
    // The path changes with the local day. Init creates only the application's folder above it,
    // not this one.
    return GetExportPath() + "Export/" + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + "/";
}

QString C_TPathManager::GetExportSavePath() const
{
    // The folder name is translated, so this path depends on the interface language.
    return GetExportPath() + QCoreApplication::translate("VorlCore", "Meetings") + "/";
}

QString C_TPathManager::GetSavePath() const
{
    return C_TSave::m_saveFolder;
}

QString C_TPathManager::GetOpenFilePath() const
{
    QMutexLocker lock(&m_openFileMutex);
    return m_openFilePath;
}

void C_TPathManager::ChangeOpenFilePath(const QString& folder)
{
    if (folder.isEmpty())
        return;
    {
        // The lock ends before SetConf is called: QMutex is not recursive, and code reached from
        // there that asked for the open-file path would block for good.
        QMutexLocker lock(&m_openFileMutex);
        m_openFilePath = folder;
    }
    if (C_TMain* core = C_TMain::getInstance())
        core->SetConf(QStringLiteral("OpenFilePath"), folder, true);
}

QString C_TPathManager::GetCustomisationPath() const
{
    const C_TMain* core = C_TMain::getInstance();
    // The answer is empty without a core, but the getters here that append to it have then already
    // taken their other branch.
    return core ? core->GetConf(QStringLiteral("CUSTOM_DEV_PATH")) : QString();
}

bool C_TPathManager::IsDeveloperSwitchOn() const
{
    const C_TMain* core = C_TMain::getInstance();
    return core && core->GetConf(C_TMain::DEV_MODE) != 0 && core->GetConf(C_TMain::THEME_CUSTOM) != 0;
}

QString C_TPathManager::GetThemesPath() const
{
    if (IsDeveloperSwitchOn())
        return GetCustomisationPath() + "Themes/";
    return QStringLiteral(":/Vorlequin/Themes/");
}

QString C_TPathManager::GetThemePath() const
{
    const C_TMain* core = C_TMain::getInstance();
    const C_TThemesManager* themes = core != nullptr ? core->m_themesManager : nullptr;
    const QString current = themes != nullptr ? themes->GetCurrentTheme() : QString();
    return GetThemesPath() + (current.isEmpty() ? QStringLiteral("Default") : current) + QLatin1Char('/');
}

QString C_TPathManager::GetLuaLibrariesPath() const
{
    if (IsDeveloperSwitchOn())
        return GetCustomisationPath() + "TLibraries/";
    return GetExtractLuaPath() + "TLibraries/";
}

QString C_TPathManager::GetLuaMainPath() const
{
    if (IsDeveloperSwitchOn())
        return GetCustomisationPath() + "Main/";
    return GetExtractLuaPath() + "Main/";
}

bool C_TPathManager::IsRemovableFolder(const QString& path)
{
    // Cleaning first resolves ".." and drops a final slash, so "/data/x/../.." is judged as "/".
    // "/data/x" holds two slashes and passes; "/data" holds one and is refused.
    const QString clean = QDir::cleanPath(path);
    return !path.isEmpty() && QDir::isAbsolutePath(clean) && clean != QLatin1String("/")
           && clean != QDir::cleanPath(QDir::homePath()) && clean.count(QLatin1Char('/')) >= 2;
}

bool C_TPathManager::IsSafePackageName(const QString& name)
{
    // "." would name the packages' folder itself, so deleting "its" folder would take every package.
    if (name == QLatin1String(".") || name.contains('/') || name.contains('\\') || name.contains(QStringLiteral("..")))
        return false;
    // A line feed or an escape in a folder name would reach logs and file dialogs as it stands.
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control)
            return false;
    // An empty name gets this far too; the package getters have answered it earlier as the main
    // package.
    return true;
}

QString C_TPathManager::GetLuaPackagePath(const QString& name) const
{
    if (name.isEmpty() || name == QLatin1String("Main"))
        return GetLuaMainPath();
    if (!IsSafePackageName(name)) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > refused package name ") + name);
        return QString();
    }
    // This mode is asked for each package by name, apart from the switch that governs the themes
    // and libraries.
    const C_TMain* core = C_TMain::getInstance();
    if (core && core->IsInDevModeForPackage(name))
        return GetCustomisationPath() + "Packages/" + name + "/";
    return GetExtractLuaPath() + "Packages/" + name + "/";
}

// Follows the steps of GetLuaPackagePath, but outside developer mode it answers a folder in the
// mounted Qt resources instead of the extracted one. The main package has the same folder in both.
QString C_TPathManager::GetResPackagePath(const QString& name) const
{
    if (name.isEmpty() || name == QLatin1String("Main"))
        return GetLuaMainPath();
    if (!IsSafePackageName(name)) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > refused package name ") + name);
        return QString();
    }
    const C_TMain* core = C_TMain::getInstance();
    if (core && core->IsInDevModeForPackage(name))
        return GetCustomisationPath() + "Packages/" + name + "/";
    return QStringLiteral(":/QRCPackage/") + name + "/";
}
