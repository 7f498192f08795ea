// The per-user folders (XDG data, documents, pictures) are computed once per
// process, so the whole executable runs under a temporary HOME set before
// any test touches them, and the caller's environment comes back afterwards.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

const char* const kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "CORVALE_MACHINE_DIR"};

class ManagerTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_home = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(m_home->isValid());
        for (const char* name : kVariables) {
            m_saved.push_back({qEnvironmentVariableIsSet(name), qgetenv(name)});
        }
        const QByteArray home = QFile::encodeName(m_home->path());
        qputenv("HOME", home);
        qputenv("XDG_DATA_HOME", home + "/.local/share");
        qputenv("XDG_CONFIG_HOME", home + "/.config");
        qputenv("XDG_CACHE_HOME", home + "/.cache");
        qputenv("CORVALE_MACHINE_DIR", home + "/machine/");
        // A desktop home has its documents and pictures folders; the client
        // makes its export root inside them but never makes them itself.
        QDir(m_home->path()).mkpath(QStringLiteral("Documents"));
        QDir(m_home->path()).mkpath(QStringLiteral("Pictures"));
    }

    void TearDown() override
    {
        for (std::size_t i = 0; i < m_saved.size(); ++i) {
            if (m_saved[i].first)
                qputenv(kVariables[i], m_saved[i].second);
            else
                qunsetenv(kVariables[i]);
        }
        m_home.reset();
    }

private:
    std::unique_ptr<QTemporaryDir> m_home;
    std::vector<std::pair<bool, QByteArray>> m_saved;
};

const ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new ManagerTestEnvironment);

} // namespace
