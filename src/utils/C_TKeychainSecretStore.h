#pragma once

#include "utils/I_TSecretStore.h"

#include <atomic>

// The desktop's secret service (the Secret Service or KWallet over D-Bus,
// through QtKeychain) as the process's secret store. Each call waits for
// the service at most timeoutMs on a local event loop; a service that is
// missing or does not answer in time counts as Unavailable for the rest of
// the process, so that it costs the wait once. Never falls back to a clear
// file of its own.
class C_TKeychainSecretStore : public I_TSecretStore
{
public:
    explicit C_TKeychainSecretStore(const QString& service = QStringLiteral("corvale"), int timeoutMs = 5000);

    eSecretResult Read(const QString& key, QString& secret) override;
    eSecretResult Write(const QString& key, const QString& secret) override;
    eSecretResult Remove(const QString& key) override;

    // Whether a session bus to reach a service on is there at all.
    static bool HasSessionBus();

private:
    enum class eJob
    {
        Read,
        Write,
        Remove,
    };
    eSecretResult Run(eJob kind, const QString& key, const QString& input, QString* output);

    const QString m_service;
    const int m_timeoutMs;
    std::atomic<bool> m_unavailable{false};
};
