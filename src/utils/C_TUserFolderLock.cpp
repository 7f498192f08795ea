#include "utils/C_TUserFolderLock.h"

#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kRetryMs = 100;

// A descriptor closed when it goes.
class C_TFd
{
public:
    explicit C_TFd(int fd)
        : m_fd(fd)
    {
    }
    ~C_TFd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    C_TFd(const C_TFd&) = delete;
    C_TFd& operator=(const C_TFd&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// The executable's file name of a process, empty when it cannot be read.
QString ProgramOf(const QString& process)
{
    return QFileInfo(QFileInfo(QStringLiteral("/proc/%1/exe").arg(process)).symLinkTarget()).fileName();
}

// The process the file's first line names, 0 when it names none.
qint64 NamedPid(int fd)
{
    char text[32] = {};
    const ssize_t read = ::pread(fd, text, sizeof(text) - 1, 0);
    if (read <= 0)
        return 0;
    bool ok = false;
    const qint64 pid = QByteArray(text, static_cast<int>(read)).split('\n').first().toLongLong(&ok);
    return ok && pid > 0 && pid <= INT32_MAX ? pid : 0;
}

// Where the file system keeps no lock, the file's own word is all there is:
// it names a live process of this program, or nothing.
bool IsLiveClient(qint64 pid)
{
    if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM))
        return false;
    const QString program = ProgramOf(QString::number(pid));
    return program.isEmpty() || program == ProgramOf(QStringLiteral("self"));
}

qint64 MsOf(const struct timespec& time)
{
    return static_cast<qint64>(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
}

} // namespace

// A lock is never stale by its age alone: a client runs for days. It is
// stale only when no live process holds it.
C_TUserFolderLock::C_TUserFolderLock(const QString& folder)
    : m_folder(folder)
{
}

C_TUserFolderLock::~C_TUserFolderLock()
{
    Release();
}

bool C_TUserFolderLock::Create(bool& error)
{
    error = false;
    const QByteArray path = QFile::encodeName(Path());
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = errno != EEXIST;
        return false;
    }
    // Both locks a holder keeps (see ClearStale), then the lines that name it.
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (!locked || ::fcntl(fd, F_SETLK, &whole) != 0)
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > ") + Path() + QStringLiteral(" cannot be locked: ")
                    + QString::fromLocal8Bit(std::strerror(errno)));
    const QByteArray lines = QByteArray::number(QCoreApplication::applicationPid()) + '\n'
                             + QCoreApplication::applicationName().toUtf8() + '\n'
                             + QSysInfo::machineHostName().toUtf8() + '\n';
    if (::write(fd, lines.constData(), static_cast<size_t>(lines.size())) != lines.size()) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > ") + Path() + QStringLiteral(" cannot be written: ")
                  + QString::fromLocal8Bit(std::strerror(errno)));
        ::unlink(path.constData());
        ::close(fd);
        error = true;
        return false;
    }
    m_fd = fd;
    return true;
}

C_TUserFolderLock::e_TFound C_TUserFolderLock::ClearStale()
{
    m_holderPid = 0;
    const QByteArray path = QFile::encodeName(Path());
    struct stat status = {};
    if (::lstat(path.constData(), &status) != 0)
        return errno == ENOENT ? e_TFound::Free : e_TFound::Failed;
    if (S_ISDIR(status.st_mode)) {
        if (::rmdir(path.constData()) == 0 || errno == ENOENT) {
            LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > an empty folder stood in place of ") + Path()
                        + QStringLiteral("; removed"));
            return e_TFound::Free;
        }
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > ") + Path() + QStringLiteral(" is a folder, not a lock file"));
        return e_TFound::Failed;
    }
    // A link, a pipe or a device is no lock file: opened, a pipe would wait
    // for a writer for ever.
    if (!S_ISREG(status.st_mode)) {
        if (::unlink(path.constData()) == 0 || errno == ENOENT) {
            LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > ") + Path()
                        + QStringLiteral(" was not a regular file; removed"));
            return e_TFound::Free;
        }
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > ") + Path()
                  + QStringLiteral(" is not a regular file and cannot be removed: ")
                  + QString::fromLocal8Bit(std::strerror(errno)));
        return e_TFound::Failed;
    }

    C_TFd fd(::open(path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0)
        return errno == ENOENT ? e_TFound::Free : e_TFound::Failed;

    // The holder keeps two locks: a record lock, which names its process,
    // and a lock on the whole file.
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    bool lockable = ::fcntl(fd.Get(), F_GETLK, &probe) == 0;
    if (lockable && probe.l_type != F_UNLCK) {
        m_holderPid = probe.l_pid;
        return e_TFound::Held;
    }
    // A creator writes its lines once it holds its locks: an empty file
    // made a moment ago may be one between the two.
    struct stat opened = {};
    if (::fstat(fd.Get(), &opened) != 0)
        return e_TFound::Failed;
    struct timespec now = {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const qint64 ageMs = MsOf(now) - MsOf(opened.st_mtim);
    if (opened.st_size == 0 && ageMs >= 0 && ageMs < kYoungFileMs)
        return e_TFound::Young;

    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            m_holderPid = NamedPid(fd.Get());
            return e_TFound::Held;
        }
        lockable = false;
    }
    if (!lockable && IsLiveClient(NamedPid(fd.Get()))) {
        m_holderPid = NamedPid(fd.Get());
        return e_TFound::Held;
    }

    // Nobody holds it: removed under its locks, and only if it is still the
    // file that was probed. One gone meanwhile was let go by its holder,
    // which removes it as it ends.
    struct stat still = {};
    if (::lstat(path.constData(), &still) != 0 || still.st_ino != opened.st_ino || still.st_dev != opened.st_dev)
        return e_TFound::Free;
    if (::unlink(path.constData()) != 0 && errno != ENOENT) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > the stale ") + Path() + QStringLiteral(" cannot be removed: ")
                  + QString::fromLocal8Bit(std::strerror(errno)));
        return e_TFound::Failed;
    }
    LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > ") + Path()
                + QStringLiteral(" was held by no running client; taken over"));
    return e_TFound::Free;
}

C_TUserFolderLock::e_TTake C_TUserFolderLock::Take(int waitMs)
{
    if (!QDir().mkpath(m_folder)) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > cannot create ") + m_folder);
        return e_TTake::Failed;
    }
    const QDeadlineTimer deadline(qMax(waitMs, 0));
    const QDeadlineTimer youngDeadline(kYoungFileMs + kRetryMs);
    for (;;) {
        const e_TFound found = ClearStale();
        if (found == e_TFound::Failed) {
            LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > cannot write the lock file of ") + m_folder);
            return e_TTake::Failed;
        }
        if (found == e_TFound::Free) {
            bool error = false;
            if (Create(error))
                return e_TTake::Taken;
            if (error) {
                LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > cannot write the lock file of ") + m_folder);
                return e_TTake::Failed;
            }
            // Another start made it in between: looked at again.
        }
        const bool waitMore = !deadline.hasExpired() || (found == e_TFound::Young && !youngDeadline.hasExpired());
        if (!waitMore)
            break;
        QThread::msleep(kRetryMs);
    }
    LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > ") + m_folder
                + QStringLiteral(" is in use by the client of process %1").arg(HolderPid()));
    return e_TTake::HeldByAnother;
}

void C_TUserFolderLock::Release()
{
    if (m_fd < 0)
        return;
    // Removed before its descriptor closes: closed first, the file would lie
    // there unheld for a moment, a start could take it over and make its
    // own, and this removal would take that one from its new holder. Only
    // the file this client made is removed.
    const QByteArray path = QFile::encodeName(Path());
    struct stat own = {};
    struct stat named = {};
    if (::fstat(m_fd, &own) == 0 && ::lstat(path.constData(), &named) == 0 && own.st_ino == named.st_ino
        && own.st_dev == named.st_dev && ::unlink(path.constData()) != 0)
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > ") + Path() + QStringLiteral(" cannot be removed: ")
                    + QString::fromLocal8Bit(std::strerror(errno)));
    ::close(m_fd);
    m_fd = -1;
}

qint64 C_TUserFolderLock::HolderPid() const
{
    return m_holderPid;
}
