#include "utils/C_TKeychainSecretStore.h"

#include "support/TempFolder.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

// Without a session bus there is no secret service to reach: the store says
// so at once, every time, and the caller keeps the secret elsewhere. (With a
// bus the test would reach the person's own keyring, so it never runs one.)
TEST(KeychainSecretStoreTest, WithoutASessionBusItIsUnavailableAtOnce)
{
    const QByteArray savedBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    TempFolder runtime;
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.Path()));

    EXPECT_FALSE(C_TKeychainSecretStore::HasSessionBus());
    // A store that asked a bus would wait its time-out: far longer than any
    // load makes three calls that do not ask.
    C_TKeychainSecretStore store(QStringLiteral("corvale-test"), 20000);
    QElapsedTimer timer;
    timer.start();
    QString secret = QStringLiteral("untouched");
    EXPECT_EQ(store.Write(QStringLiteral("password:ann"), QStringLiteral("pw")),
              I_TSecretStore::eSecretResult::Unavailable);
    EXPECT_EQ(store.Read(QStringLiteral("password:ann"), secret), I_TSecretStore::eSecretResult::Unavailable);
    EXPECT_EQ(store.Remove(QStringLiteral("password:ann")), I_TSecretStore::eSecretResult::Unavailable);
    EXPECT_EQ(secret, QStringLiteral("untouched"));
    EXPECT_LT(timer.elapsed(), 10000);

    // A bus socket in the runtime folder counts as a bus.
    QFile bus(runtime.File(QStringLiteral("bus")));
    ASSERT_TRUE(bus.open(QIODevice::WriteOnly));
    bus.close();
    EXPECT_TRUE(C_TKeychainSecretStore::HasSessionBus());

    qputenv("XDG_RUNTIME_DIR", savedRuntime);
    if (!savedBus.isEmpty())
        qputenv("DBUS_SESSION_BUS_ADDRESS", savedBus);
}
