#include "utils/C_TArchiver.h"

#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

bool C_TArchiver::Archive(QString folder, QString archive)
{
    if (QFile::exists(archive)) {
        LOG_WARNING(CORVALE_FUNC + " > Warning : " + archive + " already exists : delete !");
        QFile::remove(archive);
    }

    folder = QDir::cleanPath(folder);
    archive = QDir::cleanPath(archive);
    LOG1(CORVALE_FUNC + " > Archive " + folder + " to " + archive);

    // tar runs inside the parent so that the archive holds the folder's own
    // name only; the archive path is made absolute first so that it still
    // names the file the caller meant.
    const int lastSeparator = folder.lastIndexOf('/');
    const QString parent = lastSeparator < 0 ? QString() : folder.left(lastSeparator + 1);
    const QString name = folder.mid(lastSeparator + 1);
    const QString archivePath = QFileInfo(archive).absoluteFilePath();

    QProcess tar;
    tar.setProcessChannelMode(QProcess::MergedChannels);
    if (!parent.isEmpty())
        tar.setWorkingDirectory(parent);
    // "--force-local": a ':' in the archive path never means a remote host;
    // "--": a folder name beginning with '-' is never an option.
    tar.start(QStringLiteral("tar"),
              {QStringLiteral("--force-local"), QStringLiteral("-czf"), archivePath, QStringLiteral("--"), name});
    const bool started = tar.waitForStarted(-1);
    const bool finished = started && tar.waitForFinished(-1);
    const bool exited = finished && tar.exitStatus() == QProcess::NormalExit;
    // Exit code 1 is GNU tar's "a file changed as we read it": the live log
    // file does that, and the archive is complete all the same.
    if (exited && tar.exitCode() == 1)
        LOG_WARNING(CORVALE_FUNC + " > " + QString::fromLocal8Bit(tar.readAll()).trimmed());
    if (exited && (tar.exitCode() == 0 || tar.exitCode() == 1))
        return true;

    const QString reason = !started ? QStringLiteral("tar did not start: ") + tar.errorString()
                                    : QString::fromLocal8Bit(tar.readAll()).trimmed();
    LOG_WARNING(CORVALE_FUNC + " > cannot pack " + folder + " : " + reason);
    QFile::remove(archivePath);
    return false;
}

bool C_TArchiver::UnArchive(const QString&, const QString&)
{
    return false;
}
