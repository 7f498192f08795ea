#include "file/C_TDocumentTools.h"

#include "utils/LogMacros.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/syscall.h>

#include <sys/types.h>
#include <unistd.h>

namespace {

// A program started as the leader of a session of its own: what it starts
// (soffice's wrapper starts soffice.bin) stays in its process group, so a
// run killed at its time limit takes all of them down together. A watchdog
// in the group, forked before the program runs, waits on a pipe whose only
// writer is this process: when this process ends, however it ends, the pipe
// closes and the watchdog kills the group.
class C_TGroupProcess : public QProcess
{
public:
    C_TGroupProcess()
    {
        if (::pipe2(m_pipe, O_CLOEXEC) != 0)
            m_pipe[0] = m_pipe[1] = -1;
    }
    ~C_TGroupProcess() override
    {
        for (const int fd : m_pipe)
            if (fd >= 0)
                ::close(fd);
    }
    C_TGroupProcess(const C_TGroupProcess&) = delete;
    C_TGroupProcess& operator=(const C_TGroupProcess&) = delete;

    bool HasWatchdog() const { return m_pipe[0] >= 0; }

protected:
    // Between fork and exec: async-signal-safe calls only.
    void setupChildProcess() override
    {
        ::setsid();
        if (m_pipe[0] < 0)
            return;
        ::close(m_pipe[1]);
        const pid_t group = ::getpid();
        if (::fork() != 0)
            return; // the program, whatever the fork gave
        // The watchdog holds nothing of the client's but the pipe.
        ::dup2(m_pipe[0], 0);
        ::syscall(SYS_close_range, 1U, ~0U, 0U);
        char byte = 0;
        for (;;) {
            const ssize_t got = ::read(0, &byte, 1);
            if (got == 0 || (got < 0 && errno != EINTR))
                break;
        }
        ::kill(-group, SIGKILL);
        ::_exit(0);
    }

private:
    int m_pipe[2] = {-1, -1};
};

const char kWorkPrefix[] = "corvale-convert-";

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
                                               QByteArray* output, const QString& temporaryFolder)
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
    if (!temporaryFolder.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& name : {QStringLiteral("TMPDIR"), QStringLiteral("TMP"), QStringLiteral("TEMP")})
            environment.insert(name, temporaryFolder);
        process.setProcessEnvironment(environment);
    }
    // The limit covers the start and the run together: on a busy machine
    // the fork and exec alone can take longer than a short limit, and such a
    // run is one that did not end in time, not one that could not start.
    QElapsedTimer clock;
    clock.start();
    const auto remaining = [&] {
        return timeoutMs < 0 ? -1 : static_cast<int>(std::max<qint64>(0, timeoutMs - clock.elapsed()));
    };
    process.start(path, args, QIODevice::ReadOnly);
    const bool started = process.waitForStarted(remaining());
    if (!started && process.error() != QProcess::Timedout) {
        LOG_ERROR(QStringLiteral("C_TDocumentTools > cannot start ") + program);
        return e_TRun::Failed;
    }
    // Known from the fork on, started or not.
    const pid_t group = static_cast<pid_t>(process.processId());
    if (!started || !process.waitForFinished(remaining())) {
        // The leader is not reaped yet, so its group id still names only
        // this run's processes; a leader that has not made its group yet is
        // ended by its own id, before it could start anything.
        if (group > 0)
            ::kill(-group, SIGKILL);
        process.kill();
        process.waitForFinished(-1);
        LOG_ERROR(QStringLiteral("C_TDocumentTools > %1 killed after %2 ms").arg(program).arg(timeoutMs));
        return e_TRun::TimedOut;
    }
    // The watchdog, and whatever the program left running, end with the run;
    // while the watchdog lives, the group id names this run alone.
    if (process.HasWatchdog())
        ::kill(-group, SIGKILL);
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
    // The process id in the name tells a later start whose folder it is.
    QTemporaryDir work(QDir::tempPath() + "/" + kWorkPrefix + QString::number(::getpid()) + "-XXXXXX");
    if (!work.isValid())
        return e_TRun::Failed;
    const QString suffix = QFileInfo(document).suffix().toLower();
    const QString input = work.filePath(QStringLiteral("document.") + suffix);
    const QString outFolder = work.filePath(QStringLiteral("out"));
    const QString profile = work.filePath(QStringLiteral("profile"));
    // What the office program keeps aside while it works (a folder a kill
    // would leave in the temporary folder) goes with the work folder.
    const QString temporary = work.filePath(QStringLiteral("tmp"));
    if (!QFile::copy(document, input) || !QDir().mkpath(outFolder) || !QDir().mkpath(profile + "/user")
        || !QDir().mkpath(temporary))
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
    const e_TRun run = Run(QStringLiteral("soffice"), args, timeoutMs, nullptr, temporary);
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

int C_TDocumentTools::RemoveLeftWorkFolders()
{
    int removed = 0;
    const QDir temp(QDir::tempPath());
    const QFileInfoList folders =
        temp.entryInfoList({QString::fromLatin1(kWorkPrefix) + "*"}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& folder : folders) {
        if (folder.isSymLink() || folder.ownerId() != ::getuid())
            continue;
        bool numbered = false;
        const QString name = folder.fileName();
        const pid_t owner = static_cast<pid_t>(
            name.mid(static_cast<int>(sizeof(kWorkPrefix)) - 1).section(QLatin1Char('-'), 0, 0).toInt(&numbered));
        // A folder of a client still running stays.
        if (!numbered || owner <= 0 || owner == ::getpid() || ::kill(owner, 0) == 0 || errno != ESRCH)
            continue;
        if (QDir(folder.absoluteFilePath()).removeRecursively()) {
            ++removed;
            LOG1(QStringLiteral("C_TDocumentTools > removed the work folder an earlier run left: ") + name);
        }
    }
    return removed;
}
