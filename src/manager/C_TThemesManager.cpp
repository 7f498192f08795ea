/*
 * Keeps the list of installed theme packages, mounts the current one as a Qt resource file and
 * replaces packages with newer downloads. Init must run first: it fills the list that
 * SetCurrentTheme checks names against. Every change of look ends in ReloadCurrent, which mounts
 * the package and has ResetCusto rebuild the interface. The upgrade asks the backend for each
 * theme in turn, passes what arrives to Install, and reloads only when the current theme was the
 * one replaced.
 */
#include "manager/C_TThemesManager.h"

#include "file/C_TRccManager.h"
#include "global/CoreMessageIds.h"
#include "global/ResultCodes.h"
#include "manager/C_TCustoResMgr.h"
#include "manager/C_TMain.h"
#include "manager/C_TPathManager.h"
#include "manager/I_TAdminGUI.h"
#include "network/C_TVorlBE.h"
#include "network/s_TPackageInfo.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "zek/C_TEventManager.h"
#include "zek/I_TPackageManager.h"

#include <QApplication>
#include <QCursor>

#include <QDir>
#include <QFile>

namespace {

const QLatin1String kThemeSuffix("_THEME");
const QLatin1String kPackageSuffix("_THEME.dat");

QString ThemesFolder()
{
    const C_TPathManager* paths = C_TPathManager::getInstance();
    return paths != nullptr ? paths->GetUserPath() + QStringLiteral("Themes/") : QString();
}

// Where a theme's download is written, beside the installed files.
QString DownloadFile()
{
    return ThemesFolder() + QStringLiteral("tmp.dat");
}

QString VersionPath(const QString& theme)
{
    return QStringLiteral(":/Vorlequin/Themes/") + theme + QStringLiteral("/version.info");
}

} // namespace

QString C_TThemesManager::PackageFile(const QString& theme)
{
    return ThemesFolder() + theme + kPackageSuffix;
}

void C_TThemesManager::Init()
{
    const QStringList files = QDir(ThemesFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString& file : files) {
        // The theme's name is what precedes the suffix: "Blue_THEME.dat" is listed as "Blue".
        if (file.endsWith(kPackageSuffix))
            m_themes.append(file.left(file.size() - kPackageSuffix.size()));
    }
    // The list must be complete by now, since a stored theme that is not in it would be refused.
    const C_TMain* core = C_TMain::getInstance();
    SetCurrentTheme(core != nullptr ? core->GetConf(QStringLiteral("CurrentTheme")) : QString());
}

void C_TThemesManager::SetCurrentTheme(const QString& name)
{
    const QString theme = name.isEmpty() ? QStringLiteral("Default") : name;
    if (theme == m_currentTheme)
        return;
    // Checked before anything is unmounted, so a refused name leaves the current theme mounted and
    // the setting unchanged.
    if (!m_themes.contains(theme)) {
        LOG_ERROR(QStringLiteral("C_TThemesManager::SetCurrentTheme() ") + theme + QStringLiteral(" theme invalid"));
        return;
    }
    // The theme in use at start is not news; a user's switch is.
    if (!m_currentTheme.isEmpty())
        if (C_TVorlBE* backend = C_TVorlBE::getInstance())
            backend->LogInfo(QStringLiteral("THEME"), theme, true, true, false);
    // UnloadCurrent and ReloadCurrent both build their path from m_currentTheme, so the old
    // package must be unmounted before the assignment and the new one mounted after it.
    UnloadCurrent();
    m_currentTheme = theme;
    if (C_TMain* core = C_TMain::getInstance())
        core->SetConf(QStringLiteral("CurrentTheme"), theme, true);
    ReloadCurrent();
}

void C_TThemesManager::UnloadCurrent()
{
    C_TRccManager::Unregister(PackageFile(m_currentTheme));
}

void C_TThemesManager::ReloadCurrent()
{
    C_TRccManager::Register(PackageFile(m_currentTheme));
    ResetCusto();
}

void C_TThemesManager::ResetCusto()
{
    C_TMain* core = C_TMain::getInstance();
    // A meeting keeps its look; before the window exists there is nothing to restyle.
    if (core == nullptr || core->IsInAMeeting() || !core->m_uiReady)
        return;
    LOG1(CORVALE_FUNC);
    // Qt keeps override cursors on a stack, so a return added between here and the restore would
    // leave the wait cursor on.
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    if (core->m_eventManager != nullptr)
        core->m_eventManager->Reset();
    if (I_TPackageManager* packages = I_TPackageManager::getInstance())
        packages->Shut();
    if (core->m_custoManager != nullptr)
        core->m_custoManager->Initialize();
    if (core->m_adminGUI != nullptr)
        core->m_adminGUI->RefreshStyle();
    core->Reset();
    core->RunMainLua();
    // The work above is synchronous: the wait cursor covers it and no more.
    QApplication::restoreOverrideCursor();
}

bool C_TThemesManager::TestUpgradePackagesThemes(const QList<s_TPackageInfo>& catalogue)
{
    bool result = true;
    C_TVorlBE* backend = C_TVorlBE::getInstance();
    if (backend == nullptr)
        return result;
    for (const s_TPackageInfo& entry : catalogue) {
        const QString& key = entry.m_packageKey;
        if (!key.endsWith(kThemeSuffix))
            continue;
        // The key names a file in the themes folder and a resource folder.
        if (!C_TPathManager::IsSafePackageName(key)) {
            LOG_ERROR(CORVALE_FUNC + QStringLiteral(" refused package key ") + key);
            continue;
        }
        // The key "Blue_THEME" gives the theme "Blue", whose package is "Blue_THEME.dat".
        const QString theme = QString(key).remove(kThemeSuffix);
        QString version = QStringLiteral("0.0.0");
        const bool found = C_TMain::GetRccVersion(PackageFile(theme), VersionPath(theme), true, version);
        // Set again because the call takes version as an output; a theme that is not installed is
        // thus asked for as version 0.0.0.
        if (!found)
            version = QStringLiteral("0.0.0");
        // The folder may not exist before the first theme arrives, and the download is written
        // into it.
        QDir().mkpath(ThemesFolder());
        const int asked = backend->GetLastPackageVersion(key, version, DownloadFile());
        if (asked == ERR_WRITE_ERROR)
            result = false;
        // Without both a zero result and a file there is nothing to install, and the installed
        // copy has not been touched yet.
        if (asked != 0 || !QFile::exists(DownloadFile()))
            continue;
        if (!Install(key, theme, found)) {
            result = false;
            continue;
        }
        // A theme seen for the first time joins the list, which makes it selectable, and the GUI
        // is told. An upgraded theme is already there and is not announced.
        if (!m_themes.contains(theme)) {
            m_themes.append(theme);
            if (C_TMain* core = C_TMain::getInstance())
                core->CoreCallToGUI(CORE_MSG_THEME_ADDED, 0, theme);
        }
        if (theme == m_currentTheme)
            ReloadCurrent();
        result = true;
    }
    return result;
}

bool C_TThemesManager::Install(const QString& key, const QString& theme, bool wasMounted)
{
    const QString file = PackageFile(theme);
    const QString download = DownloadFile();
    // The download is checked alone: the installed copy answers the same
    // resource paths while it is mounted.
    bool unmounted = true;
    if (wasMounted && !C_TRccManager::Unregister(file)) {
        unmounted = false;
        LOG_ERROR(QStringLiteral("unregisterResource ") + key + QStringLiteral(".dat") + QStringLiteral(" FAILED"));
    }
    QString newVersion;
    // When the installed copy could not be unmounted the version is not read at all, as the answer
    // might come from the old package; the download then counts as unusable.
    const bool usable = unmounted && C_TMain::GetRccVersion(download, VersionPath(theme), false, newVersion);
    // The download must not stay mounted under a path that is about to be renamed or deleted.
    C_TRccManager::Unregister(download);
    // The installed file steps aside under another name until the download
    // has taken its place, so that no failure leaves the theme without a file.
    const QString previous = ThemesFolder() + QStringLiteral("previous.dat");
    // QFile::rename does not overwrite, so a leftover of this name would block the step aside
    // below.
    QFile::remove(previous);
    const bool hadFile = QFile::exists(file);
    // A new theme has no file to set aside, so being usable is enough. For an upgrade the old file
    // must have moved, or the download could not take its name.
    bool swapped = usable && (!hadFile || QFile::rename(file, previous));
    if (swapped && !QFile::rename(download, file)) {
        if (hadFile)
            QFile::rename(previous, file);
        swapped = false;
    }
    QFile::remove(previous);
    if (!swapped) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" ") + key + QStringLiteral(".dat refused, the installed copy stays"));
        QFile::remove(download);
        // The theme was unmounted for the check, so the refused upgrade has to mount it again.
        if (wasMounted)
            C_TRccManager::Register(file);
        return false;
    }
    // A fresh mount even when the registry held a stale entry for the path.
    C_TRccManager::Register(file);
    C_TRccManager::Unregister(file);
    C_TRccManager::Register(file);
    return true;
}
