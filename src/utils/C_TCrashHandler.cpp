#include "utils/C_TCrashHandler.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kPathBytes = 3072;
constexpr size_t kVersionBytes = 64;
constexpr int kMaxFrames = 64;

// Written by Install before the handler can run, read only by the handler.
char g_folder[kPathBytes];
char g_version[kVersionBytes];
bool g_installed = false;

// The handler's own stack: a stack overflow leaves none to run on.
alignas(16) char g_altStack[64 * 1024];

// Appends text at *end without passing limit; async-signal-safe.
void Append(char*& end, const char* limit, const char* text)
{
    while (*text != '\0' && end < limit)
        *end++ = *text++;
}

void AppendNumber(char*& end, const char* limit, long long value)
{
    char digits[24] = {};
    int count = 0;
    unsigned long long rest = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : value;
    do {
        digits[count++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (value < 0 && end < limit)
        *end++ = '-';
    while (count > 0 && end < limit)
        *end++ = digits[--count];
}

void WriteAll(int fd, const char* text, size_t length)
{
    while (length > 0) {
        const ssize_t written = write(fd, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= static_cast<size_t>(written);
    }
}

void WriteText(int fd, const char* text)
{
    WriteAll(fd, text, strlen(text));
}

void OnFatalSignal(int signal)
{
    const int savedErrno = errno;
    char path[kPathBytes + 64] = {};
    char* end = path;
    const char* limit = path + sizeof(path) - 1;
    Append(end, limit, g_folder);
    Append(end, limit, "corvale-");
    AppendNumber(end, limit, static_cast<long long>(time(nullptr)));
    Append(end, limit, "-");
    AppendNumber(end, limit, static_cast<long long>(getpid()));
    Append(end, limit, ".crash");
    *end = '\0';

    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        char line[128] = {};
        char* lineEnd = line;
        Append(lineEnd, line + sizeof(line) - 1, "signal ");
        AppendNumber(lineEnd, line + sizeof(line) - 1, signal);
        Append(lineEnd, line + sizeof(line) - 1, "\n");
        WriteAll(fd, line, static_cast<size_t>(lineEnd - line));
        WriteText(fd, "version ");
        WriteText(fd, g_version);
        WriteText(fd, "\nbacktrace:\n");
        void* frames[kMaxFrames];
        const int count = backtrace(frames, kMaxFrames);
        backtrace_symbols_fd(frames, count, fd);
        close(fd);
    }
    errno = savedErrno;
    // SA_RESETHAND put the default action back: the process ends as the
    // signal meant it to.
    raise(signal);
}

} // namespace

bool C_TCrashHandler::Install(const QString& folder, const QString& version)
{
    if (folder.isEmpty())
        return false;
    QString target = folder;
    if (!target.endsWith('/'))
        target += '/';
    const QByteArray folderBytes = QFile::encodeName(target);
    const QByteArray versionBytes = version.toUtf8();
    if (folderBytes.size() + 1 > static_cast<int>(kPathBytes)
        || versionBytes.size() + 1 > static_cast<int>(kVersionBytes) || !QDir().mkpath(target))
        return false;

    // The handler must not take a lock or allocate: block the signals while
    // its data changes, so that it never reads half of it.
    sigset_t fatal;
    sigset_t previous;
    sigemptyset(&fatal);
    for (const int signal : kFatalSignals)
        sigaddset(&fatal, signal);
    pthread_sigmask(SIG_BLOCK, &fatal, &previous);
    memcpy(g_folder, folderBytes.constData(), static_cast<size_t>(folderBytes.size()) + 1);
    memcpy(g_version, versionBytes.constData(), static_cast<size_t>(versionBytes.size()) + 1);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (g_installed)
        return true;

    // The first backtrace loads the unwinder, which allocates: done here, not
    // inside the handler.
    void* frames[2];
    backtrace(frames, 2);

    stack_t stack{};
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof(g_altStack);
    sigaltstack(&stack, nullptr);

    struct sigaction action
    {};
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    for (const int signal : kFatalSignals)
        sigaction(signal, &action, nullptr);
    g_installed = true;
    return true;
}
