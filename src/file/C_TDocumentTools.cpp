#include "file/C_TDocumentTools.h"

#include "utils/LogMacros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <csignal>

#include <sys/types.h>
#include <unistd.h>

namespace {

// A program started as the leader of a session of its own: what it starts
// (soffice's wrapper starts soffice.bin) stays in its process group, so a
// run killed at its time limit takes all of them down together.
class C_TGroupProcess : public QProcess
{
protected:
    void setupChildProcess() override { ::setsid(); }
};

// A fresh profile's settings: no macro runs, external links of a
// spreadsheet are never refreshed, so a converted document reaches nothing
// outside itself.
const char kProfileSettings[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
    "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\"><prop oor:name=\"MacroSecurityLevel\" "
    "oor:op=\"fuse\"><value>3</value></prop></item>\n"
    "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\"><prop oor:name=\"DisableMacrosExecution\" "
    "oor:op=\"fuse\"><value>true</value></prop></item>\n"
    "<item oor:path=\"/org.openoffice.Office.Calc/Content/Update\"><prop oor:name=\"Link\" "
    "oor:op=\"fuse\"><value>1</value></prop></item>\n"
    "</oor:items>\n";

// One office conversion at a time: soffice is heavy and its start-up is
// not made for several instances side by side.
QMutex& OfficeMutex()
{
    static QMutex mutex;
    return mutex;
}

} // namespace

QString C_TDocumentTools::FindProgram(const QString& name)
{
    return QStandardPaths::findExecutable(name);
}

C_TDocumentTools::e_TRun C_TDocumentTools::Run(const QString& program, const QStringList& args, int timeoutMs,
                                               QByteArray* output)
{
    const QString path = FindProgram(program);
    if (path.isEmpty()) {
        LOG_ERROR(QStringLiteral("C_TDocumentTools > program not found: ") + program);
        return e_TRun::Missing;
    }
    C_TGroupProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (output == nullptr)
        process.setStandardOutputFile(QProcess::nullDevice());
    process.start(path, args, QIODevice::ReadOnly);
    if (!process.waitForStarted(timeoutMs)) {
        LOG_ERROR(QStringLiteral("C_TDocumentTools > cannot start ") + program);
        return e_TRun::Failed;
    }
    if (!process.waitForFinished(timeoutMs)) {
        // The leader is not reaped yet, so its group id still names only
        // this run's processes.
        ::kill(-static_cast<pid_t>(process.processId()), SIGKILL);
        process.kill();
        process.waitForFinished(-1);
        LOG_ERROR(QStringLiteral("C_TDocumentTools > %1 killed after %2 ms").arg(program).arg(timeoutMs));
        return e_TRun::TimedOut;
    }
    if (output != nullptr)
        *output = process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        LOG_ERROR(QStringLiteral("C_TDocumentTools > %1 failed with status %2").arg(program).arg(process.exitCode()));
        return e_TRun::Failed;
    }
    return e_TRun::Ok;
}

C_TDocumentTools::e_TRun C_TDocumentTools::PdfInfo(const QString& document, QByteArray& output, int timeoutMs)
{
    return Run(QStringLiteral("mutool"), {QStringLiteral("info"), QStringLiteral("-M"), document}, timeoutMs, &output);
}

C_TDocumentTools::e_TRun C_TDocumentTools::RenderPage(const QString& document, int page, int width, int height,
                                                      const QString& png, double gamma, int antialias, int timeoutMs)
{
    const QStringList args{QStringLiteral("draw"),
                           QStringLiteral("-q"),
                           QStringLiteral("-G"),
                           QString::number(gamma),
                           QStringLiteral("-A"),
                           QString::number(antialias),
                           QStringLiteral("-w"),
                           QString::number(width),
                           QStringLiteral("-h"),
                           QString::number(height),
                           QStringLiteral("-F"),
                           QStringLiteral("png"),
                           QStringLiteral("-o"),
                           png,
                           document,
                           QString::number(page)};
    return Run(QStringLiteral("mutool"), args, timeoutMs);
}

C_TDocumentTools::e_TRun C_TDocumentTools::OfficeToPdf(const QString& document, const QString& pdf, int timeoutMs)
{
    if (FindProgram(QStringLiteral("soffice")).isEmpty()) {
        LOG_ERROR(QStringLiteral("C_TDocumentTools > program not found: soffice"));
        return e_TRun::Missing;
    }
    const QMutexLocker lock(&OfficeMutex());
    QTemporaryDir work;
    if (!work.isValid())
        return e_TRun::Failed;
    const QString suffix = QFileInfo(document).suffix().toLower();
    const QString input = work.filePath(QStringLiteral("document.") + suffix);
    const QString outFolder = work.filePath(QStringLiteral("out"));
    const QString profile = work.filePath(QStringLiteral("profile"));
    if (!QFile::copy(document, input) || !QDir().mkpath(outFolder) || !QDir().mkpath(profile + "/user"))
        return e_TRun::Failed;
    QFile settings(profile + "/user/registrymodifications.xcu");
    if (!settings.open(QIODevice::WriteOnly) || settings.write(kProfileSettings) < 0)
        return e_TRun::Failed;
    settings.close();

    const QStringList args{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                           QStringLiteral("--headless"),
                           QStringLiteral("--invisible"),
                           QStringLiteral("--nologo"),
                           QStringLiteral("--norestore"),
                           QStringLiteral("--nolockcheck"),
                           QStringLiteral("--nodefault"),
                           QStringLiteral("--convert-to"),
                           QStringLiteral("pdf"),
                           QStringLiteral("--outdir"),
                           outFolder,
                           input};
    const e_TRun run = Run(QStringLiteral("soffice"), args, timeoutMs);
    const QString made = outFolder + QStringLiteral("/document.pdf");
    if (run != e_TRun::Ok)
        return run;
    if (!QFileInfo::exists(made))
        return e_TRun::Failed;
    QFile::remove(pdf);
    if (!QFile::rename(made, pdf) && !QFile::copy(made, pdf))
        return e_TRun::Failed;
    return e_TRun::Ok;
}
