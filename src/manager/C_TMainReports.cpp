/*
 * Packs the client's logs and crash reports into archives and uploads them to the backend. Both
 * paths share the user folder, the client version and SafeFileName, which also serves the table
 * export. A log goes out as a dump made on the spot; for a crash, the newest report is staged with
 * the log folder and zipped. A crash report is deleted once its upload succeeds, and a failed
 * upload leaves it for another try.
 */
#include "manager/C_TMain.h"

#include "global/CoreMessageIds.h"
#include "global/ResultCodes.h"
#include "manager/C_TPathManager.h"
#include "network/C_TVorlBE.h"
#include "utils/C_TArchiver.h"
#include "utils/FileUtils.h"
#include "utils/I_TLog.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "utils/MachineInfo.h"
#include "utils/OsServices.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

namespace {

const QString kVersion = QStringLiteral("1.6.8.5680");
// A file name's limit in bytes on the file systems the client runs on.
constexpr int kMaxFileNameBytes = 255;

QString UserFolder()
{
    const C_TPathManager* paths = C_TPathManager::getInstance();
    return paths != nullptr ? paths->GetUserPath() : QString();
}

// Removes path, trying once more after 250 ms (a virus scanner or an indexer
// may hold it for a moment).
bool RemoveWithRetry(const QString& path)
{
    if (QFile::remove(path) || !QFile::exists(path))
        return true;
    QThread::msleep(250);
    return QFile::remove(path) || !QFile::exists(path);
}

// The regular files of folder whose names begin with "corvale", newest first;
// links are never followed, so a link placed there cannot make the client
// send or delete a file elsewhere.
QFileInfoList ClientReports(const QString& folder)
{
    QFileInfoList reports;
    // Sorting by time puts the newest file first, and TestCrash counts on that order when it keeps
    // the first entry and deletes the rest. The name test below is case-sensitive.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Time);
    for (const QFileInfo& entry : entries)
        if (!entry.isSymLink() && entry.isFile() && entry.fileName().startsWith(QLatin1String("corvale")))
            reports << entry;
    return reports;
}

} // namespace

// Without a user folder the result is empty instead of the bare relative path "Crash/", which
// would point into the working directory.
QString C_TMain::CrashFolder()
{
    const QString user = UserFolder();
    return user.isEmpty() ? QString() : user + QStringLiteral("Crash/");
}

QString C_TMain::SafeFileName(const QString& name, const QString& extension)
{
    QString stem = GetValidFileName(name);
    for (QChar& c : stem)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('_');
    // The limit counts UTF-8 bytes, not characters, and the extension is kept whole. With
    // ".txt.tla" 247 bytes remain for the stem: 124 letters "é" take 248, so one is cut and the
    // name ends at 246 + 8 = 254 bytes. A surrogate pair is cut as one, since half of it is no
    // valid character.
    const int room = kMaxFileNameBytes - extension.toUtf8().size();
    while (!stem.isEmpty() && stem.toUtf8().size() > room)
        stem.chop(stem.size() > 1 && stem.at(stem.size() - 1).isLowSurrogate() ? 2 : 1);
    return stem + extension;
}

void C_TMain::SendLog(const QString& comment, bool automatic)
{
    if (!NetworkUp())
        return;
    if (automatic && GetConf(DEV_MODE) != 0 && GetConf(PACKAGE_CUSTOM) != 0)
        return;

    I_TLog* log = GetLogInterface();
    if (log != nullptr)
        log->SetFlush(true);
    LOG1(QStringLiteral("Sending log..."));
    if (log != nullptr)
        log->SetFlush(false);

    const QString folder = UserFolder() + QStringLiteral("Log/sendlog/");
    const QFileInfoList old = QDir(folder).entryInfoList({QStringLiteral("*.tla")}, QDir::Files | QDir::Hidden);
    // The name filter ignores case by default, so the ending is tested again exactly before a file
    // is deleted.
    for (const QFileInfo& file : old)
        if (file.fileName().endsWith(QLatin1String(".tla")))
            QFile::remove(file.absoluteFilePath());

    const C_TVorlBE* backend = C_TVorlBE::getInstance();
    const QString email = backend != nullptr ? backend->m_login : QString();
    // The login comes last, so when the name is too long SafeFileName cuts it first and keeps
    // time, system and version.
    const QString name = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")) + '-'
                         + GetDeviceOSVersionString() + QStringLiteral("-corvale-") + kVersion + '-'
                         + (automatic ? QStringLiteral("auto") : QStringLiteral("manual")) + '-' + email;
    const QString archive = folder + SafeFileName(name, QStringLiteral(".txt.tla"));
    if (log != nullptr)
        log->Dump(archive, comment);
    LOG1(QStringLiteral("Sending log - New Log"));

    C_TVorlBE* client = C_TVorlBE::getInstance();
    const int result =
        client != nullptr ? client->UploadCrashReport(false, archive) : static_cast<int>(ERR_INTERNAL_ERROR);
    if (result == 0) {
        QFile::remove(archive);
        if (!automatic)
            CoreCallToGUI(CORE_MSG_ERROR_REPORT, 1, QString());
        return;
    }
    if (automatic) {
        QFile::remove(archive);
        return;
    }
    // The user can still pass the archive on by hand.
    CoreCallToGUI(CORE_MSG_ERROR_REPORT, 0, QString());
    OsOpenUrl(QUrl::fromLocalFile(QDir::toNativeSeparators(folder)));
}

// False means that a report was due to be sent and did not go out. True also covers no report, a
// discarded one and a question put to the user.
bool C_TMain::TestCrash(bool sendNow, bool discard)
{
    const QString user = UserFolder();
    if (user.isEmpty())
        return true;
    const QString leftOver = user + QStringLiteral("delete_error.zip");
    if (QFile::exists(leftOver))
        QFile::remove(leftOver);

    const QFileInfoList reports = ClientReports(CrashFolder());
    if (reports.isEmpty())
        return true;
    // Only the newest report is dealt with; the older ones are deleted here, before the user has
    // been asked.
    for (int i = 1; i < reports.size(); ++i)
        QFile::remove(reports.at(i).absoluteFilePath());
    const QFileInfo report = reports.first();
    const QString reportPath = report.absoluteFilePath();

    if (discard) {
        LOG1(CORVALE_FUNC + " deleting file " + reportPath);
        QFile::remove(reportPath);
        return true;
    }
    // The report stays on the disk, so a later call with sendNow or discard can settle it.
    if (!sendNow && GetConf(AUTHORIZE_SENDCRASH) == 0) {
        CoreCallToGUI(CORE_MSG_ASK_SEND_CRASH, 0, QString());
        return true;
    }
    LOG1(CORVALE_FUNC + " find a crash " + reportPath);

    // Linux keeps no creation time: the report is written once, so its last
    // change is when the crash happened.
    const QDateTime created = report.lastModified();
    const QDateTime lastUpgrade =
        ConfExists(QStringLiteral("LastUpgrade"))
            ? QDateTime::fromString(GetConf(QStringLiteral("LastUpgrade")), QStringLiteral("yyyy.MM.dd hh:mm:ss"))
            : QDateTime();
    // A crash older than the last upgrade happened before the running client was in place, so the
    // name begins with "Before1.6.8.5680" instead of "v1.6.8.5680". Without a valid upgrade date,
    // "v" is used.
    const QString prefix =
        lastUpgrade.isValid() && created < lastUpgrade ? QStringLiteral("Before") : QStringLiteral("v");
    const QString name = prefix + kVersion + '-' + GetDeviceOSVersionString() + '-'
                         + created.toString(QStringLiteral("yyyyMMdd-hhmmss")) + QStringLiteral("-corvale-")
                         + GetConf(QStringLiteral("Login"));
    const QString archive = user + SafeFileName(name, QStringLiteral(".zip"));

    const QString staging = user + QStringLiteral("archive/");
    ForceDirectory(staging);
    QFile::remove(archive);
    DelDirectory(staging, true);
    QFile::copy(reportPath, staging + report.fileName());
    CopyDirectory(user + QStringLiteral("Log/"), staging, false, true, false);
    C_TArchiver::Archive(staging, archive);
    DelDirectory(staging, true);

    C_TVorlBE* client = C_TVorlBE::getInstance();
    const bool sent = client != nullptr && client->UploadCrashReport(true, archive) == 0;
    if (sent)
        QFile::remove(reportPath);

    if (!RemoveWithRetry(archive)) {
        LOG_ERROR(CORVALE_FUNC + " cannot remove " + archive);
        // The next run deletes the file under this fixed name first, which also frees the name,
        // since QFile::rename does not overwrite.
        QFile::rename(archive, leftOver);
    }
    return sent;
}
