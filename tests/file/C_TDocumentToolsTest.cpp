#include "file/C_TDocumentTools.h"

#include "file/DocumentFiles.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QThread>
#include <QtGlobal>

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
}

// The processes, this test process's children among them, whose command line
// is exactly that one.
int ProcessesRunning(const QByteArray& commandLine)
{
    int count = 0;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        entry.toLongLong(&number);
        if (!number)
            continue;
        QFile file(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (file.open(QIODevice::ReadOnly) && file.readAll() == commandLine)
            ++count;
    }
    return count;
}

// What Qt warned of while it lived, to tell a process object destroyed
// with its process still running.
class C_TQtWarnings
{
public:
    C_TQtWarnings() { m_previous = qInstallMessageHandler(&C_TQtWarnings::Handle); }
    ~C_TQtWarnings() { qInstallMessageHandler(m_previous); }
    C_TQtWarnings(const C_TQtWarnings&) = delete;
    C_TQtWarnings& operator=(const C_TQtWarnings&) = delete;
    static QStringList& Seen()
    {
        static QStringList seen;
        return seen;
    }

private:
    static void Handle(QtMsgType, const QMessageLogContext&, const QString& message) { Seen().append(message); }
    QtMessageHandler m_previous = nullptr;
};

// A run that has not ended within its limit timed out, whether its program
// had started by then or not (a limit shorter than a fork and an exec on a
// busy machine): it is killed and reaped either way, nothing of it left.
TEST_F(DocumentToolsTest, ARunPastItsLimitTimesOutStartedOrNot)
{
    // A length of its own, so that the run's process is told from any other.
    const QString length = QStringLiteral("20.%1").arg(::getpid());
    const QByteArray commandLine = QByteArray("sleep") + '\0' + length.toUtf8() + '\0';
    for (const int limitMs : {300, 1, 0}) {
        SCOPED_TRACE(limitMs);
        C_TQtWarnings::Seen().clear();
        const C_TQtWarnings warnings;
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(C_TDocumentTools::Run(QStringLiteral("sleep"), {length}, limitMs),
                  C_TDocumentTools::e_TRun::TimedOut);
        EXPECT_LT(clock.elapsed(), 10000) << "the run is killed at its limit";
        EXPECT_EQ(ProcessesRunning(commandLine), 0) << "the killed run was reaped";
        EXPECT_TRUE(C_TQtWarnings::Seen().filter(QStringLiteral("Destroyed while process")).isEmpty())
            << C_TQtWarnings::Seen().join('\n').toStdString();
    }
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
    // A machine too busy to start both within the limit gets a longer one:
    // what counts is what the kill leaves behind once the worker ran.
    const QString pidFile = m_folder.File(QStringLiteral("worker.pid"));
    const QString script = QStringLiteral("sleep 60 & echo $! > '%1.part'; mv '%1.part' '%1'; wait").arg(pidFile);
    for (int limitMs = 1500; limitMs <= 24000 && !QFile::exists(pidFile); limitMs *= 2)
        EXPECT_EQ(C_TDocumentTools::Run(QStringLiteral("sh"), {QStringLiteral("-c"), script}, limitMs),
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
