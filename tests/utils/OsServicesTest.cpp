#include "utils/OsServices.h"

#include "support/TempFolder.h"
#include "support/UnderSanitizers.h"
#include "utils/OsServicesStub.h"

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

#if defined(CORVALE_UNDER_ADDRESS_SANITIZER)
#include <sanitizer/allocator_interface.h>
#endif

TEST(OsOpenUrl, HandsTheLinkOverAsOneUninterpretedArgument)
{
    StubOpener opener;
    TempFolder scratch;
    const QString marker = scratch.File("opened-by-shell");
    const QStringList links = {
        "https://example.com/it's?q=a'b",
        "https://example.com/a b/c d.html",
        "https://example.com/?q=1;touch " + marker,
        "https://example.com/$(touch " + marker + ")`touch " + marker + "`",
        "file://" + scratch.Path() + "some folder/x;y'z \"w\"",
    };
    // One opening at a time, so that the records keep the order of the links.
    QList<QStringList> calls;
    for (const QString& link : links) {
        const QUrl url(link);
        EXPECT_TRUE(OsOpenUrl(url)) << link.toStdString();
        calls = opener.WaitForCalls(calls.size() + 1);
    }
    ASSERT_EQ(calls.size(), links.size());
    for (int i = 0; i < links.size(); ++i) {
        ASSERT_EQ(calls[i].size(), 1) << calls[i].join('|').toStdString();
        EXPECT_EQ(calls[i][0], QUrl(links[i]).toString());
    }
    EXPECT_FALSE(QFile::exists(marker));
}

TEST(OsOpenUrl, EmptyLinkStartsNothingAndAMissingOpenerAnswersFalse)
{
    {
        StubOpener opener;
        EXPECT_FALSE(OsOpenUrl(QUrl()));
        EXPECT_TRUE(OsOpenUrl(QUrl("https://example.com/")));
        const QList<QStringList> calls = opener.WaitForCalls(1);
        EXPECT_EQ(calls, QList<QStringList>{QStringList{"https://example.com/"}});
    }
    StubOpener missing(StubOpener::Missing);
    EXPECT_FALSE(OsOpenUrl(QUrl("https://example.com/")));
}

// The opener may last as long as the browser it starts: the caller, mostly
// the GUI thread, does not wait for it. The stub lingers for a minute.
TEST(OsOpenUrl, ReturnsAtOnceWhileTheOpenerStillRuns)
{
    StubOpener opener(StubOpener::Lingers);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(OsOpenUrl(QUrl("https://example.com/slow")));
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_EQ(opener.WaitForCalls(1).size(), 1);
}

// Without a desktop that shows the link, xdg-open writes a line of every
// method it tried; none of it reaches the terminal this process writes to,
// from the opener that outlives the caller or from the one that answers,
// which answers that the link was not shown.
TEST(OsOpenUrl, WhatAFailingOpenerWritesReachesNoTerminal)
{
    StubOpener opener(StubOpener::Fails);
    TempFolder scratch;
    const QByteArray terminal = QFile::encodeName(scratch.File("terminal"));
    std::fflush(stdout);
    std::fflush(stderr);
    const int output = dup(STDOUT_FILENO);
    const int error = dup(STDERR_FILENO);
    const int file = open(terminal.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_TRUE(output >= 0 && error >= 0 && file >= 0);
    dup2(file, STDOUT_FILENO);
    dup2(file, STDERR_FILENO);
    close(file);

    const bool started = OsOpenUrl(QUrl("https://example.com/detached"));
    const QList<QStringList> calls = opener.WaitForCalls(1);
    std::optional<bool> shown;
    OsOpenUrl(QUrl("https://example.com/answered"), [&shown](bool answer) { shown = answer; });
    WaitUntil([&shown] { return shown.has_value(); }, 20000);
    // Each opener writes its lines before its record.
    const QList<QStringList> both = opener.WaitForCalls(2);

    std::fflush(stdout);
    std::fflush(stderr);
    dup2(output, STDOUT_FILENO);
    dup2(error, STDERR_FILENO);
    close(output);
    close(error);
    EXPECT_TRUE(started);
    EXPECT_EQ(calls.size(), 1);
    EXPECT_EQ(both.size(), 2);
    ASSERT_TRUE(shown.has_value());
    EXPECT_FALSE(*shown);
    EXPECT_EQ(QString::fromUtf8(scratch.Read("terminal")).toStdString(), "");
}

#if defined(CORVALE_UNDER_ADDRESS_SANITIZER)
namespace {

// While a test sets it, each allocation a process forked from this one makes
// writes a byte there.
std::atomic<int> g_forkedAllocations{-1};
pid_t g_testProcess = 0;

void OnAllocation(const volatile void*, size_t)
{
    const int report = g_forkedAllocations.load(std::memory_order_relaxed);
    if (report >= 0 && getpid() != g_testProcess)
        (void)!write(report, "a", 1);
}

void OnRelease(const volatile void*)
{
}

// The sanitizer takes its hooks before the process's threads start.
const bool g_hooked = [] {
    g_testProcess = getpid();
    return __sanitizer_install_malloc_and_free_hooks(OnAllocation, OnRelease) > 0;
}();

} // namespace
#endif

// A fork copies only the calling thread: a lock another thread held at that
// moment stays held in the child for ever, and an allocation there (the
// allocator's lock) or a read of the environment (its lock) can wait for
// it, the program never execs, and the caller, which waits for that exec,
// never comes back. Qt's own detached start allocates in its child. The
// sanitizer's allocation hook tells whether a child allocates at all, which
// no run of threads can show every time.
TEST(OsLaunchDetach, TheForkedChildrenAllocateNothing)
{
#if defined(CORVALE_UNDER_ADDRESS_SANITIZER)
    ASSERT_TRUE(g_hooked);
    TempFolder folder;
    QFile report(folder.File("allocations"));
    ASSERT_TRUE(report.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    g_forkedAllocations = report.handle();
    // Its exec, or its end, comes before the launch returns.
    const bool started = OsLaunchDetach(QStringLiteral("true"), QStringList{QStringLiteral("an argument")});
    const bool refused = !OsLaunchDetach(folder.File("missing program"), QStringList());
    g_forkedAllocations = -1;
    report.close();
    EXPECT_TRUE(started);
    EXPECT_TRUE(refused);
    EXPECT_EQ(QFileInfo(report.fileName()).size(), 0) << "a forked child allocated before its exec";
#else
    GTEST_SKIP() << "the allocation hook is the address sanitizer's";
#endif
}

TEST(OsExecute, CommandLineAppendsItsOutputToAFileWhoseNameHasSpaces)
{
    TempFolder folder;
    QDir().mkpath(folder.File("out dir"));
    // A name a shell would break at the quote, the "$" and the ";".
    const QString output = folder.File("out dir/my \"out\" $HOME;x.txt");
    EXPECT_EQ(OsExecute("printf 'hello\\n'", output), 0);
    EXPECT_EQ(OsExecute("printf 'again'", output), 0);
    EXPECT_EQ(folder.Read("out dir/my \"out\" $HOME;x.txt"), QByteArray("hello\nagain"));
    EXPECT_EQ(QDir(folder.File("out dir")).entryList(QDir::Files).size(), 1);
}

TEST(OsExecute, CommandLineWithoutOutputFileRunsUnchangedAndPassesTheStatusOn)
{
    TempFolder folder;
    const QString target = folder.File("made");
    EXPECT_EQ(OsExecute("printf x > '" + target + "' && exit 0", QString()), 0);
    EXPECT_EQ(folder.Read("made"), QByteArray("x"));
    EXPECT_EQ(OsExecute("exit 3", QString()), 3);
    EXPECT_NE(OsExecute("no-such-command-corvale-test 2>/dev/null", QString()), 0);
}

TEST(OsExecute, ArgumentListReachesTheProgramVerbatim)
{
    TempFolder folder;
    const QString output = folder.File("list output.txt");
    const QStringList arguments = {"%s|", "a b", "c;d", "$(touch x)", "it's \"q\""};
    EXPECT_EQ(OsExecute("printf", arguments, output), 0);
    EXPECT_EQ(folder.Read("list output.txt"), QByteArray("a b|c;d|$(touch x)|it's \"q\"|"));
    EXPECT_EQ(OsExecute("false", QStringList()), 1);
    EXPECT_EQ(OsExecute("/no/such/program", QStringList{"a"}), -1);
}

TEST(OsLaunchDetach, StartsPresentProgramsAndRefusesMissingOnes)
{
    EXPECT_FALSE(OsLaunchDetach("/no/such/program", QStringList{"a"}));
    EXPECT_FALSE(OsLaunchDetach("no-such-program-corvale-test", QString("a")));

    TempFolder folder;
    const QString created = folder.File("detached file");
    ASSERT_TRUE(OsLaunchDetach("touch", created));
    QElapsedTimer timer;
    timer.start();
    while (!QFile::exists(created) && timer.elapsed() < 5000)
        QThread::msleep(10);
    EXPECT_TRUE(QFile::exists(created));
}

TEST(OsWriteNewLine, WritesOneLineFeedAtThePosition)
{
    TempFolder folder;
    QFile file(folder.File("lines.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("a");
    OsWriteNewLine(&file);
    file.write("b");
    OsWriteNewLine(&file);
    file.close();
    EXPECT_EQ(folder.Read("lines.txt"), QByteArray("a\nb\n"));
    OsWriteNewLine(nullptr);
}

TEST(Clipboard, TextAndImageRoundTrip)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);

    const QString text = QString::fromUtf8("caf\xc3\xa9 & <b>\n\xe2\x82\xac");
    PutStringInClipboard(text);
    EXPECT_EQ(clipboard->text(), text);

    QImage image(5, 3, QImage::Format_ARGB32);
    image.fill(QColor(200, 10, 30));
    image.setPixelColor(4, 2, QColor(0, 0, 255));
    PutImageInClipboard(QPixmap::fromImage(image));
    const QImage back = clipboard->image().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(back.size(), image.size());
    EXPECT_EQ(back.pixelColor(0, 0), QColor(200, 10, 30));
    EXPECT_EQ(back.pixelColor(4, 2), QColor(0, 0, 255));
}

namespace {

long ThreadPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

} // namespace

// A screen share's pattern: each period a full HD reply and the picture made
// from it, the reply dropped at once and the picture kept until the next
// one. Once the first rounds have taken their pages, later rounds write
// pages the heap already holds instead of faulting in some 2,000 fresh ones.
TEST(OsKeepLargeBlocksInHeap, RepeatedFullHdPicturesReuseTheirPages)
{
    // The sanitizer's allocator replaces the C library's: it ignores the
    // library's thresholds and holds freed blocks back on purpose.
    if (kUnderAddressSanitizer)
        GTEST_SKIP() << "the C library's allocator is not the one in use";
    OsKeepLargeBlocksInHeap();
    constexpr int kBytes = 1920 * 1080 * 4;
    constexpr int kRounds = 6;
    QByteArray kept;
    char sum = 0;
    const auto round = [&](int i) {
        QByteArray reply(kBytes, 'r');
        QByteArray picture(kBytes, static_cast<char>('a' + i));
        sum = static_cast<char>(sum + reply.at(i) + picture.at(kBytes - 1 - i));
        kept = picture;
    };
    round(0);
    round(1);
    const long before = ThreadPageFaults();
    for (int i = 0; i < kRounds; ++i)
        round(i);
    const long faults = ThreadPageFaults() - before;
    EXPECT_LT(faults, kRounds * 16) << "pages faulted in over " << kRounds << " rounds";
    EXPECT_EQ(kept.at(0), static_cast<char>('a' + kRounds - 1));
    EXPECT_NE(sum, 1); // keeps the writes
}
