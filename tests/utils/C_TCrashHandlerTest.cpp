#include "utils/C_TCrashHandler.h"

#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <csignal>
#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// Each case dies in a child process (a death test): the handler must write
// its report and then let the signal end the process as it would have.
TEST(C_TCrashHandlerDeathTest, AFatalSignalLeavesAReportAndStillEndsTheProcess)
{
    // "fast": the child is a fork, so it writes into this test's folder.
    ::testing::FLAGS_gtest_death_test_style = "fast";
    const struct
    {
        const char* name;
        int signal;
        void (*die)();
    } cases[] = {
        {"invalid write", SIGSEGV,
         [] {
             volatile int* nowhere = nullptr;
             *nowhere = 1;
         }},
        {"abort", SIGABRT, [] { std::abort(); }},
        {"bus error sent", SIGBUS, [] { std::raise(SIGBUS); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        ASSERT_TRUE(folder.IsValid());
        const QString crashFolder = folder.File(QStringLiteral("Crash"));

        EXPECT_EXIT(
            {
                if (!C_TCrashHandler::Install(crashFolder, QStringLiteral("1.6.8.5680")))
                    std::_Exit(3);
                c.die();
            },
            ::testing::KilledBySignal(c.signal), "");

        const QFileInfoList reports = QDir(crashFolder).entryInfoList(QDir::Files);
        ASSERT_EQ(reports.size(), 1);
        const QFileInfo& report = reports.first();
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^corvale-\\d{10,}-\\d+\\.crash$")).match(report.fileName()).hasMatch())
            << report.fileName().toStdString();
        QFile file(report.absoluteFilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        EXPECT_TRUE(text.startsWith("signal " + QByteArray::number(c.signal) + "\nversion 1.6.8.5680\nbacktrace:\n"))
            << text.constData();
        // backtrace_symbols_fd writes one line per frame, naming the binary.
        EXPECT_GE(text.count('\n'), 5) << text.constData();
        EXPECT_TRUE(text.contains("tests_utils")) << text.constData();
    }
}

} // namespace
