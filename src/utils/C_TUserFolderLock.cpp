#include "utils/C_TUserFolderLock.h"

#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QDir>

C_TUserFolderLock::C_TUserFolderLock(const QString& folder)
    : m_folder(folder)
    , m_lock(folder + QLatin1String(kFileName))
{
    // A lock is never stale by its age alone: a client runs for days. It is
    // stale only when the process that wrote it is gone.
    m_lock.setStaleLockTime(0);
}

C_TUserFolderLock::e_TTake C_TUserFolderLock::Take(int waitMs)
{
    if (!QDir().mkpath(m_folder)) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > cannot create ") + m_folder);
        return e_TTake::Failed;
    }
    if (m_lock.tryLock(waitMs))
        return e_TTake::Taken;
    if (m_lock.error() == QLockFile::LockFailedError) {
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > ") + m_folder
                    + QStringLiteral(" is in use by the client of process %1").arg(HolderPid()));
        return e_TTake::HeldByAnother;
    }
    LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > cannot write the lock file of ") + m_folder);
    return e_TTake::Failed;
}

qint64 C_TUserFolderLock::HolderPid() const
{
    qint64 pid = 0;
    QString host;
    QString application;
    return m_lock.getLockInfo(&pid, &host, &application) ? pid : 0;
}
