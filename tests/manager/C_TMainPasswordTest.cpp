#include "manager/C_TMain.h"

#include "manager/CoreFixture.h"
#include "support/LogCapture.h"
#include "utils/I_TSecretStore.h"

#include <QHash>

// The remembered password lives in the desktop's secret service where one
// runs, never beside it in the settings file; without one it stays in the
// enciphered settings. A stand-in plays the secret service.
namespace {

using Result = I_TSecretStore::eSecretResult;

class SecretServiceStandIn : public I_TSecretStore
{
public:
    Result Read(const QString& key, QString& secret) override
    {
        ++reads;
        if (answer != Result::Ok)
            return answer;
        if (!entries.contains(key))
            return Result::NotFound;
        secret = entries.value(key);
        return Result::Ok;
    }
    Result Write(const QString& key, const QString& secret) override
    {
        if (answer != Result::Ok)
            return answer;
        entries.insert(key, secret);
        return Result::Ok;
    }
    Result Remove(const QString& key) override
    {
        if (answer != Result::Ok)
            return answer;
        return entries.remove(key) > 0 ? Result::Ok : Result::NotFound;
    }

    Result answer = Result::Ok;
    QHash<QString, QString> entries;
    int reads = 0;
};

class RememberedPasswordTest : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        m_core->InitConf();
    }
    void TearDown() override
    {
        I_TSecretStore::SetInstance(nullptr);
        CoreFixture::TearDown();
    }
    void Remember(const QString& password)
    {
        m_core->SetConf(QStringLiteral("Login"), QStringLiteral("ann@example.org"), false);
        m_core->SetConf(C_TMain::REMEMBER_PASSWD, 1, false);
        m_core->SetConf(QStringLiteral("Pswd"), password, true);
    }
    // A new start of the client on the same files.
    void Restart()
    {
        C_TMain::Destroy();
        C_TMain::Create();
        m_core = C_TMain::getInstance();
        m_core->InitConf();
    }

    SecretServiceStandIn m_service;
};

TEST_F(RememberedPasswordTest, TheSecretServiceKeepsItAndTheFileDoesNot)
{
    I_TSecretStore::SetInstance(&m_service);
    Remember(QStringLiteral("pw-secret"));
    EXPECT_EQ(m_service.entries.value(QStringLiteral("password:ann@example.org")), QStringLiteral("pw-secret"));
    EXPECT_FALSE(ReadConf(UserConfPath()).Exists(QStringLiteral("Pswd")));
    EXPECT_EQ(m_core->GetConf(QStringLiteral("Pswd")), QStringLiteral("pw-secret"));

    // The next start finds it in the service.
    Restart();
    EXPECT_EQ(m_core->GetConf(QStringLiteral("Pswd")), QStringLiteral("pw-secret"));

    // Not to be remembered any longer: the service forgets it too.
    m_core->SetConf(C_TMain::REMEMBER_PASSWD, 0, true);
    EXPECT_TRUE(m_service.entries.isEmpty());
    EXPECT_EQ(m_core->GetConf(QStringLiteral("Pswd")), QString());
    Restart();
    EXPECT_EQ(m_core->GetConf(QStringLiteral("Pswd")), QString());
}

TEST_F(RememberedPasswordTest, APasswordLeftInTheFileMovesIntoTheService)
{
    Remember(QStringLiteral("old-secret"));
    ASSERT_EQ(ReadConf(UserConfPath())[QStringLiteral("Pswd")], QStringLiteral("old-secret"));
    I_TSecretStore::SetInstance(&m_service);
    EXPECT_EQ(m_core->GetConf(QStringLiteral("Pswd")), QStringLiteral("old-secret"));
    Remember(QStringLiteral("new-secret"));
    EXPECT_FALSE(ReadConf(UserConfPath()).Exists(QStringLiteral("Pswd")));
    EXPECT_EQ(m_core->GetConf(QStringLiteral("Pswd")), QStringLiteral("new-secret"));
}

TEST_F(RememberedPasswordTest, WithoutASecretServiceTheEncipheredSettingsKeepIt)
{
    const struct
    {
        const char* name;
        bool installed;
        Result answer;
    } rows[] = {
        {"no service installed", false, Result::Ok},
        {"no service running", true, Result::Unavailable},
        {"the service refuses", true, Result::Failed},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_service.answer = row.answer;
        I_TSecretStore::SetInstance(row.installed ? &m_service : nullptr);
        LogCapture log;
        Remember(QStringLiteral("pw-secret"));
        EXPECT_TRUE(m_service.entries.isEmpty());
        EXPECT_EQ(ReadConf(UserConfPath())[QStringLiteral("Pswd")], QStringLiteral("pw-secret"));
        EXPECT_EQ(m_core->GetConf(QStringLiteral("Pswd")), QStringLiteral("pw-secret"));
        EXPECT_EQ(log.Contains(QStringLiteral("kept in the enciphered settings")), row.installed);
        EXPECT_FALSE(log.Contains(QStringLiteral("pw-secret")));
        // The file stays enciphered: the password is not in its bytes.
        QFile raw(UserConfPath());
        ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
        EXPECT_FALSE(raw.readAll().contains("pw-secret"));
        m_core->SetConf(C_TMain::REMEMBER_PASSWD, 0, true);
        EXPECT_EQ(m_core->GetConf(QStringLiteral("Pswd")), QString());
    }
}

// Unticked (the default) nothing is stored and the service is not even asked.
TEST_F(RememberedPasswordTest, NothingIsKeptUnlessThePersonTickedTheBox)
{
    I_TSecretStore::SetInstance(&m_service);
    EXPECT_EQ(m_core->GetConf(C_TMain::REMEMBER_PASSWD), 0);
    m_core->SetConf(QStringLiteral("Login"), QStringLiteral("ann@example.org"), false);
    EXPECT_EQ(m_core->GetConf(QStringLiteral("Pswd")), QString());
    EXPECT_EQ(m_service.reads, 0);
}

} // namespace
