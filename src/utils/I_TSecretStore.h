#pragma once

#include <QString>

// Where secrets of the user go when the desktop keeps them: the remembered
// password of the account. The program installs one store for the process
// (the desktop's secret service); without one, or when it answers
// Unavailable, callers keep the secret in the enciphered configuration.
class I_TSecretStore
{
public:
    enum class eSecretResult
    {
        Ok,
        NotFound,    // a read or removal of a key the store does not hold
        Unavailable, // no secret service runs: keep the secret elsewhere
        Failed,      // the service refused (the person said no, or it broke)
    };

    virtual ~I_TSecretStore() = default;
    virtual eSecretResult Read(const QString& key, QString& secret) = 0;
    virtual eSecretResult Write(const QString& key, const QString& secret) = 0;
    virtual eSecretResult Remove(const QString& key) = 0;

    // The process's store, or null; the caller of SetInstance keeps ownership
    // and installs null before deleting it.
    static I_TSecretStore* getInstance();
    static void SetInstance(I_TSecretStore* store);
};
