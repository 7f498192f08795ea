#include "utils/WholeFile.h"

#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QIODevice>
#include <QSaveFile>

#include <algorithm>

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
