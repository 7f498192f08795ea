/*
 * Keeps the process's one store in an atomic pointer, so threads can read or swap it without a
 * lock.
 */
#include "utils/I_TSecretStore.h"

#include <atomic>

namespace {

std::atomic<I_TSecretStore*> g_store{nullptr};

} // namespace

I_TSecretStore* I_TSecretStore::getInstance()
{
    return g_store;
}

void I_TSecretStore::SetInstance(I_TSecretStore* store)
{
    g_store = store;
}
