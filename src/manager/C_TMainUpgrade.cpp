// The core's updates: the application's own check, the main package and the
// package descriptions from the backend, the reset of every downloaded
// package, and the developer's customisation (extraction and upload).
#include "manager/C_TMain.h"

#include "file/C_TRccCheck.h"
#include "file/C_TRccMaker.h"
#include "file/C_TRccManager.h"
#include "global/CoreMessageIds.h"
#include "global/ResultCodes.h"
#include "manager/C_TPathManager.h"
#include "manager/I_TAdminGUI.h"
#include "network/C_TBESwitch.h"
#include "network/C_THttp.h"
#include "network/C_TLoginManager.h"
#include "network/C_TNetworkManager.h"
#include "network/C_TVorlBE.h"
#include "utils/C_TBoundedExtractor.h"
#include "utils/C_TExtractionWorker.h"
#include "utils/FileUtils.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "zek/C_TPackage.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageBox>
#include <QStorageInfo>

namespace {

// What the backend knows this build by.
const QString kProductChannel = QStringLiteral("corvale_Orbanique_MAC");
const QString kApplicationVersion = QStringLiteral("1.6.8.5680");
const QString kProtocolVersion = QStringLiteral("5.2");
// In the application folder, turns the automatic installation off.
const QString kNoAutoUpdateMarker = QStringLiteral("noautoupdate");

// The installation attempts of this version.
QString UpgradeAttemptKey()
{
    return QStringLiteral("UpdateTry") + kApplicationVersion;
}

const QString kMainPackageKey = QStringLiteral("corvale_CUSTO");
const QString kMainVersionPath = QStringLiteral(":/Vorlequin/Main/version.info");
constexpr int kDescriptionDownloadMs = 3000000;
constexpr int kNoBuildCode = 666;
// "yyyy-MM-dd hh'h'mm": one backup folder per minute.
const QString kBackupDateFormat = QStringLiteral("yyyy-MM-dd hh'h'mm");

std::function<bool(const QString&, const QString&)>& QuestionBox()
{
    static std::function<bool(const QString&, const QString&)> box;
    return box;
}

std::function<void(const QString&, const QString&)>& InformationBox()
{
    static std::function<void(const QString&, const QString&)> box;
    return box;
}

// A page the backend names is opened only over https, and an address the
// client completed from a relative answer stays on the API host: "evil.org"
// appended to "https://api.host" would name another host.
bool IsOpenableWebPage(const QString& text, const QString& apiHost)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    const QString base = QStringLiteral("https://") + apiHost;
    if (!apiHost.isEmpty() && text.startsWith(base, Qt::CaseInsensitive)) {
        const QString rest = text.mid(base.size());
        return rest.isEmpty() || rest.startsWith(QLatin1Char('/')) || rest.startsWith(QLatin1Char('?'))
               || rest.startsWith(QLatin1Char('#'));
    }
    return true;
}

bool IsOlder(unsigned int x, unsigned int y, unsigned int z, unsigned int wx, unsigned int wy, unsigned int wz)
{
    if (x != wx)
        return x < wx;
    if (y != wy)
        return y < wy;
    return z < wz;
}

} // namespace

void C_TMain::SetQuestionBox(std::function<bool(const QString&, const QString&)> box)
{
    QuestionBox() = std::move(box);
}

void C_TMain::SetInformationBox(std::function<void(const QString&, const QString&)> box)
{
    InformationBox() = std::move(box);
}

// ---------------------------------------------------------------------------
// The application

bool C_TMain::TestUpgrade(bool showUi)
{
    const C_TPathManager* paths = C_TPathManager::getInstance();
    const QString application = paths != nullptr ? paths->GetApplicationPath() : QString();
    const bool noAutomaticUpdate = QFile::exists(application + kNoAutoUpdateMarker);
    C_TVorlBE* backend = C_TVorlBE::getInstance();
    const int code = backend != nullptr ? backend->WatchDog(kProductChannel, kApplicationVersion, kProtocolVersion)
                                        : ERR_INTERNAL_ERROR;
    if (code != 0) {
        // A backend out of reach on a working network is a check done; with
        // the network down the next online start checks again.
        if (m_networkManager != nullptr && m_networkManager->IsNetworkUp())
            m_upgradeChecked = true;
        return false;
    }
    m_upgradeChecked = true;

    if (backend->m_upgradeBanned) {
        const QString page = backend->m_urlBanned;
        BackendLog(QStringLiteral("UPGRADE_BANNED, exit and open url=") + page, QStringLiteral("OK"), false, true,
                   false);
        const C_TMain::S_TProcessControl& control = GetProcessControl();
        if (!IsOpenableWebPage(page, C_TBESwitch::GetAPIHost()))
            LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > not opened, no https page: ") + page);
        else if (control.openUrl)
            control.openUrl(QUrl(page, QUrl::StrictMode));
        Exit();
        return false;
    }
    if (!backend->m_upgradeOutdated || !showUi)
        return false;

    // The installation is replaced only where the user may write it: what the
    // system's package manager installed is updated through it, by hand. A
    // version whose installation keeps failing is left to the user too, so
    // that a broken update never restarts the client over and over.
    const int attempts = qMax(0, GetConf(UpgradeAttemptKey()).toInt());
    QString manual;
    if (noAutomaticUpdate)
        manual = QStringLiteral("the marker ") + kNoAutoUpdateMarker + QStringLiteral(" is present");
    else if (!IsUsersToWrite(application))
        manual = application + QStringLiteral(" is not the user's to write");
    else if (attempts >= kMaxUpgradeAttempts)
        manual = QString::number(attempts) + QStringLiteral(" attempts of this version failed");
    if (manual.isEmpty()) {
        ShowVorlequinUI();
        return InstallUpgrade();
    }
    if (m_manualUpgradeTold)
        return false;
    ShowVorlequinUI();
    LOG1(CORVALE_FUNC + QStringLiteral(" > no automatic installation: ") + manual);
    return TellManualUpgrade();
}

bool C_TMain::TellManualUpgrade()
{
    // Told once per run, so that the online start goes on at its next try and
    // the later checks stay quiet.
    m_manualUpgradeTold = true;
    const QString page = IsOpenableWebPage(m_downloadPage, QString()) ? m_downloadPage : QString();
    if (page.isEmpty() && !m_downloadPage.isEmpty())
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > download page refused, no https page: ") + m_downloadPage);
    LOG1(CORVALE_FUNC + QStringLiteral(" > a new version is to be installed from ") + page);
    CoreCallToGUI(CORE_MSG_MANDATORY_UPGRADE, 0, page);
    return true;
}

bool C_TMain::InstallUpgrade()
{
    const C_TVorlBE* backend = C_TVorlBE::getInstance();
    const QString base = backend->m_urlUpgrade;
    BackendLog(QStringLiteral("UPGRADE_BEGIN"), base, false, true, false);
    const int attempts = qMax(0, GetConf(UpgradeAttemptKey()).toInt());
    BackendLog(QStringLiteral("UPGRADE_TRY"), QString::number(attempts), false, true, false);
    SetConf(UpgradeAttemptKey(), QString::number(attempts + 1), true);
    UpgradeProgress(true, 0, attempts + 1);

    // Each file is checked against the size and digest of the backend's
    // answer, which came over the verified link: a file that differs is
    // removed and the later ones are not fetched. Nothing unchecked is run.
    const QString user = C_TPathManager::getInstance()->GetUserPath();
    const struct
    {
        const char* name;
        int limitMs;
    } files[] = {{"updater", 120000}, {"file_list.xml", 20000}, {"app.zip", 24000000}};
    bool downloaded = !base.isEmpty();
    C_THttp http;
    for (const auto& entry : files) {
        if (!downloaded)
            break;
        const QString name = QLatin1String(entry.name);
        const QString target = user + name;
        const C_TVorlBE::S_TUpgradeFile expected = backend->m_upgradeFiles.value(name);
        if (http.DownloadFile(base + name, target, true, entry.limitMs, false) != 0) {
            LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > download failed: ") + name);
            downloaded = false;
        } else if (!FileHasDigest(target, expected.size, expected.sha256)) {
            LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > refused ") + name
                      + (expected.sha256.isEmpty() ? QStringLiteral(": the answer gives no size and digest")
                                                   : QStringLiteral(": its size or digest differs from the answer's")));
            QFile::remove(target);
            downloaded = false;
        }
    }

    bool started = false;
    if (downloaded) {
        BackendLog(QStringLiteral("UPGRADE_END"), QStringLiteral("OK"), false, true, false);
        SetConf(QStringLiteral("PreserveLastParam"), QStringLiteral("true"), true);
        // The new version starts with this one's arguments.
        QStringList relaunch;
        for (const QString& argument : m_launchArguments)
            if (argument != QLatin1String("/restart"))
                relaunch << argument;
        QFile list(user + QStringLiteral("relaunch.json"));
        const QByteArray json = QJsonDocument(QJsonArray::fromStringList(relaunch)).toJson(QJsonDocument::Compact);
        if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate) || list.write(json) != json.size())
            LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > the arguments to start again with are not kept"));
        list.close();
        // On Linux the installation is the executable's own folder (no
        // bundle around it): that folder is what the updater replaces.
        const QString application = C_TPathManager::getInstance()->GetApplicationPath();
        const QString program = (application.endsWith(QLatin1Char('/')) ? application.chopped(1) : application)
                                + QStringLiteral("/updater");
        const QStringList arguments{QStringLiteral("--install-dir"), application,
                                    QStringLiteral("--package-dir"), user,
                                    QStringLiteral("--script"),      QStringLiteral("file_list.xml"),
                                    QStringLiteral("--auto-close")};
        const C_TMain::S_TProcessControl& control = GetProcessControl();
        started = control.launch && control.launch(program, arguments);
        LOG1(CORVALE_FUNC
             + (started ? QStringLiteral(" > updater started: ") : QStringLiteral(" > updater not started: ")) + program
             + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')));
        if (started) {
            Exit();
            return true;
        }
    }
    BackendLog(QStringLiteral("UPGRADE_END"), QStringLiteral("FAIL"), false, true, false);
    return false;
}

// ---------------------------------------------------------------------------
// Packages

bool C_TMain::GetRccVersion(const QString& file, const QString& versionPath, bool keepMounted, unsigned int& x,
                            unsigned int& y, unsigned int& z)
{
    QString version;
    const bool readable = GetRccVersion(file, versionPath, keepMounted, version);
    C_TRccMaker::ParseVersion(readable ? version : QString(), x, y, z);
    return readable;
}

bool C_TMain::InstallPackage(const QString& file, const QString& temporary, const QString& versionPath, bool wasMounted,
                             bool replacesWorking, C_TBoundedExtractor::e_TCause* refusal)
{
    // The download is read alone: while mounted, the installed copy answers
    // the same resource paths.
    if (wasMounted && !C_TRccManager::Unregister(file))
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > ") + file + QStringLiteral(" stays mounted"));
    QString version;
    const bool versioned = GetRccVersion(temporary, versionPath, false, version) && !version.isEmpty();
    // A damaged download never takes the place of a package, working or not.
    bool tooLarge = false;
    const bool usable = C_TRccCheck::IsSoundFile(temporary, nullptr, &tooLarge) && (versioned || !replacesWorking);
    C_TRccManager::Unregister(temporary);
    // The installed file steps aside until the download has taken its place.
    const QString previous = file + QStringLiteral(".previous");
    QFile::remove(previous);
    const bool hadFile = QFile::exists(file);
    bool swapped = usable && (!hadFile || QFile::rename(file, previous));
    C_TBoundedExtractor::e_TCause cause = usable     ? C_TBoundedExtractor::e_TCause::Unwritable
                                          : tooLarge ? C_TBoundedExtractor::e_TCause::TooLarge
                                                     : C_TBoundedExtractor::e_TCause::Damaged;
    if (swapped && !QFile::copy(temporary, file)) {
        QFile::remove(file);
        // The copy's own error names no cause: a disk with less room than
        // the download (still beside it) is a full one.
        const QStorageInfo disk(QFileInfo(file).absolutePath());
        if (disk.isValid() && disk.bytesAvailable() < QFileInfo(temporary).size())
            cause = C_TBoundedExtractor::e_TCause::DiskFull;
        if (hadFile)
            QFile::rename(previous, file);
        swapped = false;
    }
    QFile::remove(previous);
    QFile::remove(temporary);
    if (!swapped) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > ") + file
                  + (usable ? QStringLiteral(" cannot be replaced") : QStringLiteral(" refused: no package version")));
        if (refusal != nullptr)
            *refusal = cause;
        if (wasMounted)
            C_TRccManager::Register(file);
        return false;
    }
    // A fresh mount even when the registry held a stale entry for the path.
    C_TRccManager::Register(file);
    C_TRccManager::Unregister(file);
    C_TRccManager::Register(file);
    LOG1(CORVALE_FUNC + QStringLiteral(" > ") + file + QStringLiteral(" v") + version);
    return true;
}

void C_TMain::RestartNotice()
{
    const QString title = QStringLiteral("corvale");
    const QString text =
        QCoreApplication::translate("VorlCore", "L'application doit être redémarée après une mise à jour.");
    if (InformationBox())
        InformationBox()(title, text);
    else
        QMessageBox::information(GetTableWidget(), title, text, QMessageBox::Ok);
    if (m_adminGUI != nullptr)
        m_adminGUI->RestartApp();
}

bool C_TMain::TestUpgradeCusto()
{
    const C_TPathManager* paths = C_TPathManager::getInstance();
    C_TVorlBE* backend = C_TVorlBE::getInstance();
    if (paths == nullptr || backend == nullptr)
        return false;
    const QString file = paths->GetUserPath() + QStringLiteral("vrzek.dat");
    QString installed = QStringLiteral("0.0.0");
    const bool readable = GetRccVersion(file, kMainVersionPath, true, installed);
    const QString download = paths->GetUserPath() + QStringLiteral("tmp.dat");
    if (backend->GetLastPackageVersion(kMainPackageKey, installed, download) != 0 || !QFile::exists(download))
        return false;
    // Whatever the backend sends must be a main package, even with none installed.
    if (!InstallPackage(file, download, kMainVersionPath, readable, true))
        return false;
    C_TLoginManager* login = C_TLoginManager::getInstance();
    if (login != nullptr && login->IsLogged()) {
        // The login result again, now with the new package mounted.
        login->LoginEnd(true);
        CoreCallToGUI(CORE_MSG_SHOW_PAGE, 6, QString());
    }
    return true;
}

bool C_TMain::TestUpgradePackagesDesc(const QList<s_TPackageInfo>& packages)
{
    const C_TPathManager* paths = C_TPathManager::getInstance();
    if (paths == nullptr)
        return false;
    const QString folder = paths->GetUserPath() + QStringLiteral("Packages/");
    const QString download = paths->GetCachePath() + QStringLiteral("tmpdesc.dat");
    bool current = true;
    bool restart = false;
    for (const s_TPackageInfo& entry : packages) {
        const QString& key = entry.m_packageKey;
        if (key.endsWith(QLatin1String("_THEME")) || entry.m_descPackageVersion.isEmpty()
            || entry.m_descResourceUrl.isEmpty())
            continue;
        // The key names a file of the packages folder and a folder of the extracted tree.
        if (key.isEmpty() || !C_TPathManager::IsSafePackageName(key)) {
            LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > refused package key ") + key);
            continue;
        }
        unsigned int wx = 0;
        unsigned int wy = 0;
        unsigned int wz = 0;
        C_TRccMaker::ParseVersion(entry.m_descPackageVersion, wx, wy, wz);
        const QString file = folder + key + QStringLiteral("_DESC.dat");
        const QString root = QStringLiteral(":/QRCPackage/") + key + QStringLiteral("_DESC");
        const QString versionPath = root + QStringLiteral("/version.info");
        unsigned int x = 0;
        unsigned int y = 0;
        unsigned int z = 0;
        const bool readable = GetRccVersion(file, versionPath, true, x, y, z);
        if (!IsOlder(x, y, z, wx, wy, wz))
            continue;

        ForceDirectory(paths->GetCachePath());
        C_THttp http;
        if (http.DownloadFile(entry.m_descResourceUrl, download, true, kDescriptionDownloadMs, false) != 0) {
            LOG_ERROR(QStringLiteral("C_TMain::TestUpgradePackagesDesc() fail to download ") + entry.m_descResourceUrl);
            current = false;
            continue;
        }
        if (readable && !C_TRccManager::Unregister(file)) {
            LOG_ERROR(QStringLiteral("unregisterResource ") + key + QStringLiteral("_DESC.dat FAILED"));
            restart = true;
        }
        ForceDirectory(folder);
        if (!InstallPackage(file, download, versionPath, false, true)) {
            if (readable)
                C_TRccManager::Register(file);
            current = false;
            continue;
        }
        // A description comes from the backend as a package does: its tree is
        // held to a package's bounds and written off this thread.
        const QString extracted = paths->GetLuaMainPath() + QStringLiteral("DESC/") + key;
        C_TExtractionWorker worker(C_TPackage::kMaxExtractedBytes, C_TPackage::kMaxExtractedEntries);
        worker.SetStamped(false);
        C_TBoundedExtractor::e_TResult result = worker.Run(root, extracted, QString());
        if (result == C_TBoundedExtractor::e_TResult::Failed || result == C_TBoundedExtractor::e_TResult::TargetKept)
            result = worker.Run(root, extracted, QString());
        if (result != C_TBoundedExtractor::e_TResult::Written) {
            LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > nothing extracted from ") + root + QStringLiteral(": ")
                      + worker.Reason());
            current = false;
        }
    }
    if (restart)
        RestartNotice();
    return current;
}

void C_TMain::ResetAllPackages()
{
    const C_TPathManager* paths = C_TPathManager::getInstance();
    if (paths == nullptr)
        return;
    const QString user = paths->GetUserPath();
    const QString cache = paths->GetCachePath();
    if (C_TPathManager::IsRemovableFolder(user)) {
        DelDirectory(user + QStringLiteral("Packages/"), false);
        DelDirectory(user + QStringLiteral("Themes/"), false);
        QFile::remove(user + QStringLiteral("vrzek.dat"));
    } else {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > user folder refused: ") + user);
    }
    if (C_TPathManager::IsRemovableFolder(cache))
        DelDirectory(cache, false);
    else
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > cache folder refused: ") + cache);
    // The next start copies the shipped packages again.
    if (m_adminGUI != nullptr) {
        m_adminGUI->RestartApp();
        return;
    }
    m_restartAsked = true;
    Shut();
}

// ---------------------------------------------------------------------------
// Customisation

void C_TMain::ExtractCusto(bool inTable)
{
    LOG1(QStringLiteral("C_TMain::ExtractCusto()"));
    if (GetConf(DEV_MODE) == 0) {
        LOG1(QStringLiteral("C_TMain::LoadCusto() User not in dev mode"));
        return;
    }
    LOG1(QStringLiteral("C_TMain::ExtractCusto() launch with user in dev mode"));
    const C_TPathManager* paths = C_TPathManager::getInstance();
    const QString custo = paths != nullptr ? paths->GetCustomisationPath() : QString();
    // An empty setting would copy into the working folder.
    if (custo.isEmpty()) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > no customisation folder"));
        return;
    }
    if (GetConf(THEME_CUSTOM) != 0)
        CopyRecursively(QStringLiteral(":/Vorlequin"), QDir::cleanPath(custo), QString());

    const C_TLoginManager* login = C_TLoginManager::getInstance();
    if (GetConf(PACKAGE_CUSTOM) == 0 || login == nullptr || !login->IsLogged())
        return;
    const QString name = GetConf(QStringLiteral("CurrentPackagECustom"));
    if (name.isEmpty() || !C_TPathManager::IsSafePackageName(name)) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > refused package name ") + name);
        return;
    }
    bool updated = false;
    TestUpgradePackage(name, updated);
    if (!inTable)
        CoreCallToGUI(CORE_MSG_SHOW_PAGE, 6, QString());
    const QString file = paths->GetUserPath() + QStringLiteral("Packages/") + name + QStringLiteral(".dat");
    C_TRccManager::Register(file);
    const QString tree = QStringLiteral(":/QRCPackage/") + name;
    const QString edited = custo + QStringLiteral("Packages/") + name;
    if (QDir(tree).exists() && !QDir(edited).exists()) {
        const QString backup = custo + QStringLiteral("Backups/") + name + QLatin1Char('/')
                               + QDateTime::currentDateTime().toString(kBackupDateFormat) + QLatin1Char('/');
        ForceDirectory(backup);
        CopyRecursively(tree, QDir::cleanPath(backup), QString());
        CopyRecursively(tree, edited, QString());
    }
    C_TRccManager::Unregister(file);
}

void C_TMain::BuildCusto()
{
    UpLoadProgress(true, 0);
    const C_TPathManager* paths = C_TPathManager::getInstance();
    const QString custo = paths != nullptr ? paths->GetCustomisationPath() : QString();
    const bool packageCustom = GetConf(PACKAGE_CUSTOM) != 0;
    const QString root = custo + (packageCustom ? QStringLiteral("Packages/") : QString());
    C_TRccMaker maker(root);
    int code = kNoBuildCode;
    bool backendLog = false;
    QString name;
    const auto ask = [this](const QString& text) {
        const QString title = QStringLiteral("Upload");
        if (QuestionBox())
            return QuestionBox()(title, text);
        return QMessageBox::question(GetTableWidget(), title, text, QMessageBox::Yes | QMessageBox::No)
               == QMessageBox::Yes;
    };

    if (custo.isEmpty()) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > no customisation folder"));
    } else if (GetConf(THEME_CUSTOM) != 0) {
        name = QStringLiteral("Vrzek");
        if (ask(QCoreApplication::translate("VorlCore",
                                            "Mettre à jour le server avec votre version locale de l'interface ?"))) {
            backendLog = true;
            const QString output = root + QStringLiteral("vrzek.dat");
            if (!maker.CreateRccPackage(QStringLiteral("Main"), output)) {
                LOG_ERROR(QStringLiteral("C_TMain::BuildCusto() FAILED"));
            } else if (C_TVorlBE* backend = C_TVorlBE::getInstance()) {
                code = backend->UpdatePackageVersion(kMainPackageKey, maker.GetVersion(), output);
            }
        }
    } else if (packageCustom) {
        name = GetConf(QStringLiteral("CurrentPackagECustom"));
        if (name.isEmpty() || !C_TPathManager::IsSafePackageName(name) || !QDir(root + name).exists()) {
            LOG_ERROR(QStringLiteral("C_TMain::BuildCusto() FAILED path ") + root + name
                      + QStringLiteral(" nout found"));
        } else if (ask(QCoreApplication::translate("VorlCore",
                                                   "Mettre à jour le server avec votre version locale de %1 ?")
                           .arg(name))) {
            backendLog = true;
            const QString output = root + name + QStringLiteral(".dat");
            if (!maker.CreateRccPackage(name, output)) {
                LOG_ERROR(QStringLiteral("C_TMain::BuildCusto() FAILED"));
            } else {
                const QString backup = custo + QStringLiteral("Backups/") + name + QLatin1Char('/')
                                       + QDateTime::currentDateTime().toString(kBackupDateFormat) + QLatin1Char('/');
                ForceDirectory(backup);
                CopyRecursively(root + name, QDir::cleanPath(backup), QString());
                if (C_TVorlBE* backend = C_TVorlBE::getInstance())
                    code = backend->UpdatePackageVersion(name, maker.GetVersion(), output);
            }
        }
    }

    UpLoadProgress(false, 0);
    CoreCallToGUI(CORE_MSG_CUSTO_BUILT, code, maker.GetVersion());
    if (backendLog)
        BackendLog(QStringLiteral("UPDATE_PACKAGE"),
                   name + (code != 0 ? QStringLiteral(" FAILED") : QStringLiteral(" ") + maker.GetVersion()), false,
                   true, false);
}
