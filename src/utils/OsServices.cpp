#include "utils/OsServices.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

int RunAndWait(QProcess& process, const QString& program, const QStringList& arguments, const QString& outputFile)
{
    // Like a command run from a terminal: what is not redirected reaches our own streams.
    if (outputFile.isEmpty()) {
        process.setProcessChannelMode(QProcess::ForwardedChannels);
    } else {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setStandardOutputFile(outputFile, QIODevice::Append);
    }
    process.start(program, arguments);
    if (!process.waitForStarted(-1) || !process.waitForFinished(-1))
        return -1;
    if (process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

// Where a detached program's standard output and error go.
enum class e_TOutput
{
    Inherited, // this process's own
    Discarded, // nowhere
};

// Starts the program as a process that outlives this one; true when it started.
bool LaunchDetached(const QString& program, const QStringList& arguments, e_TOutput output);

QClipboard* Clipboard()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    return QGuiApplication::clipboard();
}

} // namespace

bool OsOpenUrl(const QUrl& url)
{
    if (url.isEmpty())
        return false;
    // Never waited for: xdg-open may take seconds, or, in its generic mode,
    // last as long as the browser it starts, and the caller is mostly the
    // GUI thread.
    return LaunchDetached(QStringLiteral("xdg-open"), {url.toString()}, e_TOutput::Discarded);
}

void OsOpenUrl(const QUrl& url, const std::function<void(bool shown)>& answer)
{
    if (url.isEmpty()) {
        if (answer)
            answer(false);
        return;
    }
    // It lives until the opener ends, then goes; the application takes
    // what is left at its end.
    auto* opener = new QProcess(QCoreApplication::instance());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, answer](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        if (answer)
            answer(false);
        opener->deleteLater();
    });
    QObject::connect(opener, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), opener,
                     [opener, answer](int code, QProcess::ExitStatus status) {
                         if (answer)
                             answer(status == QProcess::NormalExit && code == 0);
                         opener->deleteLater();
                     });
    opener->start(QStringLiteral("xdg-open"), {url.toString()});
}

bool OsLaunchDetach(const QString& program, const QStringList& arguments)
{
    return LaunchDetached(program, arguments, e_TOutput::Inherited);
}

namespace {

bool LaunchDetached(const QString& program, const QStringList& arguments, e_TOutput output)
{
    // Qt's own detached start allocates and reads the environment in the
    // forked child. A fork copies only the calling thread: a lock another
    // thread held at that moment (an allocator's, the environment's) is never
    // released there, the child never reaches its exec, and the caller, which
    // waits for that exec, waits for ever. Everything is prepared here, and
    // the children make only calls that are safe after a fork.
    const QString path = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return false;
    std::vector<QByteArray> encoded;
    encoded.reserve(static_cast<size_t>(arguments.size()) + 1);
    encoded.push_back(QFile::encodeName(path));
    for (const QString& argument : arguments)
        encoded.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    argv.reserve(encoded.size() + 1);
    for (QByteArray& each : encoded)
        argv.push_back(each.data());
    argv.push_back(nullptr);
    char** const environment = environ;

    // The program's exec closes the pipe; a failed exec writes its errno first.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = fork();
    if (child == 0) {
        // A session of its own: a terminal's interrupt for this program does
        // not reach what it started. The grandchild's parent is then init,
        // which reaps it.
        setsid();
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            struct sigaction standard = {};
            standard.sa_handler = SIG_DFL;
            sigaction(SIGPIPE, &standard, nullptr);
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            if (output == e_TOutput::Discarded) {
                const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
                if (nowhere >= 0) {
                    dup2(nowhere, STDOUT_FILENO);
                    dup2(nowhere, STDERR_FILENO);
                    close(nowhere);
                }
            }
            execve(argv[0], argv.data(), environment);
            const int error = errno;
            ssize_t written;
            do
                written = write(report[1], &error, sizeof error);
            while (written < 0 && errno == EINTR);
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    close(report[1]);
    if (child < 0) {
        close(report[0]);
        return false;
    }
    int status = 0;
    pid_t reaped;
    do
        reaped = waitpid(child, &status, 0);
    while (reaped < 0 && errno == EINTR);
    int error = 0;
    ssize_t got;
    do
        got = read(report[0], &error, sizeof error);
    while (got < 0 && errno == EINTR);
    close(report[0]);
    const bool forked = reaped == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return forked && got == 0;
}

} // namespace

bool OsLaunchDetach(const QString& program, const QString& argument)
{
    return OsLaunchDetach(program, QStringList{argument});
}

int OsExecute(const QString& command, const QString& outputFile)
{
    QProcess shell;
    return RunAndWait(shell, QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command}, outputFile);
}

int OsExecute(const QString& program, const QStringList& arguments, const QString& outputFile)
{
    QProcess process;
    return RunAndWait(process, program, arguments, outputFile);
}

void OsWriteNewLine(QFile* file)
{
    if (file)
        file->write("\n", 1);
}

void PutStringInClipboard(const QString& text)
{
    if (QClipboard* clipboard = Clipboard())
        clipboard->setText(text);
}

void PutImageInClipboard(const QPixmap& image)
{
    if (QClipboard* clipboard = Clipboard())
        clipboard->setPixmap(image);
}

void OsReturnFreeMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void OsKeepLargeBlocksInHeap()
{
#if defined(__GLIBC__)
    // The largest threshold the C library takes on 64-bit systems; setting
    // it also ends the library's own adjustment of both thresholds, so the
    // trim threshold is set with it.
    constexpr int kMapThreshold = 32 * 1024 * 1024;
    constexpr int kTrimThreshold = 64 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, kMapThreshold);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
#endif
}
