#include "utils/WholeFile.h"

#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QFile>
#include <QIODevice>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool CommitWholeFile(QSaveFile& file)
{
    if (!file.isOpen()) {
        LOG_ERROR(CORVALE_FUNC + " > " + file.fileName() + " was not open for writing");
        return false;
    }
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        const QString reason = file.errorString();
        file.cancelWriting();
        file.commit(); // refused after the cancel: only removes the temporary file
        LOG_ERROR(CORVALE_FUNC + " > " + file.fileName() + " cannot be written: " + reason);
        return false;
    }
    if (!file.commit()) {
        LOG_ERROR(CORVALE_FUNC + " > " + file.fileName() + " cannot replace the file: " + file.errorString());
        return false;
    }
    return true;
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes, bool ownerOnly)
{
    QSaveFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly)) {
        LOG_ERROR(CORVALE_FUNC + " > " + path + " cannot open for writing: " + file.errorString());
        return false;
    }
    if (ownerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        file.commit();
        LOG_ERROR(CORVALE_FUNC + " > " + path + " cannot be made private: " + file.errorString());
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        file.commit();
        LOG_ERROR(CORVALE_FUNC + " > " + path + " cannot be written: " + reason);
        return false;
    }
    return CommitWholeFile(file);
}

bool ReadBoundedFile(QIODevice& file, long long maxBytes, QByteArray* bytes, const QString& name)
{
    constexpr long long kPiece = 64 * 1024;
    bytes->clear();
    // One byte past the bound tells a file of that size from a larger one.
    while (bytes->size() <= maxBytes) {
        const QByteArray piece = file.read(std::min(kPiece, maxBytes + 1 - bytes->size()));
        if (piece.isEmpty())
            return true;
        bytes->append(piece);
    }
    bytes->clear();
    bytes->squeeze();
    LOG_WARNING(CORVALE_FUNC + " > " + name + " holds more than " + QString::number(maxBytes)
                + " bytes; it is not read");
    return false;
}

e_TSettingsRead ReadSettingsFile(const QString& path, QByteArray* bytes, long long maxBytes)
{
    bytes->clear();
    // Opened without waiting, then looked at: a pipe opens at once so.
    const int fd = path.isEmpty() ? -1 : ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (path.isEmpty() || errno == ENOENT)
            return e_TSettingsRead::Missing;
        LOG_WARNING(CORVALE_FUNC + " > " + path + " cannot be read: " + QString::fromLocal8Bit(std::strerror(errno)));
        return e_TSettingsRead::Refused;
    }
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        LOG_WARNING(CORVALE_FUNC + " > " + path + " is not a regular file; it is not read");
        return e_TSettingsRead::Refused;
    }
    QFile file;
    // The file owns the descriptor from here on, and closes it.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        LOG_WARNING(CORVALE_FUNC + " > " + path + " cannot be read: " + file.errorString());
        return e_TSettingsRead::Refused;
    }
    return ReadBoundedFile(file, maxBytes, bytes, path) ? e_TSettingsRead::Read : e_TSettingsRead::Refused;
}
