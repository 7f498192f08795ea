/*
 * Mounts and unmounts resource packages through QResource and keeps the outcome per path in one
 * static map. Register and Unregister both consult that map before they touch Qt. Both derive the
 * mount root from the path alone, so an unmount names the root the mount used.
 */
#include "file/C_TRccManager.h"

#include "file/C_TRccCheck.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QFile>
#include <QResource>

QMap<QString, bool> C_TRccManager::m_isRegister;

QString C_TRccManager::RegistrationRoot(const QString& path)
{
    // Without a separator both searches give -1, so mid(0) keeps the whole text.
    // "packs/Demo.v2.rcc" gives "/Demo.v2".
    const int slash = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    QString name = path.mid(slash + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return QLatin1Char('/') + name;
}

bool C_TRccManager::IsRegistered(const QString& path)
{
    return m_isRegister.value(path, false);
}

bool C_TRccManager::Register(const QString& path)
{
    if (m_isRegister.value(path, false))
        return true;
    // Qt's reader trusts the file's offsets and counts: a damaged package
    // never reaches it.
    QString reason;
    // A missing file skips the check and goes on to registerResource, which answers false for it.
    if (QFile::exists(path) && !C_TRccCheck::IsSoundFile(path, &reason)) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > damaged package refused: ") + path + QStringLiteral(" (") + reason
                  + QLatin1Char(')'));
        m_isRegister.insert(path, false);
        return false;
    }
    const bool mounted = QResource::registerResource(path, RegistrationRoot(path));
    m_isRegister.insert(path, mounted);
    return mounted;
}

bool C_TRccManager::Unregister(const QString& path)
{
    if (!m_isRegister.value(path, false))
        return true;
    const QString root = RegistrationRoot(path);
    const bool unmounted = QResource::unregisterResource(path, root);
    if (!unmounted)
        QResource::unregisterResource(path, root);
    m_isRegister.insert(path, false);
    return unmounted;
}
