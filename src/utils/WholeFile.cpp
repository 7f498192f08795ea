#include "utils/WholeFile.h"

#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QSaveFile>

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
