#include "manager/C_TMain.h"

#include "manager/CoreFixture.h"
#include "support/LogCapture.h"
#include "utils/C_TLogFile.h"

#include <QDir>
#include <QFile>

namespace {

// The process log with the core's hooks (installed by the core's
// constructor), writing into a temporary folder for one test; its session
// number comes back afterwards.
class CoreLogDumpTest : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        m_log = dynamic_cast<C_TLogFile*>(GetLogInterface());
        ASSERT_NE(m_log, nullptr);
        ASSERT_TRUE(m_logFolder.IsValid());
        m_savedSession = m_log->GetLogSessionId();
        m_log->SetPath(m_logFolder.Path());
        // The tests read the log's file: every line goes there at once, even
        // after a started core (which buffers) ran earlier in this process.
        m_log->SetFlush(true);
    }
    void TearDown() override
    {
        m_log->SetLogSessionId(m_savedSession);
        CoreFixture::TearDown();
    }

    C_TLogFile* m_log = nullptr;
    int m_savedSession = 0;
    TempFolder m_logFolder;
    TempFolder m_out;
};

TEST_F(CoreLogDumpTest, StartAndDumpsRaiseTheStoredSessionNumber)
{
    m_core->CheckConfAskToRemoveConf();
    m_core->InitConf();
    const int started = m_core->GetConf(C_TMain::TCONF_LOG_SESSION_ID);
    EXPECT_EQ(m_log->GetLogSessionId(), started);

    for (int dump = 1; dump <= 2; ++dump) {
        ASSERT_TRUE(m_log->Dump(m_out.File(QStringLiteral("dump.gz")), QStringLiteral("ann")));
        EXPECT_EQ(m_core->GetConf(C_TMain::TCONF_LOG_SESSION_ID), started + dump);
        EXPECT_EQ(m_log->GetLogSessionId(), started + dump);
        // Saved at once.
        EXPECT_EQ(ReadConf(UserConfPath())[QStringLiteral("#51#")], QString::number(started + dump));
    }
    m_log->Warning(QStringLiteral("CoreLogDumpTest > after"), QStringLiteral("t#1"));
    EXPECT_TRUE(m_logFolder.Read(QStringLiteral("Log-0.txt")).startsWith("[" + QByteArray::number(started + 2) + "] "));
}

// The save fails and logs into the very log that dumps: the dump stores after
// it let go of the log, so it neither waits on itself nor loses the line.
TEST_F(CoreLogDumpTest, FailingSaveLogsIntoTheNewFile)
{
    m_core->DefaultConf();
    m_core->SetConf(C_TMain::TCONF_LOG_SESSION_ID, 5, false);
    ASSERT_TRUE(QDir().mkpath(UserConfPath())); // a folder where the file should be
    LogCapture capture;

    ASSERT_TRUE(m_log->Dump(m_out.File(QStringLiteral("dump.gz")), QStringLiteral("ann")));
    EXPECT_EQ(m_core->GetConf(C_TMain::TCONF_LOG_SESSION_ID), 6);
    EXPECT_TRUE(capture.Contains(QStringLiteral("C_TConfFile ") + UserConfPath())) << capture.Text().toStdString();
    const QByteArray fresh = m_logFolder.Read(QStringLiteral("Log-0.txt"));
    EXPECT_TRUE(fresh.startsWith("[6] ") && fresh.contains("C_TConfFile")) << fresh.constData();
}

} // namespace
