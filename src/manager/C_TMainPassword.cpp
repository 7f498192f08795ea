#include "manager/C_TMain.h"

#include "utils/I_TSecretStore.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QMutexLocker>

namespace {

const QString kPasswordKey = QStringLiteral("Pswd");

// The password's entry in the secret service: one per account login.
QString SecretKey(const QString& login)
{
    return QStringLiteral("password:") + login;
}

} // namespace

QString C_TMain::RememberedPassword() const
{
    {
        QMutexLocker lock(&m_confMutex);
        // Kept by the enciphered store when no secret service took it.
        if (m_conf.Exists(kPasswordKey)) {
            const QString stored = const_cast<C_TConfFile&>(m_conf)[kPasswordKey];
            if (!stored.isEmpty())
                return stored;
        }
        if (m_passwordRead)
            return m_keptPassword;
    }
    I_TSecretStore* secrets = I_TSecretStore::getInstance();
    // Nothing to look for unless the person asked for it to be remembered.
    if (secrets == nullptr || GetConf(REMEMBER_PASSWD) != 1)
        return QString();
    const QString login = GetConf(QStringLiteral("Login"));
    if (login.isEmpty())
        return QString();
    QString secret;
    const I_TSecretStore::eSecretResult result = secrets->Read(SecretKey(login), secret);
    QMutexLocker lock(&m_confMutex);
    m_passwordRead = result != I_TSecretStore::eSecretResult::Unavailable;
    m_keptPassword = result == I_TSecretStore::eSecretResult::Ok ? secret : QString();
    return m_keptPassword;
}

bool C_TMain::StoreRememberedPassword(const QString& value, bool save)
{
    if (value.isEmpty()) {
        QMutexLocker lock(&m_confMutex);
        m_keptPassword.clear();
    }
    I_TSecretStore* secrets = I_TSecretStore::getInstance();
    const QString login = GetConf(QStringLiteral("Login"));
    if (secrets == nullptr || login.isEmpty())
        return false;
    const I_TSecretStore::eSecretResult result =
        value.isEmpty() ? secrets->Remove(SecretKey(login)) : secrets->Write(SecretKey(login), value);
    if (result != I_TSecretStore::eSecretResult::Ok && result != I_TSecretStore::eSecretResult::NotFound) {
        if (!value.isEmpty())
            LOG_WARNING(CORVALE_FUNC
                        + QStringLiteral(" > no secret service took the password: kept in the enciphered settings"));
        return false;
    }
    QMutexLocker lock(&m_confMutex);
    m_keptPassword = value;
    m_passwordRead = true;
    // The secret service holds it: no copy stays in the settings file.
    if (m_conf.Exists(kPasswordKey)) {
        m_conf.Delete(kPasswordKey);
        if (save)
            m_conf.Save(true);
    }
    return true;
}
