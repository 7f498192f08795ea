/*
 * Turns QtKeychain's asynchronous jobs into blocking calls that return one result code. Read,
 * Write and Remove only pick a job kind and hand their arguments to Run, which starts the job,
 * spins a local event loop until it finishes or a timer fires, and maps its error to a result. The
 * calls on one object share m_unavailable: once set, nothing here clears it, and Run returns
 * before it makes a job.
 */
#include "utils/C_TKeychainSecretStore.h"

#include "utils/LogMacros.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <qt5keychain/keychain.h>

#include <memory>

namespace {

// What a job reports, kept beyond the wait: a job that answers late still
// writes here, never into a returned frame.
struct S_TOutcome
{
    // Tells an answer from a timeout: error starts as NoError, so it alone would make an
    // unanswered job look like a success.
    bool finished = false;
    QKeychain::Error error = QKeychain::NoError;
    QString errorText;
    QString text;
};

} // namespace

C_TKeychainSecretStore::C_TKeychainSecretStore(const QString& service, int timeoutMs)
    : m_service(service)
    , m_timeoutMs(timeoutMs)
{
}

bool C_TKeychainSecretStore::HasSessionBus()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    // With XDG_RUNTIME_DIR=/run/user/1000 this looks for /run/user/1000/bus. An empty value is
    // ruled out first, since QDir would take it as the working folder.
    return !runtime.isEmpty() && QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("bus")));
}

I_TSecretStore::eSecretResult C_TKeychainSecretStore::Read(const QString& key, QString& secret)
{
    return Run(eJob::Read, key, QString(), &secret);
}

I_TSecretStore::eSecretResult C_TKeychainSecretStore::Write(const QString& key, const QString& secret)
{
    return Run(eJob::Write, key, secret, nullptr);
}

I_TSecretStore::eSecretResult C_TKeychainSecretStore::Remove(const QString& key)
{
    return Run(eJob::Remove, key, QString(), nullptr);
}

I_TSecretStore::eSecretResult C_TKeychainSecretStore::Run(eJob kind, const QString& key, const QString& input,
                                                          QString* output)
{
    if (m_unavailable)
        return eSecretResult::Unavailable;
    if (!HasSessionBus()) {
        m_unavailable = true;
        LOG1(QStringLiteral("C_TKeychainSecretStore > no session bus: no secret service"));
        return eSecretResult::Unavailable;
    }
    QKeychain::Job* job = nullptr;
    switch (kind) {
    case eJob::Read: job = new QKeychain::ReadPasswordJob(m_service); break;
    case eJob::Write: {
        auto* write = new QKeychain::WritePasswordJob(m_service);
        write->setTextData(input);
        job = write;
        break;
    }
    case eJob::Remove: job = new QKeychain::DeletePasswordJob(m_service); break;
    }
    // The job deletes itself once finished, even after the wait gave up on it.
    job->setAutoDelete(true);
    job->setKey(key);
    auto outcome = std::make_shared<S_TOutcome>();
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, job, [outcome, kind](QKeychain::Job* done) {
        outcome->finished = true;
        outcome->error = done->error();
        outcome->errorText = done->errorString();
        // The cast holds because Run makes a ReadPasswordJob for this kind.
        if (kind == eJob::Read && done->error() == QKeychain::NoError)
            outcome->text = static_cast<QKeychain::ReadPasswordJob*>(done)->textData();
    });
    // Connected after the lambda, so the outcome is filled before the loop is told to quit. With
    // the loop as receiver, a late finish no longer reaches it once Run has returned.
    QObject::connect(job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(m_timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    // A quit sent before exec has no effect: a job that finished inside start() would otherwise
    // cost the whole timeout. Timers and queued calls still run during the wait; only user input
    // is held back.
    if (!outcome->finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!outcome->finished) {
        m_unavailable = true;
        LOG_WARNING(QStringLiteral("C_TKeychainSecretStore > the secret service did not answer in %1 ms: not used")
                        .arg(m_timeoutMs));
        return eSecretResult::Unavailable;
    }
    switch (outcome->error) {
    case QKeychain::NoError:
        // Null for Write and Remove. A Read that does not end in Ok leaves the caller's string
        // untouched.
        if (output != nullptr)
            *output = outcome->text;
        return eSecretResult::Ok;
    case QKeychain::EntryNotFound: return eSecretResult::NotFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        m_unavailable = true;
        LOG1(QStringLiteral("C_TKeychainSecretStore > no secret service: ") + outcome->errorText);
        return eSecretResult::Unavailable;
    // Other errors leave m_unavailable unset, so the next call asks the service again.
    default:
        LOG_WARNING(QStringLiteral("C_TKeychainSecretStore > the secret service refused: ") + outcome->errorText);
        return eSecretResult::Failed;
    }
}
