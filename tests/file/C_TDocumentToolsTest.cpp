#include "file/C_TDocumentTools.h"

#include "file/DocumentFiles.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// A name built to break out of a shell line if one ever saw it.
const QString kHostile = QStringLiteral("a\"b; $(touch X) 'c");

class DocumentToolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.IsValid());
        if (C_TDocumentTools::FindProgram(QStringLiteral("mutool")).isEmpty())
            SKIP_OR_FAIL_WITHOUT_TOOL("mutool (mupdf-tools) is not installed");
    }
    TempFolder m_folder;
};

TEST_F(DocumentToolsTest, RunOutcomes)
{
    EXPECT_EQ(C_TDocumentTools::Run(QStringLiteral("no-such-program-here"), {}, 1000),
              C_TDocumentTools::e_TRun::Missing);
    EXPECT_EQ(C_TDocumentTools::Run(QStringLiteral("false"), {}, 5000), C_TDocumentTools::e_TRun::Failed);
    QByteArray output;
    EXPECT_EQ(C_TDocumentTools::Run(QStringLiteral("echo"), {QStringLiteral("$(touch X)")}, 5000, &output),
              C_TDocumentTools::e_TRun::Ok);
    EXPECT_EQ(output, QByteArray("$(touch X)\n")) << "arguments reach the program as they are";

    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(C_TDocumentTools::Run(QStringLiteral("sleep"), {QStringLiteral("20")}, 300),
              C_TDocumentTools::e_TRun::TimedOut);
    EXPECT_LT(clock.elapsed(), 5000) << "the run is killed at its limit";
}

// Whether the process still runs: gone, or a zombie nobody reaped yet.
bool Running(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) != "Z";
}

TEST_F(DocumentToolsTest, TimeLimitEndsEverythingTheRunStarted)
{
    // A wrapper that starts the real worker and waits for it, as soffice does.
    const QString pidFile = m_folder.File(QStringLiteral("worker.pid"));
    const QString script = QStringLiteral("sleep 60 & echo $! > '%1'; wait").arg(pidFile);
    EXPECT_EQ(C_TDocumentTools::Run(QStringLiteral("sh"), {QStringLiteral("-c"), script}, 1500),
              C_TDocumentTools::e_TRun::TimedOut);
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the wrapper started its worker";
    const qint64 worker = file.readAll().trimmed().toLongLong();
    ASSERT_GT(worker, 0);
    QElapsedTimer clock;
    clock.start();
    while (Running(worker) && clock.elapsed() < 10000)
        QThread::msleep(20);
    EXPECT_FALSE(Running(worker)) << "the worker outlived the killed run";
}

qint64 ReadPid(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
}

// The client killed with -9 in the middle of a run: nothing it started runs on.
TEST_F(DocumentToolsTest, AKilledClientTakesItsRunDownWithIt)
{
    const QString pidFile = m_folder.File(QStringLiteral("worker.pid"));
    const QString script = QStringLiteral("sleep 60 & echo $! > '%1.part'; mv '%1.part' '%1'; wait").arg(pidFile);
    const pid_t client = ::fork();
    if (client == 0) {
        C_TDocumentTools::Run(QStringLiteral("sh"), {QStringLiteral("-c"), script}, 60000);
        ::_exit(0);
    }
    ASSERT_GT(client, 0);
    QElapsedTimer clock;
    clock.start();
    while (ReadPid(pidFile) == 0 && clock.elapsed() < 15000)
        QThread::msleep(20);
    const qint64 worker = ReadPid(pidFile);
    ::kill(client, SIGKILL);
    int status = 0;
    ::waitpid(client, &status, 0);
    ASSERT_GT(worker, 0) << "the run started its worker";
    clock.restart();
    while (Running(worker) && clock.elapsed() < 10000)
        QThread::msleep(20);
    EXPECT_FALSE(Running(worker)) << "the worker outlived its client";
}

// A start removes what killed clients of this user left, never the folder of
// a client that still runs.
TEST_F(DocumentToolsTest, AStartRemovesTheWorkFoldersOfEndedClients)
{
    const QByteArray temp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(m_folder.Path()));
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    const QString left = QStringLiteral("corvale-convert-%1-aB3dE9/").arg(ended);
    const QString running = QStringLiteral("corvale-convert-%1-xY7zW2/").arg(::getppid());
    const QString other = QStringLiteral("soffice-%1-aB3dE9/").arg(ended);
    for (const QString& folder : {left, running, other})
        ASSERT_TRUE(m_folder.Write(folder + "profile/user/document.csv", "a,b\n"));

    EXPECT_EQ(C_TDocumentTools::RemoveLeftWorkFolders(), 1);
    if (temp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", temp);
    EXPECT_FALSE(QFileInfo::exists(m_folder.File(left)));
    EXPECT_TRUE(QFileInfo::exists(m_folder.File(running + "profile/user/document.csv")));
    EXPECT_TRUE(QFileInfo::exists(m_folder.File(other + "profile/user/document.csv")));
}

TEST_F(DocumentToolsTest, HostileNameIsProbedAndRenderedWithoutAShell)
{
    const QString pdf = m_folder.File(kHostile + QStringLiteral(".pdf"));
    ASSERT_TRUE(WritePdf(pdf, 2));
    QByteArray info;
    ASSERT_EQ(C_TDocumentTools::PdfInfo(pdf, info), C_TDocumentTools::e_TRun::Ok);
    EXPECT_TRUE(info.contains("Pages: 2")) << info.constData();
    EXPECT_TRUE(info.contains("Mediaboxes")) << info.constData();

    const QString png = m_folder.File(QStringLiteral("page.png"));
    ASSERT_EQ(C_TDocumentTools::RenderPage(pdf, 2, 300, 300, png, 1.2, 8), C_TDocumentTools::e_TRun::Ok);
    const QImage page(png);
    EXPECT_EQ(page.height(), 300) << "fitted into the box";
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("X")));
    EXPECT_FALSE(QFileInfo::exists(m_folder.File(QStringLiteral("X"))));
}

TEST_F(DocumentToolsTest, OfficeDocumentBecomesAPdf)
{
    if (C_TDocumentTools::FindProgram(QStringLiteral("soffice")).isEmpty())
        SKIP_OR_FAIL_WITHOUT_TOOL("soffice (libreoffice-core-nogui) is not installed");
    const QString rtf = m_folder.File(kHostile + QStringLiteral(".rtf"));
    ASSERT_TRUE(m_folder.Write(kHostile + QStringLiteral(".rtf"), "{\\rtf1\\ansi Hello from a document\\par}"));
    const QString pdf = m_folder.File(QStringLiteral("out.pdf"));
    ASSERT_EQ(C_TDocumentTools::OfficeToPdf(rtf, pdf), C_TDocumentTools::e_TRun::Ok);
    QByteArray info;
    ASSERT_EQ(C_TDocumentTools::PdfInfo(pdf, info), C_TDocumentTools::e_TRun::Ok);
    EXPECT_TRUE(info.contains("Pages: 1")) << info.constData();
    EXPECT_FALSE(QFileInfo::exists(m_folder.File(QStringLiteral("X"))));

    EXPECT_NE(C_TDocumentTools::OfficeToPdf(m_folder.File(QStringLiteral("missing.docx")), pdf),
              C_TDocumentTools::e_TRun::Ok);
}

} // namespace
